// TFrame: what one frame shows (a viewer or a nested set), loading into it, its error page
// and its history.
#include "html/win/frame_viewer.h"

#include <algorithm>

#include "base/errors.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "html/viewer/frame_names.h"

namespace qv::html {

TFrame::TFrame(TFrameSet& master, TSubFrameSet& parent, const FrameDescription& description, std::string documentFile)
    : TFrameBase(&master, &parent, parent.Handle(), true),
      Anchor(description.Anchor),
      FrameName(description.FrameName),
      NoResize(description.NoResize),
      NoScroll(description.NoScroll),
      MarginWidth(description.MarginWidth),
      MarginHeight(description.MarginHeight),
      documentFile_(std::move(documentFile)),
      baseAtFrame_(description.BaseAtFrame) {
    bevel_ = parent.BorderSize;
    // With a request event the source stays as written until the frame loads: the
    // application may supply it under that name.
    SuppliedSource none;
    // Without a request event ResolvedSource only works out the path, so `none` stays empty. An
    // empty source makes LoadContent do nothing.
    SourceName = master.FrameViewer.RequestAssigned() || description.Source.empty()
                     ? description.Source
                     : ResolvedSource(description.Source, none);
    if (FrameName) master.NamedFrames.Add(*FrameName, this);
}

TFrame::~TFrame() {
    DestroyHandle();
    MasterSet.NamedFrames.RemoveFrame(this);
    std::erase(MasterSet.FrameRegistry, this);
    DropViewer();
    // SubSet refers to a set that History took over in LoadSubSet, so the pointer is dropped
    // before History is cleared.
    SubSet = nullptr;
    History.Clear(nullptr);
}

void TFrame::CollectFrames(std::vector<TFrame*>& frames) {
    frames.push_back(this);
    if (SubSet) SubSet->CollectFrames(frames);
}

// Returns the name to load and fills `supplied` when the application answers for it. Picture and
// plain-text names, and a frame marked PlainText, never reach the request event. An answered name
// comes back as written, not resolved.
std::string TFrame::ResolvedSource(const std::string& written, SuppliedSource& supplied) const {
    if (written.empty()) return written;
    TFrameViewer& fv = MasterSet.FrameViewer;
    const bool pictureOrPlain = PlainText || IsFramePictureName(written) || IsFramePlainName(written);
    if (!pictureOrPlain && fv.RequestAssigned()) {
        supplied = fv.RequestSource(written);
        if (supplied.Any()) return written;
    }
    // Relative to the document whose FRAME tag named it (and that document's BASE), not to
    // whatever the focused viewer shows: a set being loaded is not shown yet.
    FrameSourceContext context{fv.ServerRoot(), baseAtFrame_, documentFile_, FrameFullPath};
    return ResolveFrameSource(written, context);
}

TViewPosition TFrame::ViewerPosition() const { return Viewer ? Viewer->ViewPosition() : TViewPosition{}; }

THTMLViewer& TFrame::CreateViewer() {
    const int w = std::max(0, ClientWidth() - 2 * bevel_), h = std::max(0, ClientHeight() - 2 * bevel_);
    // An existing viewer must be dropped or moved out first: this assignment would destroy it
    // while AllViewers still holds its pointer.
    Viewer = std::make_unique<THTMLViewer>(Handle(), bevel_, bevel_, w, h);
    THTMLViewer& v = *Viewer;
    ::SetWindowPos(v.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    v.FrameOwner = this;
    MasterSet.AllViewers.push_back(&v);
    MasterSet.FrameViewer.SetUpViewer(v, *this);
    return v;
}

// The master set and the frame viewer are told while the pointer is still valid; the viewer itself
// is destroyed last.
void TFrame::DropViewer() {
    if (!Viewer) return;
    THTMLViewer* v = Viewer.get();
    MasterSet.RemoveViewer(v);
    MasterSet.FrameViewer.ViewerGone(v);
    Viewer.reset();
}

void TFrame::Arrange() {
    const int w = ClientWidth(), h = ClientHeight();
    if (SubSet) SubSet->SetBounds(0, 0, w, h);
    // The viewer sits inside the bevel: a client width of 3 with a bevel of 2 gives -1, held at 0.
    if (Viewer) Viewer->SetBounds(bevel_, bevel_, std::max(0, w - 2 * bevel_), std::max(0, h - 2 * bevel_));
    Invalidate();
}

LRESULT TFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        const LRESULT r = TFrameBase::HandleMessage(message, wParam, lParam);
        Arrange();
        return r;
    }
    return TFrameBase::HandleMessage(message, wParam, lParam);
}

void TFrame::PanelMouse(UINT message, POINT at) {
    // A frame that may not be resized keeps its borders: moves over it show no split cursor.
    if (message == WM_MOUSEMOVE && NoResize) {
        MasterSet.HoverCursor = MasterSet.FrameViewer.Cursor();
        return;
    }
    HandToParent(message, at);
}

void TFrame::LoadViewer(THTMLViewer& viewer, const std::string& name, const std::string& anchor,
                        const SuppliedSource& supplied) {
    // The order of the tests decides: PlainText beats the extension, and picture and plain names
    // load by name even if something was supplied. A replacement file name comes next, then
    // supplied data, then the name itself.
    if (PlainText) {
        viewer.LoadPlainFile(name);
    } else if (IsFramePictureName(name)) {
        viewer.LoadPictureFile(name);
    } else if (IsFramePlainName(name)) {
        viewer.LoadPlainFile(name);
    } else if (!supplied.NewName.empty()) {
        viewer.LoadHTMLFile(supplied.NewName + anchor);
    } else if (supplied.Any()) {
        if (supplied.Strings) viewer.LoadHTMLStrings(*supplied.Strings);
        else if (supplied.Stream) viewer.LoadHTMLStream(*supplied.Stream);
        else viewer.LoadHTMLBuffer(supplied.Buffer, supplied.BufferSize);
        // Supplied data has no file name to carry the anchor, so the jump is a separate step after
        // loading.
        if (!anchor.empty()) viewer.ScrollToAnchor(anchor);
    } else {
        viewer.LoadHTMLFile(name + anchor);
    }
}

void TFrame::LoadSubSet(const std::string& name, const SuppliedSource& supplied) {
    // Reading and building come before the viewer is dropped, so an exception in either leaves
    // Viewer and SubSet as they were.
    const FrameDocument doc = ReadFrameDocument(supplied.Any() ? supplied.AsFrameSource() : FrameSource::File(name));
    auto set = std::make_unique<TSubFrameSet>(&MasterSet, &ParentSet, Handle());
    set->OwnerFrame = this;
    set->Build(doc.Master, doc.Results, supplied.NewName.empty() ? name : supplied.NewName);
    DropViewer();
    // From here History owns the set and SubSet only refers to it.
    SubSet = History.Adopt(std::move(set));
    bevel_ = 0;
    Arrange();
    SubSet->Arrange(true);
    SubSet->LoadContent();
}

void TFrame::ShowErrorPage(const std::string& name) {
    // LoadSubSet can fail after storing SubSet, so a half-loaded set may have to be taken down
    // before a viewer can show the page.
    if (SubSet) {
        MasterSet.UnregisterNames(*SubSet);
        SubSet->SetVisible(false);
        SubSet = nullptr;
        History.ReleaseUnreferenced(nullptr);
    }
    bevel_ = MasterSet.BorderSize;
    THTMLViewer& v = Viewer ? *Viewer : CreateViewer();
    Arrange();
    const std::string page = FrameErrorPage(name);
    v.LoadHTMLBuffer(page.data(), page.size());
}

void TFrame::LoadContent() {
    // A set that names itself as a frame source would load without end; the nesting limit stops it
    // and leaves the frame empty.
    if (SourceName.empty() || MasterSet.NestLevel >= kMaxFrameNestLevel) return;
    ++MasterSet.NestLevel;
    qv::ScopeExit down([this] { --MasterSet.NestLevel; });
    // Declared outside the try so that the error page gets the resolved name once there is one,
    // and the written name if resolving fails.
    std::string name = SourceName;
    try {
        SuppliedSource supplied;
        name = ResolvedSource(SourceName, supplied);
        if (PlainText || IsFramePictureName(name) || IsFramePlainName(name) || !IsFrameSource(name, supplied)) {
            THTMLViewer& v = Viewer ? *Viewer : CreateViewer();
            v.SetBaseName(MasterSet.BaseName);
            LoadViewer(v, name, Anchor, supplied);
            History.Start(SourceName, nullptr, v.ViewPosition());
        } else {
            LoadSubSet(name, supplied);
            History.Start(SourceName, SubSet, {});
        }
    } catch (const std::exception&) {
        ShowErrorPage(name);
    }
}

// Undoes ReleaseContent: reloads the same source and returns to `position`, or to SavedPos when
// none is given. A nested set has the request passed on to it instead.
void TFrame::RestoreContent(std::optional<TViewPosition> position) {
    if (SourceName.empty()) return;
    if (SubSet) {
        SubSet->RestoreContent(position);
        return;
    }
    if (!Viewer) return;
    THTMLViewer& v = *Viewer;
    MasterSet.FrameViewer.ApplyProperties(v);
    v.SetBaseName(MasterSet.BaseName);
    std::string name = SourceName;
    try {
        SuppliedSource supplied;
        name = ResolvedSource(SourceName, supplied);
        LoadViewer(v, name, Anchor, supplied);
    } catch (const std::exception&) {
        ShowErrorPage(name);
    }
    v.SetViewPosition(position ? *position : SavedPos);
}

void TFrame::ReleaseContent() {
    if (SubSet) {
        SubSet->ReleaseContent();
    } else if (Viewer) {
        SavedPos = Viewer->ViewPosition();
        Viewer->ClearDocument();
    }
}

// Call this after the new content is in place, since SubSet is recorded as the set now shown;
// oldPosition has to be read before loading.
void TFrame::PushHistory(const std::string& name, TViewPosition newPosition, TViewPosition oldPosition) {
    MasterSet.UpdateFrameList();
    const std::vector<FrameHistoryRef<TSubFrameSet>> refs = MasterSet.HistoryRefs();
    PushFrameHistory<TSubFrameSet>(refs, History, name, SubSet, newPosition, oldPosition);
    MasterSet.UpdateFrameList();
    MasterSet.FrameViewer.HistoryChanged();
}

// Takes the nested set off the screen without destroying it: History still owns it, and
// JumpHistory can show it again. Its names are unregistered while it is hidden.
void TFrame::DetachSubSet() {
    if (!SubSet) return;
    MasterSet.UnregisterNames(*SubSet);
    SubSet->ReleaseContent();
    SubSet->SetVisible(false);
    SubSet = nullptr;
}

// An empty name means the current source, so at most the anchor is followed. SourceName changes
// before the load and is put back if loading throws; the exception then goes on to the caller.
void TFrame::OpenInFrame(std::string name, const std::string& anchor, bool record, const SuppliedSource* resolved) {
    const std::string old = SourceName;
    if (name.empty()) name = old;
    SourceName = name;
    try {
        OpenInFrameAs(name, old, anchor, record, resolved);
    } catch (...) {
        SourceName = old;
        throw;
    }
}

// Takes one of three routes: the frame changes between viewer and set or gets a new set, its
// viewer loads another file, or the name is unchanged and at most the anchor is followed.
void TFrame::OpenInFrameAs(const std::string& name, const std::string& old, const std::string& anchor, bool record,
                           const SuppliedSource* resolved) {
    const bool changed = !qv::SameText(name, old);
    if (changed) PlainText = false;  // only the file opened as text is read as text
    SuppliedSource supplied = resolved ? *resolved : SuppliedSource{};
    std::string file = name;
    if (changed && !resolved) file = ResolvedSource(name, supplied);
    const bool pictureOrPlain = IsFramePictureName(file) || IsFramePlainName(file);
    // For an unchanged name the answer comes from what is shown, without reading the file again:
    // no viewer counts as a set.
    const bool isSet = changed ? !pictureOrPlain && IsFrameSource(file, supplied) : !Viewer;
    if (changed && (!Viewer || isSet)) {
        // The frame's content changes kind: a viewer in place of a set, or a new set.
        const TViewPosition oldPosition = ViewerPosition();
        std::unique_ptr<THTMLViewer> oldViewer;
        // Moving the viewer out makes DropViewer in LoadSubSet do nothing; the hidden viewer is
        // destroyed only when this block ends, after the new set is up.
        if (isSet && Viewer) {
            MasterSet.RemoveViewer(Viewer.get());
            MasterSet.FrameViewer.ViewerGone(Viewer.get());
            Viewer->SetVisible(false);
            oldViewer = std::move(Viewer);
        }
        DetachSubSet();
        if (!isSet) {
            bevel_ = MasterSet.BorderSize;
            THTMLViewer& v = CreateViewer();
            LoadViewer(v, file, anchor, supplied);
            PushHistory(name, v.ViewPosition(), {});
            v.SetBaseName(MasterSet.BaseName);
        } else {
            LoadSubSet(file, supplied);
            PushHistory(name, {}, oldPosition);
        }
        Arrange();
        Invalidate();
        return;
    }
    if (changed) {
        THTMLViewer& v = *Viewer;
        const TViewPosition oldPosition = v.ViewPosition();
        const std::string oldTitle = v.DocTitle();
        LoadViewer(v, file, anchor, supplied);
        v.SetBaseName(MasterSet.BaseName);
        if (!record) return;
        // With a single viewer the master set takes over the file, title, base and target of the
        // new document, and SetChangedInPlace gets the old state instead of this frame's history.
        if (MasterSet.ViewerCount() > 1) {
            PushHistory(name, v.ViewPosition(), oldPosition);
        } else {
            MasterSet.CurrentFile = v.LoadedFile();
            MasterSet.Title = v.DocTitle();
            MasterSet.BaseName = v.BaseName();
            MasterSet.DefaultTarget = v.DefaultTarget();
            MasterSet.FrameViewer.SetChangedInPlace(old, oldTitle, oldPosition);
        }
        return;
    }
    if (!Viewer) return;
    const TViewPosition oldPosition = Viewer->ViewPosition();
    if (!anchor.empty()) Viewer->ScrollToAnchor(anchor);
    // An anchor that leaves the view where it was adds no entry.
    if (record && !(Viewer->ViewPosition() == oldPosition)) PushHistory(name, Viewer->ViewPosition(), oldPosition);
}

void TFrame::JumpHistory(int index) {
    if (index == History.Pos() || index < 0 || index >= History.Count()) return;
    if (SubSet) DetachSubSet();
    else if (Viewer) History.StoreShownPosition(Viewer->ViewPosition());
    const auto entry = History.At(index);
    if (entry.Set) {
        DropViewer();
        SubSet = entry.Set;
        bevel_ = 0;
        Arrange();
        SubSet->SetVisible(true);
        SubSet->RestoreContent(std::nullopt);
        MasterSet.RegisterNames(*SubSet);
    } else {
        if (!Viewer) {
            bevel_ = MasterSet.BorderSize;
            CreateViewer();
            Arrange();
            SourceName.clear();  // the new viewer is empty: load whatever the entry names
        }
        // Passing false for `record` keeps a step through history from adding an entry. An entry
        // with the same name needs only the position below.
        if (!qv::SameText(entry.Name, SourceName)) OpenInFrame(entry.Name, "", false);
        if (Viewer) Viewer->SetViewPosition(entry.Position);
    }
    SourceName = entry.Name;
    // Moved last: if loading throws above, History still points at the old entry.
    History.MoveTo(index);
    MasterSet.UpdateFrameList();
    MasterSet.FrameViewer.HistoryChanged();
}

}  // namespace qv::html
