// The file details page's form ("frmDetail"): name, shell icon, time, size, type and
// attributes of any file, and for ".EXE" files the strings and flags of its version
// resource. The control ids are fixed so that the page can be read from outside.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "win/controls.h"
#include "win/form.h"
#include "win/page_control.h"
#include "win/picture.h"

namespace qv::views {

class MainWindowLink;

class TfrmDetail : public qv::win::Form {
public:
    enum Id : int {
        kPages = 100,
        kFileName = 101,         // Label1
        kIcon = 102,             // Image2
        kModified = 103,         // Label2
        kSize = 104,             // Label4
        kFileType = 106,         // Label6
        kTypeName = 109,         // Label9
        kComments = 107,         // Label7
        kArchive = 111,          // then Directory, Hidden, Normal, Read Only, System, Offline, Temporary
        kVersionFileName = 131,  // Label31
        kVersionIcon = 132,      // Image4
        kDebug = 141,            // then Pre Release, Private Build, Info Inferred, Patched, Special Build
        kNotAvailable = 150,
        kVersionValue = 200,  // + the label's number: Label26 (CompanyName) is 226
    };
    // The ten version strings in the order of the page, with their value labels' numbers.
    struct VersionRow {
        const char* caption;
        const char* key;
        int label;
    };
    static const std::array<VersionRow, 10> kVersionRows;
    static const std::array<const char*, 8> kAttributeCaptions;
    static const std::array<const char*, 6> kModuleCaptions;

    explicit TfrmDetail(HWND page);
    ~TfrmDetail() override;

    void Attach(MainWindowLink& mainWindow);
    void ShowFile(const std::string& path);

    // What the page shows, for the main window and tests.
    std::string ShownName() const { return Label1->Text(); }
    std::string VersionValue(const char* key) const;
    bool VersionPageVisible() const;
    std::string ActivePageCaption() const;

private:
    void FillFileInformation(const std::string& path);
    void FillVersionInformation(const std::string& path);
    void SetIcon(HICON icon);

    MainWindowLink* mainWindow_ = nullptr;
    bool shownAny_ = false;
    std::unique_ptr<qv::win::PageControl> pages_;
    qv::win::TabSheet* fileInfo_ = nullptr;
    qv::win::TabSheet* versionInfo_ = nullptr;
    std::vector<std::unique_ptr<qv::win::Window>> decorations_;  // captions and groups
    std::unique_ptr<qv::win::Label> Label1, Label2, Label4, Label6, Label9, Label7, Label31, NotAvailable;
    std::unique_ptr<qv::win::ImageControl> Image2, Image4;
    std::array<std::unique_ptr<qv::win::CheckBox>, 8> attributes_;
    std::array<std::unique_ptr<qv::win::CheckBox>, 6> moduleFlags_;
    std::array<std::unique_ptr<qv::win::Label>, 10> versionValues_;
};

}  // namespace qv::views
