// The root of the document: its layout and paint passes, settings, clearing and the
// print copy.
#include "html/layout/section_list.h"

#include "html/layout/tables.h"

#include <algorithm>
#include <optional>

namespace qv::html {

namespace {

// Keeps the selected characters, without the object placeholders.
class SelTextBuffer final : public SelTextCount {
public:
    void AddChars(const char* text, int length) override {
        for (int i = 0; i < length; ++i)
            if (text[i] != kImagePlaceholder && text[i] != kControlPlaceholder) chars.push_back(text[i]);
        SelTextCount::AddChars(text, length);
    }
    std::string chars;
};

std::string Cut(std::string_view name) { return std::string(name.substr(0, 33)); }

}  // namespace

TSectionList::TSectionList(gfx::TextMetrics& screen) : TCell(this), Screen(screen), FontTable(screen) {}

TSectionList::TSectionList(const TSectionList& source, PrintCopyTag)
    : TCell(this), TFontDefaults(source), Screen(source.Screen), FontTable(source.Screen) {
    ShowImages = source.ShowImages;
    Printing = source.Printing;
    ScrollY = source.ScrollY;
    ScrollMoved = source.ScrollMoved;
    SelStart = source.SelStart;
    SelEnd = source.SelEnd;
    Viewer = source.Viewer;
    Host = source.Host;
    Background = source.Background;
    Imaging = source.Imaging;
    OnBitmapRequest = source.OnBitmapRequest;
    OnImageRequest = source.OnImageRequest;
    ExpandName = source.ExpandName;
    source.CloneSectionsInto(*this, *this);
}

TSectionList::~TSectionList() {
    // Sections go first: their images may still ask the document whether it is a print copy.
    Clear();
}

int TSectionList::Layout(gfx::TextMetrics& metrics, int y, int width, int& pos, int& reportedWidth) {
    ++LayoutPass;
    CellLayouts = 0;
    advances_.clear();
    InLayout = true;
    if (AnimTimer) AnimTimer->SetEnabled(false);
    int height = 0;
    reportedWidth = 0;
    try {
        for (InlineControl* c : ControlList) c->SizeToContent(metrics);
        height = TCell::Layout(metrics, y, width, pos, reportedWidth);
    } catch (const std::exception& e) {
        errors_.Report(e.what());
    }
    for (AnimatedImage* a : AnimList) a->Rewind(!Printing);
    if (AnimTimer && !AnimList.empty()) AnimTimer->SetEnabled(true);
    InLayout = false;
    lastErrors_ = errors_.Take();
    if (!lastErrors_.empty() && OnLayoutErrors) {
        try {
            OnLayoutErrors(lastErrors_);
        } catch (...) {
            // The handler's own failure must not undo the layout.
        }
    }
    return height;
}

int TSectionList::LayoutDocument(gfx::TextMetrics& metrics, int y, int width, int* reportedWidth) {
    // What the document holds is laid out as it is now: the top-level list gives back the
    // room its growth reserved (nothing to do when it has none; a later section regrows it).
    ShrinkToFit();
    paintReachKept_ = false;  // a layout that throws half way leaves old and new heights mixed
    int pos = 0, w = 0;
    int h = Layout(metrics, y, width, pos, w);
    if (reportedWidth) *reportedWidth = w;
    if (!Printing) KeepPaintReach();  // pages are cut by their own walk
    return h;
}

void TSectionList::KeepPaintReach() {
    paintReach_.clear();
    paintReach_.reserve(Count());
    long long top = 0, reach = 0;
    for (std::size_t i = 0; i < Count(); ++i) {
        const TSectionBase& s = (*this)[i];
        // A negative height would bring a later section back up into a clip that an
        // earlier one passed: such a document is walked whole.
        if (s.BlockHeight < 0 || s.PaintHeight < 0) return;
        reach = std::max(reach, top + std::max(s.BlockHeight, s.PaintHeight));
        paintReach_.push_back({static_cast<int>(top), static_cast<int>(std::min<long long>(reach, kMaxDocumentY))});
        top += s.BlockHeight;
        // Near the largest y painting's own sums saturate and these would not: such a
        // document is walked whole.
        if (top > kMaxDocumentY / 2) return;
    }
    paintBottom_ = static_cast<int>(top);
    paintReachKept_ = true;
}

void TSectionList::RefreshFonts() {
    paintReachKept_ = false;
    TCell::RefreshFonts();
}

void TSectionList::WidthRange(gfx::TextMetrics& metrics, int& min, int& max) {
    try {
        TCell::WidthRange(metrics, min, max);
    } catch (const std::exception& e) {
        errors_.Report(e.what());
        min = max = 0;
    }
}

int TSectionList::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth) {
    return PaintRoot(canvas, clip, 0, y, x, preClipWidth, false);
}

int TSectionList::PaintPage(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int firstTop, int x,
                            int preClipWidth) {
    return PaintRoot(canvas, clip, first, firstTop, x, preClipWidth, true);
}

int TSectionList::PaintRoot(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int y, int x,
                            int preClipWidth, bool toClipBottom) {
    PageBottom = clip.bottom;
    if (AnimTimer) AnimTimer->SetEnabled(false);
    for (AnimatedImage* a : AnimList) a->Shown = false;
    int bottom = y;
    try {
        // Pictures are mapped to the shared palette on 8-bit screens; it is selected as a
        // background palette while the document paints, and put back also when painting fails.
        const gfx::Palette* shared = SharedPalette;
        if (!shared && Imaging) shared = Imaging->DisplayPalette();
        std::optional<gfx::PaletteScope> palette;
        if (shared) palette.emplace(canvas, shared);
        bottom = first == 0 && !toClipBottom ? PaintScreen(canvas, clip, y, x, preClipWidth)
                                             : PaintFrom(canvas, clip, first, y, x, preClipWidth, toClipBottom);
    } catch (...) {
        // Painting has no failure of its own to report; what is drawn stays drawn.
    }
    if (ScrollMoved) {
        for (InlineControl* c : ControlList)
            if (!c->Placed && c->HasWidget()) c->Hide();
        ScrollMoved = false;
    }
    if (AnimTimer && !AnimList.empty()) AnimTimer->SetEnabled(true);
    return bottom;
}

int TSectionList::PaintScreen(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth) {
    // Paper breaks pages as it goes, and a section moved off a page must still be seen.
    if (Printing || !paintReachKept_ || paintReach_.size() != Count() || y < 0 || y > kMaxDocumentY / 2)
        return PaintFrom(canvas, clip, 0, y, x, preClipWidth, false);
    // A section paints nothing while everything it paints lies above the clip, nor once
    // its top is at or below the clip's bottom: those are the ones skipped.
    const long long above = static_cast<long long>(clip.top) + ScrollY - y;
    const auto first = std::partition_point(paintReach_.begin(), paintReach_.end(),
                                            [above](const PaintReach& r) { return r.Reach < above; });
    if (first != paintReach_.end()) {
        const auto index = static_cast<std::size_t>(first - paintReach_.begin());
        PaintFrom(canvas, clip, index, y + first->Top, x, preClipWidth, true);
    }
    return y + paintBottom_;
}

TSectionBase* TSectionList::LineTopAt(int y, int& top, std::size_t& index) {
    TSectionBase* s = SectionAt(y, top, index);
    if (!s) return nullptr;
    if (auto* block = dynamic_cast<TSection*>(s)) {
        int lineTop = top;
        for (const LineRec& line : block->Lines) {
            if (y < lineTop + line.PaintHeight) {
                top = lineTop;
                break;
            }
            lineTop = AddY(lineTop, line.PaintHeight);
        }
    }
    return s;
}

int TSectionList::TopOfSection(std::size_t n) const {
    int top = 0;
    std::size_t limit = Count() == 0 ? 0 : std::min(n, Count() - 1);
    for (std::size_t i = 0; i < limit; ++i) top = AddY(top, (*this)[i].BlockHeight);
    return top;
}

void TSectionList::ApplyFonts(std::string_view fontName, std::string_view preFontName, gfx::Color background,
                              gfx::Color hotSpot, gfx::Color text, int size) {
    FontName = Cut(fontName);
    PreFontName = Cut(preFontName);
    HotSpotColor = hotSpot;
    FontColor = text;
    FontSize = size;
    SetBackground(background);
    RefreshFonts();
}

void TSectionList::SetBackground(gfx::Color color) {
    Background = color;
    if (OnBackgroundChange) OnBackgroundChange(*this);
}

void TSectionList::SetBackgroundBitmap(std::string_view name) {
    ReleaseBackdrop();
    BackgroundBitmapName = std::string(name);
    BackdropTried = false;
}

void TSectionList::ScrollTo(int y) {
    if (y == ScrollY) return;
    ScrollY = y;
    ScrollMoved = true;
    for (InlineControl* c : ControlList) c->Placed = false;
}

void TSectionList::Clear() {
    ReleaseBackdrop();
    BackgroundBitmapName.clear();
    BackdropTried = false;
    TFreeList<TSectionBase>::Clear();
    paintReach_.clear();
    paintReachKept_ = false;
    FontTable.Clear();
    ImageTexts.Clear();
    ControlList.clear();
    AnimList.clear();
    AnimationPixels = 0;
    FormList.Clear();
    MapList.Clear();
    SelStart = SelEnd = 0;
    Highlights.clear();
    HighlightLength = 0;
}

int TSectionList::SelectionLength() const {
    if (SelStart >= SelEnd) return 0;
    SelTextCount count;
    AppendSelection(count);
    return count.Count();
}

std::string TSectionList::SelectedText() const {
    if (SelStart >= SelEnd) return {};
    SelTextBuffer buffer;
    AppendSelection(buffer);
    return std::move(buffer.chars);
}

int TSectionList::UniformAdvance(gfx::TextMetrics& metrics, const gfx::Font& font) {
    for (const auto& e : advances_)
        if (e.metrics == &metrics && e.font == &font) return e.advance;
    int advance = font.metrics().overhang == 0 ? metrics.textWidth(font, "x") : -1;
    for (int c = 0; c < 256 && advance >= 0; ++c) {
        const char ch = static_cast<char>(c);
        if (metrics.textWidth(font, std::string_view(&ch, 1)) != advance) advance = -1;
    }
    if (advance >= 0 && metrics.textWidth(font, "xx") != 2 * advance) advance = -1;
    advances_.push_back({&metrics, &font, advance});
    return advance;
}

TMyFont TSectionList::BaseFont() const {
    TFontProps props;
    props.Name = FontName;
    props.Color = FontColor;
    props.Charset = Charset;
    TMyFont font(props);
    font.SetNominalSize(*this, kBodyNominalSize);
    return font;
}

}  // namespace qv::html
