// TVantorViewer, the main window ("VantorViewer"): band bar with tool bars, file list and
// font boxes; the page control Notebook1 with one page per kind of document; menu and
// status bar. It restores its settings at start-up, takes files from the menu, the command
// line, the shell's drag and drop and message 0x0433, and hands every one to LoadTheFile,
// which classifies it and shows it in its page.
//
// Owns: every control, the document views (created on first use, freed at shutdown), the
// splash during start-up. The table view belongs to the companion library and is
// destroyed through it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/file_list.h"
#include "app/core/open_queue.h"
#include "app/core/pages.h"
#include "app/document_places.h"
#include "app/full_screen.h"
#include "app/shortcuts.h"
#include "app/slide_show_band.h"
#include "base/settings.h"
#include "print/print_preview.h"
#include "views/detail_view.h"
#include "views/document_view.h"
#include "views/main_window_link.h"
#include "views/rtf_view.h"
#include "win/bars.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/form.h"
#include "win/media_player.h"
#include "win/menu.h"
#include "win/page_control.h"
#include "win/picture.h"

namespace qv::app {

class OfficeViewerWindow;
class TfrmSplash;

class TVantorViewer final : public qv::win::Form, public qv::views::MainWindowLink {
public:
    // Message 0x0433: another program asks for a file; the low 16 bits of lParam are a
    // global atom holding its path.
    static constexpr UINT kOpenFileAtomMessage = WM_USER + 51;

    TVantorViewer();
    ~TVantorViewer() override;

    // Start-up, in its fixed order; `parameters` are the command line's.
    void FormCreate(const std::vector<std::string>& parameters);

    // Work that waits until the window is shown: filling the font box.
    void AfterShow();

    // Every way of opening a file ends here.
    void LoadTheFile(const std::string& path);
    void ShowChildForm(ChildForm form, const std::string* path);
    void ShowPage(NotebookPage page);
    void SetStatus(const std::string& text) override;
    void RemoveStatus(const std::string& text) { SetStatus(text); }
    void SetStatusPanel(const std::string& text) override;
    void FormKeyDown(WORD& key, unsigned shift) override;
    void AddToFileList(const std::string& path);
    void StartSlideShow();
    void StopSlideShow();

    bool PrintMode() const noexcept { return printMode_; }
    // The files of the command line's print mode that did not print (missing ones too).
    int PrintFailures() const noexcept { return printFailures_; }
    // How the window is first shown: maximised when it was left so.
    int ShowCommand(int requested) const;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void BuildControls();
    void BuildMenu();
    void AddShortcutItems(qv::win::MainMenu& menu);
    void EnsureSlideList();
    qv::win::TabSheet& Page(NotebookPage page) const;
    qv::win::TabSheet& PageWithoutWindow(NotebookPage page) const;
    std::optional<NotebookPage> ActivePage() const;

    // Start-up steps and small operations.
    void InitHeaderFooter();
    void FillFontBox();
    bool RunPrintMode(const std::vector<std::string>& parameters);
    void OpenDocumentationPage();
    void RestoreGeometry();
    void RestoreMaximizedState();
    void SaveMaximizedState(WPARAM sizeKind);
    void RestoreFonts();
    void SaveWindowPosition();
    void UpdateFileCommands();
    void DisablePrinting();
    void EnablePrinting();
    void Notebook1Change();
    void FormResize();
    void PlaceOfficeViewer();
    void LayoutBars();
    void EnsurePageContents(NotebookPage page);
    void FormDestroy();

    // One open request, run by the open queue.
    OpenQueue::Outcome LoadOne(const std::string& rawPath);
    void ShowPicture(const std::string& path);
    void ShowCursor(const std::string& path);
    void PlayMedia(const std::string& path);
    void ScheduleRetry();

    // Handlers.
    void Open1Click();
    void FontsChange();
    void FontSizeChange();
    void ViewImages1Click();
    void About1Click();
    void Options2Click();  // the header and footer texts
    void FindDialog1Find();
    void WMOpenFileAtom(LPARAM lParam);
    void WMDropFiles(HDROP drop);
    void FileListChange(FileListEvent event);

    // The print command (print_command.cpp): page files of the active page, then the
    // preview or the job. False when nothing was printed (cancelled, refused, failed).
    bool PrintDocument(const std::string& action, bool silent);
    bool PrintActivePage(qv::print::PreviewAction action, bool silent);
    // The number of page files made; -1 when Esc stopped the render.
    int RenderPagesOf(qv::html::THTMLViewer& viewer, qv::SettingsStore& printSettings, bool silent);
    qv::html::THTMLViewer* PrintingViewer();
    void DeletePageFiles();
    // The keys' commands (main_window_commands.cpp).
    bool RunShortcut(Command command);
    qv::html::THTMLViewer* ViewerOfActivePage();
    bool SelectAllOfActivePage();
    void ReloadDocument();
    void OpenNeighbour(bool next);
    void ToggleFullScreen();
    bool EscapePressed();
    void LeaveDocuments();
    void ZoomByWheel(int delta);
    void MouseWheel(WPARAM wParam, LPARAM lParam);
    void FindInActivePage(bool backwards);

    // Not built yet: each is the one place its feature goes.
    void LaunchClick();  // external programs
    void StartEditorClick();
    void Contents1Click();

    // State.
    std::unique_ptr<qv::views::TfrmMemoHTML> frmMemoHTML;
    std::unique_ptr<qv::views::TfrmASCII> frmASCII;
    std::unique_ptr<qv::views::TfrmRTF> frmRTF;
    std::unique_ptr<qv::views::TfrmDetail> frmDetail;
    std::unique_ptr<TfrmSplash> frmSplash;
    bool TableOpen = false;
    std::unique_ptr<OfficeViewerWindow> OfficeViewerWnd;  // the Office viewer placed over the page
    // The file the commands act on (Launch, the editor, printing): the last one opened,
    // whatever the status line shows meanwhile (it shows the link under the mouse).
    std::string currentFile_;
    bool Ready = false;
    bool printMode_ = false;
    bool bookletMode_ = false;
    bool printing_ = false;  // a print command runs; a second one is refused
    bool closeAfterPrinting_ = false;
    bool renderingPages_ = false;  // page files are being made; Esc stops them
    bool stopRendering_ = false;
    int printFailures_ = 0;
    OpenQueue openQueue_;
    FileHistory fileHistory_;
    bool retryScheduled_ = false;
    bool startupOpenedFile_ = false;
    int filesOpened_ = 0;
    RECT shownRect_{};  // the rectangle last stored or restored
    bool maximizedStored_ = false;
    FullScreen fullScreen_;
    DocumentPlaces places_;
    int zoomPending_ = 0;  // a fine wheel's parts of a notch

    // Controls.
    std::unique_ptr<qv::win::MainMenu> menu_;
    qv::win::MenuItem* menuLaunch_ = nullptr;
    qv::win::MenuItem* menuPrintPreview_ = nullptr;
    qv::win::MenuItem* menuPrint_ = nullptr;
    qv::win::MenuItem* menuViewImages_ = nullptr;
    qv::win::MenuItem* menuWrapSearch_ = nullptr;
    std::unique_ptr<qv::win::CoolBar> CoolBar1;
    std::unique_ptr<qv::win::ToolBar> ToolBar1, ToolBar3;
    std::unique_ptr<qv::win::Panel> fileListHolder_;
    std::unique_ptr<qv::win::Edit> FontSize;
    std::unique_ptr<qv::win::UpDown> fontSizeUpDown_;
    std::unique_ptr<SlideShowBand> slideShow_;
    std::unique_ptr<qv::win::ComboBox> Fonts, FileList;
    std::unique_ptr<qv::win::PageControl> Notebook1;
    std::unique_ptr<qv::win::MediaPlayer> MediaPlayer1;
    std::unique_ptr<qv::win::Panel> mediaDisplay_;
    std::unique_ptr<qv::win::ScrollBox> bmpScrollBox_, clipScrollBox_;
    std::unique_ptr<qv::win::ImageControl> bmpImage_, clipImage_;
    std::unique_ptr<qv::win::ListBox> SlideList;
    std::unique_ptr<qv::win::StatusBar> StatusBar1;
    qv::win::OpenDialog OpenDialog1;
    qv::win::FindDialog FindDialog1;
    qv::win::PrinterSetupDialog PrinterSetupDialog1;
    qv::win::Timer retryTimer_;
    qv::win::Timer fontFillTimer_;
};

}  // namespace qv::app
