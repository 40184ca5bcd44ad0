/*
 * Shows a file in a read-only rich edit control that fills the form. LoadFile looks at the first
 * bytes, scans the file if they mark it as rich text, and then either loads it or puts the refusal
 * message in the control.
 */
#include "views/rtf_view.h"

#include "base/stream.h"
#include "views/core/rich_text_scan.h"

namespace qv::views {

TfrmRTF::TfrmRTF(HWND page) {
    CreateChild(page, 775, 513);
    SetText("frmRTF");
    richEdit_ = std::make_unique<qv::win::RichEdit>(Handle(), 0, 0, 775, 513, kRichEditId);
    richEdit_->SetReadOnly(true);
    OnResize = [this] {
        if (richEdit_) richEdit_->SetBounds(0, 0, ClientWidth(), ClientHeight());
    };
}

TfrmRTF::~TfrmRTF() { DestroyHandle(); }

void TfrmRTF::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

void TfrmRTF::LoadFile(const std::string& path) {
    // Some files end the program inside the control (see rich_text_scan.h): those are
    // refused here, with the reason shown where the page would be.
    if (auto file = qv::FileStream::TryOpen(path, qv::FileMode::Read)) {
        char head[5] = {};
        if (file->Read(head, sizeof head) == sizeof head && std::string_view(head, sizeof head) == "{\\rtf") {
            // Reading the signature moved the position to 5; the scan has to begin at the opening
            // brace.
            file->SetPosition(0);
            const qv::views::RichTextScan scan = qv::views::ScanRichText(*file);
            if (scan.verdict != qv::views::RichTextVerdict::Readable) {
                const std::string message = qv::views::RichTextRefusal(scan);
                ::SendMessageA(richEdit_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(message.c_str()));
                return;
            }
        }
    }
    richEdit_->LoadFromFile(path);
}

}  // namespace qv::views
