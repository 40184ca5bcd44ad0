#include "views/document_view.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "base/errors.h"
#include "win/module.h"

namespace qv::views {

namespace {

std::string UpperExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/:");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = name.substr(dot);
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

bool IsPictureName(const std::string& name) {
    static const char* const kinds[] = {".PNG", ".BMP", ".GIF", ".JPG", ".JPEG", ".JPE"};
    const std::string e = UpperExtension(name);
    return std::find(std::begin(kinds), std::end(kinds), e) != std::end(kinds);
}

bool IsHtmlName(const std::string& name) {
    static const char* const kinds[] = {".HTM", ".HTML", ".ASP", ".HTX", ".HTR", ".HHC", ".SHTML", ".HTT"};
    const std::string e = UpperExtension(name);
    return std::find(std::begin(kinds), std::end(kinds), e) != std::end(kinds);
}

bool FileExists(const std::string& name) {
    const DWORD a = ::GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FilePart(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/:");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool Contains(const std::string& upper, const char* what) { return upper.find(what) != std::string::npos; }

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
    if (const std::size_t hash = path.find('#'); hash != std::string::npos && !FileExists(path)) {
        name = path.substr(0, hash);
        anchor = path.substr(hash + 1);
    }
    if (!FileExists(name)) throw qv::EFOpenError("Can't locate file: " + FilePart(name));
    qv::html::THTMLViewer& v = *MemoHTML;
    if (IsPictureName(name)) {
        v.LoadPictureFile(name);
    } else if (IsHtmlName(name)) {
        if (v.LoadHTMLFile(name) == qv::html::LoadResult::Done && !anchor.empty()) v.ScrollToAnchor(anchor);
    } else {
        v.LoadPlainFile(name);
    }
}

void TfrmMemoHTML::OpenPictureFile(const std::string& path) {
    if (IsPictureName(path)) OpenFile(path);
}

// Web and mail addresses go to the shell; every other link is the viewer's to follow.
void TfrmMemoHTML::MemoHTMLHotSpotClick(const std::string& url, bool& handled) {
    handled = false;
    std::string upper = url;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Contains(upper, "HTTP:") || Contains(upper, "HTTPS:") || Contains(upper, "MAILTO:")) {
        using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
        try {
            auto shellExecute = qv::win::LateBound<ShellExecuteFn>("shell32.dll", "ShellExecuteA");
            shellExecute(Handle(), "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        } catch (const qv::Exception&) {
            // No shell to hand it to: the address is not followed, as when no program handles it.
        }
        handled = true;
    }
}

bool TfrmMemoHTML::SearchText(const std::string& text, bool matchCase) { return MemoHTML->SearchText(text, matchCase); }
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
