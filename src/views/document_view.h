// The HTML and ASCII pages' views: each form holds one viewer control of the HTML engine
// and fills its page.
#pragma once

#include <memory>
#include <string>

#include "html/win/frame_viewer.h"
#include "html/win/viewer.h"

#include "views/main_window_link.h"
#include "win/form.h"

namespace qv::views {

// The HTML page's form ("frmMemoHTML"): one frame viewer (`MemoHTML`) filling the form,
// which shows HTML documents, frame sets, single pictures and plain-text files. Find and
// printing act on the frame whose viewer last had the focus (`FocusedViewer`).
class TfrmMemoHTML : public qv::win::Form {
public:
    explicit TfrmMemoHTML(HWND page);
    ~TfrmMemoHTML() override;

    void Attach(MainWindowLink& mainWindow);

    // Operations the shell calls. OpenFile takes a name optionally followed by "#" and an
    // anchor, and chooses HTML, picture or plain text by the extension; a missing file
    // raises "Can't locate file: " with the file part of the name, and nothing changes.
    void OpenFile(const std::string& path);
    void OpenPictureFile(const std::string& path);  // only names with a picture extension
    // Shows the file as plain text whatever its extension.
    void LoadPlainFile(const std::string& path);
    bool SearchText(const std::string& text, bool matchCase);
    void SetViewImages(bool on);
    bool ViewImages() const { return MemoHTML->ViewImages(); }
    // The viewer find and printing use; none before the first document.
    qv::html::THTMLViewer* FocusedViewer() { return MemoHTML->FocusedViewer(); }
    void SetDefFontName(const std::string& name);
    void SetDefFontSize(int size);
    const std::string& DefFontName() const { return MemoHTML->DefFontName(); }
    int DefFontSize() const { return MemoHTML->DefFontSize(); }
    void StepBack();
    void StepForward();
    // True while the frame viewer or any of its viewers is loading, laying out or
    // printing: a new request must wait.
    bool Processing() const { return MemoHTML->IsBusy(); }
    // The document (or frame-set document) shown; empty before the first.
    const std::string& CurrentFile() const { return MemoHTML->CurrentFile(); }

    std::unique_ptr<qv::html::TFrameViewer> MemoHTML;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The frame viewer's link event; the target is the frame viewer's to follow.
    void MemoHTMLHotSpotTargetClick(const std::string& target, const std::string& url, bool& handled);
    void MemoHTMLHotSpotClick(const std::string& url, bool& handled);
    MainWindowLink* mainWindow_ = nullptr;
};

// The ASCII page's form ("frmASCII"): one viewer (`MemoRich`) showing program sources as
// plain text in the fixed-pitch font, filling the form.
class TfrmASCII : public qv::win::Form {
public:
    explicit TfrmASCII(HWND page);
    ~TfrmASCII() override;

    // Replaces the text with the file's. Busy when the viewer is still processing: the
    // caller keeps the request and asks again.
    qv::html::LoadResult LoadPlainFile(const std::string& path);
    bool SearchText(const std::string& text, bool matchCase);
    void SetDefFontName(const std::string& name);
    void SetDefFontSize(int size);
    const std::string& DefFontName() const { return MemoRich->DefFontName(); }
    int DefFontSize() const { return MemoRich->DefFontSize(); }
    bool Processing() const { return MemoRich->Processing(); }
    const std::string& CurrentFile() const { return MemoRich->LoadedFile(); }

    std::unique_ptr<qv::html::THTMLViewer> MemoRich;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace qv::views
