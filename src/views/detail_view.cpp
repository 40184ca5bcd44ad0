/*
 * Builds a two-tab form and fills it from Win32 file queries each time ShowFile is called.
 * FillFileInformation runs for any path; FillVersionInformation runs only for names ending in
 * ".EXE", and for other names its tab is hidden. The controls are created once in the constructor
 * and then reused, so each fill must overwrite or blank what the previous file left. The caption
 * tables, the control arrays and the flag arrays in the fill methods are matched by index alone,
 * so a change of order in one has to be made in the others.
 */
#include "views/detail_view.h"

#include <shellapi.h>

#include <vector>

#include "base/text.h"
#include "views/core/details_format.h"
#include "views/main_window_link.h"
#include "win/handle.h"
#include "win/module.h"

namespace qv::views {

using qv::win::CheckBox;
using qv::win::GroupBox;
using qv::win::ImageControl;
using qv::win::Label;

// The row's index sets its place on the page and its slot in versionValues_; the number is added
// to kVersionValue to give the control id, so ProductVersion with 19 gets 219.
const std::array<TfrmDetail::VersionRow, 10> TfrmDetail::kVersionRows = {{
    {"Company Name", "CompanyName", 26},
    {"File Description", "FileDescription", 25},
    {"File Version", "FileVersion", 24},
    {"Original Filename", "OriginalFilename", 21},
    {"Internal Name", "InternalName", 23},
    {"Legal Copyright", "LegalCopyright", 22},
    {"Legal Trademarks", "LegalTrademarks", 28},
    {"Product Name", "ProductName", 20},
    {"Product Version", "ProductVersion", 19},
    {"Comments", "Comments", 30},
}};
// Same order as the flags array in FillFileInformation and as the ids counted up from kArchive:
// "Read Only" at index 4 has id 115.
const std::array<const char*, 8> TfrmDetail::kAttributeCaptions = {"Archive",   "Directory", "Hidden",  "Normal",
                                                                   "Read Only", "System",    "Offline", "Temporary"};
// Same order as the states array in FillVersionInformation and as the ids counted up from kDebug:
// "Info Inferred" at index 3 has id 144.
const std::array<const char*, 6> TfrmDetail::kModuleCaptions = {"Debug",         "Pre Release", "Private Build",
                                                                "Info Inferred", "Patched",     "Special Build"};

TfrmDetail::TfrmDetail(HWND page) {
    CreateChild(page, 550, 361);
    SetText("frmDetail");
    pages_ = std::make_unique<qv::win::PageControl>(Handle(), 0, 0, 550, 361, kPages, false);
    fileInfo_ = &pages_->AddPage("File Information");
    versionInfo_ = &pages_->AddPage("Version Information");
    HWND fi = fileInfo_->Handle();
    HWND vi = versionInfo_->Handle();
    // Owns the controls that are never touched again. Without it their unique_ptr would be a
    // temporary, destroyed at the end of the statement that created it.
    auto keep = [this](std::unique_ptr<qv::win::Window> w) { decorations_.push_back(std::move(w)); };

    Label1 = std::make_unique<Label>(fi, "", 60, 12, 460, 20, kFileName);
    Label1->SetBold(15);
    Image2 = std::make_unique<ImageControl>(fi, 12, 8, 32, 32, kIcon);
    keep(std::make_unique<Label>(fi, "Modified:", 12, 52, 90, 16));
    Label2 = std::make_unique<Label>(fi, "", 110, 52, 300, 16, kModified);
    keep(std::make_unique<Label>(fi, "File size:", 12, 72, 90, 16));
    Label4 = std::make_unique<Label>(fi, "", 110, 72, 300, 16, kSize);
    keep(std::make_unique<Label>(fi, "Type:", 12, 92, 90, 16));
    Label6 = std::make_unique<Label>(fi, "", 110, 92, 300, 16, kFileType);
    keep(std::make_unique<Label>(fi, "Type Name:", 12, 112, 90, 16));
    Label9 = std::make_unique<Label>(fi, "", 110, 112, 400, 16, kTypeName);
    keep(std::make_unique<GroupBox>(fi, " Attributes ", 12, 140, 510, 76));
    // Four columns 120 apart and two rows 24 apart. For i = 5 ("System") the column is 1 and the
    // row is 1, which gives x = 144, y = 184 and id 116.
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        attributes_[i] = std::make_unique<CheckBox>(fi, kAttributeCaptions[i], 24 + static_cast<int>(i % 4) * 120,
                                                    160 + static_cast<int>(i / 4) * 24, 110, 20,
                                                    kArchive + static_cast<int>(i));
    Label7 = std::make_unique<Label>(fi, "Comments: This is a binary file which cannot be viewed ", 12, 232, 510, 18,
                                     kComments);
    Label7->SetBold();

    Label31 = std::make_unique<Label>(vi, "", 60, 12, 460, 20, kVersionFileName);
    Label31->SetBold(15);
    Image4 = std::make_unique<ImageControl>(vi, 12, 8, 32, 32, kVersionIcon);
    // Rows are 18 apart, so the tenth starts at 48 + 9 * 18 = 210 and ends at 226, just above the
    // group box at 236. More rows would need that box and its check boxes moved down.
    for (std::size_t i = 0; i < kVersionRows.size(); ++i) {
        int y = 48 + static_cast<int>(i) * 18;
        keep(std::make_unique<Label>(vi, kVersionRows[i].caption, 12, y, 120, 16, 0, Label::Align::Right));
        versionValues_[i] = std::make_unique<Label>(vi, "", 142, y, 380, 16, kVersionValue + kVersionRows[i].label);
    }
    keep(std::make_unique<GroupBox>(vi, " Module Attributes ", 12, 236, 510, 70));
    // Three columns 160 apart and two rows 24 apart: i = 4 ("Patched") lands at x = 184, y = 278.
    for (std::size_t i = 0; i < moduleFlags_.size(); ++i)
        moduleFlags_[i] = std::make_unique<CheckBox>(vi, kModuleCaptions[i], 24 + static_cast<int>(i % 3) * 160,
                                                     254 + static_cast<int>(i / 3) * 24, 150, 20,
                                                     kDebug + static_cast<int>(i));
    NotAvailable = std::make_unique<Label>(vi, "Version Information Not Available", 142, 48, 300, 16, kNotAvailable);
    NotAvailable->SetVisible(false);

    // Only the page control follows the form's size; the controls on the pages keep the positions
    // given above.
    OnResize = [this] {
        if (pages_) pages_->SetBounds(0, 0, ClientWidth(), ClientHeight());
    };
}

// The members are released only after this body, so the resize handler still finds a valid pages_
// if a message arrives while the window goes.
TfrmDetail::~TfrmDetail() { DestroyHandle(); }

void TfrmDetail::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

// The extension is compared in upper case, so "Setup.Exe" counts as a program, while a ".dll" does
// not, even if it carries a version resource.
void TfrmDetail::ShowFile(const std::string& path) {
    if (qv::UpperCase(qv::ExtractFileExt(path)) != ".EXE") {
        FillFileInformation(path);
        // Only the tab is hidden. The version labels keep the last program's strings until the
        // next FillVersionInformation, so check VersionPageVisible before relying on VersionValue.
        pages_->SetTabVisible(*versionInfo_, false);
        // The user may have been on the version page that was just hidden.
        pages_->SetActivePage(fileInfo_);
    } else {
        pages_->SetTabVisible(*versionInfo_, true);
        FillVersionInformation(path);
        FillFileInformation(path);
        // The page shown stays as the user left it; only the first program opens on its version.
        if (!shownAny_) pages_->SetActivePage(versionInfo_);
    }
    shownAny_ = true;
    SetVisible(true);
}

// Everything comes from the file's directory entry, which can be read even when another
// program holds the file open without sharing; only the device type needs the file open.
void TfrmDetail::FillFileInformation(const std::string& path) {
    // Each page has its own heading, so the name is set on both.
    std::string name = qv::ExtractFileName(path);
    Label1->SetText(name);
    Label31->SetText(name);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    bool haveEntry = ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
    const DWORD flags[8] = {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_HIDDEN,
                            FILE_ATTRIBUTE_NORMAL,  FILE_ATTRIBUTE_READONLY,  FILE_ATTRIBUTE_SYSTEM,
                            FILE_ATTRIBUTE_OFFLINE, FILE_ATTRIBUTE_TEMPORARY};
    // Without a directory entry every box is cleared, so nothing remains from the file shown
    // before.
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        attributes_[i]->SetChecked(haveEntry && (data.dwFileAttributes & flags[i]));
    if (haveEntry) {
        FILETIME local{};
        SYSTEMTIME t{};
        ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        ::FileTimeToSystemTime(&local, &t);
        Label2->SetText(FormatModifiedTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond));
        // The high half is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined. High 1 and low 0 give 4294967296 bytes.
        Label4->SetText(FormatFileSize((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow));
    } else {
        Label2->SetText("");
        Label4->SetText("");
    }

    // This open fails for a directory, and for a file that another program has open for writing,
    // since only read sharing is offered. The type then stays empty while time, size and
    // attributes are still shown.
    qv::win::OwnedHandle file = qv::win::OwnFileHandle(::CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string type;
    if (file) {
        switch (::GetFileType(file.get())) {
            // GetFileType also returns this value when the call itself fails.
            case FILE_TYPE_UNKNOWN: type = "Unknown file type"; break;
            case FILE_TYPE_DISK: type = "Disk based file"; break;
            case FILE_TYPE_CHAR: type = "Character file"; break;
            case FILE_TYPE_PIPE: type = "Named file or anonymous pipe"; break;
            default: break;
        }
    }
    Label6->SetText(type);

    SHFILEINFOA info{};
    auto SHGetFileInfoA = qv::win::LateBound<DWORD_PTR(WINAPI*)(LPCSTR, DWORD, SHFILEINFOA*, UINT, UINT)>(
        "shell32.dll", "SHGetFileInfoA");
    // On success the shell creates an icon that the caller must destroy; SetIcon takes over that
    // duty.
    if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
        SetIcon(info.hIcon);
        Label9->SetText(std::string(info.szTypeName).substr(0, 80));
    } else {
        SetIcon(nullptr);
        Label9->SetText("");
    }
}

// The icon the shell hands over is owned by the first image; the second gets its own copy.
// Replacing a picture frees the previous icon.
void TfrmDetail::SetIcon(HICON icon) {
    // Both images are emptied, otherwise the previous file's icon would stay beside the new name.
    if (!icon) {
        Image2->Clear();
        Image4->Clear();
        return;
    }
    // Copied before the first image takes ownership, while the handle is certainly still valid. If
    // copying fails, only the second image goes blank.
    HICON copy = ::CopyIcon(icon);
    Image2->SetPicture(qv::win::Picture::FromIcon(qv::win::OwnedIcon(icon), 32, 32));
    if (copy) Image4->SetPicture(qv::win::Picture::FromIcon(qv::win::OwnedIcon(copy), 32, 32));
    else Image4->Clear();
}

// Blanks all strings and flags before asking for the resource, so that each early return leaves an
// empty page and not the values of the previous program.
void TfrmDetail::FillVersionInformation(const std::string& path) {
    Label1->SetVisible(true);
    for (auto& v : versionValues_) v->SetText("");
    for (auto& m : moduleFlags_) m->SetChecked(false);
    auto GetFileVersionInfoSizeA = qv::win::LateBound<DWORD(WINAPI*)(LPCSTR, LPDWORD)>("version.dll",
                                                                                       "GetFileVersionInfoSizeA");
    auto GetFileVersionInfoA = qv::win::LateBound<BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID)>("version.dll",
                                                                                               "GetFileVersionInfoA");
    auto VerQueryValueA = qv::win::LateBound<BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT)>("version.dll",
                                                                                             "VerQueryValueA");
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // Zero means that the file has no version resource or could not be read.
    if (size == 0) return;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return;

    // VerQueryValueA returns pointers into block, not copies, so they may be used only while block
    // exists and is not resized.
    void* value = nullptr;
    UINT length = 0;
    // The value is a list of language and code page pairs, two WORDs each, hence the minimum of 4
    // bytes. Only the first pair is used; strings stored under another language are not looked up.
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        auto* pair = static_cast<const WORD*>(value);
        std::string prefix = StringFileInfoPrefix(pair[0], pair[1]);
        for (std::size_t i = 0; i < kVersionRows.size(); ++i) {
            std::string query = prefix + kVersionRows[i].key;
            char* text = nullptr;
            UINT n = 0;
            // The reported length can include the terminating null. strnlen stops at the first
            // null or at n, so the null stays out of the label and an unterminated value is not
            // overrun. A key that is absent leaves its label blank.
            if (VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &n) && text && n > 0)
                versionValues_[i]->SetText(std::string(text, ::strnlen(text, n)));
        }
    }
    // The root block does not depend on the translation, so the flags are filled in even when no
    // strings were found.
    if (VerQueryValueA(block.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        ModuleFlags f = DecodeModuleFlags(fixed->dwFileFlags);
        const bool states[6] = {f.debug, f.preRelease, f.privateBuild, f.infoInferred, f.patched, f.specialBuild};
        for (std::size_t i = 0; i < moduleFlags_.size(); ++i) moduleFlags_[i]->SetChecked(states[i]);
    }
}

// Expects the resource key, not the caption: "CompanyName" matches, "Company Name" does not. Case
// matters and key must not be null. An unknown key and a string missing from the resource both
// give an empty result.
std::string TfrmDetail::VersionValue(const char* key) const {
    for (std::size_t i = 0; i < kVersionRows.size(); ++i)
        if (std::string(kVersionRows[i].key) == key) return versionValues_[i]->Text();
    return {};
}

bool TfrmDetail::VersionPageVisible() const { return versionInfo_->TabVisible(); }

std::string TfrmDetail::ActivePageCaption() const {
    return pages_->ActivePage() ? pages_->ActivePage()->Caption() : std::string();
}

}  // namespace qv::views
