// THTMLViewer's page files: a print copy of the document cut into pages by the paged
// renderer and recorded as enhanced metafiles against the screen, one file per page.
#include "html/win/viewer_pages.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "base/errors.h"
#include "base/scope_exit.h"
#include "html/win/viewer.h"
#include "win/application.h"
#include "win/current_printer.h"
#include "win/gdi/gdi_metafile.h"

namespace qv::html {

namespace {

// The temporary folder as the system reports it, at whatever length; empty when it
// reports none.
std::string TemporaryFolder() {
    DWORD size = ::GetTempPathA(0, nullptr);
    if (size == 0) return {};
    std::string folder(size, '\0');
    DWORD length = ::GetTempPathA(size, folder.data());
    if (length == 0 || length >= size) return {};
    folder.resize(length);
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

std::string CurrentFolder() {
    DWORD size = ::GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return {};
    std::string folder(size, '\0');
    DWORD length = ::GetCurrentDirectoryA(size, folder.data());
    folder.resize(length < size ? length : 0);
    return folder;
}

std::string ShortestDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Lets window messages run on both sides of every page file, so the program repaints and
// answers while long documents render.
class PumpingPageFiles final : public gfx::MetafileFactory {
public:
    explicit PumpingPageFiles(gfx::MetafileFactory& files) : files_(files) {}
    std::unique_ptr<gfx::MetafileRecorder> record(gfx::Size frame, std::string_view creator,
                                                  std::string_view description, const std::string& path) override {
        qv::win::Application::Instance().ProcessMessages();
        return files_.record(frame, creator, description, path);
    }
    std::unique_ptr<gfx::Metafile> load(const std::string& path) override { return files_.load(path); }

private:
    gfx::MetafileFactory& files_;
};

}  // namespace

namespace {
std::string& OwnFolder() {
    static std::string folder;  // empty until made
    return folder;
}
}  // namespace

const std::string& PageFilesFolder() {
    std::string& folder = OwnFolder();
    if (!folder.empty()) return folder;
    const std::string temporary = TemporaryFolder();
    if (temporary.empty()) throw qv::Exception(kNoPageFolder);
    std::string own = temporary + "Quorvale-" + std::to_string(::GetCurrentProcessId()) + "\\";
    if (!::CreateDirectoryA(own.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw qv::Exception(kNoPageFolder);
    folder = std::move(own);
    return folder;
}

// At the program's end nobody reads the pages any more; a folder per process would
// otherwise stay behind in the temporary folder after every run that printed.
void RemovePageFilesFolder() {
    std::string& folder = OwnFolder();
    if (folder.empty()) return;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*.EMF").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        qv::ScopeExit close([find] { ::FindClose(find); });
        do ::DeleteFileA((folder + found.cFileName).c_str());
        while (::FindNextFileA(find, &found));
    }
    ::RemoveDirectoryA(folder.c_str());  // left where something else was put in it
    folder.clear();
}

std::string THTMLViewer::PageFileName(int number) const {
    return html::PageFileName(PageFolder.empty() ? PageFilesFolder() : PageFolder, EMFPrefix, number);
}

void THTMLViewer::BeginPageFiles(qv::SettingsStore& printSettings, gfx::Color background, const std::string& heading,
                                 double zoom) {
    const char* section = "Printer";
    for (const auto& [name, value] : PageValues) printSettings.WriteString(section, name, value);
    printSettings.WriteString(section, "View Background", std::to_string(gfx::RgbPart(background)));
    printSettings.WriteString(section, "Preview Heading", heading);
    auto& printer = qv::win::CurrentPrinter::Instance();
    printSettings.WriteString(section, "PrinterName", printer.Name());
    printSettings.WriteString(section, "PrinterIndex", std::to_string(printer.Index()));
    printSettings.WriteString(section, "ZoomFactor", ShortestDecimal(zoom));
    printSettings.WriteString(section, "Directory", CurrentFolder());
    qv::win::Application::Instance().ProcessMessages();
}

PagedResult THTMLViewer::RenderPages(int fromPage, int toPage, qv::SettingsStore* printSettings) {
    // The whole run counts as processing: a load would free what the print copy was made
    // from, and a second run would write the same files.
    if (renderingPages_) throw qv::Exception(kAlreadyRendering);
    if (FProcessing) throw qv::Exception(kStillLoading);
    if (FSectionList->Count() == 0) return {};
    PageSetup setup;
    setup.Width = PageArea.Width;
    setup.Height = PageArea.Height;
    setup.Left = PageArea.Left;
    setup.FullWidth = PageArea.FullWidth;
    setup.FullHeight = PageArea.FullHeight;
    setup.Folder = PageFolder.empty() ? PageFilesFolder() : PageFolder;
    setup.Prefix = EMFPrefix;
    setup.FirstFileNumber = FirstPageNumber;
    setup.Creator = PageCreator;
    setup.Description = !FTitleText.empty() ? FTitleText : FCurrentFile;
    setup.FromPage = fromPage;
    setup.ToPage = toPage;
    setup.ShrinkToWidth = ShrinkToPageWidth;
    CheckPageSetup(setup);  // before any setting is written or file made

    renderingPages_ = true;
    SetProcessing(true);
    qv::ScopeExit idle([this] {
        renderingPages_ = false;
        try {
            SetProcessing(false);
        } catch (...) {
            FProcessing = false;
        }
    });
    if (printSettings) BeginPageFiles(*printSettings, gfx::Color(0xC0C0C0), "My Heading", 100);

    PageEvents events;
    events.OnPrintPage = OnPrintPage;
    events.OnPrintHeader = OnPrintHeader;
    events.OnPrintFooter = OnPrintFooter;
    events.ProcessMessages = [] { qv::win::Application::Instance().ProcessMessages(); };
    events.StopRequested = StopRendering;
    qv::win::gdi::GdiMetafileFactory files(ScreenFonts());
    PumpingPageFiles pumping(files);
    PagedRenderer renderer(pumping);
    return renderer.Render(*FSectionList, setup, events);
}

}  // namespace qv::html
