// The print command of the main window: page files of the active page's document, then
// the preview or the job over exactly the pages the renderer reported. Rich text prints
// through the rich-edit control itself, the table page through the companion library.
#include <windows.h>
#include <richedit.h>

#include <functional>
#include <string>
#include <utility>

#include "app/main_window.h"
#include "app/settings.h"
#include "base/errors.h"
#include "base/scope_exit.h"
#include "base/string_list.h"
#include "companion/vantordl3.h"
#include "print/print_preview.h"
#include "print/print_setup.h"
#include "print/vw_printer.h"
#include "win/application.h"
#include "win/current_printer.h"
#include "win/dialogs.h"
#include "win/registry.h"

namespace qv::app {

namespace {

using qv::win::Application;

void ProcessMessages() { Application::Instance().ProcessMessages(); }

constexpr const char* kPagePrefix = "PRN";
constexpr const char* kTooManyPages = "The document has more than 99999 pages; only the first 99999 are printed";

// One document on the printer for the rich-edit control's own printing; an unfinished
// document is aborted, so the spooler is never left holding a half job.
class PrinterDocument {
public:
    PrinterDocument(HDC dc, const std::string& title) : dc_(dc) {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = title.c_str();
        open_ = ::StartDocA(dc_, &info) > 0;
    }
    ~PrinterDocument() {
        if (open_) ::AbortDoc(dc_);
    }
    PrinterDocument(const PrinterDocument&) = delete;
    PrinterDocument& operator=(const PrinterDocument&) = delete;
    bool Open() const { return open_; }
    bool Finish() { return std::exchange(open_, false) && ::EndDoc(dc_) > 0; }

private:
    HDC dc_;
    bool open_ = false;
};

enum class RichTextPrint { Printed, Failed, CannotLayOut };

// EM_FORMATRANGE page by page onto the current printer, in twips of the printable area.
// The control is asked to lay out its first page before any job begins: Wine's rich-edit
// control lays out nothing for a printer (it answers 0 for any text), which would print
// blank sheets.
RichTextPrint PrintRichText(HWND richEdit) {
    qv::win::OwnedMemoryDC dc = qv::win::CurrentPrinter::Instance().CreateDeviceContext();
    if (!dc) throw qv::Exception(qv::print::kPrinterNotValid);
    const int dpiX = ::GetDeviceCaps(dc.get(), LOGPIXELSX), dpiY = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
    FORMATRANGE range{};
    range.hdc = range.hdcTarget = dc.get();
    range.rcPage = {0, 0, ::MulDiv(::GetDeviceCaps(dc.get(), HORZRES), 1440, dpiX),
                    ::MulDiv(::GetDeviceCaps(dc.get(), VERTRES), 1440, dpiY)};
    range.rc = range.rcPage;
    range.chrg = {0, -1};
    const LONG length = static_cast<LONG>(::SendMessageA(richEdit, WM_GETTEXTLENGTH, 0, 0));
    qv::ScopeExit release([richEdit] { ::SendMessageA(richEdit, EM_FORMATRANGE, FALSE, 0); });
    if (length > 0 && ::SendMessageA(richEdit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)) <= 0)
        return RichTextPrint::CannotLayOut;
    PrinterDocument document(dc.get(), "");
    if (!document.Open()) return RichTextPrint::Failed;
    LONG at = 0;
    do {
        if (::StartPage(dc.get()) <= 0) return RichTextPrint::Failed;
        range.rc = range.rcPage;
        range.chrg.cpMin = at;
        const LONG next =
            static_cast<LONG>(::SendMessageA(richEdit, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
        if (::EndPage(dc.get()) <= 0) return RichTextPrint::Failed;
        // A page that takes nothing (an object larger than the paper) must not loop.
        if (next <= at) break;
        at = next;
    } while (at < length);
    return document.Finish() ? RichTextPrint::Printed : RichTextPrint::Failed;
}

}  // namespace

// Page files of earlier commands, found by pattern in this process's own folder; every
// delete is checked, since a file that stays could stand in a later render's place.
void TVantorViewer::DeletePageFiles() {
    const std::string& folder = qv::html::PageFilesFolder();
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + kPagePrefix + "?????.EMF").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    qv::ScopeExit close([find] { ::FindClose(find); });
    do {
        const std::string path = folder + found.cFileName;
        if (!::DeleteFileA(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            throw qv::Exception("The old page file " + path + " cannot be deleted");
    } while (::FindNextFileA(find, &found));
}

// The viewer that will print: on the HTML page the frame viewer's focused one (the whole
// document when it has no frames), on the text page its viewer; none on other pages.
qv::html::THTMLViewer* TVantorViewer::PrintingViewer() {
    const auto page = ActivePage();
    if (page == NotebookPage::HTML && frmMemoHTML) return frmMemoHTML->FocusedViewer();
    if (page == NotebookPage::ASCII && frmASCII) return frmASCII->MemoRich.get();
    return nullptr;
}

bool TVantorViewer::PrintDocument(const std::string& action, bool silent) {
    // A print asked for from inside a load or another print (both let messages run) is
    // refused: the document it would print is about to change or is being rendered.
    if (printing_ || openQueue_.Loading()) {
        if (!silent)
            qv::win::ShowMessageBox(Handle(), printing_ ? qv::html::kAlreadyRendering : qv::html::kStillLoading,
                                    Application::Instance().Title(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    printing_ = true;
    qv::ScopeExit done([this] {
        printing_ = false;
        SetStatusPanel("");
        if (std::exchange(closeAfterPrinting_, false)) ::PostMessageA(Handle(), WM_CLOSE, 0, 0);
    });
    try {
        return PrintActivePage(
            action == "Print" ? qv::print::PreviewAction::Print : qv::print::PreviewAction::Preview, silent);
    } catch (const std::exception& e) {
        if (!silent)
            qv::win::ShowMessageBox(Handle(), e.what(), Application::Instance().Title(), MB_OK | MB_ICONERROR);
        return false;
    }
}

bool TVantorViewer::PrintActivePage(qv::print::PreviewAction action, bool silent) {
    SetEMFFilePrefix(kPagePrefix);
    DeletePageFiles();
    qv::win::RegistryIniFile printSettings(kPrintSettingsKey);
    qv::print::TPrintSetup setup(Handle(), printSettings);
    if (silent) setup.ChooseUnattended(bookletMode_);
    else if (setup.ShowModal() != qv::win::ModalResult::Ok) return false;
    ProcessMessages();

    const auto page = ActivePage();
    if (page == NotebookPage::DBTable) {
        DLLPreviewTable();
        return true;
    }
    qv::print::RenderedPages pages{qv::html::PageFilesFolder(), kPagePrefix, 0};
    if (page == NotebookPage::RTF && frmRTF) {
        const RichTextPrint printed = PrintRichText(frmRTF->RichEdit2().Handle());
        if (printed != RichTextPrint::CannotLayOut) return printed == RichTextPrint::Printed;
        // Where the control cannot print itself its text still prints, as a text page
        // would, through a viewer of its own that lives for this command.
        qv::html::THTMLViewer plain(frmRTF->Handle(), 0, 0, 1, 1);
        ::ShowWindow(plain.Handle(), SW_HIDE);
        plain.SetViewImages(false);
        plain.SetDefFontSize(10);
        qv::StringList lines;
        lines.SetText(frmRTF->RichEdit2().PlainText());
        plain.LoadTextStrings(lines);
        SetStatusPanel("Preparing Document...");
        pages.count = RenderPagesOf(plain, printSettings, silent);
    } else if (qv::html::THTMLViewer* viewer = PrintingViewer()) {
        SetStatusPanel("Preparing Document...");
        pages.count = RenderPagesOf(*viewer, printSettings, silent);
    }
    SetStatusPanel("");
    ProcessMessages();
    // A render stopped with Esc is dropped whole: half a document is never previewed or
    // printed as if it were all of it.
    if (pages.count < 0) return false;
    CompanionSettings programSettings;
    const qv::print::PrintOutcome outcome = qv::print::RunPrintPreview(Handle(), pages, action, silent, printSettings,
                                                                       programSettings);
    ProcessMessages();
    return outcome == qv::print::PrintOutcome::Printed;
}

int TVantorViewer::RenderPagesOf(qv::html::THTMLViewer& viewer, qv::SettingsStore& printSettings, bool silent) {
    SetStatusPanel("Preparing " + viewer.DocTitle() + "...");
    qv::print::TvwPrinter printer;
    printer.JobTitle = viewer.DocTitle();
    const qv::print::CommandPage page = qv::print::PrintCommandPage(
        printer, printSettings.ReadString("Printer", "PrintStyle", "Normal"), viewer.MarginWidth());
    viewer.PrintMarginLeft = page.Margins.Left;
    viewer.PrintMarginRight = page.Margins.Right;
    viewer.PrintMarginTop = page.Margins.Top;
    viewer.PrintMarginBottom = page.Margins.Bottom;
    const qv::print::PageGeometry& geometry = page.Geometry;
    viewer.PageArea = {geometry.Width, geometry.Height, geometry.Left, geometry.FullWidth, geometry.FullHeight};
    viewer.PageValues = geometry.Settings;
    viewer.PageFolder.clear();
    viewer.EMFPrefix = kPagePrefix;
    viewer.FirstPageNumber = 1;
    viewer.ShrinkToPageWidth = qv::print::ShrinkToWidth(printSettings);
    // The viewer's own handlers come back afterwards, whatever the render ends with.
    std::function<void(int)> ownProgress = viewer.OnPrintPage;
    // The progress goes where the status line shows: in simple mode (a file is shown) a
    // panel's text is not on the screen. The line's own text comes back afterwards.
    const bool simpleLine = StatusBar1->SimplePanel();
    const std::string lineText = StatusBar1->SimpleText();
    viewer.OnPrintPage = [this, simpleLine, &ownProgress](int number) {
        const std::string progress = "Rendering page " + std::to_string(number);
        if (simpleLine) StatusBar1->SetSimpleText(progress);
        else SetStatusPanel(progress);
        if (ownProgress) ownProgress(number);
    };
    std::function<bool()> ownStop = std::exchange(viewer.StopRendering, [this] { return stopRendering_; });
    renderingPages_ = true;
    stopRendering_ = false;
    qv::ScopeExit restore([&] {
        if (simpleLine) StatusBar1->SetSimpleText(lineText);
        renderingPages_ = false;
        viewer.OnPrintPage = std::move(ownProgress);
        viewer.StopRendering = std::move(ownStop);
    });
    const qv::html::PagedResult result = viewer.RenderPages(1, qv::html::kMaxPageFileNumber, &printSettings);
    if (std::exchange(stopRendering_, false) && result.Stopped) return -1;
    if (result.Truncated && !silent)
        qv::win::ShowMessageBox(Handle(), kTooManyPages, Application::Instance().Title(), MB_OK | MB_ICONINFORMATION);
    return result.PageCount();
}

}  // namespace qv::app
