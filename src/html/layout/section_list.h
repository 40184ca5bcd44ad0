// The root of a document: a TCell that also holds the document's settings, its forms,
// the lists of placed controls and animated images, the scroll offset and selection, and
// the print-copy machinery.
//
// Layout and painting of the root never raise to the caller and never show anything:
// failures found during a pass go to the pass's LayoutErrorSink and are handed over once
// after the pass (OnLayoutErrors, and LastLayoutErrors()).
#pragma once

#include "html/image/image_cache.h"
#include "html/layout/fonts.h"
#include "html/layout/image_map.h"
#include "html/layout/layout_limits.h"
#include "html/layout/sections.h"
#include "html/layout/text_pool.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::html {

class THTMLViewer;
class ControlHost;
class InvalidationTarget;

// The viewer's animation timer, as the document sees it.
class AnimationTimer {
public:
    virtual ~AnimationTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

// An image that animates: the document rewinds and restarts the placed ones after every
// layout and marks them not shown before every paint; the timer steps those shown.
class AnimatedImage {
public:
    virtual ~AnimatedImage() = default;
    virtual void Rewind(bool restart) = 0;
    // One tick of the animation timer; a step asks the window to repaint the image.
    virtual void Advance(InvalidationTarget& window) = 0;
    bool Shown = false;
};

// What a form hands its document's owner when it is submitted: the pairs raw, unencoded.
// The handler keeps it.
struct FormSubmission {
    std::string Action;
    std::string Method;
    std::vector<std::string> Results;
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
    // The distinct fonts and links of the document's runs; emptied with the sections.
    TFontTable FontTable;
    // The images, controls and forced line starts of the blocks that have any; each block
    // erases its own entry as it goes.
    BlockObjectTable ObjectTable;
    // The picture names, ALT texts and map names of the document's images, each kept once.
    TextPool ImageTexts;

    bool ShowImages = true;
    bool Printing = false;
    int ScrollY = 0;
    bool ScrollMoved = false;
    int SelStart = 0;
    int SelEnd = 0;
    // Every match of the last search, painted marked on screen (never on paper): their
    // starts in document order, each HighlightLength characters long. Empty: none.
    std::vector<int> Highlights;
    int HighlightLength = 0;
    THTMLViewer* Viewer = nullptr;
    ControlHost* Host = nullptr;
    gfx::Color Background = gfx::colors::White;
    std::function<void(TSectionList&)> OnBackgroundChange;
    std::string BackgroundBitmapName;
    bool BackdropTried = false;
    TFreeList<TFormBase> FormList;
    // Set by the viewer when its owner takes submissions; without it forms submit nothing.
    std::function<void(FormSubmission)> OnFormSubmit;
    // A SCRIPT element's content (lines joined by CR LF) with its LANGUAGE; the handler
    // keeps the text. Without a handler scripts are skipped.
    std::function<void(const std::string& language, std::string script)> OnScript;
    std::vector<InlineControl*> ControlList;
    std::vector<AnimatedImage*> AnimList;
    AnimationTimer* AnimTimer = nullptr;
    // A palette selected for every paint in place of the image engine's display palette.
    const gfx::Palette* SharedPalette = nullptr;
    // The innermost cell painting now (TCell::Paint); null outside a paint.
    const TCell* PaintingCell = nullptr;
    int PageBottom = 0;

    // Pictures. The program's image engine (cache, decoders, built-in pictures), which
    // must outlive the document; without one every image shows an empty placeholder box.
    ImageEngine* Imaging = nullptr;
    TGetBitmapEvent OnBitmapRequest;
    TGetImageEvent OnImageRequest;
    // The viewer's expansion of an image name into a full file name; used for names that
    // no request handler answers.
    std::function<std::string(const std::string&)> ExpandName;
    // Client-side image maps, in document order.
    TFreeList<TMapItem> MapList;
    // The background picture once fetched (GetBackgroundBitmap).
    SharedBitmap Backdrop;
    // Composed pixels of the animations placed in this document; beyond the limit further
    // placements show their first frame still.
    std::int64_t AnimationPixels = 0;
    static constexpr std::int64_t MaxAnimationPixels = std::int64_t{1} << 25;

    // The picture for a source name: from the cache, the request handlers or the file.
    // `transparency` comes in as the caller's wish (0, or 1 for TRANSP) and goes out as
    // the mode in force. A use counted in the cache is the receiver's to release.
    FetchedImage FetchImage(const std::string& name, int& transparency);
    // The background picture: fetched on the first request while images are shown (an
    // animation is not taken); later requests answer what that gave.
    const gfx::Bitmap* GetBackgroundBitmap();

    // The parser's engine-wide values read when runs are created.
    std::uint8_t EmphasisFlags = 0;
    std::uint8_t VerticalShift = kShiftNormal;

    // Errors of the last layout pass, handed over once after it.
    std::function<void(const std::vector<std::string>&)> OnLayoutErrors;
    const std::vector<std::string>& LastLayoutErrors() const noexcept { return lastErrors_; }
    // Where sections report during a pass.
    LayoutErrorSink& Errors() noexcept { return errors_; }

    // Where a block's layout gathers its lines (text_layout.cpp).
    std::vector<LineRec> LineScratch;

    // Layout bookkeeping, for memoising within one pass and for tests of the work done.
    unsigned LayoutPass = 0;
    bool InLayout = false;  // width ranges are memoised only while a pass runs
    long CellLayouts = 0;   // cells laid out in the last pass

    // The whole document at width, starting at y; answers the height. `reportedWidth`
    // receives the widest width a section asked for.
    int Layout(gfx::TextMetrics& metrics, int y, int width, int& pos, int& reportedWidth) override;
    int LayoutDocument(gfx::TextMetrics& metrics, int y, int width, int* reportedWidth = nullptr);
    void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) override;
    // Paints into clip (screen coordinates) with the body's top at document y and the
    // content's left at screen x.
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth) override;
    // One printed page: Paint from section `first`, whose top is firstTop, to the clip's
    // bottom; the sections before it lie wholly above the clip, so a long document's pages
    // cost alike.
    int PaintPage(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int firstTop, int x,
                  int preClipWidth);

    TSectionBase* LineTopAt(int y, int& top, std::size_t& index);
    // Heights change with the fonts: the next paint walks every section until the layout
    // that follows.
    void RefreshFonts();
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

    // The advance every character of the font has on this device, or -1 when the
    // characters differ (then text is measured): pre-formatted text in a fixed-pitch face
    // is measured by counting. Remembered for the layout pass.
    int UniformAdvance(gfx::TextMetrics& metrics, const gfx::Font& font);

    // The document's first font: a copy of the defaults at nominal size 12.
    TMyFont BaseFont() const;

private:
    struct AdvanceEntry {
        const gfx::TextMetrics* metrics;
        const gfx::Font* font;
        int advance;
    };
    std::vector<AdvanceEntry> advances_;

    int PaintRoot(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int y, int x, int preClipWidth,
                  bool toClipBottom);
    // A screen paint starts at the first section that reaches the clip and stops at the
    // clip's bottom, so a screen of a long document costs what it costs in a short one.
    // The reach is kept from the last layout; without one, every section is walked.
    int PaintScreen(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth);
    void KeepPaintReach();
    struct PaintReach {
        int Top;    // below the first section's top
        int Reach;  // the lowest point that this section or one before it paints
    };
    std::vector<PaintReach> paintReach_;
    int paintBottom_ = 0;  // the sections' heights added up
    bool paintReachKept_ = false;
    FetchedImage UseCached(TBitmapItem& item, const std::string& key, int& transparency, bool countUse);
    void ReleaseBackdrop();
    SharedBitmap WithMaskAsAlpha(const gfx::Bitmap& picture, const gfx::Bitmap& mask);

    std::string backdropKey_;
    bool backdropHoldsUse_ = false;
    LayoutErrorSink errors_;
    std::vector<std::string> lastErrors_;
};

inline TFontTable& TSection::Table() const noexcept { return DocList->FontTable; }

template <class T, class Make>
std::unique_ptr<T> TSection::InArena(TSectionList& doc, Make&& make) {
    // A kind answering its size from a base would give back less room than it took.
    static_assert(std::is_same_v<decltype(&T::ArenaBytes), std::size_t (T::*)() const noexcept>,
                  "a block kind made in the arena answers ArenaBytes itself");
    T* block = MakeInArena<T>(doc.FontTable.Blocks(), std::forward<Make>(make));
    block->inArena_ = true;
    return std::unique_ptr<T>(block);
}

// A block of kind T made with T(doc, args...) in doc's arena.
template <class T, class... Args>
std::unique_ptr<T> MakeBlock(TSectionList& doc, Args&&... args) {
    return TSection::InArena<T>(doc, [&](void* room) { return ::new (room) T(doc, std::forward<Args>(args)...); });
}
inline BlockArena& TSection::Blocks() const noexcept { return Table().Blocks(); }

}  // namespace qv::html
