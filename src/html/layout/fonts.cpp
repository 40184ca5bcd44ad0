/*
 * Turns nominal sizes into point sizes, builds engine fonts from them and shares the results among
 * the runs of a document. Font requests end in TFontTable::Intern, which tries a small cache, then
 * a hash index, and only then measures a new font. TFontTable::Style pairs that entry with an
 * interned link and hands out the number a run stores. TFontList drives these steps as text is
 * parsed, refreshed or cloned. Interned entries are compared by address, so pointers from one
 * table must never be paired in another, and Clear invalidates all of them.
 */
#include "html/layout/fonts.h"

#include "base/muldiv.h"
#include "html/markup/colors.h"

#include <algorithm>

namespace qv::html {

int SizeStepNominal(int step, bool preformatted) noexcept {
    // Clamping keeps the index inside the seven-entry scales: step 9 becomes 7 and gives 36, or 30
    // when pre-formatted.
    step = std::clamp(step, 1, 7);
    return (preformatted ? kPreformattedSizes : kProportionalSizes)[step - 1];
}

int HeadingNominal(int level) noexcept {
    return level >= 1 && level <= 6 ? kHeadingSizes[level - 1] : kBodyNominalSize;
}

int ProportionalStepOf(int nominal) noexcept {
    // Only exact sizes count: 12 answers step 3, while 15, which is only on the pre-formatted and
    // heading scales, answers 0.
    for (int i = 0; i < 7; ++i)
        if (kProportionalSizes[i] == nominal) return i + 1;
    return 0;
}

int ShiftedNominal(int nominal) noexcept { return qv::MulDiv(nominal, 3, 4); }

// With a FontSize of 10, nominal 18 gives 10 * 18 / 12 = 15 points.
int NominalToPoints(int fontSize, int nominal) noexcept { return qv::MulDiv(fontSize, nominal, 12); }

// ---- TMyFont --------------------------------------------------------------------------

void TMyFont::Assign(const TMyFont& other) {
    if (this == &other) return;
    nominal_ = other.nominal_;
    fixedPitch_ = other.fixedPitch_;
    props_ = other.props_;
}

// The nominal size and pitch flag stay as they were, so a later ApplyDefaults computes the size
// from the old nominal size, not from the points assigned here.
void TMyFont::Assign(const TFontProps& props) { props_ = props; }

void TMyFont::SetName(std::string_view name) { props_.Name.assign(name); }

// Lasts only until SetNominalSize or ApplyDefaults, which both recompute the points from the
// nominal size.
void TMyFont::SetSize(int points) { props_.Size = points; }

void TMyFont::SetColor(gfx::Color color) { props_.Color = color; }

void TMyFont::SetStyle(std::uint8_t style) { props_.Style = style; }

void TMyFont::SetCharset(std::uint8_t charset) { props_.Charset = charset; }

// Sets the flag alone. The face name follows at the next ApplyDefaults.
void TMyFont::SetFixedPitch(bool fixed) { fixedPitch_ = fixed; }

void TMyFont::SetNominalSize(const TFontDefaults& list, int n) {
    nominal_ = n;
    props_.Size = NominalToPoints(list.FontSize, n);
}

// Overwrites a face, charset, point size or colour set earlier. Style, nominal size and pitch are
// kept, and the last two decide the new size and face.
void TMyFont::ApplyDefaults(const TFontDefaults& list, gfx::Color color) {
    props_.Name = fixedPitch_ ? list.PreFontName : list.FontName;
    props_.Charset = list.Charset;
    props_.Size = NominalToPoints(list.FontSize, nominal_);
    props_.Color = color | kPaletteRelative;
}

// Colour and nominal size are left out, so shared fonts that differ only in these ask the screen
// for the same description.
gfx::FontDesc TMyFont::Desc() const {
    gfx::FontDesc d;
    d.face = props_.Name;
    d.points = props_.Size;
    d.style = props_.Style;
    d.charset = props_.Charset;
    d.pitch = fixedPitch_ ? gfx::FontPitch::Fixed : gfx::FontPitch::Default;
    return d;
}

// ---- TSharedFont and TFontTable -------------------------------------------------------

TSharedFont::TSharedFont(const TMyFont& font, gfx::TextMetrics& screen) : font_(font) {
    // Only a pointer into the screen's font cache is kept, which is why the screen must outlive
    // this entry.
    realised_ = &screen.font(font_.Desc());
    const gfx::LineMetrics& m = realised_->metrics();
    LineHeight = m.height + m.externalLeading;
    GlyphHeight = m.height;
    Descent = m.descent;
    Overhang = m.overhang;
}

namespace {

// The result depends on the order of mixing, so callers must feed the fields in the same order
// each time.
std::size_t Mix(std::size_t h, std::size_t v) noexcept {
    return h ^ (v + static_cast<std::size_t>(0x9e3779b97f4a7c15ull) + (h << 6) + (h >> 2));
}

}  // namespace

// Covers the same fields as TMyFont's equality. A field added to one font but ignored here would
// only cost collisions, but hashing something equality ignores would create duplicate entries.
std::size_t TFontTable::Hash(const TMyFont& font) noexcept {
    const TFontProps& p = font.Props();
    std::size_t h = std::hash<std::string_view>{}(p.Name);
    h = Mix(h, static_cast<std::size_t>(p.Size));
    h = Mix(h, p.Color);
    // Each value has its own bits: style in 0 to 7, charset in 8 to 15, pitch in bit 16.
    h = Mix(h, static_cast<std::size_t>(p.Style) | static_cast<std::size_t>(p.Charset) << 8 |
                   static_cast<std::size_t>(font.FixedPitch()) << 16);
    return Mix(h, static_cast<std::size_t>(font.NominalSize()));
}

std::size_t TFontTable::CacheSlot(std::uint8_t style, int nominal, int points, gfx::Color color, std::uint8_t charset,
                                  bool fixedPitch, std::size_t nameLength) noexcept {
    // The name contributes only its length, so two faces of equal length can share a slot. Callers
    // must therefore compare the whole font before using what they find there.
    std::uint64_t h = static_cast<std::uint64_t>(style) | static_cast<std::uint64_t>(charset) << 8 |
                      static_cast<std::uint64_t>(fixedPitch) << 16 |
                      static_cast<std::uint64_t>(nameLength & 0xff) << 24 |
                      static_cast<std::uint64_t>(static_cast<std::uint32_t>(nominal)) << 32;
    h ^= static_cast<std::uint64_t>(color) * 0xff51afd7ed558ccdULL;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(points)) * 0xc4ceb9fe1a85ec53ULL;
    h *= 0x9e3779b97f4a7c15ULL;
    // The top six bits of the product give 0 to 63, matching the 64 slots. A larger kCacheSlots
    // would need a smaller shift to be used in full.
    return static_cast<std::size_t>(h >> 58) & (kCacheSlots - 1);
}

std::size_t TFontTable::CacheSlot(const TMyFont& font) noexcept {
    return CacheSlot(font.Style(), font.NominalSize(), font.Size(), font.Color(), font.Charset(), font.FixedPitch(),
                     font.Name().size());
}

const TSharedFont* TFontTable::Intern(const TMyFont& font) {
    // A reference to the slot, so the returns below also refill it; a newer font simply displaces
    // the older one, which stays in fonts_.
    const TSharedFont*& cached = cache_[CacheSlot(font)];
    if (cached && cached->Font() == font) return cached;
    const std::size_t h = Hash(font);
    const auto entry = [this](std::size_t n) -> const TSharedFont& { return fonts_[n]; };
    if (const TSharedFont* f = fontIndex_.Find(h, entry, [&font](const TSharedFont& e) { return e.Font() == font; }))
        return cached = f;
    // The entry's address is handed out for good, which relies on the deque not moving its
    // elements when it grows at the end.
    const TSharedFont* added = &fonts_.emplace_back(font, screen_);
    fontIndex_.Insert(h, fonts_.size() - 1);
    return cached = added;
}

bool TFontTable::IsDerived(const TMyFont& have, const TMyFont& font, std::uint8_t addStyle, int nominal,
                           int points) noexcept {
    return have.NominalSize() == nominal && have.Size() == points &&
           have.Style() == static_cast<std::uint8_t>(font.Style() | addStyle) && have.Color() == font.Color() &&
           have.Charset() == font.Charset() && have.FixedPitch() == font.FixedPitch() && have.Name() == font.Name();
}

const TSharedFont* TFontTable::InternDerived(const TMyFont& font, std::uint8_t addStyle, int nominal, int points) {
    const std::uint8_t style = static_cast<std::uint8_t>(font.Style() | addStyle);
    // Must be the slot Intern would compute for the finished derived font, since that is where
    // Intern stores it. Hence the combined style and the new sizes, not those of `font`.
    const TSharedFont* cached = cache_[CacheSlot(style, nominal, points, font.Color(), font.Charset(),
                                                 font.FixedPitch(), font.Name().size())];
    if (cached && IsDerived(cached->Font(), font, addStyle, nominal, points)) return cached;
    TMyFont derived(font);
    derived.AddStyle(addStyle);
    derived.SetScaledSize(nominal, points);
    return Intern(derived);
}

const TUrlTarget* TFontTable::InternLink(const TUrlTarget& link) {
    // A link with a target but no URL still gets an entry, though TRun::IsLink answers false for
    // it.
    if (link.Url.empty() && link.Target.empty()) return nullptr;
    auto same = [&link](const TUrlTarget& l) { return l.Url == link.Url && l.Target == link.Target; };
    if (lastLink_ && same(*lastLink_)) return lastLink_;
    const std::size_t h = Mix(std::hash<std::string_view>{}(link.Url), std::hash<std::string_view>{}(link.Target));
    const auto entry = [this](std::size_t n) -> const TUrlTarget& { return links_[n]; };
    if (const TUrlTarget* l = linkIndex_.Find(h, entry, same)) return lastLink_ = l;
    lastLink_ = &links_.emplace_back(link);
    linkIndex_.Insert(h, links_.size() - 1);
    return lastLink_;
}

std::uint32_t TFontTable::Style(const TSharedFont& font, const TUrlTarget* link) {
    // With no pairs yet there is no chunk to read, and lastStyle_ is 0 without naming anything.
    if (styleCount_) {
        const TRunStyle& last = StyleAt(lastStyle_);
        if (last.Font == &font && last.Link == link) return lastStyle_;
    }
    // Hashing addresses is enough because equal fonts and equal links have already been interned
    // to one entry each.
    const std::size_t h = Mix(std::hash<const void*>{}(&font), std::hash<const void*>{}(link));
    const auto entry = [this](std::size_t n) -> const TRunStyle& { return StyleAt(static_cast<std::uint32_t>(n)); };
    const std::size_t found =
        styleIndex_.FindNumber(h, entry, [&](const TRunStyle& e) { return e.Font == &font && e.Link == link; });
    if (found != styleIndex_.kNone) return lastStyle_ = static_cast<std::uint32_t>(found);
    if (styleCount_ >= kMaxStyles) throw std::length_error("TFontTable: too many run styles");
    const std::uint32_t number = styleCount_;
    // Pair 256 is the first that finds 256 / 256 equal to the one chunk present, so it opens the
    // second.
    if (number / kStyleChunk == styleChunks_.size())
        styleChunks_.push_back(std::make_unique_for_overwrite<TRunStyle[]>(kStyleChunk));
    // Inserted before the count goes up: if this throws, the number stays unused and a chunk just
    // added serves the next call.
    styleIndex_.Insert(h, number);
    styleChunks_.back()[number % kStyleChunk] = TRunStyle{&font, link};
    ++styleCount_;
    return lastStyle_ = number;
}

void TFontTable::Clear() noexcept {
    fontIndex_.Clear();
    fonts_.clear();
    // Intern and InternDerived read through non-null slots, so pointers to the destroyed fonts
    // must not remain.
    for (auto& f : cache_) f = nullptr;
    blocks_.Reset();
    styleIndex_.Clear();
    styleChunks_.clear();
    styleCount_ = 0;
    lastStyle_ = 0;
    linkIndex_.Clear();
    links_.clear();
    lastLink_ = nullptr;
}

// ---- TRun -----------------------------------------------------------------------------

const TUrlTarget TRun::kNoLink;

// ---- TFontList ------------------------------------------------------------------------

TFontObj& TFontList::AddFirstRun(TFontTable& table, const TMyFont& font, std::uint8_t emphasis,
                                 const TUrlTarget& link) {
    // Passes the font's own sizes, as the first run starts unshifted; a later ChangeFont at
    // position 0 can still shift it.
    return runs_.emplace_back(
        table.Blocks(),
        table.Style(*table.InternDerived(font, emphasis, font.NominalSize(), font.Size()), table.InternLink(link)),
        0);
}
const TFontObj* TFontList::RunAt(int p, std::size_t* index) const {
    if (runs_.empty()) return nullptr;
    // The runs are ordered by Pos: the last one at or before p.
    std::size_t lo = 0, hi = runs_.size();
    // Runs before lo are never the answer and runs from hi on start after p. With runs at 0, 5 and
    // 9 and p = 6, lo moves to 1, then hi to 2, and run 1 is found. A p before the first run
    // leaves lo at 0.
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (runs_[mid].Pos <= p) lo = mid;
        else hi = mid;
    }
    if (index) *index = lo;
    return &runs_[lo];
}

TFontList::FontAndOverhang TFontList::FontAt(const TFontTable& table, int p) const {
    const TFontObj* run = RunAt(p);
    if (!run) return {};
    const TRun r = table.Run(*run);
    // The font pointer leads into the table, not into the temporary TRun, so it stays valid after
    // the return.
    return {&r.Font(), r.Overhang()};
}

int TFontList::CharsToNextRun(int p, int bufferLength) const {
    std::size_t i = 0;
    // A list without runs is treated like its last run. With runs at 0, 5 and 9, p = 6 gives 9 - 6
    // = 3.
    if (!RunAt(p, &i) || i + 1 >= runs_.size()) return bufferLength - p;
    return runs_[i + 1].Pos - p;
}

namespace {

// The nominal and point size of a run in `font` with `shift`.
std::pair<int, int> ShiftedSize(const TFontDefaults& list, const TMyFont& font, std::uint8_t shift) {
    // An unshifted font keeps its own points, even if they were set apart from its nominal size. A
    // shifted one is recomputed: nominal 12 becomes 9, which at a FontSize of 16 is 12 points.
    if (shift != kShiftSubscript && shift != kShiftSuperscript) return {font.NominalSize(), font.Size()};
    const int n = ShiftedNominal(font.NominalSize());
    return {n, NominalToPoints(list.FontSize, n)};
}

}  // namespace

bool TFontList::LastHas(const TFontTable& table, const TFontDefaults& list, const TMyFont& font,
                        std::uint8_t emphasis, std::uint8_t shift) const {
    // The link is not compared, and nothing is interned, so asking leaves the table unchanged.
    if (runs_.empty() || runs_.back().Shift != shift) return false;
    const auto [nominal, points] = ShiftedSize(list, font, shift);
    return TFontTable::IsDerived(table.Run(runs_.back()).Font(), font, emphasis, nominal, points);
}

void TFontList::ChangeFont(TFontTable& table, const TFontDefaults& list, const TMyFont& font, int bufferEnd,
                           std::uint8_t emphasis, std::uint8_t shift) {
    const auto [nominal, points] = ShiftedSize(list, font, shift);
    const TSharedFont& shared = *table.InternDerived(font, emphasis, nominal, points);
    TFontObj* run = nullptr;
    // Reusing a run without text also keeps positions strictly increasing, which RunAt's search
    // relies on.
    if (!runs_.empty() && runs_.back().Pos >= bufferEnd) {
        // No text since the last run began: it takes the new font and keeps its link.
        run = &runs_.back();
        run->SetFont(table, shared);
    } else {
        const TUrlTarget* link = runs_.empty() ? nullptr : table.StyleAt(runs_.back().StyleNumber()).Link;
        run = &runs_.emplace_back(table.Blocks(), table.Style(shared, link), bufferEnd);
    }
    // The shift is not part of the interned pair, so it is set separately for a reused run as well
    // as a new one.
    run->Shift = shift;
}

void TFontList::SetLink(TFontTable& table, Symbol sym, const TFontDefaults& list, const TMyFont& font,
                        const TUrlTarget* link, int bufferEnd, std::uint8_t emphasis, std::uint8_t shift) {
    // Goes first so that the last run begins at the end of the text; otherwise the link would
    // change on text already there.
    ChangeFont(table, list, font, bufferEnd, emphasis, shift);
    runs_.back().SetLink(table, sym == attrHref && link ? table.InternLink(*link) : nullptr);
}

void TFontList::RefreshFonts(TFontTable& table, const TFontDefaults& list) {
    for (auto& run : runs_) {
        const TRun r = table.Run(run);
        // A copy, because the shared font may serve other runs. The old entry stays in the table
        // until Clear.
        TMyFont f = r.Font();
        f.ApplyDefaults(list, r.IsLink() ? list.HotSpotColor : list.FontColor);
        run.SetFont(table, *table.Intern(f));
    }
}

TFontList TFontList::Clone(const TFontTable& from, TFontTable& into) const {
    TFontList copy;
    copy.runs_.reserve(into.Blocks(), runs_.size());
    for (const auto& obj : runs_) {
        const TRun run = from.Run(obj);
        // Within one table the pointers can be reused. For another table the font is looked up or
        // measured again on that table's screen, and the link is copied into it.
        const TSharedFont& font = &into == &from ? run.Shared() : *into.Intern(run.Font());
        const TUrlTarget* link = run.SharedLink() && &into != &from ? into.InternLink(*run.SharedLink())
                                                                    : run.SharedLink();
        TFontObj& c = copy.runs_.emplace_back(into.Blocks(), into.Style(font, link), run.Pos);
        c.Shift = obj.Shift;
    }
    return copy;
}

}  // namespace qv::html
