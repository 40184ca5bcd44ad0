/*
 * Hosts a read-only rich edit control that is resized with its form and refilled by LoadFile.
 */
#include "views/rtf_view.h"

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

// The window goes first, while richEdit_ still exists for the resize handler.
TfrmRTF::~TfrmRTF() { DestroyHandle(); }

void TfrmRTF::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

void TfrmRTF::LoadFile(const std::string& path) { richEdit_->LoadFromFile(path); }

}  // namespace qv::views
