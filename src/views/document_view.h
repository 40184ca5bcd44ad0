// The HTML and ASCII pages' views: each form holds one viewer control of the HTML engine
// and fills its page.
#pragma once

#include <memory>
#include <string>

#include "html/win/viewer.h"

#include "views/main_window_link.h"
#include "win/form.h"

namespace qv::views {

// The HTML page's form ("frmMemoHTML"): one viewer (`MemoHTML`) filling the form, which
// shows HTML documents, single pictures and plain-text files. Frame sets are shown as a
// document without frames until the frame viewer takes the viewer's place behind these
// same operations.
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
    bool SearchText(const std::string& text, bool matchCase);
    void SetViewImages(bool on);
    bool ViewImages() const { return MemoHTML->ViewImages(); }
    void SetDefFontName(const std::string& name);
    void SetDefFontSize(int size);
    const std::string& DefFontName() const { return MemoHTML->DefFontName(); }
    int DefFontSize() const { return MemoHTML->DefFontSize(); }
    void StepBack();
    void StepForward();
    // True while the viewer is loading, laying out or printing: a new request must wait.
    bool Processing() const { return MemoHTML->Processing(); }
    // The document shown (empty before the first).
    const std::string& CurrentFile() const { return MemoHTML->LoadedFile(); }

    std::unique_ptr<qv::html::THTMLViewer> MemoHTML;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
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
