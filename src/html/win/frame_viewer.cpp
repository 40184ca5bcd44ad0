// TFrameViewer: opening files, the set history with Back and Forward across frames, link
// routing, the busy state and the properties it passes on to its viewers. The panels are in
// frame_panels.cpp and frame_content.cpp.
#include "html/win/frame_viewer.h"

#include <algorithm>

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "html/viewer/frame_names.h"
#include "html/viewer/viewer_links.h"
#include "win/error_box.h"

namespace qv::html {

TFrameViewer::TFrameViewer(HWND parent, int x, int y, int width, int height) {
    CreateOwn("QuorvaleFrameViewer", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, 0, parent, "", x, y, width,
              height);
    cursor_ = ::LoadCursor(nullptr, IDC_IBEAM);
    sets_ = std::make_unique<SetHistory<TFrameSet>>(std::make_unique<TFrameSet>(*this));
    sets_->SetMaxCount(historyMaxCount_);
    ShowSet(CurFrameSet(), true);
}

TFrameViewer::~TFrameViewer() {
    pendingLinks_.clear();
    DestroyHandle();
    sets_.reset();
}

// ---- busy state ----

void TFrameViewer::SetBusy(bool on) {
    busy_ = on;
    RaiseProcessing();
    if (!on && !pendingLinks_.empty()) ::PostMessageA(Handle(), kFrameViewerLinkMessage, 0, 0);
}

void TFrameViewer::RaiseProcessing() {
    const bool state = IsBusy();
    if (state == reportedBusy_) return;
    reportedBusy_ = state;
    if (OnProcessing) OnProcessing(*this, state);
}

void TFrameViewer::ViewerProcessing(THTMLViewer& viewer, bool on) {
    const auto it = std::find(busyViewers_.begin(), busyViewers_.end(), &viewer);
    if (on && it == busyViewers_.end()) busyViewers_.push_back(&viewer);
    if (!on && it != busyViewers_.end()) busyViewers_.erase(it);
    viewerBusy_ = !busyViewers_.empty();
    RaiseProcessing();
}

void TFrameViewer::ViewerGone(THTMLViewer* viewer) {
    std::erase(busyViewers_, viewer);
    viewerBusy_ = !busyViewers_.empty();
    for (PendingLink& link : pendingLinks_)
        if (link.Clicked == viewer) link.Clicked = nullptr;
}

// ---- source requests ----

bool TFrameViewer::RequestAssigned() const noexcept {
    return OnStringsRequest || OnStreamRequest || OnBufferRequest || OnFileRequest;
}

SuppliedSource TFrameViewer::RequestSource(const std::string& name) {
    SuppliedSource s;
    // Only the first request event assigned is asked.
    if (OnStringsRequest) OnStringsRequest(*this, name, s.Strings);
    else if (OnStreamRequest) OnStreamRequest(*this, name, s.Stream);
    else if (OnBufferRequest) OnBufferRequest(*this, name, s.Buffer, s.BufferSize);
    else if (OnFileRequest) OnFileRequest(*this, name, s.NewName);
    return s;
}

// ---- opening files ----

void TFrameViewer::OpenFile(const std::string& name) { Open(name, false); }

void TFrameViewer::LoadPlainFile(const std::string& name) { Open(name, true); }

void TFrameViewer::Open(const std::string& name, bool plainText) {
    if (IsBusy()) return;
    std::string file = name, anchor;
    if (const std::size_t hash = name.find('#'); hash != std::string::npos) {
        file = name.substr(0, hash);
        anchor = name.substr(hash);
    }
    if (!qv::FileExists(file)) throw qv::EFOpenError("Can't locate file: " + file);
    BusyScope busy(*this);
    busyViewers_.clear();
    viewerBusy_ = false;
    if (qv::SameText(FrameFullPath(file), CurFrameSet().CurrentFile)) ReloadCurrentSet(file, anchor, plainText);
    else LoadNewSet(file, anchor, plainText);
}

void TFrameViewer::OpenPictureFile(const std::string& name) {
    if (IsFramePictureName(name)) OpenFile(name);
}

void TFrameViewer::ShowSet(TFrameSet& set, bool show) {
    if (show) {
        // On top of the parked sets, so whoever walks the windows meets the shown one first.
        ::SetWindowPos(set.Handle(), HWND_TOP, 0, 0, ClientWidth(), ClientHeight(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else {
        set.SetVisible(false);
    }
}

void TFrameViewer::ReloadCurrentSet(const std::string& file, const std::string& anchor, bool plainText) {
    TFrameSet& set = CurFrameSet();
    const TViewPosition position = set.ViewerCount() == 1 ? set.AllViewers[0]->ViewPosition() : TViewPosition{};
    set.LoadFile(file, anchor, plainText);
    set.Invalidate();
    if (sets_->ReopenedCurrent({set.CurrentFile, set.Title}, position)) HistoryChanged();
}

void TFrameViewer::LoadNewSet(const std::string& file, const std::string& anchor, bool plainText) {
    auto next = std::make_unique<TFrameSet>(*this);
    next->SetBounds(0, 0, ClientWidth(), ClientHeight());
    next->LoadFile(file, anchor, plainText);  // a failure frees the new set and leaves the old one shown
    TFrameSet& old = CurFrameSet();
    const SetFacts oldFacts{old.CurrentFile, old.Title};
    const TViewPosition position = old.ViewerCount() == 1 ? old.AllViewers[0]->ViewPosition() : TViewPosition{};
    old.ReleaseContent();
    // Parked, the old set keeps only what its entry goes back to.
    for (TFrame* f : old.FrameRegistry) f->History.ClearForward(f->SubSet);
    old.UpdateFrameList();
    TFrameSet& shown = *next;
    ShowSet(shown, true);
    ShowSet(old, false);
    const bool changed = sets_->ShowNew(std::move(next), {shown.CurrentFile, shown.Title}, oldFacts, position);
    if (changed) HistoryChanged();
}

// ---- history ----

void TFrameViewer::HistoryChanged() {
    if (OnHistoryChange) OnHistoryChange(*this);
}

void TFrameViewer::SetChangedInPlace(const std::string& oldFile, const std::string& oldTitle,
                                     TViewPosition oldPosition) {
    TFrameSet& set = CurFrameSet();
    if (sets_->ChangedInPlace({set.CurrentFile, set.Title}, {oldFile, oldTitle}, oldPosition)) HistoryChanged();
}

void TFrameViewer::ShowHistoryEntry(int index) {
    if (IsBusy() || index == sets_->Pos() || index < 0 || index >= sets_->Count()) return;
    BusyScope busy(*this);
    TFrameSet& current = CurFrameSet();
    const TViewPosition shownPosition = current.AllViewers.empty() ? TViewPosition{}
                                                                   : current.AllViewers[0]->ViewPosition();
    sets_->StoreShown({current.CurrentFile, current.Title}, shownPosition);
    const auto* entry = sets_->MoveTo(index);
    if (!entry) return;
    TFrameSet& next = *entry->FrameSet;
    const TViewPosition position = entry->Position;
    if (&next != &current) {
        next.SetBounds(0, 0, ClientWidth(), ClientHeight());
        next.RestoreContent(next.ViewerCount() == 1 ? std::optional<TViewPosition>(position) : std::nullopt);
        current.ReleaseContent();
        ShowSet(next, true);
        ShowSet(current, false);
    } else if (!current.AllViewers.empty()) {
        current.AllViewers[0]->SetViewPosition(position);
    }
    next.UpdateFrameList();
    HistoryChanged();
}

void TFrameViewer::StepBack() {
    if (IsBusy()) return;
    TFrameSet& set = CurFrameSet();
    set.UpdateFrameList();
    const auto refs = set.HistoryRefs();
    const int i = ChooseFrameStepBack<TSubFrameSet>(refs);
    if (i < 0) {
        ShowHistoryEntry(sets_->Pos() + 1);
        return;
    }
    BusyScope busy(*this);
    TFrame& frame = *set.FrameRegistry[static_cast<std::size_t>(i)];
    frame.JumpHistory(frame.History.Pos() + 1);
}

void TFrameViewer::StepForward() {
    if (IsBusy()) return;
    TFrameSet& set = CurFrameSet();
    set.UpdateFrameList();
    const auto refs = set.HistoryRefs();
    const int i = ChooseFrameStepForward<TSubFrameSet>(refs);
    if (i < 0) {
        ShowHistoryEntry(sets_->Pos() - 1);
        return;
    }
    BusyScope busy(*this);
    TFrame& frame = *set.FrameRegistry[static_cast<std::size_t>(i)];
    frame.JumpHistory(frame.History.Pos() - 1);
}

bool TFrameViewer::FwdButtonEnabled() const {
    if (sets_->Pos() > 0) return true;
    const TFrameSet& set = CurFrameSet();
    return std::any_of(set.FrameRegistry.begin(), set.FrameRegistry.end(),
                       [](const TFrame* f) { return f->History.HasNewer(); });
}

bool TFrameViewer::BackButtonEnabled() const {
    if (sets_->Pos() < sets_->Count() - 1) return true;
    const TFrameSet& set = CurFrameSet();
    return std::any_of(set.FrameRegistry.begin(), set.FrameRegistry.end(),
                       [](const TFrame* f) { return f->History.HasOlder(); });
}

void TFrameViewer::ClearAllHistory() {
    TFrameSet& set = CurFrameSet();
    bool had = sets_->Clear();
    set.UpdateFrameList();
    for (TFrame* f : set.FrameRegistry) {
        had = had || f->History.Count() > 0;
        f->History.Clear(f->SubSet);
    }
    set.UpdateFrameList();
    if (had) HistoryChanged();
}

// ---- viewers ----

THTMLViewer* TFrameViewer::FocusedViewer() {
    TFrameSet& set = CurFrameSet();
    if (set.AllViewers.empty()) return nullptr;
    if (set.AllViewers.size() == 1) return set.AllViewers[0];
    if (!set.ActiveViewer) set.ActiveViewer = set.AllViewers[0];
    return set.ActiveViewer;
}

bool TFrameViewer::SearchText(const std::string& text, bool matchCase) {
    THTMLViewer* v = FocusedViewer();
    return v && v->SearchText(text, matchCase);
}

namespace {

// The sets from a viewer's frame's parent up to the master, nearest first.
std::vector<const TSubFrameSet*> SetsUpward(const THTMLViewer& viewer) {
    std::vector<const TSubFrameSet*> sets;
    if (!viewer.FrameOwner) return sets;
    const TSubFrameSet* s = &viewer.FrameOwner->ParentSet;
    for (int guard = 0; guard < kMaxFramesPerViewer; ++guard) {
        sets.push_back(s);
        if (s == &s->ParentSet) break;
        s = &s->ParentSet;
    }
    return sets;
}

}  // namespace

std::string TFrameViewer::ExpandName(const std::string& name) {
    THTMLViewer* v = FocusedViewer();
    std::vector<std::string> bases;
    if (v) {
        bases.push_back(v->BaseName());
        for (const TSubFrameSet* s : SetsUpward(*v)) bases.push_back(s->BaseName);
    }
    FrameExpandContext context{serverRoot_, bases, {}, CurFrameSet().CurrentFile};
    if (v) context.ViewerExpand = [v](const std::string& s) { return v->ExpandName(s); };
    return ExpandFrameName(name, context);
}

std::vector<std::string> TFrameViewer::SetDefaultsUpward(const THTMLViewer& viewer) const {
    std::vector<std::string> targets;
    for (const TSubFrameSet* s : SetsUpward(viewer)) targets.push_back(s->DefaultTarget);
    return targets;
}

void TFrameViewer::ApplyProperties(THTMLViewer& v) {
    v.SetDefBackground(defBackground_);
    v.SetViewImages(viewImages_);
    v.SetImageCacheCount(imageCacheCount_);
    v.SetNoSelect(noSelect_);
    v.SetDefFontColor(defFontColor_);
    v.SetDefHotSpotColor(defHotSpotColor_);
    v.SetDefFontSize(defFontSize_);
    v.SetDefFontName(defFontName_);
    v.SetDefPreFontName(defPreFontName_);
    v.SetCursor(cursor_);
    v.SetCharSet(charSet_);
    v.SetServerRoot(serverRoot_);
    v.PrintMarginLeft = printMargins_[0];
    v.PrintMarginRight = printMargins_[1];
    v.PrintMarginTop = printMargins_[2];
    v.PrintMarginBottom = printMargins_[3];
}

void TFrameViewer::SetUpViewer(THTMLViewer& v, TFrame& frame) {
    if (frame.MasterSet.BorderSize == 0) v.SetBorderStyle(THTMLBorderStyle::htNone);
    if (frame.NoScroll) v.SetScrollBars(ScrollStyle::None);
    v.SetMarginWidth(frame.MarginWidth);
    v.SetMarginHeight(frame.MarginHeight);
    ApplyProperties(v);
    v.SetHistoryMaxCount(historyMaxCount_);
    v.SetOnFormSubmit(onFormSubmit_);
    if (onBitmapRequest_) v.SetOnBitmapRequest(onBitmapRequest_);
    if (onImageRequest_) v.SetOnImageRequest(onImageRequest_);
    if (onScript_) v.SetOnScript(ViewerScriptHandler());
    v.OnMouseDown = OnMouseDown;
    v.OnMouseUp = OnMouseUp;
    v.OnMouseMove = OnMouseMove;
    v.OnKeyDown = OnKeyDown;
    v.OnHotSpotClick = [this](THTMLViewer& sender, const std::string& url, bool& handled) {
        LinkClicked(sender, url, handled);
    };
    v.OnHotSpotCovered = [this](THTMLViewer& sender, const std::string& url) {
        if (OnHotSpotTargetCovered) OnHotSpotTargetCovered(sender, sender.LinkTarget(), url);
    };
    v.OnProcessing = [this](THTMLViewer& sender, bool on) { ViewerProcessing(sender, on); };
    TFrameSet* master = &frame.MasterSet;
    v.OnFocusGained = [this, master](THTMLViewer& sender) {
        master->ActiveViewer = &sender;
        if (OnActiveFrameChange) OnActiveFrameChange(*this);
    };
}

void TFrameViewer::ForEachViewer(const std::function<void(THTMLViewer&)>& fn) {
    // A copy: a setter may lay a document out, and nothing it does may change the list.
    const std::vector<THTMLViewer*> viewers = CurFrameSet().AllViewers;
    for (THTMLViewer* v : viewers) fn(*v);
}

// ---- properties ----

void TFrameViewer::SetViewImages(bool on) {
    if (IsBusy()) return;
    viewImages_ = on;
    ForEachViewer([on](THTMLViewer& v) { v.SetViewImages(on); });
}

void TFrameViewer::SetImageCacheCount(int count) {
    if (IsBusy()) return;
    imageCacheCount_ = count;
    ForEachViewer([count](THTMLViewer& v) { v.SetImageCacheCount(count); });
}

void TFrameViewer::SetNoSelect(bool on) {
    noSelect_ = on;
    ForEachViewer([on](THTMLViewer& v) { v.SetNoSelect(on); });
}

int TFrameViewer::SelLength() {
    THTMLViewer* v = FocusedViewer();
    return v ? v->SelLength() : 0;
}

void TFrameViewer::SetSelLength(int length) {
    if (THTMLViewer* v = FocusedViewer()) v->SetSelLength(length);
}

void TFrameViewer::SetHistoryMaxCount(int count) {
    if (count < 0 || count == historyMaxCount_) return;
    ClearAllHistory();
    ForEachViewer([count](THTMLViewer& v) {
        v.ClearViewerHistory();
        v.SetHistoryMaxCount(count);
    });
    historyMaxCount_ = count;
    sets_->SetMaxCount(count);
}

void TFrameViewer::SetDefBackground(gfx::Color c) {
    defBackground_ = c;
    ForEachViewer([c](THTMLViewer& v) { v.SetDefBackground(c); });
}

void TFrameViewer::SetDefFontName(const std::string& name) {
    if (qv::SameText(name, defFontName_)) return;
    defFontName_ = name;
    ForEachViewer([&name](THTMLViewer& v) { v.SetDefFontName(name); });
}

void TFrameViewer::SetDefPreFontName(const std::string& name) {
    if (qv::SameText(name, defPreFontName_)) return;
    defPreFontName_ = name;
    ForEachViewer([&name](THTMLViewer& v) { v.SetDefPreFontName(name); });
}

void TFrameViewer::SetDefFontSize(int size) {
    defFontSize_ = size;
    ForEachViewer([size](THTMLViewer& v) { v.SetDefFontSize(size); });
}

void TFrameViewer::SetDefFontColor(gfx::Color c) {
    defFontColor_ = c;
    ForEachViewer([c](THTMLViewer& v) { v.SetDefFontColor(c); });
}

void TFrameViewer::SetDefHotSpotColor(gfx::Color c) {
    defHotSpotColor_ = c;
    ForEachViewer([c](THTMLViewer& v) { v.SetDefHotSpotColor(c); });
}

void TFrameViewer::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    ForEachViewer([cursor](THTMLViewer& v) { v.SetCursor(cursor); });
}

void TFrameViewer::SetCharSet(std::uint8_t charset) {
    charSet_ = charset;
    ForEachViewer([charset](THTMLViewer& v) { v.SetCharSet(charset); });
}

void TFrameViewer::SetServerRoot(const std::string& root) { serverRoot_ = NormalizeServerRoot(root); }

void TFrameViewer::SetPrintMargins(double left, double right, double top, double bottom) {
    printMargins_[0] = left;
    printMargins_[1] = right;
    printMargins_[2] = top;
    printMargins_[3] = bottom;
    ForEachViewer([&](THTMLViewer& v) {
        v.PrintMarginLeft = left;
        v.PrintMarginRight = right;
        v.PrintMarginTop = top;
        v.PrintMarginBottom = bottom;
    });
}

void TFrameViewer::SetOnFormSubmit(TFormSubmitEvent handler) {
    onFormSubmit_ = std::move(handler);
    ForEachViewer([this](THTMLViewer& v) { v.SetOnFormSubmit(onFormSubmit_); });
}

void TFrameViewer::SetOnBitmapRequest(TGetBitmapEvent handler) {
    onBitmapRequest_ = std::move(handler);
    ForEachViewer([this](THTMLViewer& v) { v.SetOnBitmapRequest(onBitmapRequest_); });
}

void TFrameViewer::SetOnImageRequest(TGetImageEvent handler) {
    onImageRequest_ = std::move(handler);
    ForEachViewer([this](THTMLViewer& v) { v.SetOnImageRequest(onImageRequest_); });
}

void TFrameViewer::SetOnScript(std::function<void(const std::string& language, std::string script)> handler) {
    onScript_ = std::move(handler);
    ForEachViewer([this](THTMLViewer& v) { v.SetOnScript(ViewerScriptHandler()); });
}

TScriptEvent TFrameViewer::ViewerScriptHandler() const {
    if (!onScript_) return nullptr;
    return [this](THTMLViewer&, const std::string& language, std::string script) {
        if (onScript_) onScript_(language, std::move(script));
    };
}

// ---- messages ----

LRESULT TFrameViewer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT r = DefaultHandling(message, wParam, lParam);
            if (sets_) CurFrameSet().SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
            return r;
        }
        case WM_NCPAINT: return 0;
        case WM_SETFOCUS:
            if (sets_)
                if (THTMLViewer* v = FocusedViewer()) v->SetFocus();
            return 0;
        case kFrameViewerLinkMessage: FollowPendingLinks(); return 0;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace qv::html
