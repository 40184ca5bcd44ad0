/*
 * Hosts the HTML engine's viewers in two forms: a frame viewer for documents and a single viewer
 * for plain text. Most methods pass straight through to the viewer; the form adds sizing, file
 * checks and links. A click travels from the viewer's event through the two HotSpot methods to
 * FollowLinkOutsideView, and the handled flag carries the answer back. Status text and key presses
 * go to the main window, which is known only after Attach.
 */
#include "views/document_view.h"

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "html/viewer/frame_names.h"
#include "views/link_actions.h"

namespace qv::views {

TfrmMemoHTML::TfrmMemoHTML(HWND page) {
    CreateChild(page, 548, 355);
    SetText("frmMemoHTML");
    SetKeyPreview(true);
    // Until Attach has run there is no main window, and keys pressed before that are dropped here.
    OnKeyDown = [this](WORD& key, unsigned shift) {
        if (mainWindow_) mainWindow_->FormKeyDown(key, shift);
    };
    MemoHTML = std::make_unique<qv::html::TFrameViewer>(Handle(), 0, 0, ClientWidth(), ClientHeight());
    qv::html::TFrameViewer& v = *MemoHTML;
    v.SetHistoryMaxCount(5);
    v.SetImageCacheCount(3);
    v.SetNoSelect(false);
    v.SetDefBackground(qv::gfx::colors::White);
    v.SetDefFontName("Times New Roman");
    v.SetDefPreFontName("Courier New");
    v.SetDefFontSize(10);
    v.SetCharSet(DEFAULT_CHARSET);
    v.SetPrintMargins(0.5, 0.5, 0.5, 0.5);
    v.EMFPrefix = "PRN";
    v.OnHotSpotTargetCovered = [this](qv::html::THTMLViewer&, const std::string&, const std::string& url) {
        if (mainWindow_) mainWindow_->SetStatus(url);
    };
    v.OnHotSpotTargetClick = [this](qv::html::TFrameViewer&, const std::string& target, const std::string& url,
                                    bool& handled) { MemoHTMLHotSpotTargetClick(target, url, handled); };
    // Supplies nothing: with a request event assigned, frame sources stay as written until
    // each frame loads, and are then read from their files.
    v.OnBufferRequest = [](qv::html::TFrameViewer&, const std::string&, const char*&, std::size_t&) {};
}

// Called here and not left to the base class: during this body messages still reach this class's
// HandleMessage, and MemoHTML still exists.
TfrmMemoHTML::~TfrmMemoHTML() { DestroyHandle(); }

// Only the address is kept, so the main window must stay alive as long as this form can receive
// keys, mouse moves or clicks.
void TfrmMemoHTML::Attach(MainWindowLink& mainWindow) {
    mainWindow_ = &mainWindow;
    SetVisible(true);
}

// The first WM_SIZE can arrive from CreateChild, before the constructor has made the viewer, hence
// the null test. For WM_SIZE, lParam holds the new client width in its low word and the height in
// its high word.
LRESULT TfrmMemoHTML::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = Form::HandleMessage(message, wParam, lParam);
    if (message == WM_SIZE && MemoHTML) MemoHTML->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
    return r;
}

// A "#" starts an anchor only if no file has the whole name. "a.htm#top" is split into "a.htm" and
// "#top", while an existing "notes#1.txt" is opened as it stands. The existence test comes before
// the viewer is touched, so a missing file leaves the current document in place.
void TfrmMemoHTML::OpenFile(const std::string& path) {
    std::string name = path, anchor;
    if (const std::size_t hash = path.find('#'); hash != std::string::npos && !qv::FileExists(path)) {
        name = path.substr(0, hash);
        anchor = path.substr(hash);
    }
    if (!qv::FileExists(name)) throw qv::EFOpenError("Can't locate file: " + qv::ExtractFileName(name));
    MemoHTML->OpenFile(name + anchor);
}

// Other names are ignored without an error.
void TfrmMemoHTML::OpenPictureFile(const std::string& path) {
    if (qv::html::IsFramePictureName(path)) OpenFile(path);
}

// Unlike OpenFile, this takes "#" as part of the name, never as the start of an anchor.
void TfrmMemoHTML::LoadPlainFile(const std::string& path) {
    if (!qv::FileExists(path)) throw qv::EFOpenError("Can't locate file: " + qv::ExtractFileName(path));
    MemoHTML->LoadPlainFile(path);
}

// The target is not needed to decide who follows the link; when handled comes back false, the
// viewer still has it.
void TfrmMemoHTML::MemoHTMLHotSpotTargetClick(const std::string&, const std::string& url, bool& handled) {
    MemoHTMLHotSpotClick(url, handled);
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
    // True also for links that were refused, which keeps the viewer from opening them itself.
    // False leaves the link to the viewer.
    handled = FollowLinkOutsideView(url, surroundings);
}

bool TfrmMemoHTML::SearchText(const std::string& text, bool matchCase) {
    return MemoHTML->SearchText(text, matchCase);
}
void TfrmMemoHTML::SetViewImages(bool on) { MemoHTML->SetViewImages(on); }
void TfrmMemoHTML::SetDefFontName(const std::string& name) { MemoHTML->SetDefFontName(name); }
void TfrmMemoHTML::SetDefFontSize(int size) { MemoHTML->SetDefFontSize(size); }

// Back undoes the newest step of any frame first, then returns to the previous page.
void TfrmMemoHTML::StepBack() { MemoHTML->StepBack(); }
void TfrmMemoHTML::StepForward() { MemoHTML->StepForward(); }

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

// Same null test as in TfrmMemoHTML: the size message may come before MemoRich exists.
LRESULT TfrmASCII::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = Form::HandleMessage(message, wParam, lParam);
    if (message == WM_SIZE && MemoRich) MemoRich->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
    return r;
}

// The existence of the file is not tested here; the caller has to look at the result, which can
// also say that the viewer is busy.
qv::html::LoadResult TfrmASCII::LoadPlainFile(const std::string& path) { return MemoRich->LoadPlainFile(path); }
bool TfrmASCII::SearchText(const std::string& text, bool matchCase) { return MemoRich->SearchText(text, matchCase); }
void TfrmASCII::SetDefFontName(const std::string& name) { MemoRich->SetDefFontName(name); }
void TfrmASCII::SetDefFontSize(int size) { MemoRich->SetDefFontSize(size); }

}  // namespace qv::views
