// The root of a document: a TCell that also holds the document's settings, its forms,
// the lists of placed controls and animated images, the scroll offset and selection, and
// the print-copy machinery.
//
// Layout and painting of the root never raise to the caller and never show anything:
// failures found during a pass go to the pass's LayoutErrorSink and are handed over once
// after the pass (OnLayoutErrors, and LastLayoutErrors()).
#pragma once

#include "html/fonts.h"
#include "html/layout_limits.h"
#include "html/sections.h"
#include "html/viewer_services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::html {

class THTMLViewer;
class ControlHost;

// The viewer's animation timer, as the document sees it.
class AnimationTimer {
public:
    virtual ~AnimationTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

// An image that animates: the document rewinds and restarts the placed ones after every
// layout and marks them not shown before every paint.
class AnimatedImage {
public:
    virtual ~AnimatedImage() = default;
    virtual void Rewind(bool restart) = 0;
    bool Shown = false;
};

// Selects the print-copy constructor.
struct PrintCopyTag {};

class TSectionList : public TCell, public TFontDefaults {
public:
    // `screen` measures the font runs of every block; it must outlive the document.
    explicit TSectionList(gfx::TextMetrics& screen);
    // The print copy of `source`.
    TSectionList(const TSectionList& source, PrintCopyTag);
    ~TSectionList() override;

    gfx::TextMetrics& Screen;

    bool ShowImages = true;
    bool Printing = false;
    int ScrollY = 0;
    bool ScrollMoved = false;
    int SelStart = 0;
    int SelEnd = 0;
    THTMLViewer* Viewer = nullptr;
    // The viewer's side the document's images use; null in headless hosts.
    ViewerServices* Services = nullptr;
    ControlHost* Host = nullptr;
    gfx::Color Background = gfx::colors::White;
    std::function<void(TSectionList&)> OnBackgroundChange;
    std::string BackgroundBitmapName;
    bool BackdropTried = false;
    // The background picture tiled behind the document once fetched; borrowed from the
    // image cache, released by Clear.
    const gfx::Bitmap* Backdrop = nullptr;
    TFreeList<TFormBase> FormList;
    std::vector<InlineControl*> ControlList;
    std::vector<AnimatedImage*> AnimList;
    AnimationTimer* AnimTimer = nullptr;
    int PageBottom = 0;

    // The parser's engine-wide values read when runs are created.
    std::uint8_t EmphasisFlags = 0;
    std::uint8_t VerticalShift = kShiftNormal;

    // Errors of the last layout pass, handed over once after it.
    std::function<void(const std::vector<std::string>&)> OnLayoutErrors;
    const std::vector<std::string>& LastLayoutErrors() const noexcept { return lastErrors_; }
    // Where sections report during a pass.
    LayoutErrorSink& Errors() noexcept { return errors_; }

    // Layout bookkeeping, for memoising within one pass and for tests of the work done.
    unsigned LayoutPass = 0;
    bool InLayout = false;  // width ranges are memoised only while a pass runs
    long CellLayouts = 0;  // cells laid out in the last pass

    // The whole document at width, starting at y; answers the height. `reportedWidth`
    // receives the widest width a section asked for.
    int Layout(gfx::TextMetrics& metrics, int y, int width, int& pos, int& reportedWidth) override;
    int LayoutDocument(gfx::TextMetrics& metrics, int y, int width, int* reportedWidth = nullptr);
    void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) override;
    // Paints into clip (screen coordinates) with the body's top at document y and the
    // content's left at screen x.
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth) override;

    TSectionBase* LineTopAt(int y, int& top, std::size_t& index);
    int TopOfSection(std::size_t n) const;
    void ApplyFonts(std::string_view fontName, std::string_view preFontName, gfx::Color background,
                    gfx::Color hotSpot, gfx::Color text, int size);
    void SetBackground(gfx::Color color);
    void SetBackgroundBitmap(std::string_view name);
    void ScrollTo(int y);
    void Clear();
    int SelectionLength() const;
    // The selected characters, with line ends and indents as the selection copy makes them.
    std::string SelectedText() const;

    // The document's first font: a copy of the defaults at nominal size 12.
    TMyFont BaseFont() const;

private:
    LayoutErrorSink errors_;
    std::vector<std::string> lastErrors_;
};

}  // namespace qv::html
