// THTMLViewer: the window control that shows one document of the engine.
//
// It owns its document (a TSectionList measured on a screen-compatible memory DC), the
// anchors the parser found, its history, its animation timer and three child windows: the
// paint panel (the document surface, double-buffered and painted only within the clip),
// a vertical scroll bar with 32-bit positions and a horizontal one. The one-pixel frame
// around the panel is drawn on the viewer's own client area.
//
// Coordinates: panel pixels for the mouse; document Y = panel Y + ScrollY; the body starts
// at MarginHeight and the content's left edge at MarginWidth - horizontal position.
//
// Re-entrancy: loads and re-layouts run with Processing set. A load asked from outside while
// Processing is refused at once (LoadResult::Busy) so its caller can retry; requests the
// viewer raises itself (a clicked link, a history step) wait in the viewer and run when it
// is free. The drag auto-scroll loop pumps messages; it checks after every pump that the
// viewer still exists.
//
// WM_COPY copies the selection as Ctrl+C does, and EM_SETSEL with 0 and -1 selects the
// whole document as Ctrl+A does, for programs that drive the viewer.
//
// Posted messages (WM_USER + n): 100 delivers a form submission, 101 redraws the frame, 102
// runs the drag auto-scroll loop, 103 runs the waiting requests, 104 shows the errors of the
// last layout (once), 105 moves the focus to the next form control (Tab in a widget; wParam 1
// for Shift+Tab), 106 makes the form controls' widgets the last paint placed.
//
// Form controls are real child windows of the panel (WinControlHost), made as the document's
// paints reach them; Tab and Shift+Tab walk them in document order.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "gfx/bitmap.h"
#include "html/image/gif_image.h"
#include "html/layout/image_obj.h"
#include "html/layout/name_list.h"
#include "html/layout/section_list.h"
#include "html/parse/parser.h"
#include "html/viewer/viewer_geometry.h"
#include "html/viewer/viewer_history.h"
#include "html/viewer/viewer_links.h"
#include "html/viewer/viewer_requests.h"
#include "html/win/viewer_pages.h"
#include "html/win/win_control_host.h"
#include "html/win/window_scheduler.h"
#include "win/gdi/gdi_canvas.h"
#include "win/handle.h"
#include "win/window.h"

namespace qv {
class Stream;
}

namespace qv::html {

class THTMLViewer;
class TFrame;

inline constexpr UINT kViewerSubmitMessage = WM_USER + 100;
inline constexpr UINT kViewerFrameMessage = WM_USER + 101;
inline constexpr UINT kViewerAutoScrollMessage = WM_USER + 102;
inline constexpr UINT kViewerRequestsMessage = WM_USER + 103;
inline constexpr UINT kViewerErrorsMessage = WM_USER + 104;
inline constexpr UINT kViewerTabMessage = WM_USER + 105;
inline constexpr UINT kViewerWidgetsMessage = WM_USER + 106;

enum class THTMLBorderStyle { htFocused, htNone, htSingle };
enum class LoadResult { Done, Busy };
enum class MouseButton { Left, Right, Middle };
// Shift states of mouse and key events: Shift 1, Ctrl 2, Alt 4, and for mouse moves the
// left button held.
inline constexpr unsigned kShiftLeftButton = 8;

// The document surface.
class TPaintPanel : public qv::win::Window {
public:
    TPaintPanel(THTMLViewer& viewer, HWND parent, const gfx::Rect& bounds);
    ~TPaintPanel() override;
    void SetCursor(HCURSOR cursor) noexcept { cursor_ = cursor; }
    HCURSOR Cursor() const noexcept { return cursor_; }
    // The next background erase draws the document background (set by a resize).
    bool EraseMarked = false;
    // Paints made since creation, and those that had to draw without the off-screen bitmap.
    long Paints = 0;
    long DirectPaints = 0;
    RECT LastPaintClip{};
    // Test hook: the off-screen bitmap cannot be had.
    bool FailOffscreenForTesting = false;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    // The off-screen bitmap, at least w by h, kept from paint to paint (a page-down
    // repaints the whole panel, and making a bitmap each time cost as much as drawing);
    // null when none can be had.
    HDC Buffer(int w, int h);
    THTMLViewer& viewer_;
    HCURSOR cursor_ = nullptr;
    // Declared before its DC, which so goes first and lets go of it.
    qv::win::OwnedBitmap buffer_;
    qv::win::OwnedMemoryDC bufferDC_;
    int bufferWidth_ = 0, bufferHeight_ = 0;
};

// A scroll bar that keeps its own 32-bit position, range, page and place, and gives them to
// the system only when one changed. Its SCROLLBAR control is made when the bar first shows:
// under Wine each control is dear to make, and most documents of a frame never need a bar.
// Until then Handle() is null and the values here are the bar's for every caller.
class T32ScrollBar : public qv::win::Window {
public:
    T32ScrollBar(HWND parent, bool vertical);
    void SetParams(int position, int minimum, int maximum, int page);
    // Where the bar stands and whether it shows; the control moves only when its place
    // changed, and shows or hides only when that changed.
    void Place(const gfx::Rect& bounds, bool visible);
    void SetPosition(int position) { SetParams(position, min_, max_, page_); }
    void SetMax(int maximum) { SetParams(pos_, min_, maximum, page_); }
    int Position() const noexcept { return pos_; }
    int Min() const noexcept { return min_; }
    int Max() const noexcept { return max_; }
    int Page() const noexcept { return page_; }
    int SmallChange = 16;
    int LargeChange = 1;
    // How often the values went to the system.
    long Sends = 0;
    std::function<void(WORD code)> OnScroll;

protected:
    bool OnScrollNotify(UINT message, WORD code, short position) override;

private:
    void Make();
    void SendParams();
    HWND parent_;
    bool vertical_;
    int pos_ = 0, min_ = 0, max_ = 0, page_ = 0;
    gfx::Rect bounds_;
    bool shown_ = false;
};

using THotSpotEvent = std::function<void(THTMLViewer& sender, const std::string& src)>;
using THotSpotClickEvent = std::function<void(THTMLViewer& sender, const std::string& src, bool& handled)>;
using TFormSubmitEvent = std::function<void(THTMLViewer& sender, const std::string& action, const std::string& method,
                                            std::unique_ptr<qv::StringList> results)>;
using TProcessingEvent = std::function<void(THTMLViewer& sender, bool processingOn)>;
using TNotifyEvent = std::function<void(THTMLViewer& sender)>;
using TMouseEvent = std::function<void(THTMLViewer& sender, MouseButton button, unsigned shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(THTMLViewer& sender, unsigned shift, int x, int y)>;
using TKeyEvent = std::function<void(THTMLViewer& sender, WORD& key, unsigned shift)>;
// A SCRIPT element's text (lines joined by CR LF) and its LANGUAGE; the handler keeps the text.
using TScriptEvent = std::function<void(THTMLViewer& sender, const std::string& language, std::string script)>;

class THTMLViewer : public qv::win::Window, public InvalidationTarget {
public:
    explicit THTMLViewer(HWND parent, int x = 0, int y = 0, int width = 150, int height = 150);
    ~THTMLViewer() override;

    // ---- loading ----
    LoadResult LoadHTMLFile(const std::string& fileName);
    LoadResult LoadPlainFile(const std::string& fileName);
    LoadResult LoadPictureFile(const std::string& fileName);
    LoadResult LoadHTMLStrings(const qv::StringList& strings);
    LoadResult LoadHTMLBuffer(const char* buffer, std::size_t size);
    LoadResult LoadHTMLStream(qv::Stream& stream);
    LoadResult LoadTextStrings(const qv::StringList& strings);
    virtual void ClearDocument();

    // ---- document state ----
    const std::string& DocTitle() const noexcept { return FTitleText; }
    const std::string& LoadedFile() const noexcept { return FCurrentFile; }
    DocumentKind CurrentFileType() const noexcept { return FCurrentFileType; }
    const std::string& BaseName() const noexcept { return FBase; }
    void SetBaseName(const std::string& base);
    const std::string& DefaultTarget() const noexcept { return FBaseTarget; }
    const std::string& LinkURL() const noexcept { return FURL; }
    const std::string& LinkTarget() const noexcept { return FTarget; }
    bool Processing() const noexcept { return FProcessing; }
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    void CopyToClipboard();
    // Every position of the document (Ctrl+A); nothing when NoSelect is set.
    void SelectAll();
    TSectionList& SectionList() noexcept { return *FSectionList; }
    const TNameList& NameList() const noexcept { return FNameList; }

    // ---- positions ----
    // Full width: the section holding the top of the view and the distance into it.
    TViewPosition ViewPosition();
    void SetViewPosition(const TViewPosition& position);
    // Packed into 32 bits for outside callers (16 bits each; see TViewPosition).
    std::uint32_t ScrollPos() { return ViewPosition().Packed(); }
    void SetScrollPos(std::uint32_t packed) { SetViewPosition(TViewPosition::FromPacked(packed)); }
    int VScrollPosition() const noexcept { return FVScrollBar->Position(); }
    void SetVScrollPosition(int y);
    int HScrollPosition() const noexcept { return FHScrollBar->Position(); }
    int DocHeight() const noexcept { return FDocHeight; }
    int ScrollWidth() const noexcept { return FScrollWidth; }
    bool ScrollToAnchor(const std::string& name);
    bool SearchText(const std::string& text, bool matchCase);
    // The second search: through every match of the text, which are all marked, forward or
    // backward, round past the ends of the document when `wrap` is set. Matches are counted
    // in `Count`, the one selected is number `Number` (from 1). Nothing found: Found false,
    // selection and view as they were.
    struct SearchOutcome {
        bool Found = false;
        bool Wrapped = false;
        std::size_t Number = 0;
        std::size_t Count = 0;
    };
    SearchOutcome SearchAllMatches(const std::string& text, bool matchCase, bool backwards, bool wrap);
    // Marks every match of the text and answers where the selection stands among them (the
    // forward search's find leaves one selected); empty text takes the marks away.
    SearchOutcome MarkMatches(const std::string& text, bool matchCase);
    void ScrollToY(int y);

    // ---- history ----
    int HistoryMaxCount() const noexcept { return history_.MaxCount(); }
    void SetHistoryMaxCount(int count);
    void ClearViewerHistory();
    const TViewerHistory& History() const noexcept { return history_; }
    int HistoryIndex() const noexcept { return history_.Index(); }
    // Shows entry `index` of the history where its view stood; waits when busy.
    void ShowHistoryEntry(int index);

    // ---- properties ----
    bool ViewImages() const;
    void SetViewImages(bool on);
    gfx::Color DefBackground() const noexcept { return defBackground_; }
    void SetDefBackground(gfx::Color c);
    THTMLBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(THTMLBorderStyle style);
    const std::string& DefFontName() const noexcept { return FDefFontName; }
    void SetDefFontName(const std::string& name);
    const std::string& DefPreFontName() const noexcept { return FDefPreFontName; }
    void SetDefPreFontName(const std::string& name);
    int DefFontSize() const noexcept { return defFontSize_; }
    void SetDefFontSize(int size);
    gfx::Color DefFontColor() const noexcept { return defFontColor_; }
    void SetDefFontColor(gfx::Color c);
    gfx::Color DefHotSpotColor() const noexcept { return defHotSpotColor_; }
    void SetDefHotSpotColor(gfx::Color c);
    int ImageCacheCount() const noexcept { return imageCacheCount_; }
    void SetImageCacheCount(int count);
    bool NoSelect() const noexcept { return noSelect_; }
    void SetNoSelect(bool on);
    ScrollStyle ScrollBars() const noexcept { return scrollBars_; }
    void SetScrollBars(ScrollStyle style);
    std::uint8_t CharSet() const noexcept { return charSet_; }
    void SetCharSet(std::uint8_t charset);
    int MarginHeight() const noexcept { return marginHeight_; }
    void SetMarginHeight(int margin);
    int MarginWidth() const noexcept { return marginWidth_; }
    void SetMarginWidth(int margin);
    const std::string& ServerRoot() const noexcept { return serverRoot_; }
    void SetServerRoot(const std::string& root);
    HCURSOR Cursor() const noexcept { return cursor_; }
    void SetCursor(HCURSOR cursor);
    // Page files (printing).
    double PrintMarginLeft = 2.0, PrintMarginRight = 2.0, PrintMarginTop = 2.0, PrintMarginBottom = 2.0;
    std::string EMFPrefix = "PRN";
    std::string PageCreator = "Quorvale";
    int FirstPageNumber = 1;
    // The rest is in viewer_pages.cpp. The page's content and printable size in screen
    // pixels, worked out from the printer by whoever prints (the viewer knows no printer),
    // and the page values of the print settings written before the first page.
    PrintArea PageArea;
    std::vector<std::pair<std::string, std::string>> PageValues;
    std::string PageFolder;  // empty: this process's own folder (PageFilesFolder)
    PageEvents::Decoration OnPrintHeader, OnPrintFooter;
    std::function<void(int page)> OnPrintPage;
    std::function<bool()> StopRendering;  // asked after every page: true ends the run there
    bool ShrinkToPageWidth = false;       // content wider than the page is scaled down to it
    std::string PageFileName(int number) const;
    // Writes pages fromPage..toPage of a print copy into page files, numbered from
    // FirstPageNumber; the print settings (section "Printer") go to `printSettings` when
    // given. The viewer is Processing for the whole run, so loads wait and a second run is
    // refused. Throws qv::Exception when the page area is too small or no folder exists.
    PagedResult RenderPages(int fromPage, int toPage, qv::SettingsStore* printSettings = nullptr);
    bool RenderingPages() const noexcept { return renderingPages_; }
    void BeginPageFiles(qv::SettingsStore& printSettings, gfx::Color background, const std::string& heading,
                        double zoom);
    // The frame of a frame set hosting this viewer; set and read only by the frame viewer.
    TFrame* FrameOwner = nullptr;

    // ---- events ----
    THotSpotEvent OnHotSpotCovered;
    THotSpotClickEvent OnHotSpotClick;
    // The picture requests (TGetBitmapEvent, TGetImageEvent of the image cache) go to the
    // document, which raises them while its images fetch their pictures; while either is
    // set, image names reach the handler as written instead of expanded.
    void SetOnBitmapRequest(TGetBitmapEvent handler);
    void SetOnImageRequest(TGetImageEvent handler);
    TNotifyEvent OnHistoryChange;
    TProcessingEvent OnProcessing;
    // The viewer received the keyboard focus.
    TNotifyEvent OnFocusGained;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    void SetOnFormSubmit(TFormSubmitEvent handler);
    void SetOnScript(TScriptEvent handler);

    // ---- used inside the engine ----
    std::string ExpandName(std::string_view name);
    // The document's 50 ms animation timer: runs while a shown image animates.
    DocumentAnimationTimer& Animation() noexcept { return *documentTimer_; }
    // The clock and timers of this viewer's window (animation time runs on it).
    Scheduler& TimerScheduler() noexcept { return *scheduler_; }
    void InvalidateImageRect(const ImageRect& rect, bool erase) override;
    void Relayout();
    // A form's submission: delivered to OnFormSubmit after the current event.
    void SubmitRequested(const std::string& action, const std::string& method,
                         std::unique_ptr<qv::StringList> results);
    bool HotSpotAt(int x, int y, InlineControl*& control, std::optional<TUrlTarget>& link);

    // Children, for the frame viewer and for tests.
    TPaintPanel& PaintPanel() noexcept { return *FPaintPanel; }
    T32ScrollBar& VScrollBar() noexcept { return *FVScrollBar; }
    T32ScrollBar& HScrollBar() noexcept { return *FHScrollBar; }
    long Layouts() const noexcept { return layouts_; }
    int RequestsWaiting() const noexcept { return static_cast<int>(requests_.Count()); }
    bool AutoScrolling() const noexcept { return FAutoScrolling; }
    gfx::Color PanelColor() const noexcept { return panelColor_; }
    // The real widgets of the document's form controls.
    const WinControlHost& WidgetHost() const noexcept { return *controlHost_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The panel's events.
    virtual void PaintDocument(gfx::Canvas& canvas, const gfx::Rect& clip);
    virtual void PanelMouseDown(MouseButton button, unsigned shift, int x, int y);
    virtual void PanelMouseMove(unsigned shift, int x, int y);
    virtual void PanelMouseUp(MouseButton button, unsigned shift, int x, int y);
    virtual void FollowHotSpot();
    virtual bool HotSpotClickHandled();

private:
    friend class TPaintPanel;

    struct ProcessingScope;
    LoadResult LoadFile(const std::string& name, DocumentKind kind);
    void CommonFileLoad(std::string name, DocumentKind kind);
    template <class Parse>
    LoadResult LoadFromMemory(Parse&& parse);
    void PrepareForParse();
    void FinishLoad(const ParseResults& results);
    void LayoutDocument();
    // The one way the view keeps its place across a new layout: `place` is taken before
    // whatever changes the layout, and the view returns to it after.
    void LayoutDocumentAt(const TViewPosition& place);
    ScrollBarLayout BarLayout() const;
    void ArrangeScrollBars();
    void SetProcessing(bool on);
    void PushHistory(const HistoryDocument& old);
    HistoryDocument CurrentDocument();
    void FollowUrl(const std::string& url);
    NameContext Names() const;
    void Defer(DeferredRequests::Request request);
    void ApplyDefaultsToDocument();
    void RefreshFontsAndLayout(bool relayout);
    void RelayoutKeepingPosition();

    void DrawBackground(gfx::Canvas& canvas, const gfx::Rect& clip);
    void DrawBorder();
    void OnSize();
    void VScroll(WORD code);
    void HScroll(WORD code);
    // The bar and the keys shift the window's contents for a move of one line only (every
    // other move repaints); the wheel shifts them for any move shorter than the panel.
    enum class VerticalMove { OneLineShifts, PartialMovesShift };
    void MoveVerticalTo(int newPosition, int oldPosition, VerticalMove move = VerticalMove::OneLineShifts);
    void KeyDown(WORD key, unsigned shift);
    void MouseWheel(int delta);
    void SelectFound(int found, int length);
    void ExtendSelection(int x, int y);
    void AutoScrollLoop();
    void EndDrag();
    void DoubleClick(int x, int y);
    int PositionAt(int x, int y, CaretInfo& caret);
    void ShowLayoutErrors();
    void SectionListBackgroundChanged();
    // Tab and Shift+Tab: the focus to the next or previous form control in document order,
    // brought into view (and so made) first; past the last and the first, to the viewer.
    void TabToControl(bool backwards);
    void BringControlIntoView(InlineControl& control);

    // Screen metrics first: the document measures with them for its whole life.
    qv::win::OwnedMemoryDC screenDC_;
    std::unique_ptr<qv::win::gdi::GdiCanvas> screen_;
    std::unique_ptr<WindowScheduler> scheduler_;
    // Before the document, which switches it off as it clears on its way out.
    std::unique_ptr<DocumentAnimationTimer> documentTimer_;
    // Before the document, whose controls' widgets show their text in the host's fonts.
    std::unique_ptr<WinControlHost> controlHost_;
    std::unique_ptr<TSectionList> FSectionList;
    TNameList FNameList;
    std::unique_ptr<TPaintPanel> FPaintPanel;
    gfx::Rect panelBounds_;  // where the panel was last put: it moves only when that changes
    std::unique_ptr<T32ScrollBar> FVScrollBar;
    std::unique_ptr<T32ScrollBar> FHScrollBar;

    bool FLayingOut = false;
    std::string FTitleText, FURL, FTarget, FBase, FBaseEx, FBaseTarget, FCurrentFile;
    DocumentKind FCurrentFileType = DocumentKind::Html;
    TViewerHistory history_;
    std::string FDefFontName = "Times New Roman", FDefPreFontName = "Courier New";
    gfx::Color defFontColor_ = gfx::colors::ButtonText;
    gfx::Color defHotSpotColor_ = gfx::colors::Blue;
    gfx::Color defBackground_ = gfx::colors::ButtonFace;
    gfx::Color panelColor_ = gfx::colors::ButtonFace;
    int defFontSize_ = 12;
    bool FProcessing = false;
    std::string FSubmitAction, FSubmitMethod;
    std::unique_ptr<qv::StringList> FSubmitResults;
    TFormSubmitEvent onFormSubmit_;
    TScriptEvent onScript_;
    int FLayoutWidth = 0;
    int imageCacheCount_ = 5;
    bool noSelect_ = false;
    ScrollStyle scrollBars_ = ScrollStyle::Both;
    THTMLBorderStyle borderStyle_ = THTMLBorderStyle::htFocused;
    int FCaretPos = 0;
    int FVScrollBarWidth = 16;
    int FScrollWidth = 0;
    int FDocHeight = 0;
    bool FAutoScrolling = false;
    int wheelPending_ = 0;  // a fine wheel's parts of a line, until they make one
    bool FLeftButtonDown = false;
    bool FTrackingSelection = false;
    std::uint8_t charSet_ = 1;
    bool FHotSpotClicked = false;
    int marginHeight_ = 5;
    int marginWidth_ = 10;
    std::string serverRoot_;
    int FSelAnchor = -1;
    HCURSOR cursor_ = nullptr;
    HCURSOR linkCursor_ = nullptr;

    DeferredRequests requests_;
    LayoutErrorSink pendingErrors_;  // of every pass since they were last shown, each once
    bool errorsPosted_ = false;
    long layouts_ = 0;
    // Expires with the viewer: loops that pump messages check it after every pump.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The backdrop repeated into a tile large enough to paint cheaply.
    const gfx::Bitmap* tileSource_ = nullptr;
    std::unique_ptr<gfx::Bitmap> tile_;
    bool renderingPages_ = false;
};

}  // namespace qv::html
