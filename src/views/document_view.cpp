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
    MemoRich = std::make_unique<qv::html::THTMLViewer>(Handle(), 0, 0, ClientWidth(), ClientHeight());
    qv::html::THTMLViewer& v = *MemoRich;
    v.SetViewImages(false);
    v.SetHistoryMaxCount(0);
    v.SetDefBackground(qv::gfx::colors::White);
    v.SetDefFontName("Times New Roman");
    v.SetDefPreFontName("Courier New");
    v.SetDefFontSize(10);
    v.SetNoSelect(false);
    v.SetBorderStyle(qv::html::THTMLBorderStyle::htSingle);
    v.SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    v.SetCharSet(DEFAULT_CHARSET);
    v.PrintMarginLeft = 0.1;
    v.PrintMarginRight = v.PrintMarginTop = v.PrintMarginBottom = 2;
    v.EMFPrefix = "PRN";
}

TfrmASCII::~TfrmASCII() {
    DestroyHandle();
}

LRESULT TfrmASCII::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = Form::HandleMessage(message, wParam, lParam);
    if (message == WM_SIZE && MemoRich) MemoRich->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
    return r;
}

qv::html::LoadResult TfrmASCII::LoadPlainFile(const std::string& path) { return MemoRich->LoadPlainFile(path); }
bool TfrmASCII::SearchText(const std::string& text, bool matchCase) { return MemoRich->SearchText(text, matchCase); }
void TfrmASCII::SetDefFontName(const std::string& name) { MemoRich->SetDefFontName(name); }
void TfrmASCII::SetDefFontSize(int size) { MemoRich->SetDefFontSize(size); }

}  // namespace qv::views
