// THTMLViewer: the control, loading, layout, painting, scrolling and properties. The mouse,
// links, selection, search and history are in viewer_interaction.cpp.
#include "html/win/viewer.h"
#include "html/win/engine_resources.h"
#include "html/win/program_images.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "base/errors.h"
#include "base/scope_exit.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/wheel.h"
#include "gfx/pixels.h"
#include "html/forms/form_controls.h"
#include "html/markup/code_pages.h"
#include "html/viewer/viewer_links.h"
#include "win/error_box.h"
#include "win/gdi/gdi_bitmap.h"
#include "win/keyboard.h"

namespace qv::html {

using qv::win::OwnedBitmap;
using qv::win::OwnedMemoryDC;
using qv::win::gdi::GdiCanvas;

// One font source for every viewer: realised fonts are shared, and the source keeps the
// number of live font handles bounded.
qv::win::gdi::GdiFontSource& ScreenFonts() {
    // Built at the first call and kept until the program ends. The canvases made in this file, for
    // screen, buffer and border, are all given this one source.
    static qv::win::gdi::GdiFontSource fonts;
    return fonts;
}

namespace {

// Loaded cursors are shared and live as long as the process, so every viewer takes the
// same two: loading them cost each viewer's creation under Wine most of a millisecond.
struct Cursors {
    HCURSOR text, link;
};
const Cursors& ViewerCursors() {
    // The lambda runs once, at the first call. Later viewers get the same two handles, which no
    // viewer destroys.
    static const Cursors cursors = [] {
        // The program's own hand, when it has one.
        HCURSOR link = win::LoadHandCursor(::GetModuleHandleA(nullptr));
        if (!link) link = ::LoadCursor(nullptr, IDC_HAND);
        return Cursors{::LoadCursor(nullptr, IDC_IBEAM), link};
    }();
    return cursors;
}

gfx::Color PanelPaint(gfx::Color c) { return gfx::IsSystemColor(c) ? c : gfx::PaletteRelative(c); }

// The hourglass for the length of a scope.
class Hourglass {
public:
    // SetCursor returns the cursor it replaces. Keeping that lets the destructor put it back, so
    // one hourglass inside another still ends with the right cursor.
    Hourglass() : previous_(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    ~Hourglass() { ::SetCursor(previous_); }

private:
    HCURSOR previous_;
};

// Makes a name absolute against the current directory, and gives it back unchanged when that
// cannot be done. On success the call returns the length without the closing null; when the buffer
// is too small it returns the size needed. With 1040 bytes, a path of 1039 characters therefore
// still fits and anything longer falls back to the name as given.
std::string FullPathName(const std::string& name) {
    if (name.empty()) return name;
    char buffer[MAX_PATH * 4];
    DWORD n = ::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return name;
    return std::string(buffer, n);
}

}  // namespace

// Marks the viewer busy for the length of a scope, whichever way the scope is left. The flag is
// not counted: the end of an inner scope would clear it for the outer one too, so FProcessing must
// be known to be false before one is made.
struct THTMLViewer::ProcessingScope {
    explicit ProcessingScope(THTMLViewer& v) : viewer(v) { viewer.SetProcessing(true); }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;
    ~ProcessingScope() {
        // SetProcessing calls the owner's OnProcessing handler, which may throw. An exception
        // leaving a destructor would end the program, above all while a failed load is already
        // unwinding.
        try {
            viewer.SetProcessing(false);
        } catch (...) {
            viewer.FProcessing = false;
        }
    }
    THTMLViewer& viewer;
};

// ---- TPaintPanel ----

TPaintPanel::TPaintPanel(THTMLViewer& viewer, HWND parent, const gfx::Rect& bounds) : viewer_(viewer) {
    // Clipping its children: the buffer's copy must not cover the form controls' widgets.
    CreateOwn("QuorvaleHTMLPanel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, parent, "",
              bounds.left, bounds.top, bounds.width(), bounds.height(), 0, CS_DBLCLKS, nullptr);
}

// The window goes here, while the panel's own members still exist, because destroying it sends
// messages that HandleMessage may answer.
TPaintPanel::~TPaintPanel() { DestroyHandle(); }

namespace {

// Builds the shift state the viewer's mouse methods take: 1 for Shift, 2 for Ctrl, 4 for Alt, plus
// a flag for the left button. Mouse messages do not carry Alt, so it is read from the keyboard
// state, where a negative value means held down. Ctrl and Alt together give 6.
unsigned MouseShift(WPARAM keys) {
    unsigned s = 0;
    if (keys & MK_SHIFT) s |= 1;
    if (keys & MK_CONTROL) s |= 2;
    if (::GetKeyState(VK_MENU) < 0) s |= 4;
    if (keys & MK_LBUTTON) s |= kShiftLeftButton;
    return s;
}

}  // namespace

LRESULT TPaintPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // These macros keep the sign, so a drag that holds the capture gives negative values left of
    // the panel or above it. For messages other than the mouse's the two numbers mean nothing and
    // are not used.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_PAINT: Paint(); return 0;
        case WM_ERASEBKGND:
            // Always answered as erased: the paint draws the background into its buffer, so
            // a separate erase would only flicker. A resize asks for one real erase.
            if (EraseMarked && wParam) {
                // The viewer's OnSize sets this mark before it lays out anew. Clearing it here
                // makes one change of width pay for one erase only.
                EraseMarked = false;
                RECT r{};
                ::GetClientRect(Handle(), &r);
                qv::win::gdi::GdiCanvas canvas(reinterpret_cast<HDC>(wParam), ScreenFonts());
                viewer_.DrawBackground(canvas, {r.left, r.top, r.right, r.bottom});
            }
            return 1;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && cursor_) {
                ::SetCursor(cursor_);
                // Returning here keeps the default handling from putting the window class's cursor
                // back. Outside the client area, or with no cursor set, the default applies.
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN: viewer_.PanelMouseDown(MouseButton::Left, MouseShift(wParam), x, y); return 0;
        case WM_RBUTTONDOWN: viewer_.PanelMouseDown(MouseButton::Right, MouseShift(wParam), x, y); return 0;
        case WM_MBUTTONDOWN: viewer_.PanelMouseDown(MouseButton::Middle, MouseShift(wParam), x, y); return 0;
        case WM_LBUTTONUP: viewer_.PanelMouseUp(MouseButton::Left, MouseShift(wParam), x, y); return 0;
        case WM_RBUTTONUP: viewer_.PanelMouseUp(MouseButton::Right, MouseShift(wParam), x, y); return 0;
        case WM_MBUTTONUP: viewer_.PanelMouseUp(MouseButton::Middle, MouseShift(wParam), x, y); return 0;
        case WM_MOUSEMOVE: viewer_.PanelMouseMove(MouseShift(wParam), x, y); return 0;
        case WM_LBUTTONDBLCLK: viewer_.DoubleClick(x, y); return 0;
        // The parameter is the window that gains the capture. When it is the panel itself the drag
        // goes on; any other window, or none, ends it.
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != Handle()) viewer_.EndDrag();
            return 0;
        case WM_CANCELMODE:
            viewer_.EndDrag();
            // ReleaseCapture sends WM_CAPTURECHANGED, so EndDrag runs a second time from there and
            // has to bear being called twice.
            if (::GetCapture() == Handle()) ::ReleaseCapture();
            return 0;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

// Gives a memory DC with room for at least w by h pixels, or null when GDI refuses one. It is kept
// between paints: a first request for 300 by 40 in a panel of 800 by 600 makes 800 by 600, and
// later strips of that panel reuse it. The pixels are left over from the last paint, so a caller
// must draw its whole area.
HDC TPaintPanel::Buffer(int w, int h) {
    if (bufferDC_ && w <= bufferWidth_ && h <= bufferHeight_) return bufferDC_.get();
    // Room for the whole panel, so that only a larger panel makes a new one.
    RECT client{};
    ::GetClientRect(Handle(), &client);
    w = std::max<int>(w, client.right);
    h = std::max<int>(h, client.bottom);
    // The DC goes before the bitmap, because GDI does not delete a bitmap that is still selected
    // into a DC. Zeroing the sizes as well leaves a plain empty state if anything below fails, and
    // the next paint tries again.
    bufferDC_ = OwnedMemoryDC();
    buffer_ = OwnedBitmap();
    bufferWidth_ = bufferHeight_ = 0;
    qv::win::WindowDC screen(Handle());
    if (!screen.get()) return nullptr;
    OwnedMemoryDC memory(::CreateCompatibleDC(screen.get()));
    // Made compatible with the window's DC, not the new memory DC: a fresh memory DC holds a
    // monochrome bitmap, and one compatible with it would be monochrome too.
    OwnedBitmap bitmap(memory ? ::CreateCompatibleBitmap(screen.get(), w, h) : nullptr);
    if (!memory || !bitmap) return nullptr;
    ::SelectObject(memory.get(), bitmap.get());  // stays selected until the DC goes
    buffer_ = std::move(bitmap);
    bufferDC_ = std::move(memory);
    bufferWidth_ = w;
    bufferHeight_ = h;
    return bufferDC_.get();
}

void TPaintPanel::Paint() {
    // This comes before any early return because it validates the update region. Left invalid, the
    // region would make Windows send WM_PAINT over and over.
    qv::win::PaintDC paint(Handle());
    HDC dc = paint.get();
    const RECT& update = paint.updateRect();
    ++Paints;
    LastPaintClip = update;
    // A paint that arrives during a layout would find lines only half placed, so it draws nothing.
    // The loads invalidate the panel once their layout is done.
    if (!dc || viewer_.FLayingOut) return;
    const gfx::Rect clip{update.left, update.top, update.right, update.bottom};
    if (clip.empty()) return;
    // Painting never raises and never shows anything: whatever fails leaves what was drawn.
    try {
        if (HDC memory = FailOffscreenForTesting ? nullptr : Buffer(clip.width(), clip.height())) {
            {
                // The inner block ends the canvas before the copy, so that it has let go of the
                // memory DC when BitBlt reads from it.
                GdiCanvas canvas(memory, ScreenFonts());
                // The buffer holds only the clip, with the clip's corner at its pixel 0,0. For a
                // clip starting at 100,200, the panel point 110,205 is drawn at 10,5 in the
                // buffer, and the BitBlt below carries it back to 110,205.
                canvas.setOrigin({clip.left, clip.top});
                viewer_.DrawBackground(canvas, clip);
                viewer_.PaintDocument(canvas, clip);
            }
            ::BitBlt(dc, clip.left, clip.top, clip.width(), clip.height(), memory, 0, 0, SRCCOPY);
        } else {
            // No memory for the buffer: paint straight onto the window.
            ++DirectPaints;
            GdiCanvas canvas(dc, ScreenFonts());
            viewer_.DrawBackground(canvas, clip);
            viewer_.PaintDocument(canvas, clip);
        }
    } catch (...) {
    }
    ::PostMessageA(viewer_.Handle(), kViewerFrameMessage, 0, 0);
}

// ---- T32ScrollBar ----

T32ScrollBar::T32ScrollBar(HWND parent, bool vertical) : parent_(parent), vertical_(vertical) {}

// Values given to SetParams while there was no window were only stored, so they are sent as soon
// as the window exists.
void T32ScrollBar::Make() {
    CreateControl("SCROLLBAR", WS_CHILD | WS_VISIBLE | (vertical_ ? SBS_VERT : SBS_HORZ), 0, parent_, "",
                  bounds_.left, bounds_.top, bounds_.width(), bounds_.height());
    SendParams();
}

// A bar that has not been shown yet has no window: its bounds are only remembered, and the first
// call with visible set creates it. After that a call touches the window only for what differs
// from the last one, so repeating an arrangement costs nothing.
void T32ScrollBar::Place(const gfx::Rect& bounds, bool visible) {
    if (!Handle()) {
        bounds_ = bounds;
        shown_ = visible;
        if (visible) Make();  // made where it belongs, showing, with its values
        return;
    }
    if (bounds != bounds_) {
        bounds_ = bounds;
        SetBounds(bounds.left, bounds.top, bounds.width(), bounds.height());
    }
    if (visible != shown_) {
        shown_ = visible;
        SetVisible(visible);
    }
}

void T32ScrollBar::SetParams(int position, int minimum, int maximum, int page) {
    // An unchanged set of values returns at once, which spares both the system call and the bar's
    // repaint.
    if (position == pos_ && minimum == min_ && maximum == max_ && page == page_) return;
    pos_ = position;
    min_ = minimum;
    max_ = maximum;
    page_ = page;
    if (Handle()) SendParams();
}

void T32ScrollBar::SendParams() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // SIF_DISABLENOSCROLL keeps a bar on screen, greyed, when the whole range fits in one page.
    // Without it the system would hide the bar on its own and shown_ would no longer match the
    // window.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = min_;
    si.nMax = max_;
    // The system's field is unsigned: a page of -1 would turn into 4294967295.
    si.nPage = static_cast<UINT>(std::max(0, page_));
    si.nPos = pos_;
    // The bar repaints with the next paints rather than at once: a scroll then costs the
    // document's repaint only, and a run of scrolls redraws the bar once.
    ::SetScrollInfo(Handle(), SB_CTL, &si, FALSE);
    ::InvalidateRect(Handle(), nullptr, FALSE);
    ++Sends;
}

// The 16-bit position in the message is dropped because it cannot hold a long document's. VScroll
// and HScroll ask the bar for the full 32-bit value instead.
bool T32ScrollBar::OnScrollNotify(UINT, WORD code, short) {
    if (OnScroll) OnScroll(code);
    return true;
}

// ---- creation and destruction ----

THTMLViewer::THTMLViewer(HWND parent, int x, int y, int width, int height) {
    // A memory DC matching the screen, on which layouts measure. It belongs to no window, so it
    // can be made before the viewer has one, and the canvas and the document built next both need
    // it.
    screenDC_ = OwnedMemoryDC(::CreateCompatibleDC(nullptr));
    if (!screenDC_) throw qv::Exception("Out of Resources");
    screen_ = std::make_unique<GdiCanvas>(screenDC_.get(), ScreenFonts());
    FSectionList = std::make_unique<TSectionList>(*screen_);
    // Creating the window can already bring messages such as WM_SIZE, before the panel and the
    // bars exist. OnSize and ArrangeScrollBars therefore return while FPaintPanel is null, and
    // WM_TIMER tests scheduler_.
    CreateOwn("QuorvaleHTMLViewer", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, 0, parent, "", x, y, width,
              height);
    scheduler_ = std::make_unique<WindowScheduler>(Handle());

    TSectionList& doc = *FSectionList;
    documentTimer_ = std::make_unique<DocumentAnimationTimer>(*scheduler_, *this, doc);
    doc.Viewer = this;
    doc.AnimTimer = documentTimer_.get();
    doc.Imaging = &win::ProgramImageEngine();
    doc.ExpandName = [this](const std::string& name) { return ExpandName(name); };
    doc.OnBackgroundChange = [this](TSectionList&) { SectionListBackgroundChanged(); };
    doc.OnLayoutErrors = [this](const std::vector<std::string>& errors) {
        // Errors are only collected here and shown later from a posted message, because a message
        // box inside a layout would let other messages run halfway through it. One post serves
        // many reports. If posting fails the mark stays down, and the next report tries again.
        for (const auto& e : errors) pendingErrors_.Report(e);
        if (!errorsPosted_ && ::PostMessageA(Handle(), kViewerErrorsMessage, 0, 0)) errorsPosted_ = true;
    };

    FVScrollBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    cursor_ = ViewerCursors().text;
    linkCursor_ = ViewerCursors().link;
    // Made where the first arrangement puts it, so that arrangement moves nothing.
    panelBounds_ = BarLayout().Panel;
    // From here on ArrangeScrollBars no longer returns early, so both bars must be made before
    // anything calls it.
    FPaintPanel = std::make_unique<TPaintPanel>(*this, Handle(), panelBounds_);
    FPaintPanel->SetCursor(cursor_);
    controlHost_ = std::make_unique<WinControlHost>(FPaintPanel->Handle(), Handle(), kViewerTabMessage,
                                                    kViewerWidgetsMessage);
    doc.Host = controlHost_.get();
    FVScrollBar = std::make_unique<T32ScrollBar>(Handle(), true);
    FVScrollBar->SmallChange = kScrollSmallChange;
    FVScrollBar->OnScroll = [this](WORD code) { VScroll(code); };
    FHScrollBar = std::make_unique<T32ScrollBar>(Handle(), false);
    FHScrollBar->SmallChange = kHScrollSmallChange;
    FHScrollBar->OnScroll = [this](WORD code) { HScroll(code); };

    SetDefBackground(gfx::colors::ButtonFace);
    ApplyDefaultsToDocument();
    // Recording the width now means that a later WM_SIZE of the same width only arranges the bars
    // instead of laying out the document.
    FLayoutWidth = Width();
    ArrangeScrollBars();
}

THTMLViewer::~THTMLViewer() {
    *alive_ = false;
    alive_.reset();
    // Destroyed here rather than by the base class, since the messages this sends still reach
    // HandleMessage, which uses the members.
    DestroyHandle();
}

// ---- processing and deferred work ----

void THTMLViewer::SetProcessing(bool on) {
    // Setting the same state twice does nothing, so the owner's handler hears each change once.
    // The flag changes before the handler is called, so a handler that asks finds the new state.
    if (FProcessing == on) return;
    FProcessing = on;
    // Requests put off while busy are posted rather than run here, because this is often reached
    // from a destructor at the end of a load.
    if (!on && !requests_.Empty()) ::PostMessageA(Handle(), kViewerRequestsMessage, 0, 0);
    if (OnProcessing) OnProcessing(*this, on);
}

void THTMLViewer::Defer(DeferredRequests::Request request) {
    requests_.Add(std::move(request));
    // While the viewer is busy nothing is posted: SetProcessing(false) does it when the work ends.
    // A request therefore never runs inside the call that defers it.
    if (!FProcessing) ::PostMessageA(Handle(), kViewerRequestsMessage, 0, 0);
}

// ---- loading ----

void THTMLViewer::ApplyDefaultsToDocument() {
    TSectionList& doc = *FSectionList;
    doc.Charset = charSet_;
    // The bytes the document's fonts show: the system's code page unless the character set
    // names another. Documents in other encodings are converted into it as they are read.
    doc.TextCodePage = CodePageForCharset(charSet_, static_cast<int>(::GetACP()));
    doc.ApplyFonts(FDefFontName, FDefPreFontName, defBackground_, defHotSpotColor_, defFontColor_, defFontSize_);
}

void THTMLViewer::PrepareForParse() {
    FSectionList->Clear();
    // tileSource_ is compared by address only. A new document's backdrop might be allocated where
    // the old one was, and the old tile would then be drawn for it.
    tileSource_ = nullptr;
    tile_.reset();
    ApplyDefaultsToDocument();
    FNameList.Clear();
    FCaretPos = 0;
    FSelAnchor = -1;
}

LoadResult THTMLViewer::LoadHTMLFile(const std::string& fileName) { return LoadFile(fileName, DocumentKind::Html); }
LoadResult THTMLViewer::LoadPlainFile(const std::string& fileName) {
    return LoadFile(fileName, DocumentKind::PlainText);
}
LoadResult THTMLViewer::LoadPictureFile(const std::string& fileName) {
    return LoadFile(fileName, DocumentKind::Picture);
}

HistoryDocument THTMLViewer::CurrentDocument() {
    return {FCurrentFile, FTitleText, FCurrentFileType, ViewPosition()};
}

// A load that fails may still have replaced the document, so history is recorded on both ways out.
// The test is whether the current file or its kind changed: a missing file throws before either
// does and adds nothing, nor does loading the shown file again at another anchor. An empty name
// counts as done without touching anything.
LoadResult THTMLViewer::LoadFile(const std::string& name, DocumentKind kind) {
    if (FProcessing) return LoadResult::Busy;
    if (name.empty()) return LoadResult::Done;
    // Taken before the load, which clears the document that the reading position is worked out
    // from.
    const HistoryDocument old = CurrentDocument();
    auto recordHistory = [&] {
        if (FCurrentFile != old.FileName || FCurrentFileType != old.Kind) PushHistory(old);
    };
    try {
        CommonFileLoad(name, kind);
    } catch (...) {
        recordHistory();
        throw;
    }
    recordHistory();
    return LoadResult::Done;
}

void THTMLViewer::CommonFileLoad(std::string name, DocumentKind kind) {
    Hourglass hourglass;
    std::string destination;
    // Splits at the first hash: "page.htm#part2" loads page.htm and then scrolls to part2. The
    // anchor is copied out before the name is cut, and is limited to kMaxLinkPart characters.
    if (std::size_t hash = name.find('#'); hash != std::string::npos) {
        destination = name.substr(hash + 1, kMaxLinkPart);
        name.resize(hash);
    }
    ProcessingScope processing(*this);
    // Checked before anything is cleared: a missing file leaves the shown document alone.
    if (!qv::FileExists(name)) throw qv::EFOpenError("Can't locate file: " + name);
    PrepareForParse();
    ParseResults results;
    // A failed parse is held back until the end. What was read by then is still laid out and shown
    // under the new file's name, and only then does the caller get the exception.
    std::exception_ptr failure;
    try {
        switch (kind) {
            case DocumentKind::Html: ParseHtmlFile(*FSectionList, FNameList, name, results); break;
            case DocumentKind::PlainText: ParseTextFile(*FSectionList, FNameList, name, results); break;
            case DocumentKind::Picture: BuildPictureDocument(*FSectionList, FNameList, name, results); break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const std::string oldFile = FCurrentFile;
    // Set before the layout, because Names() hands this file out when the document's names are
    // expanded. The path is made absolute now, since the current directory may change later.
    FCurrentFile = FullPathName(name);
    FCurrentFileType = kind;
    FinishLoad(results);
    // An anchor decides the place when there is one. Otherwise a different file starts at the top
    // left, while the same file loaded again is not sent back there.
    if (!destination.empty()) {
        ScrollToAnchor(destination);
    } else if (FCurrentFile != oldFile) {
        ScrollToY(0);
        FHScrollBar->SetPosition(0);
    }
    FPaintPanel->Invalidate();
    if (failure) std::rethrow_exception(failure);
}

template <class Parse>
LoadResult THTMLViewer::LoadFromMemory(Parse&& parse) {
    // The path shared by the loads from strings, buffers and streams: each passes a parse step,
    // and clearing, layout and scrolling to the top are done here. As with files, an exception
    // from the parse is thrown on only after the partial document has been laid out.
    if (FProcessing) return LoadResult::Busy;
    ProcessingScope processing(*this);
    PrepareForParse();
    ParseResults results;
    std::exception_ptr failure;
    try {
        parse(results);
    } catch (...) {
        failure = std::current_exception();
    }
    FinishLoad(results);
    ScrollToY(0);
    FHScrollBar->SetPosition(0);
    FPaintPanel->Invalidate();
    // Until this line Names() still gives the previous file, so names expanded during the parse
    // and the layout see it. Afterwards the document has no file of its own.
    FCurrentFile.clear();
    if (failure) std::rethrow_exception(failure);
    return LoadResult::Done;
}

LoadResult THTMLViewer::LoadHTMLStrings(const qv::StringList& strings) {
    return LoadFromMemory([&](ParseResults& r) { ParseHtmlStrings(*FSectionList, FNameList, strings, r); });
}

LoadResult THTMLViewer::LoadHTMLBuffer(const char* buffer, std::size_t size) {
    return LoadFromMemory([&](ParseResults& r) { ParseHtmlBuffer(*FSectionList, FNameList, buffer, size, r); });
}

LoadResult THTMLViewer::LoadHTMLStream(qv::Stream& stream) {
    return LoadFromMemory([&](ParseResults& r) { ParseHtmlStream(*FSectionList, FNameList, stream, r); });
}

LoadResult THTMLViewer::LoadTextStrings(const qv::StringList& strings) {
    LoadResult result =
        LoadFromMemory([&](ParseResults& r) { ParseTextStrings(*FSectionList, FNameList, strings, r); });
    // A load refused as busy leaves the shown document in place, and so its kind as well.
    if (result == LoadResult::Done) FCurrentFileType = DocumentKind::PlainText;
    return result;
}

void THTMLViewer::FinishLoad(const ParseResults& results) {
    FTitleText = results.Title;
    // A base found by the parse wins over the one the owner gave to SetBaseName. FBaseEx keeps the
    // owner's, so it applies again to the next document without a base.
    FBase = results.Base.empty() ? FBaseEx : results.Base;
    FBaseTarget = results.BaseTarget;
    // The backdrop is fetched by the image module when the document's images are; the
    // viewer only tiles what the document holds.
    LayoutDocument();
}

void THTMLViewer::ClearDocument() {
    if (FProcessing) return;
    FSectionList->Clear();
    documentTimer_->SetEnabled(false);  // nothing is left to step
    tileSource_ = nullptr;
    tile_.reset();
    ApplyDefaultsToDocument();
    FNameList.Clear();
    FBase.clear();
    FBaseEx.clear();
    FBaseTarget.clear();
    FTitleText.clear();
    // Both sizes are zeroed before the bars are arranged, so that the bars are worked out for an
    // empty document.
    FDocHeight = 0;
    FScrollWidth = 0;
    FCaretPos = 0;
    FSelAnchor = -1;
    ArrangeScrollBars();
    ScrollToY(0);
    FHScrollBar->SetPosition(0);
    FPaintPanel->Invalidate();
}

// ---- layout ----

void THTMLViewer::LayoutDocument() {
    FScrollWidth = 0;
    FLayingOut = true;
    // The flag falls on an exception too; left up, it would stop the panel from ever painting
    // again. It also covers the arrangement of the bars at the end, so paints caused by moving
    // windows draw nothing.
    qv::ScopeExit laidOut([this] { FLayingOut = false; });
    const bool vertical = scrollBars_ == ScrollStyle::Vertical || scrollBars_ == ScrollStyle::Both;
    // The bar's width is taken off whenever the style has a vertical bar, shown or not, so the
    // text does not wrap anew when the bar appears. A viewer 600 wide with margins of 10 and a bar
    // of 17 lays out at 563. A very narrow one still gets 1.
    const int width = std::max(1, Width() - 2 * marginWidth_ - (vertical ? FVScrollBarWidth : 0));
    const int height = FSectionList->LayoutDocument(*screen_, marginHeight_, width, &FScrollWidth);
    const bool twoMargins = vertical;
    // A layout 1000 high with a margin of 5 gives 1010 with a vertical bar in the style and 1005
    // without. The sum is made in 64 bits, so a huge height saturates instead of overflowing.
    FDocHeight = gfx::SaturateInt(std::int64_t{height} + (twoMargins ? 2 : 1) * std::int64_t{marginHeight_});
    ++layouts_;
    // The lines moved under the widgets: the next paint places each anew and gives up those
    // it leaves out, as after a scroll.
    FSectionList->ScrollMoved = true;
    for (InlineControl* control : FSectionList->ControlList) control->Placed = false;
    ArrangeScrollBars();
}

// The place is given as a position in the document, not in pixels, because the new layout moves
// everything. Callers must work it out before this call, while the old layout still stands.
void THTMLViewer::LayoutDocumentAt(const TViewPosition& place) {
    LayoutDocument();
    SetViewPosition(place);
}

void THTMLViewer::Relayout() {
    if (FProcessing) return;
    ProcessingScope processing(*this);
    LayoutDocumentAt(ViewPosition());
}

void THTMLViewer::RelayoutKeepingPosition() {
    // An owner sets its margins and images on a new, empty viewer: with nothing to lay out,
    // the hourglass (two cursor changes, dear under Wine) would be all this did.
    if (FSectionList->Count() == 0) return;
    Hourglass hourglass;
    ProcessingScope processing(*this);
    LayoutDocumentAt(ViewPosition());
    FPaintPanel->Invalidate();
}

ScrollBarLayout THTMLViewer::BarLayout() const {
    ScrollBarInput in;
    in.Width = Width();
    in.Height = Height();
    in.BarSize = FVScrollBarWidth;
    in.DocHeight = FDocHeight;
    in.ScrollWidth = FScrollWidth;
    in.MarginWidth = marginWidth_;
    in.Style = scrollBars_;
    in.Border = borderStyle_ != THTMLBorderStyle::htNone;
    return html::ArrangeScrollBars(in);
}

void THTMLViewer::ArrangeScrollBars() {
    if (!FPaintPanel) return;
    const ScrollBarLayout l = BarLayout();
    // Under Wine every move is dear, shown or not, and most arrangements change nothing.
    if (l.Panel != panelBounds_) {
        panelBounds_ = l.Panel;
        FPaintPanel->SetBounds(l.Panel.left, l.Panel.top, l.Panel.width(), l.Panel.height());
    }
    // The panel is settled before the bars because the horizontal position is clamped against its
    // width. Values go in before Place, so that a bar created there starts with the right ones.
    // The vertical position is passed on unclamped; OnSize corrects it afterwards through
    // ScrollToY.
    FHScrollBar->LargeChange = l.HLargeChange;
    FHScrollBar->SetParams(ClampHScroll(FHScrollBar->Position(), l.HMax, l.Panel.width()), 0, l.HMax, l.HPage);
    FHScrollBar->Place(l.HBar, l.HVisible);
    FVScrollBar->LargeChange = l.VLargeChange;
    FVScrollBar->SetParams(FVScrollBar->Position(), 0, l.VMax, l.VPage);
    FVScrollBar->Place(l.VBar, l.VVisible);
}

void THTMLViewer::OnSize() {
    if (!FPaintPanel) return;
    if (Width() == FLayoutWidth || FProcessing) {
        ArrangeScrollBars();
    } else {
        FPaintPanel->EraseMarked = true;
        Relayout();
        // Stored only after a real layout. A resize that arrives while the viewer is busy arranges
        // the bars alone and leaves the old width here, so the next WM_SIZE lays out even if the
        // width is the same by then.
        FLayoutWidth = Width();
    }
    // A taller panel can leave the old position past the end: 600 in a document of 1000 suits a
    // panel 400 high, but not one of 500. Scrolling to the same position again lets ScrollToY
    // clamp it.
    if (FPaintPanel->ClientHeight() > FDocHeight) ScrollToY(0);
    else ScrollToY(FVScrollBar->Position());
    FHScrollBar->SetPosition(ClampHScroll(FHScrollBar->Position(), FHScrollBar->Max(), FPaintPanel->ClientWidth()));
}

// ---- positions ----

TViewPosition THTMLViewer::ViewPosition() { return ViewPositionAt(*FSectionList, FVScrollBar->Position()); }

void THTMLViewer::SetViewPosition(const TViewPosition& position) {
    const int y = ViewPositionY(*FSectionList, position);
    // A negative result means there is no such place in the layout, and the view stays where it
    // is.
    if (y >= 0) ScrollToY(y);
}

// The bar and the document each hold the position, and this sets both to the same clamped value
// before the repaint. Setting only one would draw the text at a place the bar does not show.
void THTMLViewer::ScrollToY(int y) {
    y = ClampScroll(y, FDocHeight, FPaintPanel->ClientHeight());
    FVScrollBar->SetPosition(y);
    FSectionList->ScrollTo(y);
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetVScrollPosition(int y) {
    y = ClampScroll(y, FDocHeight, FPaintPanel->ClientHeight());
    // Compared after clamping, so asking to go past the end while already there causes no repaint.
    if (y != FVScrollBar->Position()) ScrollToY(y);
}

// ---- painting ----

void THTMLViewer::PaintDocument(gfx::Canvas& canvas, const gfx::Rect& clip) {
    if (FLayingOut) return;
    // The second offset is where the text's left edge falls: with a margin of 10 and a horizontal
    // scroll of 60 it is -50, to the left of the panel.
    FSectionList->Paint(canvas, clip, marginHeight_, marginWidth_ - FHScrollBar->Position(), kMaxScrollWidth);
    // Controls placed by this paint whose windows come after it: their pictures meanwhile.
    controlHost_->ForEachPending([&canvas](WidgetEvents& events, gfx::Point at) {
        if (auto* control = dynamic_cast<TFormControlObj*>(&events)) control->PaintImitation(canvas, at.x, at.y);
    });
}

void THTMLViewer::DrawBackground(gfx::Canvas& canvas, const gfx::Rect& clip) {
    const gfx::Color brush = PanelPaint(panelColor_);
    TSectionList& doc = *FSectionList;
    const gfx::Bitmap* backdrop = doc.Printing ? nullptr : doc.GetBackgroundBitmap();
    if (!doc.ShowImages || !backdrop) {
        canvas.fillRect(clip, brush);
        return;
    }
    // A backdrop with transparent pixels lies over the document's colour.
    const bool blend = backdrop->keepsAlpha();
    try {
        if (tileSource_ != backdrop) {
            tile_.reset();
            // Noted before the enlarged tile is built. If building it throws, later paints find
            // the source unchanged and no tile, and draw the backdrop itself instead of trying
            // again each time.
            tileSource_ = backdrop;
            const gfx::Size size = backdrop->size();
            const gfx::Size expanded = ExpandedTileSize(size);
            if (expanded != size && expanded.width > 0) {
                const gfx::PixelBuffer source = backdrop->toPixels();
                gfx::PixelBuffer big(expanded.width, expanded.height);
                // Small backdrops are repeated into one larger tile, so that painting takes fewer
                // draw calls. If one of 16 by 16 is enlarged to 128 by 64, these loops copy it 8
                // times across and 4 times down.
                for (int ty = 0; ty < expanded.height; ty += size.height)
                    for (int tx = 0; tx < expanded.width; tx += size.width)
                        big.copyFrom(source, source.bounds(), {tx, ty});
                tile_ = blend ? qv::win::gdi::GdiBitmap::forBlending(big) : qv::win::gdi::GdiBitmap::fromPixels(big);
            }
        }
        const gfx::Bitmap& tile = tile_ ? *tile_ : *backdrop;
        const gfx::Size ts = tile.size();
        const TileGrid grid = TileGridFor(ts, FHScrollBar->Position(), FVScrollBar->Position(), clip);
        if (grid.Columns == 0) {
            canvas.fillRect(clip, brush);
            return;
        }
        // Only a transparent backdrop needs the colour underneath; an opaque one covers it.
        if (blend) canvas.fillRect(clip, brush);
        for (int r = 0; r < grid.Rows; ++r)
            for (int c = 0; c < grid.Columns; ++c) {
                // Tiles step from the grid's first corner, which may lie outside the clip: with a
                // first x of -30 and tiles 100 wide, the columns start at -30, 70 and 170.
                const gfx::Point at{grid.First.x + c * ts.width, grid.First.y + r * ts.height};
                if (blend) canvas.drawBlended(tile, {0, 0, ts.width, ts.height}, gfx::Rect::fromSize(at, ts));
                else canvas.drawBitmap(tile, {0, 0, ts.width, ts.height}, gfx::Rect::fromSize(at, ts));
            }
    } catch (...) {
        // Whatever failed, the area is filled with the plain colour, because the buffer may still
        // hold pixels from an earlier paint.
        canvas.fillRect(clip, brush);
    }
}

void THTMLViewer::DrawBorder() {
    if (!Handle() || !::IsWindowVisible(Handle())) return;
    const bool focused = ::GetFocus() == Handle();
    const bool dark = (focused && borderStyle_ == THTMLBorderStyle::htFocused) ||
                      borderStyle_ == THTMLBorderStyle::htSingle;
    // A border that should not show is drawn in the panel's colour rather than skipped, which
    // wipes out the dark frame left from when the viewer had the focus.
    const gfx::Color color = dark ? gfx::colors::ButtonText : PanelPaint(panelColor_);
    qv::win::WindowDC dc(Handle());
    if (!dc.get()) return;
    GdiCanvas canvas(dc.get(), ScreenFonts());
    canvas.drawRectangle({0, 0, ClientWidth(), ClientHeight()}, gfx::Pen{color, 1, gfx::PenStyle::Solid},
                         gfx::Brush::none());
}

void THTMLViewer::SectionListBackgroundChanged() {
    panelColor_ = PanelPaint(FSectionList->Background);
    // The document and this handler exist before the panel does, so a change may come when there
    // is nothing to repaint yet.
    if (FPaintPanel) FPaintPanel->Invalidate();
}

void THTMLViewer::InvalidateImageRect(const ImageRect& rect, bool erase) {
    RECT r{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
    ::InvalidateRect(FPaintPanel->Handle(), &r, erase ? TRUE : FALSE);
}

void THTMLViewer::ShowLayoutErrors() {
    // Lowered before the boxes open: a message box lets messages run, and an error reported
    // meanwhile must be able to post again.
    errorsPosted_ = false;
    for (const auto& e : pendingErrors_.Take()) qv::win::ShowErrorMessage(e);
}

// ---- scrolling ----

void THTMLViewer::MoveVerticalTo(int newPosition, int oldPosition, VerticalMove move) {
    FVScrollBar->SetPosition(newPosition);
    FSectionList->ScrollTo(newPosition);
    const int moved = newPosition - oldPosition;
    // OneLineShifts moves the picture only for exactly one small step, up or down. The other mode
    // does so for any move that leaves part of the old view visible: in a panel 400 high, 399
    // shifts and 400 repaints. A move of 0 repaints in both.
    const bool shift = move == VerticalMove::OneLineShifts
                           ? std::abs(moved) == kScrollSmallChange
                           : moved != 0 && std::abs(moved) < FPaintPanel->ClientHeight();
    // Widgets are not in the buffer's picture: moving it would leave them behind, and the
    // strip's paint alone would give up every widget outside the strip.
    if (shift && controlHost_->LiveWidgets() == 0) {
        // One line: move what is on screen and paint only the strip that comes into view.
        ::ScrollWindowEx(FPaintPanel->Handle(), 0, -moved, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        ::UpdateWindow(FPaintPanel->Handle());
    } else {
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::VScroll(WORD code) {
    SetFocus();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(FVScrollBar->Handle(), SB_CTL, &si);
    const int panelHeight = FPaintPanel->ClientHeight();
    const int current = FVScrollBar->Position();
    int old = current, target = current;
    switch (code) {
        // The old position is set to the target too, so the move counts as 0, unless clamping
        // alters the target, and the whole panel is repainted while the thumb is dragged.
        case SB_THUMBTRACK: target = old = si.nTrackPos; break;
        case SB_LINEUP: target = current - FVScrollBar->SmallChange; break;
        case SB_LINEDOWN: target = current + FVScrollBar->SmallChange; break;
        case SB_PAGEUP: target = current - FVScrollBar->LargeChange; break;
        case SB_PAGEDOWN: target = current + FVScrollBar->LargeChange; break;
        case SB_TOP: target = 0; break;
        case SB_BOTTOM: target = FDocHeight - panelHeight; break;
        // Other codes, such as the end of a scroll, keep the current position. The thumb's final
        // position needs no case, since tracking has already followed it.
        default: break;
    }
    MoveVerticalTo(ClampScroll(target, FDocHeight, panelHeight), old);
}

void THTMLViewer::HScroll(WORD code) {
    SetFocus();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(FHScrollBar->Handle(), SB_CTL, &si);
    const int current = FHScrollBar->Position();
    int target = current;
    switch (code) {
        case SB_THUMBTRACK: target = si.nTrackPos; break;
        case SB_LINELEFT: target = current - FHScrollBar->SmallChange; break;
        case SB_LINERIGHT: target = current + FHScrollBar->SmallChange; break;
        case SB_PAGELEFT: target = current - FHScrollBar->LargeChange; break;
        case SB_PAGERIGHT: target = current + FHScrollBar->LargeChange; break;
        case SB_LEFT: target = 0; break;
        case SB_RIGHT: target = FHScrollBar->Max(); break;
        default: break;
    }
    target = ClampHScroll(target, FHScrollBar->Max(), FPaintPanel->ClientWidth());
    // Sideways there is no shifting of pixels: any real move repaints the whole panel, and a
    // scroll against either end costs nothing.
    if (target != current) {
        FHScrollBar->SetPosition(target);
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::KeyDown(WORD key, unsigned shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
    // The owner's handler sees the key first and may set it to 0 to keep it from the viewer.
    if (key == 0) return;
    if (key == 'C' && (shift & 2)) {
        CopyToClipboard();
        return;
    }
    if (key == 'A' && (shift & 2)) {
        SelectAll();
        return;
    }
    if (key == VK_LEFT || key == VK_RIGHT) {
        const int current = FHScrollBar->Position();
        const int target = ClampHScroll(current + (key == VK_LEFT ? -1 : 1) * FHScrollBar->SmallChange,
                                        FHScrollBar->Max(), FPaintPanel->ClientWidth());
        FHScrollBar->SetPosition(target);
        FPaintPanel->Invalidate();
        return;
    }
    if (key == VK_TAB) {
        TabToControl((shift & 1) != 0);
        return;
    }
    ScrollKey k = ScrollKey::Other;
    switch (key) {
        case VK_PRIOR: k = ScrollKey::PageUp; break;
        case VK_NEXT: k = ScrollKey::PageDown; break;
        case VK_END: k = ScrollKey::End; break;
        case VK_HOME: k = ScrollKey::Home; break;
        case VK_UP: k = ScrollKey::Up; break;
        case VK_DOWN: k = ScrollKey::Down; break;
        // Keys without a scrolling meaning end here, and WM_KEYDOWN answers 0 for them all the
        // same.
        default: return;
    }
    const int current = FVScrollBar->Position();
    const int target = ClampScroll(KeyScrollTarget(k, current, FVScrollBar->LargeChange, FDocHeight), FDocHeight,
                                   FPaintPanel->ClientHeight());
    MoveVerticalTo(target, current);
}

// The system's lines per notch are read at every turn: the user may change them any time.
void THTMLViewer::MouseWheel(int delta) {
    UINT lines = 3;
    // The value is set again on failure, so that a failed call cannot leave anything but 3 lines
    // in it.
    if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    const qv::WheelScroll step = qv::WheelScrollDistance(delta, wheelPending_, lines, kScrollSmallChange,
                                                         FVScrollBar->LargeChange);
    // What a turn leaves undone is carried to the next one, so that the small deltas of a fine
    // wheel add up instead of being lost one by one.
    wheelPending_ = step.Pending;
    if (step.Distance == 0) return;
    const int current = FVScrollBar->Position();
    // A notch moves a few lines: what stays on screen is moved, the rest painted.
    MoveVerticalTo(ClampScroll(current + step.Distance, FDocHeight, FPaintPanel->ClientHeight()), current,
                   VerticalMove::PartialMovesShift);
}

// ---- messages ----

LRESULT THTMLViewer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            LRESULT r = DefaultHandling(message, wParam, lParam);
            OnSize();
            return r;
        }
        // In a dialog the arrow keys would otherwise move the focus between controls; this asks
        // for them so that they scroll.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_SETFOCUS:
            DrawBorder();
            if (OnFocusGained) OnFocusGained(*this);
            return 0;
        case WM_KILLFOCUS: DrawBorder(); return 0;
        case WM_KEYDOWN: {
            KeyDown(static_cast<WORD>(wParam), qv::win::CurrentShiftState());
            return 0;
        }
        case WM_PAINT: {
            // Only the border is the viewer's own to paint, and it is drawn on the window's
            // DC once the update region has been validated.
            { qv::win::PaintDC validate(Handle()); }
            DrawBorder();
            return 0;
        }
        case WM_TIMER:
            if (scheduler_ && scheduler_->HandleTimer(wParam)) return 0;
            break;
        case WM_QUERYNEWPALETTE: {
            LRESULT r = DefaultHandling(message, wParam, lParam);
            Invalidate();
            return r;
        }
        case kViewerSubmitMessage: {
            // The fields are emptied into locals before the owner's handler runs, since the
            // handler may load a document or cause another submission that fills them again. If
            // two submissions were posted before the first was handled, the first message delivers
            // the later one and the second finds no results and does nothing.
            std::string action = std::move(FSubmitAction), method = std::move(FSubmitMethod);
            std::unique_ptr<qv::StringList> results = std::move(FSubmitResults);
            if (onFormSubmit_ && results) onFormSubmit_(*this, action, method, std::move(results));
            return 0;
        }
        case WM_MOUSEWHEEL:
            // With Ctrl the wheel zooms, which is the owner's: the default handling hands the
            // message on to the parent windows.
            if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) break;
            MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_COPY: CopyToClipboard(); return 0;
        case EM_SETSEL:
            // Only the pair 0 and -1, the edit control's way to select everything, is acted on.
            // Other ranges are answered with 0 and ignored.
            if (wParam == 0 && static_cast<int>(lParam) == -1) SelectAll();
            return 0;
        case kViewerFrameMessage: DrawBorder(); return 0;
        case kViewerAutoScrollMessage: AutoScrollLoop(); return 0;
        case kViewerRequestsMessage:
            // The busy test is passed along because a request can itself start a load. Requests
            // still waiting then get a fresh message when SetProcessing lowers the flag.
            requests_.RunWhileFree([this] { return FProcessing; },
                                   [](const std::exception& e) { qv::win::ShowException(e); });
            return 0;
        case kViewerErrorsMessage: ShowLayoutErrors(); return 0;
        case kViewerTabMessage: TabToControl(wParam != 0); return 0;
        case kViewerWidgetsMessage: controlHost_->MakePendingWidgets(); return 0;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

// ---- properties ----

void THTMLViewer::SetBaseName(const std::string& base) { FBase = FBaseEx = base; }

bool THTMLViewer::ViewImages() const { return FSectionList->ShowImages; }

void THTMLViewer::SetViewImages(bool on) {
    if (on == FSectionList->ShowImages || FProcessing) return;
    FSectionList->ShowImages = on;
    RelayoutKeepingPosition();
}

void THTMLViewer::SetDefBackground(gfx::Color c) {
    if (FProcessing) return;
    defBackground_ = c;
    FSectionList->SetBackground(c);
    if (FPaintPanel) FPaintPanel->Invalidate();
}

void THTMLViewer::SetBorderStyle(THTMLBorderStyle style) {
    borderStyle_ = style;
    ArrangeScrollBars();
    Invalidate();
    DrawBorder();
}

void THTMLViewer::RefreshFontsAndLayout(bool relayout) {
    // The place is taken before the fonts change: new fonts change the heights of the
    // spaces between blocks at once, the text's only with the layout.
    const TViewPosition p = ViewPosition();
    FSectionList->RefreshFonts();
    // Callers pass relayout as true for names, sizes and character sets, which change how wide and
    // high text is, and false for colours, which need only the repaint below.
    if (relayout && FSectionList->Count() > 0 && !FProcessing) {
        ProcessingScope processing(*this);
        LayoutDocumentAt(p);
    }
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetDefFontName(const std::string& name) {
    if (qv::SameText(name, FSectionList->FontName)) return;
    FDefFontName = name;
    // The document gets at most 33 characters of the name, while FDefFontName keeps it whole.
    FSectionList->FontName = name.substr(0, 33);
    RefreshFontsAndLayout(true);
}

void THTMLViewer::SetDefPreFontName(const std::string& name) {
    if (qv::SameText(name, FSectionList->PreFontName)) return;
    FDefPreFontName = name;
    FSectionList->PreFontName = name.substr(0, 33);
    RefreshFontsAndLayout(true);
}

void THTMLViewer::SetDefFontSize(int size) {
    size = std::max(6, size);
    defFontSize_ = size;
    FSectionList->FontSize = size;
    RefreshFontsAndLayout(true);
}

void THTMLViewer::SetDefFontColor(gfx::Color c) {
    defFontColor_ = c;
    FSectionList->FontColor = c;
    RefreshFontsAndLayout(false);
}

void THTMLViewer::SetDefHotSpotColor(gfx::Color c) {
    defHotSpotColor_ = c;
    FSectionList->HotSpotColor = c;
    RefreshFontsAndLayout(false);
}

void THTMLViewer::SetCharSet(std::uint8_t charset) {
    charSet_ = charset;
    // The text already read stays in the code page it was converted to; doc.TextCodePage follows
    // when ApplyDefaultsToDocument next runs.
    FSectionList->Charset = charset;
    RefreshFontsAndLayout(true);
}

void THTMLViewer::SetImageCacheCount(int count) { imageCacheCount_ = std::clamp(count, 0, 20); }

void THTMLViewer::SetNoSelect(bool on) {
    noSelect_ = on;
    if (on) {
        FSectionList->SelStart = FSectionList->SelEnd = -1;
        FPaintPanel->Invalidate();
    }
}

void THTMLViewer::SetScrollBars(ScrollStyle style) {
    scrollBars_ = style;
    // Without a window, or while busy, the style is only stored, and the next layout reads it.
    // Otherwise a full layout is needed, because the style decides whether room is kept for the
    // vertical bar.
    if (!Handle() || FProcessing) return;
    ProcessingScope processing(*this);
    LayoutDocument();
    FPaintPanel->Invalidate();
}

void THTMLViewer::SetMarginHeight(int margin) {
    // A margin outside 0 to 50 is ignored rather than clamped: 60 leaves the old value in place.
    // So is any change while the viewer is busy.
    if (margin == marginHeight_ || FProcessing || margin < 0 || margin > 50) return;
    marginHeight_ = margin;
    RelayoutKeepingPosition();
}

void THTMLViewer::SetMarginWidth(int margin) {
    if (margin == marginWidth_ || FProcessing || margin < 0 || margin > 50) return;
    marginWidth_ = margin;
    RelayoutKeepingPosition();
}

void THTMLViewer::SetServerRoot(const std::string& root) { serverRoot_ = NormalizeServerRoot(root); }

void THTMLViewer::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    if (FPaintPanel) FPaintPanel->SetCursor(cursor);
}

void THTMLViewer::SetOnFormSubmit(TFormSubmitEvent handler) {
    onFormSubmit_ = std::move(handler);
    // An empty handler takes the document's hook away as well, so the document does not build
    // submissions nobody receives.
    if (!onFormSubmit_) {
        FSectionList->OnFormSubmit = nullptr;
        return;
    }
    FSectionList->OnFormSubmit = [this](FormSubmission submission) {
        auto results = std::make_unique<qv::StringList>();
        for (std::string& pair : submission.Results) results->Add(std::move(pair));
        // This goes through a posted message, so the owner's handler runs after the control's own
        // event is over and may replace the document.
        SubmitRequested(submission.Action, submission.Method, std::move(results));
    };
}

void THTMLViewer::SetOnScript(TScriptEvent handler) {
    onScript_ = std::move(handler);
    if (!onScript_) {
        FSectionList->OnScript = nullptr;
        return;
    }
    FSectionList->OnScript = [this](const std::string& language, std::string script) {
        // Unlike a submission, a script is handed to the owner at once, inside the document's
        // call.
        onScript_(*this, language, std::move(script));
    };
}

// ---- services for the document ----

NameContext THTMLViewer::Names() const { return NameContext{FBase, FCurrentFile, serverRoot_, FullPathName}; }

std::string THTMLViewer::ExpandName(std::string_view name) { return html::ExpandName(name, Names()); }

void THTMLViewer::SetOnBitmapRequest(TGetBitmapEvent handler) { FSectionList->OnBitmapRequest = std::move(handler); }

void THTMLViewer::SetOnImageRequest(TGetImageEvent handler) { FSectionList->OnImageRequest = std::move(handler); }

void THTMLViewer::SubmitRequested(const std::string& action, const std::string& method,
                                  std::unique_ptr<qv::StringList> results) {
    if (!onFormSubmit_) return;
    FSubmitAction = action;
    FSubmitMethod = method;
    // A missing list becomes an empty one, because the message handler takes null to mean that the
    // submission was already delivered.
    FSubmitResults = results ? std::move(results) : std::make_unique<qv::StringList>();
    ::PostMessageA(Handle(), kViewerSubmitMessage, 0, 0);
}

}  // namespace qv::html
