/*
 * Keeps the font of each stretch of text in a document and measures it on the screen device. A
 * TMyFont holds the wanted properties plus a nominal size, and its setters end in Changed().
 * TFontObj hooks that notification to realise the font again, so its line metrics follow every
 * setter used here. TFontList keeps the runs ordered by Pos, each reaching to the start of the
 * next, and lookups by text position rely on that order.
 */
#include "html/fonts.h"

#include "base/muldiv.h"

#include <algorithm>

namespace qv::html {

int SizeStepNominal(int step, bool preformatted) noexcept {
    // Out-of-range steps are pulled in, so 0 reads as 1 and 9 as 7, and the table index stays
    // within 0 to 6.
    step = std::clamp(step, 1, 7);
    return (preformatted ? kPreformattedSizes : kProportionalSizes)[step - 1];
}

int HeadingNominal(int level) noexcept {
    return level >= 1 && level <= 6 ? kHeadingSizes[level - 1] : kBodyNominalSize;
}

// Steps count from 1, which leaves 0 free to say that the size is not on the proportional scale.
int ProportionalStepOf(int nominal) noexcept {
    for (int i = 0; i < 7; ++i)
        if (kProportionalSizes[i] == nominal) return i + 1;
    return 0;
}

int ShiftedNominal(int nominal) noexcept { return qv::MulDiv(nominal, 3, 4); }

// A nominal 12 stands for the list's own FontSize: with FontSize 10, nominal 24 gives 20 points.
int NominalToPoints(int fontSize, int nominal) noexcept { return qv::MulDiv(fontSize, nominal, 12); }

// ---- TMyFont --------------------------------------------------------------------------

void TMyFont::Assign(const TMyFont& other) {
    // Only the font's values are copied. The change callback stays, so the run owning this font
    // goes on measuring it.
    if (this == &other) return;
    nominal_ = other.nominal_;
    fixedPitch_ = other.fixedPitch_;
    props_ = other.props_;
    Changed();
}

// The nominal size and the pitch flag stay as they were, and a later ApplyDefaults works from
// them.
void TMyFont::Assign(const TFontProps& props) {
    props_ = props;
    Changed();
}

void TMyFont::SetName(std::string_view name) {
    props_.Name.assign(name);
    Changed();
}

void TMyFont::SetSize(int points) {
    props_.Size = points;
    Changed();
}

void TMyFont::SetColor(gfx::Color color) {
    props_.Color = color;
    Changed();
}

void TMyFont::SetStyle(std::uint8_t style) {
    props_.Style = style;
    Changed();
}

void TMyFont::SetCharset(std::uint8_t charset) {
    props_.Charset = charset;
    Changed();
}

void TMyFont::SetFixedPitch(bool fixed) {
    fixedPitch_ = fixed;
    Changed();
}

// The nominal size is stored beside the points so that ApplyDefaults can work the points out again
// for another FontSize.
void TMyFont::SetNominalSize(const TFontDefaults& list, int n) {
    nominal_ = n;
    props_.Size = NominalToPoints(list.FontSize, n);
    Changed();
}

// Replaces name, charset, size and colour but leaves the style, so bold or italic survives.
// Writing the fields directly and notifying once avoids a measurement per field.
void TMyFont::ApplyDefaults(const TFontDefaults& list, gfx::Color color) {
    props_.Name = fixedPitch_ ? list.PreFontName : list.FontName;
    props_.Charset = list.Charset;
    props_.Size = NominalToPoints(list.FontSize, nominal_);
    props_.Color = color | kPaletteRelative;
    Changed();
}

gfx::FontDesc TMyFont::Desc() const {
    gfx::FontDesc d;
    d.face = props_.Name;
    d.points = props_.Size;
    d.style = props_.Style;
    d.charset = props_.Charset;
    d.pitch = fixedPitch_ ? gfx::FontPitch::Fixed : gfx::FontPitch::Default;
    return d;
}

// ---- TFontObj -------------------------------------------------------------------------

TFontObj::TFontObj(std::unique_ptr<TMyFont> font, int pos, gfx::TextMetrics& screen)
    : Pos(pos), font_(font ? std::move(font) : std::make_unique<TMyFont>()), screen_(screen) {
    // The callback captures this, so the object must stay at its address. Measure() is then called
    // directly to fill the metrics for the font as passed in.
    font_->SetOnChange([this] { Measure(); });
    Measure();
}

void TFontObj::Measure() {
    realised_ = &screen_.font(font_->Desc());
    const gfx::LineMetrics& m = realised_->metrics();
    LineHeight = m.height + m.externalLeading;
    GlyphHeight = m.height;
    Descent = m.descent;
    Overhang = m.overhang;
}

// Going through the constructor ties the copied font's callback to the new run.
std::unique_ptr<TFontObj> TFontObj::Clone() const {
    auto copy = std::make_unique<TFontObj>(std::make_unique<TMyFont>(*font_), Pos, screen_);
    copy->Shift = Shift;
    copy->Link = Link;
    return copy;
}

// ---- TFontList ------------------------------------------------------------------------

TFontObj& TFontList::AddFirstRun(const TMyFont& font, std::uint8_t emphasis, const TUrlTarget& link) {
    auto f = std::make_unique<TMyFont>(font);
    f->AddStyle(emphasis);
    auto run = std::make_unique<TFontObj>(std::move(f), 0, screen_);
    run->Link = link;
    return runs_.Add(std::move(run));
}

// Binary search that keeps the answer in [lo, hi). With runs at 0, 5 and 9 and p = 7, lo moves to
// 1, hi to 2, and run 1 is returned. A p before the first run also yields the first run.
const TFontObj* TFontList::RunAt(int p, std::size_t* index) const {
    if (runs_.Empty()) return nullptr;
    // The runs are ordered by Pos: the last one at or before p.
    std::size_t lo = 0, hi = runs_.Count();
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (runs_[mid].Pos <= p) lo = mid;
        else hi = mid;
    }
    if (index) *index = lo;
    return &runs_[lo];
}

TFontList::FontAndOverhang TFontList::FontAt(int p) const {
    const TFontObj* run = RunAt(p);
    if (!run) return {};
    return {&run->Font(), run->Overhang};
}

// With runs at 0 and 5, p = 3 gives 2. In the last run, or with no runs, the rest of the buffer
// counts.
int TFontList::CharsToNextRun(int p, int bufferLength) const {
    std::size_t i = 0;
    if (!RunAt(p, &i) || i + 1 >= runs_.Count()) return bufferLength - p;
    return runs_[i + 1].Pos - p;
}

void TFontList::ChangeFont(const TFontDefaults& list, const TMyFont& font, int bufferEnd, std::uint8_t emphasis,
                           std::uint8_t shift) {
    TFontObj* run = nullptr;
    if (!runs_.Empty() && runs_.Last().Pos >= bufferEnd) {
        // No text since the last run began: it takes the new font and keeps its link.
        run = &runs_.Last();
        run->Font().Assign(font);
    } else {
        auto added = std::make_unique<TFontObj>(std::make_unique<TMyFont>(font), bufferEnd, screen_);
        if (!runs_.Empty()) added->Link = runs_.Last().Link;
        run = &runs_.Add(std::move(added));
    }
    // Emphasis comes after the font is assigned, since Assign replaces the style along with the
    // other properties.
    run->Font().AddStyle(emphasis);
    run->Shift = shift;
    // The run has just taken the nominal size of the font passed in, so repeated calls do not
    // shrink it further: 12 becomes 9 each time.
    if (shift == kShiftSubscript || shift == kShiftSuperscript)
        run->Font().SetNominalSize(list, ShiftedNominal(run->Font().NominalSize()));
}

void TFontList::SetLink(Symbol sym, const TFontDefaults& list, const TMyFont& font, const TUrlTarget* link,
                        int bufferEnd, std::uint8_t emphasis, std::uint8_t shift) {
    ChangeFont(list, font, bufferEnd, emphasis, shift);
    TFontObj& run = runs_.Last();
    // ChangeFont lets a run keep or inherit a link, so it is cleared first; an anchor without a
    // target ends the link here.
    run.Link.Clear();
    if (sym == attrHref && link) run.Link = *link;
}

void TFontList::RefreshFonts(const TFontDefaults& list) {
    for (auto& run : runs_)
        run->Font().ApplyDefaults(list, run->Link.Url.empty() ? list.FontColor : list.HotSpotColor);
}

std::unique_ptr<TFontList> TFontList::Clone() const {
    auto copy = std::make_unique<TFontList>(screen_);
    for (const auto& run : runs_) copy->Add(run->Clone());
    return copy;
}

}  // namespace qv::html
