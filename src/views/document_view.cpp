#include "views/document_view.h"

namespace qv::views {

// Until the engine's frame viewer sits in this form, an open request only records the
// document: the page stays white, and nothing pretends to show it.
TfrmMemoHTML::TfrmMemoHTML(HWND page) {
    CreateChild(page, 548, 355);
    SetText("frmMemoHTML");
    SetKeyPreview(true);
    OnKeyDown = [this](WORD& key, unsigned shift) {
        if (mainWindow_) mainWindow_->FormKeyDown(key, shift);
    };
}

TfrmMemoHTML::~TfrmMemoHTML() { DestroyHandle(); }

void TfrmMemoHTML::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

void TfrmMemoHTML::OpenFile(const std::string& path) { currentFile_ = path; }
void TfrmMemoHTML::OpenPictureFile(const std::string& path) { currentFile_ = path; }
bool TfrmMemoHTML::SearchText(const std::string&, bool) { return false; }
void TfrmMemoHTML::SetViewImages(bool on) { viewImages_ = on; }
void TfrmMemoHTML::SetDefFontName(const std::string& name) { fontName_ = name; }
void TfrmMemoHTML::SetDefFontSize(int size) { fontSize_ = size; }
void TfrmMemoHTML::StepBack() {}
void TfrmMemoHTML::StepForward() {}

TfrmASCII::TfrmASCII(HWND page) {
    CreateChild(page, 694, 424);
    SetText("frmASCII");
}

TfrmASCII::~TfrmASCII() { DestroyHandle(); }

void TfrmASCII::LoadPlainFile(const std::string& path) { currentFile_ = path; }
bool TfrmASCII::SearchText(const std::string&, bool) { return false; }
void TfrmASCII::SetDefFontName(const std::string& name) { fontName_ = name; }
void TfrmASCII::SetDefFontSize(int size) { fontSize_ = size; }

}  // namespace qv::views
