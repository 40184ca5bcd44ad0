#include "win/controls.h"

#include <map>

#include "win/error_box.h"
#include "win/handle_table.h"
#include "win/keyboard.h"

namespace qv::win {

Panel::Panel(HWND parent, int x, int y, int width, int height, int id, DWORD extraStyle) {
    // WS_EX_CONTROLPARENT lets Tab navigation enter the panel and visit its children; without it,
    // dialog key handling would not look inside.
    CreateOwn("QuorvalePanel", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | extraStyle,
              WS_EX_CONTROLPARENT, parent, "", x, y, width, height, id);
}

Label::Label(HWND parent, const std::string& caption, int x, int y, int width, int height, int id, Align align) {
    DWORD a = align == Align::Right ? SS_RIGHT : align == Align::Center ? SS_CENTER : SS_LEFT;
    // SS_NOPREFIX shows an ampersand in the caption as it is, instead of underlining the next
    // letter.
    CreateControl("STATIC", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | a, 0, parent, caption, x, y, width, height, id);
}

void Label::SetBold(int pixelHeight) {
    LOGFONTA lf{};
    ::GetObjectA(ControlFont(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    if (pixelHeight > 0) lf.lfHeight = -pixelHeight;
    boldFont_.reset(::CreateFontIndirectA(&lf));
    SetFont(boldFont_.get());
}

Button::Button(HWND parent, const std::string& caption, int x, int y, int width, int height, int id, bool isDefault) {
    CreateControl("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                  parent, caption, x, y, width, height, id);
}

bool Button::OnCommandNotify(WORD code, WORD) {
    if (code != BN_CLICKED) return false;
    // A click counts as handled even when no OnClick is set.
    if (OnClick) OnClick();
    return true;
}

CheckBox::CheckBox(HWND parent, const std::string& caption, int x, int y, int width, int height, int id) {
    // BS_CHECKBOX is the manual style: a click notifies the parent but leaves the mark alone, so
    // the mark changes through SetChecked.
    CreateControl("BUTTON", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 0, parent, caption, x, y, width, height, id);
}
void CheckBox::SetChecked(bool checked) {
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool CheckBox::Checked() const { return ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

GroupBox::GroupBox(HWND parent, const std::string& caption, int x, int y, int width, int height, int id) {
    CreateControl("BUTTON", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, parent, caption, x, y, width,
                  height, id);
}

// A group box paints only its frame, and a parent that clips its children leaves the
// inside unpainted: the box fills it with the face colour itself.
LRESULT GroupBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT r{};
        ::GetClientRect(Handle(), &r);
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, ::GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero tells Windows that the background is done.
        return 1;
    }
    return DefaultHandling(message, wParam, lParam);
}

Edit::Edit(HWND parent, const std::string& text, int x, int y, int width, int height, int id, unsigned options) {
    // ES_AUTOHSCROLL stays on for a multi-line edit as well, so long lines scroll sideways instead
    // of wrapping. Options are bits and combine: ReadOnly with MultiLine is 3 and adds both sets
    // of styles.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    if (options & ReadOnly) style |= ES_READONLY;
    if (options & MultiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    if (options & Number) style |= ES_NUMBER;
    CreateControl("EDIT", style, WS_EX_CLIENTEDGE, parent, text, x, y, width, height, id);
}

void Edit::SetReadOnly(bool readOnly) { ::SendMessageA(Handle(), EM_SETREADONLY, readOnly, 0); }

bool Edit::OnCommandNotify(WORD code, WORD) {
    if (code == EN_KILLFOCUS) {
        if (!OnExit) return false;
        OnExit();
        return true;
    }
    if (code != EN_CHANGE) return false;
    if (OnChange) OnChange();
    return true;
}

LRESULT Edit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && OnKeyDown) {
        WORD key = static_cast<WORD>(wParam);
        OnKeyDown(key, CurrentShiftState());
        if (key == 0) return 0;
        wParam = key;
    }
    return DefaultHandling(message, wParam, lParam);
}

UpDown::UpDown(HWND parent, Edit& buddy, int minimum, int maximum, int position, int id) {
    CreateControl(UPDOWN_CLASSA, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, parent,
                  "", 0, 0, 0, 0, id);
    ::SendMessageA(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
    ::SendMessageA(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
    ::SendMessageA(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}
void UpDown::SetPosition(int position) { ::SendMessageA(Handle(), UDM_SETPOS32, 0, position); }
int UpDown::Position() const { return static_cast<int>(::SendMessageA(Handle(), UDM_GETPOS32, 0, 0)); }
bool UpDown::OnNotify(NMHDR&, LRESULT&) { return false; }

ComboBox::ComboBox(HWND parent, int x, int y, int width, int dropHeight, int id, Kind kind, bool sorted) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
                  (kind == Kind::DropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
    if (sorted) style |= CBS_SORT;
    // Made with the height of the closed box only; the drop-down height comes with the first
    // drop-down (CBN_DROPDOWN). A list made at its full height is refitted to whole items
    // at every resize of the box while the box sets itself up (its creation and its font),
    // and under Wine each such move of that hidden top-level list costs X server round
    // trips: 2 to 3.5 ms a box at start-up.
    dropHeight_ = dropHeight;
    CreateControl("COMBOBOX", style, 0, parent, "", x, y, width, kClosedHeight, id);
    // The edit inside the combo box gets the key events (Enter in the file list).
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // A DropDownList has no edit of its own, so nothing is replaced there and OnKeyDown is not
    // raised. For a DropDown box the object is registered before the procedure is swapped, because
    // EditProc finds it by the edit's handle.
    if (::GetComboBoxInfo(Handle(), &info) && info.hwndItem && info.hwndItem != Handle()) {
        HandleTable<ComboBox>::Instance().Add(info.hwndItem, this);
        editOriginal_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(info.hwndItem, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    }
}

LRESULT CALLBACK ComboBox::EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = HandleTable<ComboBox>::Instance().Find(wnd);
    if (!self) return ::DefWindowProcA(wnd, message, wParam, lParam);
    WNDPROC original = self->editOriginal_;
    if (message == WM_KEYDOWN && self->OnKeyDown) {
        WORD key = static_cast<WORD>(wParam);
        bool ran = Guarded([&] { self->OnKeyDown(key, CurrentShiftState()); });
        if (ran && key == 0) return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        HandleTable<ComboBox>::Instance().Remove(wnd);
    }
    return ::CallWindowProcA(original, wnd, message, wParam, lParam);
}

void ComboBox::Clear() { ::SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }
int ComboBox::Add(const std::string& item) {
    return static_cast<int>(::SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
void ComboBox::DeleteItem(int index) { ::SendMessageA(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0); }
int ComboBox::Count() const { return static_cast<int>(::SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }
std::string ComboBox::Item(int index) const {
    // The length leaves out the null, so the buffer is one larger and is cut back to what was
    // copied: "abc" takes 4 bytes and ends as 3. An invalid index gives an empty string.
    LRESULT n = ::SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = ::SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == CB_ERR ? 0 : static_cast<std::size_t>(n));
    return s;
}
int ComboBox::ItemIndex() const { return static_cast<int>(::SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }
void ComboBox::SetItemIndex(int index) { ::SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool ComboBox::OnCommandNotify(WORD code, WORD) {
    if (code == CBN_DROPDOWN) {
        // Sent before the list is placed: a box given a larger height takes the difference
        // as its drop-down height, as if it had been made with it.
        if (!dropHeightSet_) {
            dropHeightSet_ = true;
            RECT r{};
            ::GetWindowRect(Handle(), &r);
            ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, dropHeight_,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return false;
    }
    if (code == CBN_EDITCHANGE) {
        if (OnChange) OnChange();
        return true;
    }
    if (code == CBN_SELENDOK) {
        int i = ItemIndex();
        if (i >= 0) SetText(Item(i));
        if (OnSelect) OnSelect();
        return OnSelect != nullptr;
    }
    if (code == CBN_SELCHANGE) {
        // The edit text follows the selection only after this notification; set it first
        // so the handler reads the picked item.
        int i = ItemIndex();
        if (i >= 0) SetText(Item(i));
        if (OnChange) OnChange();
        return true;
    }
    return false;
}

ListBox::ListBox(HWND parent, int x, int y, int width, int height, int id) {
    CreateControl("LISTBOX", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE,
                  parent, "", x, y, width, height, id);
}
void ListBox::Clear() { ::SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }
int ListBox::Add(const std::string& item) {
    return static_cast<int>(::SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
int ListBox::Count() const { return static_cast<int>(::SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }
std::string ListBox::Item(int index) const {
    LRESULT n = ::SendMessageA(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = ::SendMessageA(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == LB_ERR ? 0 : static_cast<std::size_t>(n));
    return s;
}

ProgressBar::ProgressBar(HWND parent, int x, int y, int width, int height, int id) {
    CreateControl(PROGRESS_CLASSA, WS_CHILD | WS_VISIBLE, 0, parent, "", x, y, width, height, id);
    ::SendMessageA(Handle(), PBM_SETRANGE32, 0, 100);
}
void ProgressBar::SetPosition(int position) {
    ::SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
int ProgressBar::Position() const { return static_cast<int>(::SendMessageA(Handle(), PBM_GETPOS, 0, 0)); }

namespace {
// A timer made without a window gives its callback nothing but an id, so this map is how Tick
// finds the object. It holds running timers only: Start adds, Stop removes.
std::map<UINT_PTR, Timer*>& Timers() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}
}  // namespace

// Stopping also takes the raw pointer out of the map, so a late tick can't reach a destroyed
// object.
Timer::~Timer() { Stop(); }

void Timer::SetInterval(unsigned milliseconds) {
    interval_ = milliseconds;
    // A running timer is restarted to take up the new interval, and its wait begins afresh. Going
    // from 500 to 0 stops the ticks while Enabled() stays true; a later nonzero interval starts
    // them again.
    if (enabled_) {
        Stop();
        Start();
    }
}

void Timer::SetEnabled(bool enabled) {
    // Enabling a timer twice does not restart its wait.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) Start();
    else Stop();
}

// An interval of 0 gives no ticks at all.
void Timer::Start() {
    // A nonzero id_ means a system timer already exists; a second would overwrite the id needed to
    // kill the first.
    if (interval_ == 0 || id_) return;
    // With no window, Windows ignores the 0 and chooses the id. On failure id_ stays 0 and nothing
    // enters the map.
    id_ = ::SetTimer(nullptr, 0, interval_, &Tick);
    if (id_) Timers()[id_] = this;
}

void Timer::Stop() {
    if (!id_) return;
    ::KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick may arrive after Stop;
    // its id is no longer in the map and it is dropped.
    if (it == Timers().end()) return;
    Timer* timer = it->second;
    if (timer->OnTimer) Guarded([&] { timer->OnTimer(); });
}

}  // namespace qv::win
