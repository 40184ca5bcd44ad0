// The RTF page's form ("frmRTF"): one rich edit control (`RichEdit2`), read-only, since
// the program never saves what is typed into it. Rich text the control cannot survive
// (rich_text_scan.h) never reaches it: the page says why instead.
#pragma once

#include <memory>
#include <string>

#include "views/main_window_link.h"
#include "win/form.h"
#include "win/rich_edit.h"

namespace qv::views {

class TfrmRTF : public qv::win::Form {
public:
    static constexpr int kRichEditId = 2001;

    explicit TfrmRTF(HWND page);
    ~TfrmRTF() override;

    void Attach(MainWindowLink& mainWindow);
    // Replaces the content with the file's, or with the reason it is not shown; on failure
    // the previous content stays.
    void LoadFile(const std::string& path);
    qv::win::RichEdit& RichEdit2() { return *richEdit_; }

private:
    MainWindowLink* mainWindow_ = nullptr;
    std::unique_ptr<qv::win::RichEdit> richEdit_;
};

}  // namespace qv::views
