/*
 * Wraps the status bar, toolbar and rebar controls, keeping beside each control only what it can't
 * conveniently give back. The status bar remembers its texts so that it can answer window-text
 * requests with the line now shown. The tool bar keeps hints and click handlers by command id;
 * clicks and tooltip requests come back as messages and are looked up there. The band bar stores
 * nothing itself: its queries ask the control, and a band added hidden can receive its child
 * window later.
 */
#include "win/bars.h"

#include <algorithm>

#include "win/classic_look.h"
#include "win/module.h"

namespace qv::win {

StatusBar::StatusBar(HWND parent, std::vector<int> panelWidths, int id) {
    CreateControl(STATUSCLASSNAMEA, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, parent, "", 0, 0, 0, 0, id);
    std::vector<int> edges;
    int x = 0;
    // SB_SETPARTS wants right edges, not widths, so the widths are summed: 100, 50 and 80 become
    // 100, 150 and 230, and the last is then replaced by -1.
    for (int w : panelWidths) edges.push_back(x += w);
    if (!edges.empty()) edges.back() = -1;  // the last panel takes the rest
    panels_.resize(edges.size());
    ::SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void StatusBar::SetSimplePanel(bool simple) {
    simple_ = simple;
    ::SendMessageA(Handle(), SB_SIMPLE, simple, 0);
}

void StatusBar::SetSimpleText(const std::string& text) {
    // The copy is what shownText returns for WM_GETTEXT while simple mode is on. It is kept even
    // when the panels are showing, ready for a later switch.
    simpleText_ = text;
    ::SendMessageA(Handle(), SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void StatusBar::SetPanelText(int panel, const std::string& text) {
    // An index outside the panels made by the constructor is ignored, which also protects the cast
    // to an unsigned index below.
    if (panel < 0 || panel >= static_cast<int>(panels_.size())) return;
    panels_[static_cast<std::size_t>(panel)] = text;
    ::SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

// A status bar works out its own place from its parent when it gets WM_SIZE, so the size
// parameters can stay zero.
void StatusBar::AutoSize() { ::SendMessageA(Handle(), WM_SIZE, 0, 0); }

std::string StatusBar::shownText() const {
    if (simple_) return simpleText_;
    // Outside simple mode the first panel alone stands for the window text; a bar without panels
    // reads as empty.
    return panels_.empty() ? std::string() : panels_[0];
}

LRESULT StatusBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shownText().size());
    if (message == WM_GETTEXT) {
        std::string text = shownText();
        std::size_t room = static_cast<std::size_t>(wParam);
        if (room == 0 || !lParam) return 0;
        // The caller's room includes the terminating null. With room for 5, "Loading" is cut to
        // "Load" plus the null and 4 is returned, the count without the null.
        std::size_t n = std::min(room - 1, text.size());
        std::copy_n(text.data(), n, reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    return DefaultHandling(message, wParam, lParam);
}

ToolBar::ToolBar(HWND parent, int id) {
    // The CCS_ styles stop the control from sizing and placing itself, leaving that to its owner.
    // TB_BUTTONSTRUCTSIZE has to be sent before any button is added, because the control uses it
    // to tell which TBBUTTON layout the program has.
    CreateControl(TOOLBARCLASSNAMEA,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                      CCS_NODIVIDER | CCS_NOPARENTALIGN,
                  0, parent, "", 0, 0, 100, 26, id);
    ::SendMessageA(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
}

// Windows makes a bar's tooltip with the bar, Wine when the bar is first asked for it
// (about 3 ms a bar, so not at start-up) or the mouse first moves over it. Either way the
// mouse moves over the bar before any hint shows.
void ToolBar::ClassicTooltip() {
    auto tooltip = reinterpret_cast<HWND>(::SendMessageA(Handle(), TB_GETTOOLTIPS, 0, 0));
    // This runs at every mouse move, so the theme call is made only when the handle differs from
    // the last one seen. With no tooltip yet, both are null and nothing happens.
    if (tooltip == tooltip_) return;
    tooltip_ = tooltip;
    UseClassicLook(tooltip);
}

int ToolBar::AddButton(int commandId, int standardImage, const std::string& hint, std::function<void()> onClick,
                       const std::string& caption) {
    // The standard images are loaded with the first button that shows one.
    if (standardImage >= 0 && !imagesLoaded_) {
        ::SendMessageA(Handle(), TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
        imagesLoaded_ = true;
    }
    TBBUTTON b{};
    b.iBitmap = standardImage < 0 ? I_IMAGENONE : standardImage;
    b.idCommand = commandId;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_BUTTON | (caption.empty() ? 0 : BTNS_AUTOSIZE);
    if (!caption.empty()) {
        // TB_ADDSTRINGA reads a list of strings that ends with an empty one, hence two nulls: one
        // pushed here, one supplied by c_str(). It returns the index of the new string, which the
        // button then refers to.
        std::string s = caption;
        s.push_back('\0');
        b.iString = ::SendMessageA(Handle(), TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(s.c_str()));
    } else {
        b.iString = -1;
    }
    ::SendMessageA(Handle(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    // Hint and OnCommandNotify search this list by id and stop at the first match, so each button
    // needs a command id of its own.
    buttons_.push_back({commandId, hint, std::move(onClick)});
    return commandId;
}

void ToolBar::AddSeparator(int width) {
    TBBUTTON b{};
    // For a separator, iBitmap is the width in pixels rather than an image index.
    b.iBitmap = width;
    b.fsStyle = BTNS_SEP;
    ::SendMessageA(Handle(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
}

// The new space begins where the last item ends, so that item's right edge is read before the
// insertion. If it ends at 120, the result is 120; on an empty bar it is 0.
int ToolBar::AddPlaceholder(int width) {
    int before = static_cast<int>(::SendMessageA(Handle(), TB_BUTTONCOUNT, 0, 0));
    int left = 0;
    if (before > 0) {
        RECT r{};
        ::SendMessageA(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(before - 1), reinterpret_cast<LPARAM>(&r));
        left = r.right;
    }
    TBBUTTON b{};
    b.iBitmap = width;
    // Placeholders get ids counting up from 30000, while the separators from AddSeparator all keep
    // id 0.
    b.idCommand = nextPlaceholderId_++;
    b.fsStyle = BTNS_SEP;
    ::SendMessageA(Handle(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    return left;
}

void ToolBar::SetButtonEnabled(int commandId, bool enabled) {
    ::SendMessageA(Handle(), TB_ENABLEBUTTON, static_cast<WPARAM>(commandId), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool ToolBar::ButtonEnabled(int commandId) const {
    return ::SendMessageA(Handle(), TB_ISBUTTONENABLED, static_cast<WPARAM>(commandId), 0) != 0;
}

SIZE ToolBar::IdealSize() const {
    int count = static_cast<int>(::SendMessageA(Handle(), TB_BUTTONCOUNT, 0, 0));
    SIZE s{0, 0};
    // Item rectangles are measured from the bar's own origin, so the largest right and bottom
    // edges give the needed size. Separators and placeholders count too, and an empty bar gives 0
    // by 0.
    for (int i = 0; i < count; ++i) {
        RECT r{};
        ::SendMessageA(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        s.cx = std::max<LONG>(s.cx, r.right);
        s.cy = std::max<LONG>(s.cy, r.bottom);
    }
    return s;
}

std::string ToolBar::Hint(int commandId) const {
    for (auto& b : buttons_)
        if (b.id == commandId) return b.hint;
    return {};
}

// A button click arrives as WM_COMMAND from the bar with the button's id.
bool ToolBar::OnCommandNotify(WORD code, WORD id) {
    if (code != BN_CLICKED) return false;
    for (auto& b : buttons_)
        if (b.id == id) {
            // A known button without a handler still counts as handled; only an unknown id returns
            // false.
            if (b.onClick) b.onClick();
            return true;
        }
    return false;
}

LRESULT ToolBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        // The control goes first because its handling of the move may create the tooltip that
        // ClassicTooltip then looks for.
        LRESULT result = DefaultHandling(message, wParam, lParam);
        ClassicTooltip();
        return result;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Hints: the bar's own tooltip asks it for the text of a button.
        if (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW) {
            // The tooltip reads the text through a pointer after this handler has returned, so the
            // string lives in a member, not a local. The next request overwrites it.
            narrowHint_ = Hint(static_cast<int>(header->idFrom));
            if (header->code == TTN_GETDISPINFOA) {
                auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
                info->lpszText = const_cast<char*>(narrowHint_.c_str());
            } else {
                wideHint_ = ToWide(narrowHint_);
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                info->lpszText = const_cast<wchar_t*>(wideHint_.c_str());
            }
            return 0;
        }
    }
    return DefaultHandling(message, wParam, lParam);
}

CoolBar::CoolBar(HWND parent, int id) {
    CreateControl(REBARCLASSNAMEA,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | RBS_VARHEIGHT | RBS_BANDBORDERS |
                      CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                  0, parent, "", 0, 0, 100, 57, id);
    REBARINFO info{};
    info.cbSize = sizeof info;
    ::SendMessageA(Handle(), RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
}

namespace {

int InsertBand(HWND bar, HWND child, bool hidden, const std::string& text, int minWidth, int minHeight, int width) {
    REBARBANDINFOA band{};
    band.cbSize = sizeof band;
    // Without a child, RBBIM_CHILD stays out of the mask; SetBandChild supplies the window later.
    band.fMask = RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_TEXT | RBBIM_SIZE | (child ? RBBIM_CHILD : 0);
    band.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | (hidden ? RBBS_HIDDEN : 0);
    // lpText is not const, so the control is given a local copy.
    std::string t = text;
    band.lpText = t.data();
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(minWidth);
    band.cyMinChild = static_cast<UINT>(minHeight);
    // A width of 0 or less means the minimum: minWidth 80 with width 0 starts at 80, with width
    // 200 at 200.
    band.cx = static_cast<UINT>(width > 0 ? width : minWidth);
    ::SendMessageA(bar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    return static_cast<int>(::SendMessageA(bar, RB_GETBANDCOUNT, 0, 0)) - 1;
}

}  // namespace

int CoolBar::AddBand(Window& child, const std::string& text, int minWidth, int minHeight, int width) {
    return InsertBand(Handle(), child.Handle(), false, text, minWidth, minHeight, width);
}

int CoolBar::AddHiddenBand(const std::string& text, int minWidth, int minHeight, int width) {
    return InsertBand(Handle(), nullptr, true, text, minWidth, minHeight, width);
}

// The bar shows the child at once; a hidden band hides it again.
void CoolBar::SetBandChild(int index, Window& child) {
    REBARBANDINFOA band{};
    band.cbSize = sizeof band;
    // The mask limits the change to the child window, so the band's text, sizes and style stay as
    // they were.
    band.fMask = RBBIM_CHILD;
    band.hwndChild = child.Handle();
    ::SendMessageA(Handle(), RB_SETBANDINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
    if (!BandVisible(index)) ::ShowWindow(child.Handle(), SW_HIDE);
}

void CoolBar::SetBandWidth(int index, int width) {
    REBARBANDINFOA band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_SIZE;
    band.cx = static_cast<UINT>(width);
    ::SendMessageA(Handle(), RB_SETBANDINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
}

void CoolBar::SetBandVisible(int index, bool visible) {
    ::SendMessageA(Handle(), RB_SHOWBAND, static_cast<WPARAM>(index), visible);
}

bool CoolBar::BandVisible(int index) const {
    REBARBANDINFOA band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE;
    ::SendMessageA(Handle(), RB_GETBANDINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
    return (band.fStyle & RBBS_HIDDEN) == 0;
}

int CoolBar::BandCount() const { return static_cast<int>(::SendMessageA(Handle(), RB_GETBANDCOUNT, 0, 0)); }

std::string CoolBar::BandText(int index) const {
    // The zeroed buffer reads as an empty string if the control writes nothing. At most 255
    // characters come back, as the null takes the last place.
    char buffer[256] = {};
    REBARBANDINFOA band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_TEXT;
    band.lpText = buffer;
    band.cch = sizeof buffer;
    ::SendMessageA(Handle(), RB_GETBANDINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
    return buffer;
}

}  // namespace qv::win
