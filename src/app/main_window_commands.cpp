// The main window's commands that came with its keys: the shortcut table's dispatch,
// reloading, the neighbouring files of a folder, full screen, and the places documents
// are left at. Kept apart from main_window.cpp, which holds the window's own steps.
#include <windows.h>

#include <algorithm>
#include <string>

#include "app/core/folder_files.h"
#include "app/folder_reader.h"
#include "app/main_window.h"
#include "app/shortcuts.h"
#include "base/text.h"
#include "html/win/viewer.h"
#include "win/application.h"
#include "win/error_box.h"

namespace qv::app {

namespace {

// The sizes the viewers take (the box's own rule clamps typed sizes to the same).
constexpr int kZoomSmallest = 6;
constexpr int kZoomLargest = 30;

// The file list's edit and the font boxes are edit controls (a combo box's edit too).
bool FocusInEditBox() {
    char name[16] = {};
    HWND focus = ::GetFocus();
    return focus && ::GetClassNameA(focus, name, sizeof name) > 0 && lstrcmpiA(name, "Edit") == 0;
}

}  // namespace

void TVantorViewer::FormKeyDown(WORD& key, unsigned shift) {
    std::optional<Command> command = CommandOfKey(key, shift, FocusInEditBox());
    if (command && RunShortcut(*command)) key = 0;
}

// The commands that came with keys get menu items of their own, so that each key is shown
// beside its command.
void TVantorViewer::AddShortcutItems(qv::win::MainMenu& m) {
    struct Item {
        const char* caption;  // null: a separator
        Command command;
    };
    static constexpr Item kItems[] = {
        {"Find &Next", Command::FindNext},
        {"Find Pre&vious", Command::FindPrevious},
        {"Select &All", Command::SelectAll},
        {nullptr, Command::Back},
        {"&Back", Command::Back},
        {"F&orward", Command::Forward},
        {"N&ext File in Folder", Command::NextInFolder},
        {"Previous &File in Folder", Command::PreviousInFolder},
        {"&Reload", Command::Reload},
        {"F&ull Screen", Command::FullScreen},
        {nullptr, Command::Back},
    };
    for (const auto& item : kItems) {
        if (!item.caption) {
            m.AddSeparator();
            continue;
        }
        const Command command = item.command;
        m.AddItem(WithShortcut(item.caption, command), [this, command] { RunShortcut(command); });
    }
}

// True when the key did something; a key with nothing to do goes on to the control.
bool TVantorViewer::RunShortcut(Command command) {
    switch (command) {
        case Command::Open: Open1Click(); return true;
        case Command::Print:
            if (menuPrint_->Enabled()) PrintDocument("Print", false);
            return true;
        case Command::PrintPreview:
            if (menuPrintPreview_->Enabled()) PrintDocument("Preview", false);
            return true;
        case Command::Find: FindDialog1.Execute(Handle()); return true;
        case Command::FindNext:
        case Command::FindPrevious:
            if (FindDialog1.FindText().empty()) FindDialog1.Execute(Handle());
            else FindInActivePage(command == Command::FindPrevious);
            return true;
        case Command::SelectAll: return SelectAllOfActivePage();
        case Command::Back:
            if (frmMemoHTML) frmMemoHTML->StepBack();
            return true;
        case Command::Forward:
            if (frmMemoHTML) frmMemoHTML->StepForward();
            return true;
        case Command::Reload: ReloadDocument(); return true;
        case Command::FullScreen: ToggleFullScreen(); return true;
        case Command::Escape: return EscapePressed();
        case Command::NextInFolder: OpenNeighbour(true); return true;
        case Command::PreviousInFolder: OpenNeighbour(false); return true;
        case Command::Help: Contents1Click(); return true;
    }
    return false;
}

// On the HTML page, the frame whose viewer last had the focus, as find and printing take it.
qv::html::THTMLViewer* TVantorViewer::ViewerOfActivePage() {
    const std::optional<NotebookPage> active = ActivePage();
    if (active == NotebookPage::HTML && frmMemoHTML) return frmMemoHTML->FocusedViewer();
    if (active == NotebookPage::ASCII && frmASCII) return frmASCII->MemoRich.get();
    return nullptr;
}

bool TVantorViewer::SelectAllOfActivePage() {
    qv::html::THTMLViewer* viewer = ViewerOfActivePage();
    if (!viewer) return false;
    viewer->SelectAll();
    return true;
}

// The document of the active page read again from its file (on the HTML page the whole
// frame set), at the place it was shown.
void TVantorViewer::ReloadDocument() {
    const std::optional<NotebookPage> active = ActivePage();
    if (active == NotebookPage::HTML && frmMemoHTML) {
        const std::string file = frmMemoHTML->CurrentFile();
        if (file.empty() || frmMemoHTML->Processing()) return;
        if (qv::html::THTMLViewer* viewer = frmMemoHTML->FocusedViewer()) places_.Leave(*viewer);
        frmMemoHTML->OpenFile(file);
        // The frames are made anew: the focused one is asked for again.
        if (qv::html::THTMLViewer* viewer = frmMemoHTML->FocusedViewer()) places_.Return(*viewer);
    } else if (active == NotebookPage::ASCII && frmASCII) {
        const std::string file = frmASCII->CurrentFile();
        if (file.empty() || frmASCII->Processing()) return;
        places_.Leave(*frmASCII->MemoRich);
        frmASCII->LoadPlainFile(file);
        places_.Return(*frmASCII->MemoRich);
    }
}

// The file shown last decides the folder; at either end of it nothing opens.
void TVantorViewer::OpenNeighbour(bool next) {
    const std::string& current = currentFile_;
    if (current.empty()) return;
    if (auto file = NeighbourInFolder(current, next ? FolderStep::Next : FolderStep::Previous, DiskFolders()))
        LoadTheFile(*file);
}

void TVantorViewer::ToggleFullScreen() {
    if (fullScreen_.Active()) fullScreen_.Leave(Handle());
    else fullScreen_.Enter(Handle(), menu_->Handle());
}

bool TVantorViewer::EscapePressed() {
    bool did = false;
    if (fullScreen_.Active()) {
        fullScreen_.Leave(Handle());
        did = true;
    }
    if (slideShow_->Running()) {
        StopSlideShow();
        did = true;
    }
    if (renderingPages_) {
        stopRendering_ = true;
        did = true;
    }
    return did;
}

// Every viewer that holds a file is about to be left: opening another file, or closing.
void TVantorViewer::LeaveDocuments() {
    if (qv::html::THTMLViewer* viewer = frmMemoHTML ? frmMemoHTML->FocusedViewer() : nullptr) places_.Leave(*viewer);
    if (frmASCII) places_.Leave(*frmASCII->MemoRich);
}

// The wheel reaches the main window when the window with the focus did not take it: a
// Ctrl+wheel the viewers handed on, or any turn while the focus is outside the page (a
// picture page has nothing that takes the focus), which goes to the picture's scroll box.
void TVantorViewer::MouseWheel(WPARAM wParam, LPARAM lParam) {
    if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
        ZoomByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return;
    }
    const std::optional<NotebookPage> active = ActivePage();
    qv::win::ScrollBox* box = active == NotebookPage::BMP       ? bmpScrollBox_.get()
                              : active == NotebookPage::ClipBrd ? clipScrollBox_.get()
                                                                : nullptr;
    if (box) ::SendMessageA(box->Handle(), WM_MOUSEWHEEL, wParam, lParam);
}

// Ctrl+wheel zooms the HTML and text pages through the font size box, a size a notch: the
// box's own change applies the size and stores it, as if it had been typed.
void TVantorViewer::ZoomByWheel(int delta) {
    if (!ViewerOfActivePage()) return;
    zoomPending_ += delta;
    const int notches = zoomPending_ / WHEEL_DELTA;
    if (notches == 0) return;
    zoomPending_ -= notches * WHEEL_DELTA;
    const std::optional<int> size = qv::TryStrToInt(FontSize->Text());
    if (!size) return;
    const int next = std::clamp(*size + notches, kZoomSmallest, kZoomLargest);
    if (next != *size) FontSize->SetText(std::to_string(next));
}

// Find on the HTML and ASCII pages (every other page: nothing). Forward from the caret by
// default, as the find dialog's button has always searched; backward (Shift+F3), or with
// View > Wrap Around Search, through every match and round the ends of the document. Either
// way every match is marked and the status line counts them.
void TVantorViewer::FindInActivePage(bool backwards) {
    const std::optional<NotebookPage> active = ActivePage();
    if (active != NotebookPage::HTML && active != NotebookPage::ASCII) return;
    const std::string text = FindDialog1.FindText();
    const bool matchCase = FindDialog1.MatchCase();
    const bool wrap = menuWrapSearch_->Checked();
    qv::html::THTMLViewer* viewer = ViewerOfActivePage();
    qv::html::THTMLViewer::SearchOutcome outcome;
    if (viewer && (backwards || wrap)) {
        outcome = viewer->SearchAllMatches(text, matchCase, backwards, wrap);
    } else if (viewer) {
        const bool found = active == NotebookPage::HTML ? frmMemoHTML->SearchText(text, matchCase)
                                                        : frmASCII->SearchText(text, matchCase);
        outcome = viewer->MarkMatches(text, matchCase);
        outcome.Found = found;
    }
    if (!outcome.Found) {
        qv::win::ShowMessageBox(FindDialog1.Handle() ? FindDialog1.Handle() : Handle(),
                                "No further occurances of \"" + text + "\"", qv::win::Application::Instance().Title(),
                                MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The count goes beside the file's name, which stays the status line's text: Launch and
    // the file commands read it.
    std::string count = std::to_string(outcome.Number) + " of " + std::to_string(outcome.Count);
    if (outcome.Wrapped) count += backwards ? " (wrapped to the bottom)" : " (wrapped to the top)";
    StatusBar1->SetPanelText(0, StatusBar1->SimpleText());
    StatusBar1->SetPanelText(1, count);
    StatusBar1->SetSimplePanel(false);
}

}  // namespace qv::app
