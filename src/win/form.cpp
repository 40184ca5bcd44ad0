#include "win/form.h"

#include "win/application.h"
#include "win/menu.h"

namespace qv::win {

Form::~Form() { DestroyHandle(); }

void Form::CreateTopLevel(const std::string& caption, int x, int y, int width, int height, DWORD style, DWORD exStyle,
                          HWND owner, const char* className, MainMenu* menu) {
    menu_ = menu;
    CreateOwn(className, style, exStyle, owner, caption, x, y, width, height, 0, CS_DBLCLKS,
              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), menu ? menu->Handle() : nullptr);
}

void Form::CreateChild(HWND parent, int clientWidth, int clientHeight, DWORD extraStyle) {
    CreateOwn("QuorvaleChildForm", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | extraStyle, WS_EX_CONTROLPARENT,
              parent, "", 0, 0, clientWidth, clientHeight);
}

void Form::SetMenu(MainMenu* menu) {
    menu_ = menu;
    ::SetMenu(Handle(), menu ? menu->Handle() : nullptr);
}

void Form::Close() {
    if (Handle()) ::SendMessageA(Handle(), WM_CLOSE, 0, 0);
}

// While it is shown the form takes the dialog keys: Tab between its controls, Enter for
// the default button (or IDOK), Escape for IDCANCEL, Alt with a mnemonic. The first control
// in tab order has the focus when it opens.
ModalResult Form::ShowModal() {
    HWND owner = ::GetWindow(Handle(), GW_OWNER);
    if (owner) ::EnableWindow(owner, FALSE);
    modal_ = true;
    modalResult_ = ModalResult::None;
    ::ShowWindow(Handle(), SW_SHOW);
    if (HWND first = ::GetNextDlgTabItem(Handle(), nullptr, FALSE)) ::SetFocus(first);
    auto& app = Application::Instance();
    HWND self = Handle();
    app.AddModelessDialog(self);
    while (Handle() && modalResult_ == ModalResult::None && !app.Terminated()) app.HandleOneMessage();
    app.RemoveModelessDialog(self);
    modal_ = false;
    if (owner) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    if (Handle()) ::ShowWindow(Handle(), SW_HIDE);
    return modalResult_ == ModalResult::None ? ModalResult::Cancel : modalResult_;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (OnResize) OnResize();
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && menu_ && menu_->Dispatch(LOWORD(wParam))) return 0;
            break;
        case WM_INITMENUPOPUP: break;
        case WM_CLOSE: {
            bool canClose = true;
            if (OnCloseQuery) OnCloseQuery(canClose);
            if (!canClose) return 0;
            if (modal_) {
                modalResult_ = ModalResult::Cancel;
                return 0;
            }
            break;  // DefWindowProc destroys the window
        }
        case WM_DESTROY:
            // The menu stays with its owner object, which destroys it once.
            if (menu_) ::SetMenu(Handle(), nullptr);
            if (Application::Instance().MainForm() == this) Application::Instance().Terminate();
            break;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace qv::win
