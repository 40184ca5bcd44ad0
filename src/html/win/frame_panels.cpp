// The panels of a frame viewer's tree: the common panel, sets with their layout and border
// drags, and the master set with its registers. Frames (content, links, history) are in
// frame_content.cpp.
#include "html/win/frame_viewer.h"

#include <windowsx.h>

#include <algorithm>
#include <variant>

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "html/viewer/frame_names.h"
#include "win/handle.h"

namespace qv::html {

std::string FrameFullPath(const std::string& name) {
    if (name.empty()) return name;
    char buffer[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return name;
    return std::string(buffer, n);
}

FrameSource SuppliedSource::AsFrameSource() const {
    if (Strings) return FrameSource::Lines(*Strings);
    if (Stream) return FrameSource::FromStream(*Stream);
    if (Buffer && BufferSize > 0) return FrameSource::Buffer(Buffer, BufferSize);
    return FrameSource::File(NewName);
}

bool IsFrameSource(const std::string& name, const SuppliedSource& supplied) {
    if (!supplied.Any()) return IsFrameDocument(FrameSource::File(name));
    if (!supplied.Stream) return IsFrameDocument(supplied.AsFrameSource());
    // The test reads the stream; whoever loads it next reads it from where it was.
    const std::int64_t start = supplied.Stream->Position();
    const bool result = IsFrameDocument(supplied.AsFrameSource());
    supplied.Stream->SetPosition(start);
    return result;
}

// ---- TFrameBase ----

TFrameBase::TFrameBase(TFrameSet* master, TSubFrameSet* parent, HWND parentWindow, bool visible)
    : MasterSet(*master), ParentSet(*parent) {
    RECT client{};
    if (master == parent && static_cast<TFrameBase*>(master) == this) ::GetClientRect(parentWindow, &client);
    CreateOwn("QuorvaleFramePanel", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), 0,
              parentWindow, "", 0, 0, client.right, client.bottom);
}

TFrameBase::~TFrameBase() { DestroyHandle(); }

void TFrameBase::PanelMouse(UINT message, POINT at) { HandToParent(message, at); }

void TFrameBase::HandToParent(UINT message, POINT at) {
    TFrameBase& parent = ParentSet;
    if (&parent == this) return;
    ::MapWindowPoints(Handle(), parent.Handle(), &at, 1);
    parent.PanelMouse(message, at);
}

namespace {

// A lowered bevel `width` pixels wide along the inside of `r`.
void PaintLoweredBevel(HDC dc, RECT r, int width) {
    const HBRUSH dark = ::GetSysColorBrush(COLOR_BTNSHADOW);
    const HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    for (int i = 0; i < width && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
        RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
        RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
        ::FillRect(dc, &bottom, light);
        ::FillRect(dc, &right, light);
        ::FillRect(dc, &top, dark);
        ::FillRect(dc, &left, dark);
        ::InflateRect(&r, -1, -1);
    }
}

}  // namespace

LRESULT TFrameBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCPAINT: return 0;
        case WM_PAINT: {
            qv::win::PaintDC paint(Handle());
            if (!paint.get()) return 0;
            RECT r{};
            ::GetClientRect(Handle(), &r);
            ::FillRect(paint.get(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
            PaintLoweredBevel(paint.get(), r, bevel_);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                HCURSOR c = MasterSet.HoverCursor;
                ::SetCursor(c ? c : ::LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: PanelMouse(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

// ---- TSubFrameSet ----

TSubFrameSet::TSubFrameSet(TFrameSet* master, TSubFrameSet* parent, HWND parentWindow, bool visible)
    : TFrameBase(master, parent, parentWindow, visible) {
    if (master != static_cast<TFrameBase*>(this)) BorderSize = master->BorderSize;
}

TSubFrameSet::~TSubFrameSet() {
    DestroyHandle();
    TSubFrameSet::Clear();
}

void TSubFrameSet::Clear() {
    EndDrag(true);
    Children.clear();
    Rows = false;
    Dims = {};
    Sizes = {};
    Lines.clear();
    FixedBorders.clear();
    BaseName.clear();
    DefaultTarget.clear();
    HotBorder = 0;
    dragged_ = false;
    lastExtent_ = -1;
    if (reserved_ > 0) MasterSet.Limit.Release(reserved_);
    reserved_ = 0;
}

void TSubFrameSet::Reserve(int count) {
    if (!MasterSet.Limit.Reserve(count)) throw qv::Exception("Too many frames");
    reserved_ += count;
}

void TSubFrameSet::Build(const FrameSetDescription& description, const ParseResults& results,
                         const std::string& documentFile) {
    Reserve(CountDescribedItems(description));
    if (&MasterSet == this) {
        // Only the master set takes BORDER: nested sets keep the master's.
        BorderSize = description.Border ? std::clamp(*description.Border, 0, 100) : 2;
        if (description.Border) OuterBorder = std::max(2 - BorderSize, 0);
        bevel_ = OuterBorder;
    }
    BuildChildren(description, results, documentFile);
}

void TSubFrameSet::BuildChildren(const FrameSetDescription& description, const ParseResults& results,
                                 const std::string& documentFile) {
    Rows = description.Rows;
    Dims = description.Dimensions;
    for (const FrameSetChild& child : description.Children) {
        if (const auto* frame = std::get_if<FrameDescription>(&child)) {
            Children.push_back(std::make_unique<TFrame>(MasterSet, *this, *frame, documentFile));
        } else {
            auto set = std::make_unique<TSubFrameSet>(&MasterSet, this, Handle());
            set->BuildChildren(*std::get<std::unique_ptr<FrameSetDescription>>(child), results, documentFile);
            Children.push_back(std::move(set));
        }
    }
    BaseName = results.Base;
    DefaultTarget = results.BaseTarget;
}

TFrame& TSubFrameSet::BuildSingle(const std::string& source, const std::string& anchor) {
    Reserve(1);
    Rows = false;
    Dims = ReadFrameDimensions("*");
    auto frame = std::make_unique<TFrame>(MasterSet, *this, FrameDescription{}, std::string());
    frame->SourceName = source;
    frame->Anchor = anchor;
    TFrame& f = *frame;
    Children.push_back(std::move(frame));
    return f;
}

void TSubFrameSet::CollectFrames(std::vector<TFrame*>& frames) {
    for (auto& c : Children) c->CollectFrames(frames);
}

bool TSubFrameSet::CollectFixedBorders() {
    std::vector<bool> fixed;
    fixed.reserve(Children.size());
    for (auto& c : Children) fixed.push_back(c->CollectFixedBorders());
    FixedBorders = FixedBordersOf(fixed);
    return std::find(fixed.begin(), fixed.end(), true) != fixed.end();
}

void TSubFrameSet::LoadContent() {
    for (auto& c : Children) c->LoadContent();
    CollectFixedBorders();
}

void TSubFrameSet::RestoreContent(std::optional<TViewPosition> position) {
    for (auto& c : Children) c->RestoreContent(position);
    CollectFixedBorders();
}

void TSubFrameSet::ReleaseContent() {
    for (auto& c : Children) c->ReleaseContent();
}

RECT TSubFrameSet::InnerRect() const {
    RECT r{};
    ::GetClientRect(Handle(), &r);
    ::InflateRect(&r, -OuterBorder, -OuterBorder);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

int TSubFrameSet::Extent() const {
    const RECT r = InnerRect();
    return Rows ? r.bottom - r.top : r.right - r.left;
}

void TSubFrameSet::Arrange(bool recompute) {
    if (Children.empty()) return;
    const RECT r = InnerRect();
    const int extent = Extent();
    // A dragged set keeps its shares; one whose extent changed takes its sizes afresh.
    if (Sizes.Sizes.size() != Children.size() || (recompute && !dragged_ && extent != lastExtent_))
        Sizes = ComputeFrameSizes(Dims, extent);
    lastExtent_ = extent;
    Lines = PlaceFrameLines(Sizes, extent);
    if (Lines.size() < Children.size() + 1) Lines.resize(Children.size() + 1, Lines.empty() ? 0 : Lines.back());
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const int from = Lines[i], to = Lines[i + 1];
        if (Rows) Children[i]->SetBounds(r.left, r.top + from, r.right - r.left, to - from);
        else Children[i]->SetBounds(r.left + from, r.top, to - from, r.bottom - r.top);
    }
}

bool TSubFrameSet::NearOwnEdge(POINT at) const {
    RECT r{};
    ::GetClientRect(Handle(), &r);
    return at.x < kSetEdgeDistance || at.y < kSetEdgeDistance || at.x >= r.right - kSetEdgeDistance ||
           at.y >= r.bottom - kSetEdgeDistance;
}

void TSubFrameSet::PanelMouse(UINT message, POINT at) {
    TSubFrameSet* drag = MasterSet.DragSet;
    if (drag == this) {
        if (message == WM_MOUSEMOVE) MoveDragLine(AxisOf(at) - OuterBorder);
        else if (message == WM_LBUTTONUP) EndDrag(false);
        return;
    }
    if (drag) return;  // the dragging set has the mouse captured
    if (NearOwnEdge(at) && &ParentSet != this) {
        HandToParent(message, at);
        return;
    }
    switch (message) {
        case WM_MOUSEMOVE: Hover(AxisOf(at) - OuterBorder); break;
        case WM_LBUTTONDOWN:
            if (HotBorder > 0) StartDrag(at);
            break;
        case WM_LBUTTONUP: HandToParent(message, at); break;
        default: break;
    }
}

void TSubFrameSet::Hover(int position) {
    const NearBorder nearest = NearestBorder(Lines, position);
    HCURSOR cursor;
    if (IsHotBorder(nearest, FixedBorders)) {
        HotBorder = nearest.Border;
        cursor = ::LoadCursor(nullptr, Rows ? IDC_SIZENS : IDC_SIZEWE);
    } else {
        HotBorder = 0;
        cursor = MasterSet.FrameViewer.Cursor();
    }
    MasterSet.HoverCursor = cursor;
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
}

void TSubFrameSet::StartDrag(POINT at) {
    const int k = HotBorder;
    if (k <= 0 || k + 1 >= static_cast<int>(Lines.size())) return;
    MasterSet.DragSet = this;
    dragBorder_ = k;
    // The set takes the focus for the drag, so Escape reaches it and losing the focus ends it.
    focusBeforeDrag_ = ::GetFocus();
    ::SetFocus(Handle());
    ::SetCapture(Handle());
    if (!Dragging()) return;  // a focus or capture change already ended it
    const RECT inner = InnerRect();
    RECT band = inner;
    if (Rows) {
        band.top = inner.top + Lines[k - 1] + 1;
        band.bottom = inner.top + Lines[k + 1] - 1;
    } else {
        band.left = inner.left + Lines[k - 1] + 1;
        band.right = inner.left + Lines[k + 1] - 1;
    }
    ::MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&band), 2);
    ::ClipCursor(&band);
    dragLine_ = ClampDraggedLine(Lines, k, AxisOf(at) - OuterBorder);
    DrawDragLine();
}

void TSubFrameSet::DrawDragLine() {
    RECT r{};
    ::GetClientRect(Handle(), &r);
    const int at = dragLine_ + OuterBorder;
    if (Rows) {
        r.top = at - 1;
        r.bottom = at + 1;
    } else {
        r.left = at - 1;
        r.right = at + 1;
    }
    ::MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    qv::win::WindowDC screen(nullptr);
    if (screen.get()) ::DrawFocusRect(screen.get(), &r);
    lineShown_ = !lineShown_;
}

void TSubFrameSet::MoveDragLine(int position) {
    const int line = ClampDraggedLine(Lines, dragBorder_, position);
    if (line == dragLine_ && lineShown_) return;
    if (lineShown_) DrawDragLine();
    dragLine_ = line;
    DrawDragLine();
}

void TSubFrameSet::EndDrag(bool cancelled) {
    if (!Dragging()) return;
    const int k = dragBorder_;
    dragBorder_ = 0;
    if (MasterSet.DragSet == this) MasterSet.DragSet = nullptr;
    if (lineShown_) DrawDragLine();
    ::ClipCursor(nullptr);
    if (::GetCapture() == Handle()) ::ReleaseCapture();
    const HWND focus = focusBeforeDrag_;
    focusBeforeDrag_ = nullptr;
    if (::GetFocus() == Handle() && focus && ::IsWindow(focus)) ::SetFocus(focus);
    if (cancelled) return;
    Lines[static_cast<std::size_t>(k)] = dragLine_;
    SizesFromLines(Sizes, Lines);
    dragged_ = true;
    Arrange(false);
    Invalidate();
}

LRESULT TSubFrameSet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT r = TFrameBase::HandleMessage(message, wParam, lParam);
            Arrange(true);
            return r;
        }
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != Handle()) EndDrag(true);
            return 0;
        case WM_CANCELMODE: EndDrag(true); return 0;
        case WM_KILLFOCUS: EndDrag(true); return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                EndDrag(true);
                return 0;
            }
            break;
        default: break;
    }
    return TFrameBase::HandleMessage(message, wParam, lParam);
}

// ---- TFrameSet ----

TFrameSet::TFrameSet(TFrameViewer& viewer) : TSubFrameSet(this, this, viewer.Handle(), false), FrameViewer(viewer) {
    OuterBorder = 2;
    bevel_ = 2;
}

TFrameSet::~TFrameSet() {
    DestroyHandle();
    // The children leave the registers below as they go, so they go first.
    TFrameSet::Clear();
}

void TFrameSet::Clear() {
    TSubFrameSet::Clear();
    NamedFrames.Clear();
    AllViewers.clear();
    FrameRegistry.clear();
    ActiveViewer = nullptr;
    DragSet = nullptr;
    Title.clear();
    CurrentFile.clear();
    NestLevel = 0;
}

void TFrameSet::UpdateFrameList() {
    FrameRegistry.clear();
    CollectFrames(FrameRegistry);
}

std::vector<FrameHistoryRef<TSubFrameSet>> TFrameSet::HistoryRefs() const {
    std::vector<FrameHistoryRef<TSubFrameSet>> refs;
    refs.reserve(FrameRegistry.size());
    for (TFrame* f : FrameRegistry) refs.push_back({&f->History, f->SubSet});
    return refs;
}

void TFrameSet::RemoveViewer(const THTMLViewer* viewer) {
    std::erase(AllViewers, viewer);
    if (ActiveViewer == viewer) ActiveViewer = nullptr;
}

void TFrameSet::RegisterNames(TSubFrameSet& set) {
    std::vector<TFrame*> frames;
    set.CollectFrames(frames);
    for (TFrame* f : frames)
        if (f->FrameName) NamedFrames.Add(*f->FrameName, f);
}

void TFrameSet::UnregisterNames(TSubFrameSet& set) {
    std::vector<TFrame*> frames;
    set.CollectFrames(frames);
    for (TFrame* f : frames) NamedFrames.RemoveFrame(f);
}

void TFrameSet::LoadFile(const std::string& file, const std::string& anchor, bool plainText) {
    Clear();
    const bool pictureOrPlain = plainText || IsFramePictureName(file) || IsFramePlainName(file);
    SuppliedSource supplied;
    if (!pictureOrPlain && FrameViewer.RequestAssigned()) supplied = FrameViewer.RequestSource(file);
    CurrentFile = supplied.Any() ? file : FrameFullPath(file);
    const std::string& name = CurrentFile;
    if (pictureOrPlain || !IsFrameSource(name, supplied)) {
        TFrame& frame = BuildSingle(name, anchor);
        frame.PlainText = plainText;
        Arrange(true);
        frame.LoadContent();
        if (frame.Viewer) {
            Title = frame.Viewer->DocTitle();
            DefaultTarget = frame.Viewer->DefaultTarget();
        }
    } else {
        const FrameDocument doc = ReadFrameDocument(supplied.Any() ? supplied.AsFrameSource()
                                                                   : FrameSource::File(name));
        Build(doc.Master, doc.Results, name);
        Title = doc.Results.Title;
        // Placed before loading, so each viewer lays its document out once, at its size.
        Arrange(true);
        LoadContent();
    }
    UpdateFrameList();
}

}  // namespace qv::html
