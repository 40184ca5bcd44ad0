// Common dialogs (open file, find, printer setup) and message boxes.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>

namespace qv::win {

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

class OpenDialog {
public:
    std::string Title;
    std::string DefaultExtension;
    // "Name|pattern|Name|pattern", as the designers write it.
    std::string Filter;
    bool HideReadOnly = true;
    bool FileMustExist = true;
    // True when the user chose a file; its full name is then in FileName.
    bool Execute(HWND owner);
    std::string FileName;
};

// The standard non-modal find dialog. Each press of "Find Next" raises OnFind.
class FindDialog {
public:
    FindDialog();
    ~FindDialog();
    FindDialog(const FindDialog&) = delete;
    FindDialog& operator=(const FindDialog&) = delete;

    void Execute(HWND owner);
    void Close();
    bool IsOpen() const noexcept { return dialog_ != nullptr; }
    std::string FindText() const { return findText_; }
    bool MatchCase() const noexcept { return (flags_ & FR_MATCHCASE) != 0; }
    bool Down() const noexcept { return (flags_ & FR_DOWN) != 0; }
    HWND Handle() const noexcept { return dialog_; }
    std::function<void()> OnFind;

    // The owner's window procedure hands the dialog's registered message here.
    static UINT Message();
    static void HandleMessage(LPARAM lParam);

private:
    FINDREPLACEA data_{};
    char buffer_[256] = {};
    HWND dialog_ = nullptr;
    DWORD flags_ = FR_DOWN;
    std::string findText_;
};

// The standard printer setup dialog; the chosen printer becomes the default for the
// program's later printing.
class PrinterSetupDialog {
public:
    bool Execute(HWND owner);
};

}  // namespace qv::win
