#include "views/document_view.h"

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "views/link_actions.h"

namespace qv::views {

namespace {

// What the HTML view makes of a name, by its extension's first five characters: HTML,
// a picture, or (anything else, ".HHC" and ".TXT" included) plain text.
enum class NameKind { Html, Picture, PlainText };

NameKind KindOfName(const std::string& name) {
    const std::string e = qv::UpperCase(qv::ExtractFileExt(name)).substr(0, 5);
    if (e == ".HTM" || e == ".HTML" || e == ".ASP" || e == ".HTX" || e == ".HTR") return NameKind::Html;
    if (e == ".GIF" || e == ".JPG" || e == ".JPEG" || e == ".BMP" || e == ".PNG") return NameKind::Picture;
    return NameKind::PlainText;
}

}  // namespace

TfrmMemoHTML::TfrmMemoHTML(HWND page) {
    CreateChild(page, 548, 355);
    SetText("frmMemoHTML");
    SetKeyPreview(true);
    OnKeyDown = [this](WORD& key, unsigned shift) {
        if (mainWindow_) mainWindow_->FormKeyDown(key, shift);
    };
    MemoHTML = std::make_unique<qv::html::THTMLViewer>(Handle(), 0, 0, ClientWidth(), ClientHeight());
    qv::html::THTMLViewer& v = *MemoHTML;
    v.SetHistoryMaxCount(5);
    v.SetImageCacheCount(3);
    v.SetNoSelect(false);
    v.SetDefBackground(qv::gfx::colors::White);
    v.SetDefFontName("Times New Roman");
    v.SetDefPreFontName("Courier New");
    v.SetDefFontSize(10);
    v.SetCharSet(DEFAULT_CHARSET);
    v.PrintMarginLeft = v.PrintMarginRight = v.PrintMarginTop = v.PrintMarginBottom = 0.5;
    v.EMFPrefix = "PRN";
    v.OnHotSpotCovered = [this](qv::html::THTMLViewer&, const std::string& url) {
        if (mainWindow_) mainWindow_->SetStatus(url);
    };
    v.OnHotSpotClick = [this](qv::html::THTMLViewer&, const std::string& url, bool& handled) {
        MemoHTMLHotSpotClick(url, handled);
    };
}

TfrmMemoHTML::~TfrmMemoHTML() { DestroyHandle(); }

void TfrmMemoHTML::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

LRESULT TfrmMemoHTML::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = Form::HandleMessage(message, wParam, lParam);
    if (message == WM_SIZE && MemoHTML) MemoHTML->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
    return r;
}

void TfrmMemoHTML::OpenFile(const std::string& path) {
    std::string name = path, anchor;
    if (const std::size_t hash = path.find('#'); hash != std::string::npos && !qv::FileExists(path)) {
        name = path.substr(0, hash);
        anchor = path.substr(hash + 1);
    }
    if (!qv::FileExists(name)) throw qv::EFOpenError("Can't locate file: " + qv::ExtractFileName(name));
    qv::html::THTMLViewer& v = *MemoHTML;
    switch (KindOfName(name)) {
        case NameKind::Picture: v.LoadPictureFile(name); break;
        case NameKind::Html:
            if (v.LoadHTMLFile(name) == qv::html::LoadResult::Done && !anchor.empty()) v.ScrollToAnchor(anchor);
            break;
        case NameKind::PlainText: v.LoadPlainFile(name); break;
    }
}

void TfrmMemoHTML::OpenPictureFile(const std::string& path) {
    if (KindOfName(path) == NameKind::Picture) OpenFile(path);
}

// Links that leave the document are carried out here; every other link is the viewer's
// to follow.
void TfrmMemoHTML::MemoHTMLHotSpotClick(const std::string& url, bool& handled) {
    LinkSurroundings surroundings;
    surroundings.owner = Handle();
    surroundings.expandName = [this](const std::string& name) { return MemoHTML->ExpandName(name); };
    surroundings.setStatusPanel = [this](const std::string& text) {
        if (mainWindow_) mainWindow_->SetStatusPanel(text);
    };
    handled = FollowLinkOutsideView(url, surroundings);
}

bool TfrmMemoHTML::SearchText(const std::string& text, bool matchCase) {
    return MemoHTML->SearchText(text, matchCase);
}
void TfrmMemoHTML::SetViewImages(bool on) { MemoHTML->SetViewImages(on); }
void TfrmMemoHTML::SetDefFontName(const std::string& name) { MemoHTML->SetDefFontName(name); }
void TfrmMemoHTML::SetDefFontSize(int size) { MemoHTML->SetDefFontSize(size); }

// The viewer's history: entry 0 is the newest.
void TfrmMemoHTML::StepBack() {
    const int next = MemoHTML->HistoryIndex() + 1;
    if (next < MemoHTML->History().Count()) MemoHTML->ShowHistoryEntry(next);
}

void TfrmMemoHTML::StepForward() {
    const int next = MemoHTML->HistoryIndex() - 1;
    if (next >= 0) MemoHTML->ShowHistoryEntry(next);
}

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

TfrmASCII::~TfrmASCII() { DestroyHandle(); }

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
