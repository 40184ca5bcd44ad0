#include "win/dialogs.h"

#include <vector>

#include "win/application.h"
#include "win/error_box.h"
#include "win/handle.h"
#include "win/module.h"

namespace qv::win {

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

bool OpenDialog::Execute(HWND owner) {
    // The filter's "|" separators become NULs, with a double NUL at the end.
    std::string filter = Filter;
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.append(2, '\0');
    std::vector<char> name(32768, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExtension.empty() ? nullptr : DefaultExtension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | (HideReadOnly ? OFN_HIDEREADONLY : 0) |
                (FileMustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    auto GetOpenFileNameA = LateBound<BOOL(WINAPI*)(LPOPENFILENAMEA)>("comdlg32.dll", "GetOpenFileNameA");
    if (!GetOpenFileNameA(&ofn)) return false;
    FileName = name.data();
    return true;
}

UINT FindDialog::Message() {
    static UINT message = ::RegisterWindowMessageA(FINDMSGSTRINGA);
    return message;
}

FindDialog::FindDialog() = default;
FindDialog::~FindDialog() { Close(); }

void FindDialog::Execute(HWND owner) {
    if (dialog_) {
        ::SetForegroundWindow(dialog_);
        return;
    }
    data_ = FINDREPLACEA{};
    data_.lStructSize = sizeof data_;
    data_.hwndOwner = owner;
    data_.Flags = flags_;
    data_.lpstrFindWhat = buffer_;
    data_.wFindWhatLen = sizeof buffer_;
    data_.lCustData = reinterpret_cast<LPARAM>(this);
    auto FindTextA = LateBound<HWND(WINAPI*)(LPFINDREPLACEA)>("comdlg32.dll", "FindTextA");
    dialog_ = FindTextA(&data_);
    if (dialog_) Application::Instance().AddModelessDialog(dialog_);
}

void FindDialog::Close() {
    if (!dialog_) return;
    HWND d = dialog_;
    // Cleared before the window goes, so a nested Close returns at once.
    dialog_ = nullptr;
    Application::Instance().RemoveModelessDialog(d);
    ::DestroyWindow(d);
}

void FindDialog::HandleMessage(LPARAM lParam) {
    auto* fr = reinterpret_cast<FINDREPLACEA*>(lParam);
    auto* self = fr ? reinterpret_cast<FindDialog*>(fr->lCustData) : nullptr;
    if (!self) return;
    // Only the user's choices are kept, ready for the next Execute.
    self->flags_ = fr->Flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
    // The dialog is already closing by itself, so it is forgotten here, not destroyed.
    if (fr->Flags & FR_DIALOGTERM) {
        Application::Instance().RemoveModelessDialog(self->dialog_);
        self->dialog_ = nullptr;
        return;
    }
    if (fr->Flags & FR_FINDNEXT) {
        // Stored before the callback, which can then read FindText.
        self->findText_ = fr->lpstrFindWhat;
        if (self->OnFind) self->OnFind();
    }
}

bool PrinterSetupDialog::Execute(HWND owner) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP;
    auto PrintDlgA = LateBound<BOOL(WINAPI*)(LPPRINTDLGA)>("comdlg32.dll", "PrintDlgA");
    BOOL ok = PrintDlgA(&pd);
    const OwnedGlobal devMode(pd.hDevMode), devNames(pd.hDevNames);  // the caller's to free
    return ok != FALSE;
}

}  // namespace qv::win
