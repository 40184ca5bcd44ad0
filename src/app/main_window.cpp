#include "app/main_window.h"

#include <shellapi.h>

#include <string_view>
#include <utility>

#include "app/control_ids.h"
#include "app/core/dispatch.h"
#include "app/core/folder_files.h"
#include "app/core/startup.h"
#include "app/core/window_placement.h"
#include "app/external.h"
#include "app/folder_reader.h"
#include "app/header_footer_options.h"
#include "app/monitors.h"
#include "app/office_viewer.h"
#include "app/settings.h"
#include "app/splash.h"
#include "base/errors.h"
#include "base/scope_exit.h"
#include "base/stream.h"
#include "base/text.h"
#include "companion/vantordl3.h"
#include "win/application.h"
#include "win/error_box.h"
#include "win/module.h"
#include "win/printers.h"

namespace qv::app {

namespace {

using qv::win::Application;

// Position of the slide band counted from zero: it is the second band BuildControls adds, after
// the one for ToolBar1. A band added before it would need this number changed.
constexpr int kSlideBand = 1;
// Designed at 96 pixels per inch; every use goes through Scaled.
constexpr int kCoolBarHeight = 57;

// Handlers of this window, including another open or a close, can run inside this call. Code that
// uses it must leave its state consistent first and not assume it unchanged afterwards.
void ProcessMessages() { Application::Instance().ProcessMessages(); }

}  // namespace

TVantorViewer::TVantorViewer() {
    BuildMenu();
    CreateTopLevel("Quorvale", CW_USEDEFAULT, CW_USEDEFAULT, Scaled(584), Scaled(544),
                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, nullptr, ids::kMainWindowClass, menu_.get());
    SetKeyPreview(true);
    BuildControls();
    OnKeyDown = [this](WORD& key, unsigned shift) { FormKeyDown(key, shift); };
    OnCloseQuery = [this](bool& canClose) {
        // A close that arrives while a file loads waits for the load to end, and one
        // during a print command for its end: the print copy's viewer must outlive it.
        if (printing_) closeAfterPrinting_ = true;
        canClose = !printing_ && openQueue_.RequestClose();
    };
}

// FormDestroy comes first so that the views and the table are taken down while the pages holding
// them still have their windows.
TVantorViewer::~TVantorViewer() {
    FormDestroy();
    DestroyHandle();
}

// A page asked for is one about to be used: it gets its window if it has none yet.
qv::win::TabSheet& TVantorViewer::Page(NotebookPage page) const {
    return Notebook1->EnsureWindow(PageWithoutWindow(page));
}

// For its tab alone: a page whose window is not made yet stays so.
qv::win::TabSheet& TVantorViewer::PageWithoutWindow(NotebookPage page) const {
    return Notebook1->Page(IndexOf(page));
}

std::optional<NotebookPage> TVantorViewer::ActivePage() const {
    const qv::win::TabSheet* page = Notebook1->ActivePage();
    return page ? NotebookPageOf(page->Caption()) : std::nullopt;
}

void TVantorViewer::BuildMenu() {
    menu_ = std::make_unique<qv::win::MainMenu>();
    auto& m = *menu_;
    m.AddPopup("&File");
    m.AddItem(WithShortcut("&Open...", Command::Open), [this] { Open1Click(); });
    menuLaunch_ = &m.AddItem("&Launch", [this] { LaunchClick(); });
    m.AddSeparator();
    menuPrintPreview_ = &m.AddItem(
        WithShortcut("Print Preview", Command::PrintPreview), [this] { PrintDocument("Preview", false); },
        ids::menuPrintPreview);
    menuPrint_ = &m.AddItem(
        WithShortcut("&Print...", Command::Print), [this] { PrintDocument("Print", false); }, ids::menuPrint);
    m.AddItem("P&rint Setup...", [this] { PrinterSetupDialog1.Execute(Handle()); });
    m.AddSeparator();
    m.AddItem(
        "E&xit", [this] { Close(); }, ids::menuExit);
    m.AddPopup("&View");
    m.AddItem(WithShortcut("&Find...", Command::Find), [this] { FindDialog1.Execute(Handle()); });
    AddShortcutItems(m);
    menuWrapSearch_ = &m.AddItem(
        "&Wrap Around Search", [this] { menuWrapSearch_->SetChecked(!menuWrapSearch_->Checked()); },
        ids::menuWrapSearch);
    menuViewImages_ = &m.AddItem("View Images", [this] { ViewImages1Click(); });
    m.AddSeparator();
    m.AddItem(
        "&Options", [this] { Options2Click(); }, ids::menuOptions);
    m.AddPopup("&Help");
    m.AddItem(WithShortcut("&Contents", Command::Help), [this] { Contents1Click(); });
    m.AddItem("&About Quorvale", [this] { About1Click(); });
    menuViewImages_->SetChecked(true);
}

void TVantorViewer::BuildControls() {
    using namespace qv::win;
    HWND self = Handle();
    // Each bar is made at its place in the window: a control that is moved after it was
    // made lays itself out again, and the page control moves every page.
    CoolBar1 = std::make_unique<CoolBar>(self, ids::CoolBar1);
    CoolBar1->SetBounds(0, 0, ClientWidth(), Scaled(kCoolBarHeight));

    ToolBar1 = std::make_unique<ToolBar>(self, ids::ToolBar1);
    ToolBar1->AddButton(ids::btnOpen, STD_FILEOPEN, "Open", [this] { Open1Click(); });
    ToolBar1->AddButton(ids::btnLaunch, STD_FILENEW, "Launch", [this] { LaunchClick(); });
    ToolBar1->AddButton(ids::btnFind, STD_FIND, "Find", [this] { FindDialog1.Execute(Handle()); });
    ToolBar1->AddButton(ids::btnPrint, STD_PRINT, "Print", [this] { PrintDocument("Print", false); });
    ToolBar1->AddButton(ids::btnLeft, STD_UNDO, "Back", [this] {
        if (frmMemoHTML) frmMemoHTML->StepBack();
    });
    ToolBar1->AddButton(ids::btnRight, STD_REDOW, "Next", [this] {
        if (frmMemoHTML) frmMemoHTML->StepForward();
    });
    ToolBar1->AddButton(ids::StartEditor, STD_PROPERTIES, "", [this] { StartEditorClick(); });

    ToolBar3 = std::make_unique<ToolBar>(self, ids::ToolBar3);
    int x = ToolBar3->AddPlaceholder(Scaled(176));
    Fonts = std::make_unique<ComboBox>(ToolBar3->Handle(), x + Scaled(2), 0, Scaled(170), Scaled(300), ids::Fonts,
                                       ComboBox::Kind::DropDown, true);
    Fonts->SetText("Times New Roman");
    x = ToolBar3->AddPlaceholder(Scaled(64));
    FontSize = std::make_unique<Edit>(ToolBar3->Handle(), "10", x + Scaled(2), Scaled(1), Scaled(40), Scaled(21),
                                      ids::FontSize);
    fontSizeUpDown_ = std::make_unique<UpDown>(ToolBar3->Handle(), *FontSize, 6, 32, 10);

    fileListHolder_ = std::make_unique<Panel>(self, 0, 0, Scaled(300), Scaled(24));
    FileList = std::make_unique<ComboBox>(fileListHolder_->Handle(), 0, 0, Scaled(300), Scaled(300), ids::FileList);

    CoolBar1->AddBand(*ToolBar1, "", Scaled(180), Scaled(26), Scaled(2000));
    // The slide band's tool bar comes with its first showing.
    CoolBar1->AddHiddenBand("Slideshow ", Scaled(260), Scaled(26), Scaled(300));
    CoolBar1->AddBand(*ToolBar3, "Font  ", Scaled(250), Scaled(26), Scaled(260));
    CoolBar1->AddBand(*fileListHolder_, "", Scaled(200), Scaled(24), Scaled(400));

    StatusBar1 = std::make_unique<StatusBar>(self, std::vector<int>{300, 50}, ids::StatusBar1);
    StatusBar1->AutoSize();

    const int barHeight = Scaled(kCoolBarHeight);
    Notebook1 = std::make_unique<PageControl>(self, 0, barHeight, ClientWidth(),
                                              std::max(0, ClientHeight() - barHeight - StatusBar1->Height()),
                                              ids::Notebook1, true);
    // Every document page has its tab, but only the HTML page, which start-up shows, has
    // its window; the others get theirs when they are first shown or used. The slide list's
    // page is hidden at start-up and never shown, so it gets no tab, and its list box comes
    // with the first slide list (EnsureSlideList).
    for (const auto& [page, caption] : kNotebookPages) {
        auto window = page == NotebookPage::HTML ? PageControl::PageWindow::Now : PageControl::PageWindow::WhenNeeded;
        auto tab = page == NotebookPage::SlideShowInfo ? PageControl::Tab::Hidden : PageControl::Tab::Shown;
        Notebook1->AddPage(std::string(caption), window, tab);
    }

    OpenDialog1.Title = "Open File";
    OpenDialog1.DefaultExtension = "htm";
    OpenDialog1.Filter = "Hypertext Markup Files (htm)|*.htm; *.html|All Files|*.*";
    OpenDialog1.HideReadOnly = true;
    OpenDialog1.FileMustExist = true;

    slideShow_ = std::make_unique<SlideShowBand>(
        *CoolBar1, kSlideBand,
        SlideShowBand::Host{[this](const std::string& path) { LoadTheFile(path); }, [] { ProcessMessages(); },
                            [this] { Notebook1Change(); }});
    retryTimer_.SetInterval(100);
    retryTimer_.OnTimer = [this] {
        retryTimer_.SetEnabled(false);
        retryScheduled_ = false;
        openQueue_.RunPending([this](const std::string& p) { return LoadOne(p); },
                              [](const std::exception& e) { qv::win::ShowException(e); });
        if (openQueue_.Pending()) ScheduleRetry();
    };

    Fonts->OnChange = [this] { FontsChange(); };
    FontSize->OnChange = [this] { FontSizeChange(); };
    FileList->OnChange = [this] { FileListChange(FileListEvent::TextEdited); };
    FileList->OnSelect = [this] { FileListChange(FileListEvent::SelectionConfirmed); };
    FileList->OnKeyDown = [this](WORD& key, unsigned) {
        if (key != VK_RETURN) return;
        FileListChange(FileListEvent::EnterPressed);
        key = 0;
    };
    Notebook1->OnChange = [this] { Notebook1Change(); };
    FindDialog1.OnFind = [this] { FindDialog1Find(); };
    LayoutBars();
}

// The slide list is the list box of the hidden SlideShowInfo page, made with the first
// drop of several files; until then it is empty.
void TVantorViewer::EnsureSlideList() {
    if (SlideList) return;
    qv::win::TabSheet& slides = Page(NotebookPage::SlideShowInfo);
    SlideList = std::make_unique<qv::win::ListBox>(slides.Handle(), 0, 0, slides.ClientWidth(), slides.ClientHeight(),
                                                   ids::SlideList);
}

// The contents of the pages that few files need are made when their page is first shown:
// every window made at start-up is start-up time.
void TVantorViewer::EnsurePageContents(NotebookPage page) {
    using namespace qv::win;
    if (page == NotebookPage::MultiMedia && !MediaPlayer1) {
        HWND media = Page(NotebookPage::MultiMedia).Handle();
        MediaPlayer1 = std::make_unique<MediaPlayer>(media, 0, 0, 560, 30, ids::MediaPlayer1);
        mediaDisplay_ = std::make_unique<Panel>(media, 0, 30, 560, 300, ids::MediaDisplay);
        MediaPlayer1->SetDisplay(mediaDisplay_->Handle());
    } else if (page == NotebookPage::BMP && !bmpScrollBox_) {
        HWND bmp = Page(NotebookPage::BMP).Handle();
        bmpScrollBox_ = std::make_unique<ScrollBox>(bmp, 0, 0, 560, 330, ids::BmpScrollBox);
        bmpImage_ = std::make_unique<ImageControl>(bmpScrollBox_->Handle(), 0, 0, 560, 330, ids::BmpImage);
        bmpScrollBox_->SetChild(bmpImage_.get());
    } else if (page == NotebookPage::ClipBrd && !clipScrollBox_) {
        HWND clip = Page(NotebookPage::ClipBrd).Handle();
        clipScrollBox_ = std::make_unique<ScrollBox>(clip, 0, 0, 560, 330, 0, true);
        clipImage_ = std::make_unique<ImageControl>(clipScrollBox_->Handle(), 0, 0, 2100, 2100);
        clipScrollBox_->SetChild(clipImage_.get());
        clipScrollBox_->SetRange(2100, 2100);
    } else {
        return;
    }
    LayoutBars();
}

// Bars and pages follow the window at any time; the document views only once start-up
// has finished (FormResize).
void TVantorViewer::LayoutBars() {
    if (!Notebook1 || !StatusBar1) return;
    int w = ClientWidth(), h = ClientHeight();
    StatusBar1->AutoSize();
    int statusHeight = StatusBar1->Height();
    const int barHeight = Scaled(kCoolBarHeight);
    CoolBar1->SetBounds(0, 0, w, barHeight);
    Notebook1->SetBounds(0, barHeight, w, std::max(0, h - barHeight - statusHeight));
    RECT page = Notebook1->DisplayArea();  // every page's place
    int pw = page.right - page.left, ph = page.bottom - page.top;
    if (MediaPlayer1) {
        MediaPlayer1->SetBounds(0, 0, pw, 30);
        mediaDisplay_->SetBounds(0, 30, pw, std::max(0, ph - 30));
    }
    if (bmpScrollBox_) bmpScrollBox_->SetBounds(0, 0, pw, ph);
    if (clipScrollBox_) clipScrollBox_->SetBounds(0, 0, pw, ph);
    if (SlideList) SlideList->SetBounds(0, 0, pw, ph);
}

void TVantorViewer::FormResize() {
    LayoutBars();
    if (!Ready) return;
    RECT page = Notebook1->ActivePage() ? Notebook1->ActivePage()->BoundsRect()
                                        : Page(NotebookPage::HTML).BoundsRect();
    int w = page.right - page.left, h = page.bottom - page.top;
    if (frmMemoHTML) frmMemoHTML->SetBounds(0, 0, w, h);
    if (frmDetail) frmDetail->SetBounds(0, 0, w, h);
    if (frmRTF) frmRTF->SetBounds(0, 0, w, h);
    if (frmASCII) frmASCII->SetBounds(0, 0, w, h);
    if (TableOpen) DLLSetTableWidthHeight(w, h);
    PlaceOfficeViewer();
}

// The viewer covers the page area (every page has the same) wherever the window goes.
void TVantorViewer::PlaceOfficeViewer() {
    if (OfficeViewerWnd) OfficeViewerWnd->Place(Page(NotebookPage::FileDetails).ScreenRect());
}

// ---- Start-up ----

void TVantorViewer::FormCreate(const std::vector<std::string>& parameters) {
    // 1
    printMode_ = false;
    bookletMode_ = false;
    // 2
    InitHeaderFooter();
    // 3
    frmMemoHTML.reset();
    frmASCII.reset();
    frmRTF.reset();
    frmDetail.reset();
    TableOpen = false;
    OfficeViewerWnd.reset();
    currentFile_.clear();
    Ready = false;
    StatusBar1->SetSimpleText("");
    Notebook1->SetTabVisible(PageWithoutWindow(NotebookPage::SlideShowInfo), false);  // a tab needs no window
    StopSlideShow();
    slideShow_->ShowControls();
    CoolBar1->SetBandWidth(0, Scaled(2000));
    // 4: what the shell's DragAcceptFiles sets, without loading the shell at start-up.
    ::SetWindowLongA(Handle(), GWL_EXSTYLE, ::GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
    // 5: the printer's fonts are read once the window is up (AfterShow): asking the
    // printing system costs more than the rest of start-up together.
    // 6
    ProcessMessages();
    // 7
    if (RunPrintMode(parameters)) return;
    places_.Load();
    // 8
    OpenDocumentationPage();
    // 9
    RestoreGeometry();
    RestoreMaximizedState();
    // 10
    // Shown without taking the focus, which goes to the main window when it appears.
    frmSplash = std::make_unique<TfrmSplash>();
    ::ShowWindow(frmSplash->Handle(), SW_SHOWNOACTIVATE);
    frmSplash->Repaint();
    // 11
    CoolBar1->SetBounds(0, 0, ClientWidth(), Scaled(kCoolBarHeight));
    ProcessMessages();
    Ready = true;
    ProcessMessages();
    // 12: a file that cannot be shown gets its error box, and start-up goes on.
    CommandLine cl = ParseCommandLine(parameters);
    if (cl.singleFile) {
        int before = filesOpened_;
        qv::win::Guarded([&] { LoadTheFile(*cl.singleFile); });
        startupOpenedFile_ = filesOpened_ > before;
    }
    // 13
    if (frmSplash) frmSplash->SetProgress(100);
    frmSplash.reset();
    // 14: the page chosen for a file given on the command line stays; otherwise the HTML
    // page (with the manual) is the one shown.
    ProcessMessages();
    if (!startupOpenedFile_) ShowPage(NotebookPage::HTML);
    UpdateFileCommands();
    if (startupOpenedFile_) Notebook1Change();  // the kept page decides about printing
    ProcessMessages();
    // 15
    RestoreFonts();
    shownRect_ = ScreenRect();
}

// A timer message is delivered only when no posted or input messages wait, so even a 1 millisecond
// interval lets the window come up before the slow font query. The handler turns the timer off
// first, which makes it run once.
void TVantorViewer::AfterShow() {
    fontFillTimer_.SetInterval(1);
    fontFillTimer_.OnTimer = [this] {
        fontFillTimer_.SetEnabled(false);
        FillFontBox();
    };
    fontFillTimer_.SetEnabled(true);
}

// The defaults are written only if all the texts are empty. With a single text set and the rest
// blank, nothing is written, so texts the user blanked stay blank; if every one is blanked, the
// defaults return at the next start.
void TVantorViewer::InitHeaderFooter() {
    bool allEmpty = true;
    for (const auto& d : kHeaderFooterDefaults)
        if (!ReadSetting(d.name).empty()) allEmpty = false;
    if (!allEmpty) return;
    for (const auto& d : kHeaderFooterDefaults) WriteSetting(d.name, d.value);
}

void TVantorViewer::FillFontBox() {
    std::vector<std::string> faces;
    if (!qv::win::PrinterNames().empty()) {
        std::string printer = qv::win::DefaultPrinterName();
        // Without a default printer the first installed one supplies the fonts.
        if (printer.empty()) printer = qv::win::PrinterNames().front();
        faces = qv::win::FontNames(printer);
    }
    // A printer whose device cannot be opened offers no fonts: the screen's are used then.
    if (faces.empty()) faces = qv::win::FontNames();
    // Emptying a combo box also empties its edit field. This runs after RestoreFonts, so the font
    // name restored there is saved and put back once the list is filled.
    std::string keep = Fonts->Text();
    ::SendMessageA(Fonts->Handle(), WM_SETREDRAW, FALSE, 0);
    Fonts->Clear();
    for (const auto& f : faces) Fonts->Add(f);
    ::SendMessageA(Fonts->Handle(), WM_SETREDRAW, TRUE, 0);
    Fonts->SetText(keep);
}

bool TVantorViewer::RunPrintMode(const std::vector<std::string>& parameters) {
    if (parameters.size() <= 1) return false;
    CommandLine cl = ParseCommandLine(parameters);
    printMode_ = cl.printMode;
    bookletMode_ = cl.bookletMode;
    if (!printMode_) return false;
    ::ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
    // Only a file that loaded prints: after a missing one the previous document is still
    // on its page and must not print again.
    for (const auto& file : cl.printFiles) {
        const int before = filesOpened_;
        LoadTheFile(file);
        ProcessMessages();
        const bool printed = filesOpened_ > before && PrintDocument("Print", true);
        if (!printed) ++printFailures_;
        ProcessMessages();
    }
    Application::Instance().Terminate();
    return true;
}

void TVantorViewer::OpenDocumentationPage() {
    std::string page = DocumentationPagePath();
    if (qv::FileExists(page)) LoadTheFile(page);
}

void TVantorViewer::RestoreGeometry() {
    auto stored = ParseStoredGeometry(ReadSetting("WindowLeft"), ReadSetting("WindowTop"), ReadSetting("WindowRight"),
                                      ReadSetting("WindowBottom"));
    if (!stored) return;
    WorkAreas monitors = MonitorWorkAreas();
    qv::app::ScreenRect r = PlaceOnWorkArea(*stored, monitors.areas, monitors.primary);
    SetBounds(r.left, r.top, r.Width(), r.Height());
}

// The maximised state is its own value: the stored rectangle stays the normal one, which
// the window returns to when it is restored.
void TVantorViewer::RestoreMaximizedState() { maximizedStored_ = StoredMaximized(ReadSetting(kMaximizedValueName)); }

void TVantorViewer::SaveMaximizedState(WPARAM sizeKind) {
    if (!Ready || fullScreen_.Active() || (sizeKind != SIZE_MAXIMIZED && sizeKind != SIZE_RESTORED)) return;
    const bool maximized = sizeKind == SIZE_MAXIMIZED;
    if (maximized == maximizedStored_) return;
    maximizedStored_ = maximized;
    WriteSetting(kMaximizedValueName, MaximizedValue(maximized));
}

int TVantorViewer::ShowCommand(int requested) const {
    if (!maximizedStored_ || printMode_) return requested;
    return requested == SW_SHOWNORMAL || requested == SW_SHOWDEFAULT || requested == SW_SHOW ? SW_SHOWMAXIMIZED
                                                                                             : requested;
}

// The boxes are filled quietly: the size box would otherwise apply and store its text once
// on its own and once more below.
void TVantorViewer::RestoreFonts() {
    Fonts->SetText(StoredFontNameOrDefault(ReadSetting("FontName")));
    {
        std::function<void()> saved = std::exchange(FontSize->OnChange, nullptr);
        qv::ScopeExit restore([&] { FontSize->OnChange = std::move(saved); });
        FontSize->SetText(StoredFontSizeOrDefault(ReadSetting("FontSize")));
    }
    FontsChange();
    qv::win::Guarded([this] { FontSizeChange(); });
}

// Only the normal rectangle is kept: a minimised or maximised window's place is not one
// the user chose.
void TVantorViewer::SaveWindowPosition() {
    if (!Ready || fullScreen_.Active() || ::IsIconic(Handle()) || ::IsZoomed(Handle())) return;
    RECT r = ScreenRect();
    // Only a move of the window is stored: showing it the first time, a resize by the right
    // or bottom edge, or the menu bar taken away or wrapped, leaves its top-left in place.
    if (r.left == shownRect_.left && r.top == shownRect_.top) return;
    shownRect_ = r;
    WriteSetting("WindowLeft", std::to_string(r.left));
    WriteSetting("WindowTop", std::to_string(r.top));
    WriteSetting("WindowRight", std::to_string(r.right));
    WriteSetting("WindowBottom", std::to_string(r.bottom));
}

void TVantorViewer::UpdateFileCommands() {
    bool on = !currentFile_.empty();
    menuLaunch_->SetEnabled(on);
    ToolBar1->SetButtonEnabled(ids::btnLaunch, on);
    menuPrint_->SetEnabled(on);
    ToolBar1->SetButtonEnabled(ids::btnPrint, on);
}

// Shares the Print item and button with UpdateFileCommands, so whichever of them ran last decides
// their state.
void TVantorViewer::DisablePrinting() {
    menuPrintPreview_->SetEnabled(false);
    menuPrint_->SetEnabled(false);
    ToolBar1->SetButtonEnabled(ids::btnPrint, false);
}

void TVantorViewer::EnablePrinting() {
    menuPrintPreview_->SetEnabled(true);
    menuPrint_->SetEnabled(true);
    ToolBar1->SetButtonEnabled(ids::btnPrint, true);
}

void TVantorViewer::Notebook1Change() {
    if (ActivePage() == NotebookPage::MultiMedia || (slideShow_ && slideShow_->Running())) DisablePrinting();
    else EnablePrinting();
    FormResize();
}

void TVantorViewer::FormDestroy() {
    // Closing leaves the documents shown: where they stand is what reopening them shows.
    qv::win::Guarded([this] { LeaveDocuments(); });
    Ready = false;
    StopSlideShow();
    frmDetail.reset();
    DLLDestroyTable();
    TableOpen = false;
    frmMemoHTML.reset();
    frmRTF.reset();
    frmASCII.reset();
    OfficeViewerWnd.reset();  // asks the viewer to close
    if (MediaPlayer1) MediaPlayer1->Close();
    qv::html::RemovePageFilesFolder();
}

// ---- Opening files ----

void TVantorViewer::LoadTheFile(const std::string& path) {
    // LoadOne pumps messages, so this method can be entered again while a file is still loading.
    // Going through the queue instead of calling LoadOne directly lets it keep that second path.
    // Errors are handed to the second callback, which shows them.
    openQueue_.Open(
        path, [this](const std::string& p) { return LoadOne(p); },
        [](const std::exception& e) { qv::win::ShowException(e); });
    if (openQueue_.Pending()) ScheduleRetry();
    // OnCloseQuery turned down a close that came during the load, so it is repeated now. It is
    // posted rather than sent, which lets this call and its callers return before the window
    // starts to go.
    if (openQueue_.TakeCloseRequest()) ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TVantorViewer::ScheduleRetry() {
    // A retry that is already armed is left alone, so further opens do not add to its 100
    // millisecond wait.
    if (retryScheduled_) return;
    retryScheduled_ = true;
    retryTimer_.SetEnabled(true);
}

OpenQueue::Outcome TVantorViewer::LoadOne(const std::string& rawPath) {
    // 1
    ProcessMessages();
    // A view that is still busy with its last document takes nothing new until it is done.
    if ((frmMemoHTML && frmMemoHTML->Processing()) || (frmASCII && frmASCII->Processing()))
        return OpenQueue::Outcome::ViewBusy;
    // 2, 3: when the decoded name names nothing but the name as given does, that opens.
    std::string path = NormalizeOpenPath(rawPath);
    if (!qv::FileExists(path) && qv::FileExists(rawPath)) path = rawPath;
    // 4
    std::string ext = UpperExtension(path);
    // 5
    if (!qv::FileExists(path)) return OpenQueue::Outcome::Done;
    // 6
    if (TableOpen) {
        DLLCloseTable();
        TableOpen = false;
    }
    // 7
    std::string folder = qv::ExtractFilePath(path);
    if (!folder.empty()) ::SetCurrentDirectoryA(folder.c_str());
    // 8
    ++filesOpened_;
    AddToFileList(path);
    // 9
    OfficeViewerWnd.reset();  // asks the viewer to close
    // 10
    currentFile_ = path;
    SetStatus(path);
    UpdateFileCommands();
    // The view about to take this file may hold another: its place is kept first.
    LeaveDocuments();
    // 11
    DispatchTarget target = TargetOfExtension(ext);
    if (target == DispatchTarget::Binary) {
        ShowChildForm(ChildForm::Detail, &path);
        ShowPage(NotebookPage::FileDetails);
        return OpenQueue::Outcome::Done;
    }
    // 12
    SetStatus(path);
    ProcessMessages();
    // 13
    if (target == DispatchTarget::Office) {
        OfficeViewerWnd = OfficeViewerWindow::Open(path, Page(NotebookPage::FileDetails).ScreenRect());
        if (OfficeViewerWnd) {
            DisablePrinting();
            RemoveStatus(path);
            return OpenQueue::Outcome::Done;
        }
        target = DispatchTarget::Unknown;
    }
    if (target == DispatchTarget::Unknown && IsTextFile(path)) target = DispatchTarget::Text;

    switch (target) {
        case DispatchTarget::Html:
        case DispatchTarget::Text:
            ShowChildForm(ChildForm::MemoHTML, &path);
            ShowPage(NotebookPage::HTML);
            if (qv::html::THTMLViewer* viewer = frmMemoHTML->FocusedViewer()) places_.Return(*viewer);
            break;
        case DispatchTarget::HtmlPicture:
            ShowPage(NotebookPage::HTML);
            ProcessMessages();
            ShowChildForm(ChildForm::MemoHTML, nullptr);
            frmMemoHTML->OpenPictureFile(path);
            RemoveStatus(path);
            ProcessMessages();
            return OpenQueue::Outcome::Done;
        case DispatchTarget::PascalSource:
            ShowChildForm(ChildForm::MemoHTML, nullptr);
            ShowChildForm(ChildForm::ASCII, &path);
            ShowPage(NotebookPage::ASCII);
            places_.Return(*frmASCII->MemoRich);
            break;
        case DispatchTarget::FormFile: ShowChildForm(ChildForm::MemoHTML, nullptr); break;
        case DispatchTarget::Table:
            ShowChildForm(ChildForm::Table, &path);
            ShowPage(NotebookPage::DBTable);
            break;
        case DispatchTarget::Picture: ShowPicture(path); break;
        case DispatchTarget::Cursor: ShowCursor(path); break;
        case DispatchTarget::Media: PlayMedia(path); break;
        case DispatchTarget::RichText:
            ShowPage(NotebookPage::RTF);
            ShowChildForm(ChildForm::RTF, &path);
            break;
        case DispatchTarget::StatusOnly: break;
        default:  // Unknown
            ShowChildForm(ChildForm::Detail, &path);
            Notebook1->SetTabVisible(Page(NotebookPage::FileDetails), true);
            Notebook1->SetActivePage(&Page(NotebookPage::FileDetails));
            FormResize();
            ::SetFocus(Handle());
            break;
    }
    RemoveStatus(path);
    return OpenQueue::Outcome::Done;
}

void TVantorViewer::ShowPicture(const std::string& path) {
    ShowPage(NotebookPage::BMP);
    bmpImage_->SetAutoSize(true);
    bmpImage_->SetPicture(qv::win::Picture::LoadFromFile(path));
    bmpScrollBox_->SetRange(bmpImage_->Width() + 100, bmpImage_->Height() + 100);
}

void TVantorViewer::ShowCursor(const std::string& path) {
    ShowPage(NotebookPage::BMP);
    bmpImage_->Clear();
    bmpImage_->SetBounds(0, 0, bmpScrollBox_->ClientWidth(), bmpScrollBox_->ClientHeight());
    bmpScrollBox_->SetRange(0, 0);
    HDC canvas = bmpImage_->Canvas();
    RECT all{0, 0, bmpImage_->ClientWidth(), bmpImage_->ClientHeight()};
    ::FillRect(canvas, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    qv::win::OwnedCursor cursor(::LoadCursorFromFileA(path.c_str()));
    if (!cursor) throw qv::Exception("Cannot read the cursor in " + path);
    ::DrawIconEx(canvas, 35, 35, cursor.get(), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    bmpImage_->Invalidate();
}

void TVantorViewer::PlayMedia(const std::string& path) {
    ShowPage(NotebookPage::MultiMedia);
    MediaPlayer1->SetFileName(path);
    MediaPlayer1->Open();
    StatusBar1->SetSimpleText("");
    MediaPlayer1->Play();
}

void TVantorViewer::ShowChildForm(ChildForm form, const std::string* path) {
    if (form == ChildForm::MemoHTML) {
        if (!frmMemoHTML) {
            frmMemoHTML = std::make_unique<qv::views::TfrmMemoHTML>(Page(NotebookPage::HTML).Handle());
            frmMemoHTML->Attach(*this);
            frmMemoHTML->SetViewImages(menuViewImages_->Checked());
            FormResize();
        }
        if (path) frmMemoHTML->OpenFile(*path);
    } else if (form == ChildForm::Detail) {
        if (!frmDetail) {
            frmDetail = std::make_unique<qv::views::TfrmDetail>(Page(NotebookPage::FileDetails).Handle());
            frmDetail->Attach(*this);
            FormResize();
        }
        if (path) frmDetail->ShowFile(*path);
    } else if (form == ChildForm::Table) {
        if (!TableOpen) {
            DLLCreateTable(Page(NotebookPage::DBTable).Handle());
            RECT page = Page(NotebookPage::DBTable).BoundsRect();
            DLLSetTableWidthHeight(page.right - page.left, page.bottom - page.top);
            TableOpen = true;
        }
        DLLLoadTableDetails(path ? path->c_str() : "");
    } else if (form == ChildForm::RTF) {
        if (!frmRTF) {
            frmRTF = std::make_unique<qv::views::TfrmRTF>(Page(NotebookPage::RTF).Handle());
            frmRTF->Attach(*this);
            FormResize();
        }
        if (path) frmRTF->LoadFile(*path);
    } else if (form == ChildForm::ASCII) {
        if (!frmASCII) {
            frmASCII = std::make_unique<qv::views::TfrmASCII>(Page(NotebookPage::ASCII).Handle());
            frmASCII->SetVisible(true);
            FormResize();
        }
        if (path) frmASCII->LoadPlainFile(*path);
    }
}

// The tabs change together: one new tab row instead of one for each of nine pages.
// The slide list's page is not a document page: its tab stays as it is.
void TVantorViewer::ShowPage(NotebookPage page) {
    std::vector<std::pair<qv::win::TabSheet*, bool>> tabs;
    for (const auto& row : kNotebookPages)
        if (row.page != page && row.page != NotebookPage::SlideShowInfo)
            tabs.emplace_back(&PageWithoutWindow(row.page), false);
    qv::win::TabSheet& shown = PageWithoutWindow(page);
    EnsurePageContents(page);
    tabs.emplace_back(&shown, true);
    Notebook1->SetTabsVisible(tabs);
    Notebook1->SetActivePage(&shown);
    Notebook1Change();
}

void TVantorViewer::SetStatus(const std::string& text) {
    StatusBar1->SetSimplePanel(true);
    StatusBar1->SetSimpleText(text);
    // Lets the new text be painted before a long load starts.
    ProcessMessages();
}

void TVantorViewer::SetStatusPanel(const std::string& text) { StatusBar1->SetPanelText(0, text); }

// The box shows what the history holds: it appends, drops the oldest past the limit.
void TVantorViewer::AddToFileList(const std::string& path) {
    fileHistory_.Add(path);
    FileList->Add(path);
    while (static_cast<std::size_t>(FileList->Count()) > fileHistory_.Items().size()) FileList->DeleteItem(0);
    FileList->SetText(fileHistory_.Current());
}

void TVantorViewer::FileListChange(FileListEvent event) {
    int chosen = FileList->ItemIndex();
    std::string item = chosen >= 0 ? FileList->Item(chosen) : std::string();
    if (auto path = FileToOpen(event, FileList->Text(), item)) LoadTheFile(*path);
}

// ---- Slide show (its band, timer and stepping: SlideShowBand) ----

void TVantorViewer::StartSlideShow() { slideShow_->Start(); }

void TVantorViewer::StopSlideShow() { slideShow_->Stop(); }

// ---- Messages ----

LRESULT TVantorViewer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == qv::win::FindDialog::Message()) {
        qv::win::FindDialog::HandleMessage(lParam);
        return 0;
    }
    switch (message) {
        case kOpenFileAtomMessage: WMOpenFileAtom(lParam); return 0;
        case WM_DROPFILES: WMDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_MOVE: {
            LRESULT r = DefaultHandling(message, wParam, lParam);
            SaveWindowPosition();
            PlaceOfficeViewer();
            return r;
        }
        case WM_MOUSEWHEEL: MouseWheel(wParam, lParam); return 0;
        case WM_DESTROY:
            // What the window does while it goes (its menu taken away moves the client area)
            // is no move of the user's.
            Ready = false;
            return Form::HandleMessage(message, wParam, lParam);
        case WM_SIZE:
            FormResize();
            SaveMaximizedState(wParam);
            return 0;
        default: return Form::HandleMessage(message, wParam, lParam);
    }
}

// The atom belongs to the sender, which deletes it; an atom that names nothing is ignored.
void TVantorViewer::WMOpenFileAtom(LPARAM lParam) {
    // An atom name has at most 255 characters, so 256 bytes hold it with its closing zero. The
    // count returned leaves that zero out.
    char name[256] = {};
    UINT n = ::GlobalGetAtomNameA(static_cast<ATOM>(LOWORD(lParam)), name, sizeof name);
    if (n == 0) return;
    LoadTheFile(std::string(name, n));
}

void TVantorViewer::WMDropFiles(HDROP drop) {
    auto DragQueryFileA = qv::win::LateBound<UINT(WINAPI*)(HDROP, UINT, LPSTR, UINT)>("shell32.dll",
                                                                                      "DragQueryFileA");
    qv::ScopeExit release([drop] {
        qv::win::Guarded([drop] { qv::win::LateBound<void(WINAPI*)(HDROP)>("shell32.dll", "DragFinish")(drop); });
    });
    // 2
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0) return;
    // 4: names are read at their full length; a folder brings its files in name order.
    std::vector<std::string> dropped;
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(static_cast<std::size_t>(length) + 1, '\0');
        UINT got = DragQueryFileA(drop, i, name.data(), length + 1);
        name.resize(got);
        dropped.push_back(std::move(name));
    }
    std::vector<std::string> names = ExpandDroppedFolders(dropped, DiskFolders());
    // An empty folder brings nothing, and a drop of nothing changes nothing.
    if (names.empty()) return;
    // 3
    if (SlideList) SlideList->Clear();
    if (names.size() == 1) {
        // A single file also ends a running show, so printing comes back with it.
        slideShow_->Clear();
        LoadTheFile(names.front());
        return;
    }
    EnsureSlideList();
    for (const auto& n : names) SlideList->Add(n);
    slideShow_->Replace(std::move(names));
    StartSlideShow();
}

// ---- Commands ----

void TVantorViewer::Open1Click() {
    if (OpenDialog1.Execute(Handle())) LoadTheFile(OpenDialog1.FileName);
}

void TVantorViewer::FontsChange() {
    std::string name = Fonts->Text();
    if (name.empty()) return;
    WriteSetting("FontName", name);
    const std::optional<NotebookPage> active = ActivePage();
    if (active == NotebookPage::DBTable && TableOpen) {
        DLLSetTableFontName(name.c_str());
    } else if (active == NotebookPage::HTML) {
        if (frmMemoHTML) {
            frmMemoHTML->SetDefFontName(name);
            frmMemoHTML->Repaint();
        }
    } else if (frmASCII) {
        frmASCII->SetDefFontName(name);
        frmASCII->Repaint();
    }
}

void TVantorViewer::FontSizeChange() {
    auto decision = DecideFontSizeChange(FontSize->Text());
    if (!decision.apply) return;
    const std::optional<NotebookPage> active = ActivePage();
    bool applied = false;
    if (active == NotebookPage::HTML) {
        if (frmMemoHTML) {
            frmMemoHTML->SetDefFontSize(decision.viewerSize);
            frmMemoHTML->Repaint();
            applied = true;
        }
    } else if (active == NotebookPage::DBTable) {
        if (TableOpen) {
            DLLSetTableFontSize(decision.size);
            applied = true;
        }
    } else if (frmASCII) {
        frmASCII->SetDefFontSize(decision.viewerSize);
        frmASCII->Invalidate();
        applied = true;
    }
    if (!applied) return;
    if (decision.boxText && active != NotebookPage::DBTable) FontSize->SetText(*decision.boxText);
    WriteSetting("FontSize", FontSize->Text());
}

void TVantorViewer::ViewImages1Click() {
    bool on = !menuViewImages_->Checked();
    menuViewImages_->SetChecked(on);
    // Without a view the menu tick alone remembers the choice.
    if (frmMemoHTML) frmMemoHTML->SetViewImages(on);
}

void TVantorViewer::About1Click() {
    TfrmAbout about(Handle());
    about.ShowModal();
}

void TVantorViewer::Options2Click() {
    CompanionSettings settings;
    EditHeaderFooterTexts(Handle(), settings);
}

void TVantorViewer::FindDialog1Find() { FindInActivePage(false); }

// ---- External programs (the choices: app/core/external_programs) ----

void TVantorViewer::LaunchClick() {
    const std::string file = currentFile_;
    bool exists = qv::FileExists(file);
    long result = exists ? ShellVerb(Handle(), "open", file) : 0;
    if (auto message = LaunchFailureMessage(file, exists, result))
        qv::win::ShowMessageBox(Handle(), *message, Application::Instance().Title(), MB_OK | MB_ICONWARNING);
}

// The file shown, not the file list's text, which may be a path being typed.
void TVantorViewer::StartEditorClick() {
    const std::string file = currentFile_;
    if (file.empty()) return;
    EditorOutcome outcome = EditorOutcomeOf(ShellVerb(Handle(), "Edit", file));
    if (outcome.action == EditorOutcome::Action::Notepad) StartProgram(NotepadFor(SystemFolder(), file));
    else if (outcome.action == EditorOutcome::Action::Message)
        qv::win::ShowMessageBox(Handle(), outcome.message, Application::Instance().Title(), MB_OK);
    LoadTheFile(file);
}

// No help compiler exists here, so without tolmar.hlp Help shows the bundled manual,
// which says what WinHelp would.
void TVantorViewer::Contents1Click() {
    std::string program = qv::win::ProgramPath();
    std::string help = HelpFilePath(GetAppPath(qv::UpperCase(qv::ExtractFileName(program))), program);
    HelpChoice choice = ChooseHelp(WindowsFolder(), help, !help.empty() && qv::FileExists(help),
                                   DocumentationPagePath());
    if (choice.winHelp) StartProgram(*choice.winHelp);
    else LoadTheFile(choice.manual);
}

}  // namespace qv::app
