// TFrameViewer: the control that shows documents which may be frame sets.
//
// It owns a tree of panels: the master set (TFrameSet) filling the control, nested sets
// (TSubFrameSet) and frames (TFrame), each frame showing one THTMLViewer or a nested set.
// The arithmetic (sizes, lines, drags, limits), the histories, the names and the link
// decisions are the portable modules of html/viewer; this file holds the windows that
// apply them.
//
// Ownership, all typed:
//   TFrameViewer  -> SetHistory<TFrameSet>: the current master set and every parked one
//   TSubFrameSet  -> its children (frames and nested sets of the same document)
//   TFrame        -> its viewer, and through FrameHistory<TSubFrameSet> every sub-set it
//                    showed that an entry still names (the one shown included)
// Every panel points up to its master set and the master to its frame viewer; a viewer
// points to its frame (THTMLViewer::FrameOwner). Lists in the master (names, viewers,
// frames) borrow, and each panel takes itself out of them as it goes.
//
// Re-entrancy: a viewer's link click arrives while that viewer is on the stack, and the
// load it asks for may free that viewer. So a click is decided at once (the events raised,
// Handled set) and the load runs from a posted message, after checking that the clicked
// viewer still belongs to the current set.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "html/parse/frameset_reader.h"
#include "html/viewer/frame_history.h"
#include "html/viewer/frame_layout.h"
#include "html/viewer/frame_routing.h"
#include "html/win/viewer.h"
#include "win/window.h"

namespace qv {
class Stream;
}

namespace qv::html {

class TFrameViewer;
class TFrameSet;
class TSubFrameSet;
class TFrame;

inline constexpr UINT kFrameViewerLinkMessage = WM_USER + 110;

// Content a source request supplied instead of the file of that name.
struct SuppliedSource {
    const qv::StringList* Strings = nullptr;
    qv::Stream* Stream = nullptr;
    const char* Buffer = nullptr;
    std::size_t BufferSize = 0;
    std::string NewName;
    bool Any() const noexcept { return Strings || Stream || (Buffer && BufferSize > 0) || !NewName.empty(); }
    FrameSource AsFrameSource() const;
};

// A panel of the tree: a frame or a set.
class TFrameBase : public qv::win::Window {
public:
    ~TFrameBase() override;
    TFrameSet& MasterSet;
    // The set that holds this panel (for the master, itself); a sub-set shown by a frame
    // is held by that frame's set.
    TSubFrameSet& ParentSet;
    // The frame that shows this sub-set, when it was loaded into one.
    TFrame* OwnerFrame = nullptr;

    virtual void CollectFrames(std::vector<TFrame*>& frames) = 0;
    virtual bool CollectFixedBorders() = 0;
    virtual void LoadContent() = 0;
    // Without a position each frame goes back to where it stood when it was released.
    virtual void RestoreContent(std::optional<TViewPosition> position) = 0;
    virtual void ReleaseContent() = 0;
    // Mouse messages over the panel's own pixels (bevels and gaps), in its client
    // coordinates; the default hands them to the parent set.
    virtual void PanelMouse(UINT message, POINT at);

protected:
    TFrameBase(TFrameSet* master, TSubFrameSet* parent, HWND parentWindow, bool visible);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void HandToParent(UINT message, POINT at);
    // The width of the lowered bevel drawn along the panel's edge (0: none).
    int bevel_ = 0;
};

// A full path for a file name (the name itself when it has none).
std::string FrameFullPath(const std::string& name);
// Whether a source, or what a request supplied for it, is a frame-set document.
bool IsFrameSource(const std::string& name, const SuppliedSource& supplied);

class TFrame final : public TFrameBase {
public:
    TFrame(TFrameSet& master, TSubFrameSet& parent, const FrameDescription& description, std::string documentFile);
    ~TFrame() override;

    std::string SourceName;
    std::string Anchor;
    std::optional<std::string> FrameName;
    bool NoResize = false;
    bool NoScroll = false;
    // Shown as plain text whatever its name says.
    bool PlainText = false;
    int MarginWidth = 10, MarginHeight = 5;
    std::unique_ptr<THTMLViewer> Viewer;
    TSubFrameSet* SubSet = nullptr;  // owned by History
    FrameHistory<TSubFrameSet> History;
    TViewPosition SavedPos;

    void CollectFrames(std::vector<TFrame*>& frames) override;
    bool CollectFixedBorders() override { return NoResize; }
    void LoadContent() override;
    void RestoreContent(std::optional<TViewPosition> position) override;
    void ReleaseContent() override;

    // Loads into this frame (link routing and history jumps); `record` adds a frame history
    // entry. `resolved`, when given, is what the caller already asked the source requests
    // for `name` (then `name` is final); without it the frame resolves the name itself.
    void OpenInFrame(std::string name, const std::string& anchor, bool record,
                     const SuppliedSource* resolved = nullptr);
    void JumpHistory(int index);
    THTMLViewer& CreateViewer();
    void ShowErrorPage(const std::string& name);
    // The viewer's position, or the start when the frame shows no viewer.
    TViewPosition ViewerPosition() const;
    void Arrange();
    void PanelMouse(UINT message, POINT at) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadViewer(THTMLViewer& viewer, const std::string& name, const std::string& anchor,
                    const SuppliedSource& supplied);
    void LoadSubSet(const std::string& name, const SuppliedSource& supplied);
    void OpenInFrameAs(const std::string& name, const std::string& old, const std::string& anchor, bool record,
                       const SuppliedSource* resolved);
    void DropViewer();
    void DetachSubSet();
    void PushHistory(const std::string& name, TViewPosition newPosition, TViewPosition oldPosition);
    std::string ResolvedSource(const std::string& written, SuppliedSource& supplied) const;
    std::string documentFile_;  // the frame-set document whose FRAME tag made this frame
    std::string baseAtFrame_;
};

class TSubFrameSet : public TFrameBase {
public:
    TSubFrameSet(TFrameSet* master, TSubFrameSet* parent, HWND parentWindow, bool visible = true);
    ~TSubFrameSet() override;

    bool Rows = false;
    FrameDimensions Dims;
    FrameSizes Sizes;
    std::vector<int> Lines;
    std::vector<bool> FixedBorders;
    std::vector<std::unique_ptr<TFrameBase>> Children;
    int BorderSize = 2;
    int OuterBorder = 0;
    std::string BaseName, DefaultTarget;
    int HotBorder = 0;

    void CollectFrames(std::vector<TFrame*>& frames) override;
    bool CollectFixedBorders() override;
    void LoadContent() override;
    void RestoreContent(std::optional<TViewPosition> position) override;
    void ReleaseContent() override;
    virtual void Clear();

    // Makes the panels a description holds; `documentFile` names the document read. Raises
    // when the frame viewer has no room left for them.
    void Build(const FrameSetDescription& description, const ParseResults& results, const std::string& documentFile);
    // The one frame of a set that shows a single document.
    TFrame& BuildSingle(const std::string& source, const std::string& anchor);
    // Sizes from the dimensions for the present extent (unless a drag set them), then the
    // children's places.
    void Arrange(bool recompute);
    // Ends a drag of this set's border: the line stays where it was released, or (cancelled)
    // where it was.
    void EndDrag(bool cancelled);
    bool Dragging() const noexcept { return dragBorder_ > 0; }
    void PanelMouse(UINT message, POINT at) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildChildren(const FrameSetDescription& description, const ParseResults& results,
                       const std::string& documentFile);
    void Reserve(int count);
    void Hover(int position);
    void StartDrag(POINT at);
    void MoveDragLine(int position);
    void DrawDragLine();
    RECT InnerRect() const;
    int Extent() const;
    int AxisOf(POINT at) const { return Rows ? at.y : at.x; }
    bool NearOwnEdge(POINT at) const;
    int dragBorder_ = 0;
    int dragLine_ = 0;
    bool lineShown_ = false;
    bool dragged_ = false;
    int lastExtent_ = -1;
    HWND focusBeforeDrag_ = nullptr;
    int reserved_ = 0;  // places taken in the frame viewer's count
};

class TFrameSet final : public TSubFrameSet {
public:
    explicit TFrameSet(TFrameViewer& viewer);
    ~TFrameSet() override;

    FrameNameRegistry<TFrame> NamedFrames;
    std::vector<THTMLViewer*> AllViewers;
    std::vector<TFrame*> FrameRegistry;
    THTMLViewer* ActiveViewer = nullptr;
    std::string CurrentFile, Title;
    TSubFrameSet* DragSet = nullptr;
    int NestLevel = 0;
    TFrameViewer& FrameViewer;
    // The cursor the panels show: a split cursor over a border that can be dragged.
    HCURSOR HoverCursor = nullptr;
    // Frames and sets alive in this tree, parked sub-sets included: a page whose frames load
    // itself stays finite, and each new page gets the whole allowance.
    FrameCountLimit Limit;

    void Clear() override;
    void UpdateFrameList();
    // Loads file `file` with anchor `anchor`; raises what the load raised.
    void LoadFile(const std::string& file, const std::string& anchor, bool plainText = false);
    int ViewerCount() const noexcept { return static_cast<int>(AllViewers.size()); }
    std::vector<FrameHistoryRef<TSubFrameSet>> HistoryRefs() const;
    void RemoveViewer(const THTMLViewer* viewer);
    void RegisterNames(TSubFrameSet& set);
    void UnregisterNames(TSubFrameSet& set);
};

using TFrameTargetClickEvent =
    std::function<void(TFrameViewer& sender, const std::string& target, const std::string& url, bool& handled)>;
using TFrameTargetEvent = std::function<void(THTMLViewer& sender, const std::string& target, const std::string& url)>;
using TFrameBlankEvent = std::function<void(TFrameViewer& sender, const std::string& target, const std::string& url)>;
using TFrameNotifyEvent = std::function<void(TFrameViewer& sender)>;
using TFrameProcessingEvent = std::function<void(TFrameViewer& sender, bool processingOn)>;

class TFrameViewer : public qv::win::Window {
public:
    explicit TFrameViewer(HWND parent, int x = 0, int y = 0, int width = 150, int height = 150);
    ~TFrameViewer() override;

    // ---- operations ----
    void OpenFile(const std::string& name);
    void OpenPictureFile(const std::string& name);
    // Opens a file as plain text whatever its extension.
    void LoadPlainFile(const std::string& name);
    void StepBack();
    void StepForward();
    void ShowHistoryEntry(int index);
    int HistoryPos() const noexcept { return sets_->Pos(); }
    const SetHistory<TFrameSet>& SetHistoryList() const noexcept { return *sets_; }
    THTMLViewer* FocusedViewer();
    bool SearchText(const std::string& text, bool matchCase);
    virtual std::string ExpandName(const std::string& name);
    void ClearAllHistory();
    TFrameSet& CurFrameSet() const noexcept { return sets_->Current(); }
    bool IsBusy() const noexcept { return busy_ || viewerBusy_; }
    bool FwdButtonEnabled() const;
    bool BackButtonEnabled() const;
    const std::string& CurrentFile() const { return CurFrameSet().CurrentFile; }
    const std::string& DocumentTitle() const { return CurFrameSet().Title; }

    // ---- properties, passed on to every viewer of the current set ----
    bool ViewImages() const noexcept { return viewImages_; }
    void SetViewImages(bool on);
    int ImageCacheCount() const noexcept { return imageCacheCount_; }
    void SetImageCacheCount(int count);
    bool NoSelect() const noexcept { return noSelect_; }
    void SetNoSelect(bool on);
    int SelLength();
    void SetSelLength(int length);
    int HistoryMaxCount() const noexcept { return historyMaxCount_; }
    void SetHistoryMaxCount(int count);
    gfx::Color DefBackground() const noexcept { return defBackground_; }
    void SetDefBackground(gfx::Color c);
    const std::string& DefFontName() const noexcept { return defFontName_; }
    void SetDefFontName(const std::string& name);
    const std::string& DefPreFontName() const noexcept { return defPreFontName_; }
    void SetDefPreFontName(const std::string& name);
    int DefFontSize() const noexcept { return defFontSize_; }
    void SetDefFontSize(int size);
    gfx::Color DefFontColor() const noexcept { return defFontColor_; }
    void SetDefFontColor(gfx::Color c);
    gfx::Color DefHotSpotColor() const noexcept { return defHotSpotColor_; }
    void SetDefHotSpotColor(gfx::Color c);
    HCURSOR Cursor() const noexcept { return cursor_; }
    void SetCursor(HCURSOR cursor);
    std::uint8_t CharSet() const noexcept { return charSet_; }
    void SetCharSet(std::uint8_t charset);
    const std::string& ServerRoot() const noexcept { return serverRoot_; }
    void SetServerRoot(const std::string& root);
    void SetPrintMargins(double left, double right, double top, double bottom);
    double PrintMarginLeft() const noexcept { return printMargins_[0]; }
    std::string EMFPrefix = "PRN";
    void SetOnFormSubmit(TFormSubmitEvent handler);
    void SetOnBitmapRequest(TGetBitmapEvent handler);
    void SetOnImageRequest(TGetImageEvent handler);
    void SetOnScript(std::function<void(const std::string& language, std::string script)> handler);

    // ---- events ----
    TFrameTargetClickEvent OnHotSpotTargetClick;
    TFrameTargetEvent OnHotSpotTargetCovered;
    TFrameBlankEvent OnBlankWindowRequest;
    TFrameNotifyEvent OnHistoryChange;
    TFrameNotifyEvent OnActiveFrameChange;
    TFrameProcessingEvent OnProcessing;
    std::function<void(TFrameViewer&, const std::string& src, const qv::StringList*& strings)> OnStringsRequest;
    std::function<void(TFrameViewer&, const std::string& src, qv::Stream*& stream)> OnStreamRequest;
    std::function<void(TFrameViewer&, const std::string& src, const char*& buffer, std::size_t& size)>
        OnBufferRequest;
    std::function<void(TFrameViewer&, const std::string& src, std::string& newName)> OnFileRequest;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;

    // ---- used by the panels ----
    bool RequestAssigned() const noexcept;
    SuppliedSource RequestSource(const std::string& name);
    void SetUpViewer(THTMLViewer& viewer, TFrame& frame);
    // The frame viewer's properties on one viewer (a new one, or one about to reload).
    void ApplyProperties(THTMLViewer& viewer);
    void ViewerProcessing(THTMLViewer& viewer, bool on);
    // The script event as each viewer raises it, leading to this control's handler.
    TScriptEvent ViewerScriptHandler() const;
    void ViewerGone(THTMLViewer* viewer);
    void HistoryChanged();
    // A set of one viewer showed another document in that viewer.
    void SetChangedInPlace(const std::string& oldFile, const std::string& oldTitle, TViewPosition oldPosition);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct PendingLink {
        THTMLViewer* Clicked = nullptr;
        std::string Url, Target;
    };
    // Busy from an open, a link or a history step to its end, whatever way it ends.
    struct BusyScope {
        explicit BusyScope(TFrameViewer& v) : viewer(v) { viewer.SetBusy(true); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        ~BusyScope() {
            try {
                viewer.SetBusy(false);
            } catch (...) {
                viewer.busy_ = false;
            }
        }
        TFrameViewer& viewer;
    };
    void SetBusy(bool on);
    void RaiseProcessing();
    void LinkClicked(THTMLViewer& viewer, const std::string& url, bool& handled);
    void FollowPendingLinks();
    void FollowLink(const PendingLink& link);
    void Open(const std::string& name, bool plainText);
    void LoadNewSet(const std::string& file, const std::string& anchor, bool plainText = false);
    void ReloadCurrentSet(const std::string& file, const std::string& anchor, bool plainText = false);
    void ShowSet(TFrameSet& set, bool show);
    void ForEachViewer(const std::function<void(THTMLViewer&)>& fn);
    std::vector<std::string> SetDefaultsUpward(const THTMLViewer& viewer) const;

    // Made once the window is.
    std::unique_ptr<SetHistory<TFrameSet>> sets_;
    bool busy_ = false;
    bool viewerBusy_ = false;
    bool reportedBusy_ = false;
    std::vector<THTMLViewer*> busyViewers_;
    std::vector<PendingLink> pendingLinks_;

    bool viewImages_ = true;
    int imageCacheCount_ = 5;
    bool noSelect_ = false;
    int historyMaxCount_ = 0;
    gfx::Color defBackground_ = gfx::colors::ButtonFace;
    std::string defFontName_ = "Times New Roman", defPreFontName_ = "Courier New";
    int defFontSize_ = 12;
    gfx::Color defFontColor_ = gfx::colors::ButtonText;
    gfx::Color defHotSpotColor_ = gfx::colors::Blue;
    HCURSOR cursor_ = nullptr;
    std::uint8_t charSet_ = 1;
    std::string serverRoot_;
    double printMargins_[4] = {2.0, 2.0, 2.0, 2.0};
    TFormSubmitEvent onFormSubmit_;
    TGetBitmapEvent onBitmapRequest_;
    TGetImageEvent onImageRequest_;
    std::function<void(const std::string& language, std::string script)> onScript_;
};

}  // namespace qv::html
