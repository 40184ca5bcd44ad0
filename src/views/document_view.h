// The HTML and ASCII pages' views. Their viewer controls come with the HTML engine; until
// then each form exists on its page, remembers what it was asked to show and shows
// nothing. The engine's views implement exactly these operations.
#pragma once

#include <memory>
#include <string>

#include "html/win/viewer.h"

#include "views/main_window_link.h"
#include "win/form.h"

namespace qv::views {

// The HTML page's form ("frmMemoHTML"): one frame viewer (`MemoHTML`).
class TfrmMemoHTML : public qv::win::Form {
public:
    explicit TfrmMemoHTML(HWND page);
    ~TfrmMemoHTML() override;

    void Attach(MainWindowLink& mainWindow);

    // Frame viewer operations the shell calls.
    void OpenFile(const std::string& path);         // HTML, frame sets, images, text by extension
    void OpenPictureFile(const std::string& path);  // one image as a document
    bool SearchText(const std::string& text, bool matchCase);
    void SetViewImages(bool on);
    bool ViewImages() const noexcept { return viewImages_; }
    void SetDefFontName(const std::string& name);
    void SetDefFontSize(int size);
    const std::string& DefFontName() const noexcept { return fontName_; }
    int DefFontSize() const noexcept { return fontSize_; }
    void StepBack();
    void StepForward();
    // True while the viewer is loading, laying out or printing: a new request must wait.
    bool Processing() const noexcept { return processing_; }
    // The document last handed over (empty before the first).
    const std::string& CurrentFile() const noexcept { return currentFile_; }

private:
    MainWindowLink* mainWindow_ = nullptr;
    std::string currentFile_;
    std::string fontName_ = "Times New Roman";
    int fontSize_ = 10;
    bool viewImages_ = true;
    bool processing_ = false;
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
