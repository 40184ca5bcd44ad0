/*
 * Puts real Windows controls behind a document's form fields, and makes them as late as possible.
 * A widget starts as a stored description; the first paint that places it marks it pending and
 * posts one message to the viewer, and MakePendingWidgets then creates the windows. From then on
 * the windows hold the text, checks and selections, so the accessors ask either the description or
 * the window. Keys and clicks travel back through the window to the control's WidgetEvents, while
 * Tab is posted to the viewer. The host keeps plain pointers to its live widgets and owns their
 * fonts, so it must outlive them.
 */
#include "html/win/win_control_host.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "html/forms/form_controls.h"
#include "win/gdi/gdi_fonts.h"
#include "win/window.h"

namespace qv::html {

namespace {

// A drop-down list opens to this many rows at most.
constexpr int kDropRows = 8;

// A system colour carries its index in the low byte, so 15 there gives the button face colour of
// the user's current scheme. For other colours the top byte is dropped, as a COLORREF has to have
// it zero.
COLORREF ColorRefOf(gfx::Color c) {
    if (gfx::IsSystemColor(c)) return ::GetSysColor(static_cast<int>(c & 0xFF));
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

// Keys without an entry give no value and are left to the system control.
std::optional<WidgetKey> WidgetKeyOf(WPARAM vk) {
    switch (vk) {
        case VK_RETURN: return WidgetKey::Enter;
        case VK_PRIOR: return WidgetKey::PageUp;
        case VK_NEXT: return WidgetKey::PageDown;
        case VK_HOME: return WidgetKey::Home;
        case VK_END: return WidgetKey::End;
        default: return std::nullopt;
    }
}

WPARAM VirtualKeyOf(WidgetKey key) {
    switch (key) {
        case WidgetKey::Enter: return VK_RETURN;
        case WidgetKey::PageUp: return VK_PRIOR;
        case WidgetKey::PageDown: return VK_NEXT;
        case WidgetKey::Home: return VK_HOME;
        case WidgetKey::End: return VK_END;
    }
    return 0;
}

// The borderless panel a radio button stands on, in the colour of what is behind it (the
// cell's background or the document's), which the button's own background takes too.
class RadioPanel final : public qv::win::Window {
public:
    // WS_CLIPCHILDREN keeps the panel's background fill from painting over the button standing on
    // it.
    RadioPanel(HWND parent, gfx::Point at, gfx::Size size, bool visible) {
        CreateOwn("QuorvaleRadioPanel", WS_CHILD | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), 0, parent, "", at.x,
                  at.y, size.width, size.height, 0, 0, nullptr);
        SetColor(gfx::colors::ButtonFace);
    }
    // The window is destroyed here, while this class's message handler and brush still exist for
    // the messages that destruction sends.
    ~RadioPanel() override { DestroyHandle(); }

    void SetColor(gfx::Color color) {
        // The brush is tested too, because color_ starts as the button face and the constructor's
        // first call would otherwise return without making one.
        if (brush_ && color == color_) return;
        color_ = color;
        brush_.reset(::CreateSolidBrush(ColorRefOf(color)));
        Invalidate();
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: {
                RECT r{};
                ::GetClientRect(Handle(), &r);
                ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.get());
                // A non-zero result tells Windows that the background is done.
                return 1;
            }
            // Windows asks the parent for a button's background through these messages. The
            // returned brush still belongs to the panel and must outlive the painting.
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                ::SetBkColor(reinterpret_cast<HDC>(wParam), ColorRefOf(color_));
                return reinterpret_cast<LRESULT>(brush_.get());
            default: return DefaultHandling(message, wParam, lParam);
        }
    }

private:
    gfx::Color color_ = gfx::colors::ButtonFace;
    qv::win::OwnedBrush brush_;
};

}  // namespace

// The system control behind one widget; its keys and clicks go to the widget's control.
class WidgetWindow;

// Lives in two phases told apart by Made(): first state_ holds everything, then the windows do and
// state_ is emptied. A new accessor has to handle both. Hide and ShowAt may be called in either
// phase.
class WinFormWidget final : public FormWidget {
public:
    WinFormWidget(WinControlHost& host, const WidgetRequest& request, WidgetEvents& events);
    ~WinFormWidget() override;

    void ShowAt(gfx::Point at, gfx::Color panel) override;
    void Hide() override;
    void Resize(gfx::Size size) override;
    gfx::Size Size() const override { return size_; }
    std::string Text() const override;
    void SetText(std::string_view text) override;
    bool Checked() const override;
    void SetChecked(bool checked) override;
    void SetItems(const std::vector<std::string>& items) override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    bool ItemSelected(int index) const override;
    void SetItemSelected(int index, bool selected) override;
    int TopIndex() const override;

    // The window that takes the focus, and the one that is moved (a radio button's panel).
    HWND Control() const noexcept;
    HWND Outer() const noexcept;
    WidgetEvents& Events() const noexcept { return events_; }
    // Tab and Shift+Tab walk the document's controls: the viewer's to do, later.
    void Tab(bool backwards) const { host_.TabPressed(backwards); }
    // Edits and memos hand some keys to their control.
    bool TakesKeys() const noexcept { return kind_ == WidgetKind::Edit || kind_ == WidgetKind::Memo; }
    bool Clickable() const noexcept {
        return kind_ == WidgetKind::PushButton || kind_ == WidgetKind::CheckBox || kind_ == WidgetKind::RadioButton;
    }
    void Clicked();
    // Placed by a paint but not made yet: made after the paint, drawn by it as an imitation.
    bool Pending() const noexcept { return pending_; }
    gfx::Point PlacedAt() const noexcept { return at_; }
    void MakePending();

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(Control(), message, wParam, lParam);
    }
    bool IsCombo() const noexcept { return kind_ == WidgetKind::DropDownList; }
    bool Made() const noexcept { return window_ != nullptr; }
    // A combo box's window holds its list too: the closed box plus the rows it opens to.
    int WindowHeight() const;
    // The windows, from the state kept so far, at `at` and shown there, or out of sight.
    void MakeWindows(gfx::Point at, bool visible);

    WinControlHost& host_;
    WidgetEvents& events_;
    WidgetKind kind_;
    bool multiSelect_;
    // Kept in both phases as the size the layout gave. For a drop-down list it is the closed box,
    // which differs from the height of its window.
    gfx::Size size_;
    // Until the first ShowAt the widget is only its description: under Wine a control made
    // where it shows costs about two thirds of one made hidden and then shown.
    WidgetRequest state_;
    gfx::Point at_{0, kWidgetTopAtStart};
    bool shown_ = false;
    // Set when a paint places an unmade widget and cleared by Hide, so a widget hidden again
    // before the message arrives costs no window.
    bool pending_ = false;
    gfx::Color panelColor_ = gfx::colors::ButtonFace;
    // Declared before the button it holds, which so goes first.
    std::unique_ptr<RadioPanel> panel_;
    std::unique_ptr<WidgetWindow> window_;
};

class WidgetWindow final : public qv::win::Window {
public:
    WidgetWindow(WinFormWidget& owner, const char* systemClass, DWORD style, DWORD exStyle, HWND parent,
                 const std::string& text, gfx::Point at, int width, int height)
        : owner_(owner) {
        CreateControl(systemClass, style, exStyle, parent, text, at.x, at.y, width, height);
    }
    ~WidgetWindow() override { DestroyHandle(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_KEYDOWN:
                if (wParam == VK_TAB) {
                    // The high bit of the key state makes it negative while Shift is down.
                    owner_.Tab(::GetKeyState(VK_SHIFT) < 0);
                    return 0;
                }
                if (const auto key = WidgetKeyOf(wParam); key && owner_.TakesKeys()) {
                    // The widget must still exist when this call returns, as the flag below is
                    // written into it. When the control does not want the key, the edit handles it
                    // as usual.
                    if (owner_.Events().WidgetKeyPressed(*key)) {
                        // The character the key makes would only beep in a one-line edit.
                        swallowReturn_ = *key == WidgetKey::Enter;
                        return 0;
                    }
                }
                break;
            case WM_CHAR:
                // The Tab key has already been used to move the focus; its character would
                // otherwise reach a memo as text.
                if (wParam == '\t') return 0;
                // The flag works once: the taken Enter key sets it, and the return character that
                // follows clears it and disappears.
                if (wParam == '\r' && std::exchange(swallowReturn_, false)) return 0;
                break;
            default: break;
        }
        return DefaultHandling(message, wParam, lParam);
    }

    bool OnCommandNotify(WORD code, WORD) override {
        // BN_CLICKED is 0, a plain number that says nothing about the kind of control, so the kind
        // is checked as well.
        if (code != BN_CLICKED || !owner_.Clickable()) return false;
        owner_.Clicked();
        return true;
    }

private:
    WinFormWidget& owner_;
    bool swallowReturn_ = false;
};

WinFormWidget::WinFormWidget(WinControlHost& host, const WidgetRequest& request, WidgetEvents& events)
    : host_(host),
      events_(events),
      kind_(request.Kind),
      multiSelect_(request.MultiSelect),
      size_(request.Size),
      state_(request) {
    // Gives each item exactly one selection flag: five items with two flags become five flags, the
    // added ones unset.
    state_.Selected.resize(state_.Items.size(), false);
}

// Creates the windows, then fills them from state_. The order matters: the setters used below
// write to the window only after make has set window_, and state_ may be cleared only once
// everything has been passed on.
void WinFormWidget::MakeWindows(gfx::Point at, bool visible) {
    const HWND parent = host_.panel_;
    const DWORD child = WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0);
    auto make = [&](const char* cls, DWORD style, DWORD exStyle, const std::string& text, HWND into, gfx::Point place,
                    int height) {
        window_ = std::make_unique<WidgetWindow>(*this, cls, style, exStyle, into, text, place, size_.width, height);
    };
    const WidgetRequest& r = state_;
    switch (kind_) {
        case WidgetKind::Edit:
            make("EDIT", child | ES_AUTOHSCROLL | (r.Password ? ES_PASSWORD : 0), WS_EX_CLIENTEDGE, r.Text, parent,
                 at, size_.height);
            break;
        case WidgetKind::Memo:
            make("EDIT",
                 child | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                 WS_EX_CLIENTEDGE, r.Text, parent, at, size_.height);
            break;
        case WidgetKind::PushButton:
            make("BUTTON", child | BS_PUSHBUTTON, 0, r.Text, parent, at, size_.height);
            break;
        case WidgetKind::CheckBox: make("BUTTON", child | BS_AUTOCHECKBOX, 0, "", parent, at, size_.height); break;
        case WidgetKind::RadioButton:
            // Not an automatic radio button: exclusion goes by the document's names, not by
            // the windows that happen to be siblings.
            panel_ = std::make_unique<RadioPanel>(parent, at, size_, visible);
            // The button is always visible inside its panel; showing, hiding and moving are done
            // to the panel, so the button sits at 0, 0.
            make("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, "", panel_->Handle(), {0, 0},
                 size_.height);
            break;
        case WidgetKind::ListBox:
            make("LISTBOX",
                 child | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (multiSelect_ ? LBS_EXTENDEDSEL : 0),
                 WS_EX_CLIENTEDGE, "", parent, at, size_.height);
            break;
        case WidgetKind::DropDownList:
            make("COMBOBOX", child | WS_VSCROLL | CBS_DROPDOWNLIST, 0, "", parent, at, size_.height);
            break;
    }
    at_ = at;
    shown_ = visible;
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(host_.FontFor(r.Font)), FALSE);
    switch (kind_) {
        case WidgetKind::Edit:
            // Zero or less means no limit was asked for, and the edit keeps the system's own.
            if (r.MaxLength > 0) Send(EM_LIMITTEXT, static_cast<WPARAM>(r.MaxLength));
            if (r.Password) Send(EM_SETPASSWORDCHAR, '*');
            break;
        case WidgetKind::CheckBox:
        case WidgetKind::RadioButton: SetChecked(r.Checked); break;
        case WidgetKind::ListBox:
        case WidgetKind::DropDownList: {
            // The lists are moved out rather than copied, so r must not be read for them after
            // this line.
            const WidgetRequest lists = std::move(state_);
            SetItems(lists.Items);
            for (std::size_t i = 0; i < lists.Selected.size(); ++i)
                if (lists.Selected[i]) SetItemSelected(static_cast<int>(i), true);
            // Comes after the selected rows: where just one row can be selected, the index has the
            // last word, and with multiple selection it moves the focus rectangle without changing
            // the selected rows.
            SetItemIndex(lists.ItemIndex);
            break;
        }
        default: break;
    }
    if (IsCombo()) {
        // The closed box as tall as the layout made room for (the field plus its 3D edges).
        Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, size_.height - 6));
        Resize(size_);
    }
    // From here on the windows hold the state.
    state_ = WidgetRequest{};
}

// The focus is handed to the viewer while the window still exists, since destroying the focused
// window would leave the keyboard without a target. Leaving the host's list keeps it from using a
// dead pointer.
WinFormWidget::~WinFormWidget() {
    host_.KeepFocusFrom(Outer());
    host_.Gone(*this);
}

HWND WinFormWidget::Control() const noexcept { return window_ ? window_->Handle() : nullptr; }
HWND WinFormWidget::Outer() const noexcept { return panel_ ? panel_->Handle() : Control(); }

// For a box 22 high with rows of 16, three items give 22 + 48 + 2 = 72 and twenty items stop at
// eight rows, 152. An empty list still gets one row, 40.
int WinFormWidget::WindowHeight() const {
    if (!IsCombo()) return size_.height;
    const int count = static_cast<int>(Send(CB_GETCOUNT));
    const int row = std::max(1, static_cast<int>(Send(CB_GETITEMHEIGHT, 0)));
    return size_.height + row * std::clamp(count, 1, kDropRows) + 2;
}

void WinFormWidget::ShowAt(gfx::Point at, gfx::Color panel) {
    if (!Made()) {
        // Made after the paint: a screen of controls costs the paint nothing but their
        // pictures, and the windows follow with the next message.
        at_ = at;
        panelColor_ = panel;
        // The first placement asks for the message; later paints before it arrives just update
        // position and colour.
        if (!pending_) host_.MakeLater();
        pending_ = true;
        return;
    }
    // Comes before the early return, because the background can change while the position stays
    // the same.
    if (panel_) panel_->SetColor(panel);
    if (shown_ && at == at_) return;
    at_ = at;
    shown_ = true;
    ::SetWindowPos(Outer(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void WinFormWidget::MakePending() {
    // Both tests are needed, as the method runs for every live widget, including hidden ones and
    // those already made.
    if (!pending_ || Made()) return;
    pending_ = false;
    MakeWindows(at_, true);
    if (panel_) panel_->SetColor(panelColor_);
}

void WinFormWidget::Hide() {
    pending_ = false;
    if (!Made() || !shown_) return;
    shown_ = false;
    // Done before hiding, or keystrokes would go on to a control nobody can see.
    host_.KeepFocusFrom(Outer());
    ::ShowWindow(Outer(), SW_HIDE);
}

// A size set before the windows exist is simply used when they are made. Afterwards a radio button
// needs two calls, one for the panel and one for the button in it.
void WinFormWidget::Resize(gfx::Size size) {
    size_ = size;
    if (!Made()) return;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(Outer(), nullptr, 0, 0, size.width, WindowHeight(), flags);
    if (panel_) ::SetWindowPos(Control(), nullptr, 0, 0, size.width, size.height, flags);
}

std::string WinFormWidget::Text() const { return Made() ? window_->Text() : state_.Text; }

void WinFormWidget::SetText(std::string_view text) {
    if (Made()) window_->SetText(std::string(text));
    else state_.Text = std::string(text);
}

bool WinFormWidget::Checked() const { return Made() ? Send(BM_GETCHECK) == BST_CHECKED : state_.Checked; }

// Setting the check by message sends no click notification, so WidgetClicked is not called from
// here.
void WinFormWidget::SetChecked(bool checked) {
    if (Made()) Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
    else state_.Checked = checked;
}

void WinFormWidget::Clicked() {
    // The window is not an automatic radio button and does not check itself. It is checked before
    // the event, so the control already sees the new state; a check box has toggled by itself by
    // then.
    if (kind_ == WidgetKind::RadioButton) SetChecked(true);
    events_.WidgetClicked();
}

// New items drop the old selection in both phases, since the old indexes would point at other
// rows. Before the windows exist, items must therefore be set ahead of the index and the selected
// rows.
void WinFormWidget::SetItems(const std::vector<std::string>& items) {
    if (!Made()) {
        state_.Items = items;
        state_.Selected.assign(items.size(), false);
        state_.ItemIndex = -1;
        return;
    }
    const bool combo = IsCombo();
    // One repaint for the whole list, not one per item.
    Send(WM_SETREDRAW, FALSE);
    Send(combo ? CB_RESETCONTENT : LB_RESETCONTENT);
    for (const std::string& item : items)
        Send(combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    Send(WM_SETREDRAW, TRUE);
    ::InvalidateRect(Control(), nullptr, TRUE);
    // The height of the opened list depends on the number of items.
    if (combo) Resize(size_);
}

int WinFormWidget::ItemIndex() const {
    if (!Made()) return state_.ItemIndex;
    // CB_ERR is -1, so no selection needs no translation here.
    if (IsCombo()) return static_cast<int>(Send(CB_GETCURSEL));
    // With multiple selection the item index is the row with the focus rectangle.
    const LRESULT i = Send(multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL);
    return i == LB_ERR ? -1 : static_cast<int>(i);
}

void WinFormWidget::SetItemIndex(int index) {
    if (!Made()) {
        // An index outside the stored items becomes -1, no selection. With three items, 2 is kept
        // and 3 is not.
        state_.ItemIndex = index >= 0 && index < static_cast<int>(state_.Items.size()) ? index : -1;
        return;
    }
    if (IsCombo()) Send(CB_SETCURSEL, static_cast<WPARAM>(index));
    else if (multiSelect_) Send(LB_SETCARETINDEX, static_cast<WPARAM>(std::max(0, index)), FALSE);
    else Send(LB_SETCURSEL, static_cast<WPARAM>(index));
}

bool WinFormWidget::ItemSelected(int index) const {
    if (!Made() && multiSelect_)
        return index >= 0 && index < static_cast<int>(state_.Selected.size()) &&
               state_.Selected[static_cast<std::size_t>(index)];
    // The answer is positive for a selected row, 0 for an unselected one and negative for a row
    // that does not exist, hence the comparison with 0.
    if (multiSelect_ && !IsCombo()) return Send(LB_GETSEL, static_cast<WPARAM>(index)) > 0;
    // The test for 0 or more keeps -1 from matching a list in which nothing is selected.
    return index >= 0 && index == ItemIndex();
}

void WinFormWidget::SetItemSelected(int index, bool selected) {
    if (!Made() && multiSelect_) {
        if (index >= 0 && index < static_cast<int>(state_.Selected.size()))
            state_.Selected[static_cast<std::size_t>(index)] = selected;
        return;
    }
    if (multiSelect_ && !IsCombo()) Send(LB_SETSEL, selected ? TRUE : FALSE, index);
    else if (selected) SetItemIndex(index);
}

// An unmade list cannot have been scrolled, so its top row is 0; an error from the control gives 0
// too.
int WinFormWidget::TopIndex() const {
    if (!Made()) return 0;
    const LRESULT top = Send(IsCombo() ? CB_GETTOPINDEX : LB_GETTOPINDEX);
    return top < 0 ? 0 : static_cast<int>(top);
}

// ---- the host ----

WinControlHost::WinControlHost(HWND panel, HWND viewer, UINT tabMessage, UINT makeMessage)
    : panel_(panel), viewer_(viewer), tabMessage_(tabMessage), makeMessage_(makeMessage) {
    // A null window stands for the whole screen. Its vertical resolution turns font sizes into
    // pixels in FontFor.
    qv::win::WindowDC screen(nullptr);
    if (screen.get()) pixelsPerInch_ = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
}

WinControlHost::~WinControlHost() = default;

// Creates no window yet, just the description and its entry in live_. The caller owns the widget,
// and a failure comes back as null instead of an exception.
std::unique_ptr<FormWidget> WinControlHost::CreateWidget(const WidgetRequest& request, WidgetEvents& events) {
    try {
        auto widget = std::make_unique<WinFormWidget>(*this, request, events);
        live_.push_back(widget.get());
        return widget;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void WinControlHost::Gone(WinFormWidget& widget) {
    live_.erase(std::remove(live_.begin(), live_.end(), &widget), live_.end());
}

void WinControlHost::MakeLater() {
    // One message serves all widgets placed by a paint. If posting fails the flag stays down, so
    // the next widget placed tries again.
    if (makePosted_) return;
    makePosted_ = ::PostMessageA(viewer_, makeMessage_, 0, 0) != FALSE;
}

void WinControlHost::MakePendingWidgets() {
    // The viewer may also call this directly, before the posted message is handled; the message
    // then finds nothing pending and does no harm.
    makePosted_ = false;
    // Making a window runs no code of the document's, so the list holds still meanwhile.
    for (WinFormWidget* w : live_) w->MakePending();
}

void WinControlHost::ForEachPending(const std::function<void(WidgetEvents& control, gfx::Point at)>& visit) const {
    for (WinFormWidget* w : live_)
        if (w->Pending()) visit(w->Events(), w->PlacedAt());
}

void WinControlHost::ScrollKey(WidgetKey key) { ::PostMessageA(viewer_, WM_KEYDOWN, VirtualKeyOf(key), 0); }

// Posted rather than called, so the focus moves after the control has finished handling its key.
void WinControlHost::TabPressed(bool backwards) const { ::PostMessageA(viewer_, tabMessage_, backwards ? 1 : 0, 0); }

// The focused window may lie inside the outer one, as a radio button does in its panel, so
// children are tested too. Unmade widgets have no window and cannot match.
WidgetEvents* WinControlHost::FocusedControl() const {
    const HWND focus = ::GetFocus();
    if (!focus) return nullptr;
    for (WinFormWidget* w : live_)
        if (w->Outer() == focus || ::IsChild(w->Outer(), focus)) return &w->Events();
    return nullptr;
}

// Looks the widget up among the live ones, which also gives access to its window. False means that
// it is not one of this host's or has no window yet.
bool WinControlHost::Focus(const FormWidget& widget) const {
    for (WinFormWidget* w : live_)
        if (w == &widget && w->Control()) {
            ::SetFocus(w->Control());
            return true;
        }
    return false;
}

// A null window, from a widget not made yet, changes nothing, and neither does a focus that lies
// elsewhere.
void WinControlHost::KeepFocusFrom(HWND going) const {
    const HWND focus = ::GetFocus();
    if (going && focus && (focus == going || ::IsChild(going, focus))) ::SetFocus(viewer_);
}

// Controls with equal descriptions share one font. A control does not take over the font it is
// given, so the fonts stay here until the host goes.
HFONT WinControlHost::FontFor(const gfx::FontDesc& desc) {
    for (const auto& [d, font] : fonts_)
        if (d == desc) return font.get();
    const LOGFONTA lf = qv::win::gdi::MakeLogFont(desc, pixelsPerInch_);
    qv::win::OwnedFont font(::CreateFontIndirectA(&lf));
    // The stock font belongs to the system and is not stored, so the next request for this
    // description tries to create it again.
    if (!font) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace_back(desc, std::move(font));
    return fonts_.back().second.get();
}

}  // namespace qv::html
