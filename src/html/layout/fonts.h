// Engine fonts and the font runs of text blocks.
//
// A TMyFont is a logical description (face, points, colour, style, charset) that also
// remembers its size relative to the document's default size (NominalSize, in twelfths of
// FontSize) and whether it follows the fixed-pitch face, so a whole document can be
// re-sized and re-faced when the viewer's defaults change.
//
// A TFontObj is one run of a block's text: where it starts, its font, its vertical shift
// and its link. Fonts and links are interned per document (TFontTable): a run names, by
// its number in the table, a pair of an immutable TSharedFont holding the description and
// its measurements and a shared link or none, so a document of 300,000 runs keeps only its
// few dozen distinct fonts. Changing a run's font means naming another pair. Reading a
// run's font goes through the table (TFontTable::Run answers a TRun with both at hand).
// Runs never own device fonts either: the realised font comes from the TextMetrics' shared
// cache, keyed by face, size, style and charset. The TextMetrics (the screen's) must
// outlive the table.
//
// TFontList is the ordered list of a block's runs, with the position queries layout and
// painting need and the block-side operations ChangeFont, SetLink and RefreshFonts.
#pragma once

#include "gfx/color.h"
#include "gfx/font.h"
#include "html/layout/block_arena.h"
#include "html/markup/symbols.h"
#include "html/markup/url_target.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv::html {

// Emphasis bits (the parser's EmphasisFlags), the same as the font style bits.
inline constexpr std::uint8_t kEmphasisBold = gfx::StyleBold;
inline constexpr std::uint8_t kEmphasisItalic = gfx::StyleItalic;
inline constexpr std::uint8_t kEmphasisUnderline = gfx::StyleUnderline;
inline constexpr std::uint8_t kEmphasisStrikeOut = gfx::StyleStrikeOut;

// Vertical shifts of a run (the parser's VerticalShift).
inline constexpr std::uint8_t kShiftNormal = 0;
inline constexpr std::uint8_t kShiftSubscript = 1;
inline constexpr std::uint8_t kShiftSuperscript = 2;

// The document's font settings every engine font derives from. The section list holds
// them (and may simply derive from this).
struct TFontDefaults {
    std::string FontName = "Times New Roman";
    std::string PreFontName = "Courier New";
    int FontSize = 12;  // points; nominal size 12 is exactly this
    gfx::Color FontColor = gfx::colors::Black;
    gfx::Color HotSpotColor = gfx::colors::Blue;
    std::uint8_t Charset = gfx::DefaultCharset;
    // The code page the document's text is written in, the one Charset shows: references
    // and documents in other encodings are converted into it as they are read.
    int TextCodePage = 1252;
};

// Nominal sizes, in twelfths of FontSize.
inline constexpr int kBodyNominalSize = 12;                                // body text, BASEFONT start
inline constexpr int kFixedPitchNominalSize = 10;                          // PRE, TT, CODE, KBD, SAMP, plain text
inline constexpr int kProportionalSizes[7] = {8, 10, 12, 14, 18, 24, 36};  // FONT SIZE 1..7
inline constexpr int kPreformattedSizes[7] = {7, 8, 10, 12, 15, 20, 30};   // FONT SIZE 1..7 in PRE
inline constexpr int kHeadingSizes[6] = {24, 18, 15, 12, 10, 8};           // H1..H6

// FONT SIZE step 1..7 (clamped) to its nominal size on the proportional or pre-formatted scale.
int SizeStepNominal(int step, bool preformatted) noexcept;
// H1..H6 to its nominal size; any other level (a heading without a valid digit) gets 12.
int HeadingNominal(int level) noexcept;
// The step 1..7 whose proportional size is `nominal`, or 0 when it is not on that scale.
int ProportionalStepOf(int nominal) noexcept;
// Subscript and superscript: three quarters of the current nominal size, rounded.
int ShiftedNominal(int nominal) noexcept;
// The point size of a nominal size: MulDiv(fontSize, nominal, 12).
int NominalToPoints(int fontSize, int nominal) noexcept;

// Fixed fonts of the engine outside documents.
inline constexpr int kFormControlPoints = 10;  // form controls, in PreFontName
inline constexpr const char* kAltTextFace = "Arial";
inline constexpr int kAltTextPoints = 8;  // ALT text and image placeholders

// The font of ALT texts, measured by layout and drawn by painting.
inline gfx::FontDesc AltTextFont() {
    gfx::FontDesc d;
    d.face = kAltTextFace;
    d.points = kAltTextPoints;
    return d;
}

// The ordinary properties of a font.
struct TFontProps {
    std::string Name;
    int Size = 12;  // points
    gfx::Color Color = gfx::colors::Black;
    std::uint8_t Style = gfx::StyleNone;
    std::uint8_t Charset = gfx::DefaultCharset;
    friend bool operator==(const TFontProps&, const TFontProps&) = default;
};

class TMyFont {
public:
    TMyFont() = default;
    explicit TMyFont(TFontProps props) : props_(std::move(props)) {}

    // From an engine font: NominalSize and FixedPitch, then the ordinary properties.
    void Assign(const TMyFont& other);
    // From a plain font: only the ordinary properties.
    void Assign(const TFontProps& props);

    const TFontProps& Props() const noexcept { return props_; }
    const std::string& Name() const noexcept { return props_.Name; }
    int Size() const noexcept { return props_.Size; }
    gfx::Color Color() const noexcept { return props_.Color; }
    std::uint8_t Style() const noexcept { return props_.Style; }
    std::uint8_t Charset() const noexcept { return props_.Charset; }
    int NominalSize() const noexcept { return nominal_; }
    bool FixedPitch() const noexcept { return fixedPitch_; }

    void SetName(std::string_view name);
    void SetSize(int points);
    void SetColor(gfx::Color color);
    void SetStyle(std::uint8_t style);
    void AddStyle(std::uint8_t bits) { SetStyle(static_cast<std::uint8_t>(props_.Style | bits)); }
    void SetCharset(std::uint8_t charset);
    void SetFixedPitch(bool fixed);

    // NominalSize := n; point size := MulDiv(list.FontSize, n, 12).
    void SetNominalSize(const TFontDefaults& list, int n);
    // NominalSize and the point size it gives, both known.
    void SetScaledSize(int nominal, int points) noexcept {
        nominal_ = nominal;
        props_.Size = points;
    }
    // Face from the document (PreFontName when FixedPitch), its charset, the point size
    // from NominalSize, and `color` marked palette-relative.
    void ApplyDefaults(const TFontDefaults& list, gfx::Color color);

    // The logical description the device realises.
    gfx::FontDesc Desc() const;

    // Everything a run's look depends on.
    friend bool operator==(const TMyFont&, const TMyFont&) = default;

private:
    TFontProps props_;
    int nominal_ = kBodyNominalSize;
    bool fixedPitch_ = false;
};

// One distinct font of a document, immutable, with the measurements of its realised font.
// Runs only point at it; the TFontTable that made it owns it.
class TSharedFont {
public:
    TSharedFont(const TMyFont& font, gfx::TextMetrics& screen);
    TSharedFont(const TSharedFont&) = delete;
    TSharedFont& operator=(const TSharedFont&) = delete;

    const TMyFont& Font() const noexcept { return font_; }
    // The realised font from the screen's shared cache, for measuring and drawing.
    const gfx::Font& Realised() const noexcept { return *realised_; }

    int LineHeight = 0;   // character height plus external leading
    int GlyphHeight = 0;  // character height
    int Overhang = 0;
    int Descent = 0;

private:
    TMyFont font_;
    const gfx::Font* realised_ = nullptr;
};

// Entries of a TFontTable by their hash: open addressing in one array of (hash, number)
// pairs of 32 bits each, so a look-up reads one or two neighbouring slots instead of
// chasing list nodes, and a document's thousands of fonts and run styles cost 8 bytes a
// slot. It names entries by their number in the table's own list, it owns none.
template <class T>
class TEntryIndex {
public:
    // The first entry of hash `h` that `same` accepts, or null; entry(n) answers entry n.
    template <class Entry, class Same>
    const T* Find(std::size_t h, Entry&& entry, Same&& same) const {
        const std::size_t n = FindNumber(h, entry, same);
        return n == kNone ? nullptr : &entry(n);
    }
    // The number of that entry, or kNone.
    template <class Entry, class Same>
    std::size_t FindNumber(std::size_t h, Entry&& entry, Same&& same) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t tag = Tag(h);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Spread(tag) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.number == 0) return kNone;
            if (s.tag == tag) {
                const std::size_t n = std::size_t{s.number} - 1;
                if (same(entry(n))) return n;
            }
        }
    }
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // Entry `number` has hash `h`.
    void Insert(std::size_t h, std::size_t number) {
        if (number >= kMaxEntries) throw std::length_error("TEntryIndex: too many entries");
        // At most three quarters full: every probe sequence still ends at a free slot within
        // a few neighbours (a look-up compares the 32-bit tags before any entry), and a
        // document's few thousand run styles take half the room a half-full index would.
        if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
        Place(Slot{Tag(h), static_cast<std::uint32_t>(number + 1)});
        ++count_;
    }
    void Clear() noexcept {
        slots_.clear();
        count_ = 0;
    }
    static constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint32_t>::max() - 1;

private:
    struct Slot {
        std::uint32_t tag = 0;     // the hash folded into 32 bits
        std::uint32_t number = 0;  // the entry's number + 1; 0: free
    };
    static std::uint32_t Tag(std::size_t h) noexcept {
        const auto wide = static_cast<std::uint64_t>(h);
        return static_cast<std::uint32_t>(wide ^ (wide >> 32));
    }
    // The slot comes from the low bits: mixed so that every bit of the tag counts.
    static std::uint32_t Spread(std::uint32_t h) noexcept {
        h ^= h >> 16;
        h *= 0x45d9f3bu;
        return h ^ (h >> 16);
    }
    void Place(Slot slot) noexcept {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Spread(slot.tag) & mask;
        while (slots_[i].number) i = (i + 1) & mask;
        slots_[i] = slot;
    }
    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.number) Place(s);
    }

    std::vector<Slot> slots_;  // a power of two in size
    std::size_t count_ = 0;
};

// A run's font and link as one pair: runs name pairs interned in the document's font
// table by their number, so that a run is 8 bytes.
struct TRunStyle {
    const TSharedFont* Font;
    const TUrlTarget* Link;  // null: no link
};

class TFontObj;
class TRun;

// The distinct fonts and links of a document's runs. A document has tens of fonts and a
// few thousand links against hundreds of thousands of runs, so runs hold pointers into
// this table instead of copies. Entries live until Clear (or the table's end): everything
// pointing into the table (the document's runs) must be gone by then.
class TFontTable {
public:
    // `screen` measures every font; it must outlive the table.
    explicit TFontTable(gfx::TextMetrics& screen) : screen_(screen) {}
    TFontTable(const TFontTable&) = delete;
    TFontTable& operator=(const TFontTable&) = delete;

    gfx::TextMetrics& Screen() const noexcept { return screen_; }

    // The entry equal to `font`, made and measured on first use.
    const TSharedFont* Intern(const TMyFont& font);
    // The entry for `font` with the style bits `addStyle` added and the nominal and point
    // size given: what a run derives from the parser's font, found without making a copy
    // when it is one of the last few asked for.
    const TSharedFont* InternDerived(const TMyFont& font, std::uint8_t addStyle, int nominal, int points);
    // Whether `have` is that derived font.
    static bool IsDerived(const TMyFont& have, const TMyFont& font, std::uint8_t addStyle, int nominal,
                          int points) noexcept;
    // The entry equal to `link`; null for a link with neither URL nor target.
    const TUrlTarget* InternLink(const TUrlTarget& link);
    // The number of the pair of two entries of this table (link may be null).
    std::uint32_t Style(const TSharedFont& font, const TUrlTarget* link);
    // The pair numbered `style` by Style.
    const TRunStyle& StyleAt(std::uint32_t style) const noexcept {
        return styleChunks_[style / kStyleChunk][style % kStyleChunk];
    }
    // A run of this table's document with its font and link at hand.
    inline TRun Run(const TFontObj& run) const noexcept;
    // At most this many pairs (a run keeps the number in 30 bits).
    static constexpr std::uint32_t kMaxStyles = std::uint32_t{1} << 30;

    // Where the runs and lines of the document's blocks live.
    BlockArena& Blocks() noexcept { return blocks_; }

    std::size_t FontCount() const noexcept { return fonts_.size(); }
    std::size_t LinkCount() const noexcept { return links_.size(); }
    // Forgets every entry and every block (the runs and lines must be gone).
    void Clear() noexcept;

private:
    static std::size_t Hash(const TMyFont& font) noexcept;

    gfx::TextMetrics& screen_;
    BlockArena blocks_;
    // By value: a deque never moves its entries, which runs and blocks point at.
    std::deque<TSharedFont> fonts_;
    TEntryIndex<TSharedFont> fontIndex_;
    // The fonts asked for lately, by a hash of their plain fields: a document uses a few
    // dozen fonts, and a look-up that finds its font here compares one entry and hashes no
    // string.
    static constexpr std::size_t kCacheSlots = 64;
    const TSharedFont* cache_[kCacheSlots] = {};
    static std::size_t CacheSlot(std::uint8_t style, int nominal, int points, gfx::Color color, std::uint8_t charset,
                                 bool fixedPitch, std::size_t nameLength) noexcept;
    static std::size_t CacheSlot(const TMyFont& font) noexcept;
    // Held by value in blocks: entries never move, and the few thousand of a document lie
    // together, so comparing a link with its entry does not miss the cache.
    std::deque<TUrlTarget> links_;
    TEntryIndex<TUrlTarget> linkIndex_;
    const TUrlTarget* lastLink_ = nullptr;
    // By number, in chunks that never move (runs being measured hold their pair while pairs
    // are added): layout reads a pair for every run it walks, and a chunk and an offset cost
    // two loads, as a table of pointers beside the pairs would, without the table's room.
    static constexpr std::uint32_t kStyleChunk = 256;
    std::vector<std::unique_ptr<TRunStyle[]>> styleChunks_;
    std::uint32_t styleCount_ = 0;
    TEntryIndex<TRunStyle> styleIndex_;
    std::uint32_t lastStyle_ = 0;  // the number of the pair asked for last, when there is one
};

// One run of a block's text: where it starts, its vertical shift, and the number of its
// font-and-link pair in the document's TFontTable. A plain value of 8 bytes: reading the
// font and link goes through the table of the document holding the run (TFontTable::Run).
class TFontObj {
public:
    TFontObj(std::uint32_t style, int pos) : Pos(pos), style_(style) {}

    int Pos = 0;                             // buffer index of the run's first character
    std::uint32_t Shift : 2 = kShiftNormal;  // normal, subscript, superscript

    std::uint32_t StyleNumber() const noexcept { return style_; }
    // Entries of `table`, the table of the list holding the run.
    void SetFont(TFontTable& table, const TSharedFont& font) {
        style_ = table.Style(font, table.StyleAt(style_).Link);
    }
    void SetLink(TFontTable& table, const TUrlTarget* link) {
        style_ = table.Style(*table.StyleAt(style_).Font, link);
    }

private:
    std::uint32_t style_ : 30;
};
static_assert(sizeof(TFontObj) == 8);

// A run with its font and link looked up: what measuring, painting and hit tests read.
// A short-lived value; it points into the font table.
class TRun {
public:
    TRun(const TFontObj& run, const TRunStyle& style) noexcept
        : Pos(run.Pos), Shift(static_cast<std::uint8_t>(run.Shift)), style_(&style) {}

    int Pos;
    std::uint8_t Shift;

    const TMyFont& Font() const noexcept { return style_->Font->Font(); }
    const TSharedFont& Shared() const noexcept { return *style_->Font; }
    // The realised font from the shared cache, for measuring and drawing.
    const gfx::Font& Realised() const noexcept { return style_->Font->Realised(); }
    // The measurements of the font.
    int LineHeight() const noexcept { return style_->Font->LineHeight; }
    int GlyphHeight() const noexcept { return style_->Font->GlyphHeight; }
    int Overhang() const noexcept { return style_->Font->Overhang; }
    int Descent() const noexcept { return style_->Font->Descent; }

    // The run's link; empty URL: not a link.
    const TUrlTarget& Link() const noexcept { return style_->Link ? *style_->Link : kNoLink; }
    bool IsLink() const noexcept { return style_->Link && !style_->Link->Url.empty(); }
    const TUrlTarget* SharedLink() const noexcept { return style_->Link; }

private:
    static const TUrlTarget kNoLink;

    const TRunStyle* style_;
};

inline TRun TFontTable::Run(const TFontObj& run) const noexcept { return TRun(run, StyleAt(run.StyleNumber())); }

// The runs of one block, ordered by strictly increasing Pos; the first starts at 0. A list
// of 16 bytes: it does not know its table (a document has a list in every block), so every
// call that makes or changes runs is given the table of the document holding the block,
// and the owner gives the room back with Release before the list goes.
class TFontList {
public:
    TFontList() = default;
    TFontList(TFontList&&) noexcept = default;
    TFontList& operator=(TFontList&&) = delete;

    // The block's first run at 0: the parser's current font plus the emphasis, with the
    // current link.
    TFontObj& AddFirstRun(TFontTable& table, const TMyFont& font, std::uint8_t emphasis, const TUrlTarget& link);

    std::size_t Count() const noexcept { return runs_.size(); }
    bool Empty() const noexcept { return runs_.empty(); }
    TFontObj& operator[](std::size_t i) { return runs_.at(i); }
    const TFontObj& operator[](std::size_t i) const { return runs_.at(i); }
    TFontObj& Last() { return runs_.back(); }
    const TFontObj& Last() const { return runs_.back(); }

    // The last run whose Pos <= p (the first run for p before it), and its index; null
    // when there are no runs.
    const TFontObj* RunAt(int p, std::size_t* index = nullptr) const;
    TFontObj* RunAt(int p, std::size_t* index = nullptr) {
        return const_cast<TFontObj*>(static_cast<const TFontList*>(this)->RunAt(p, index));
    }
    // That run's font and overhang (`table` is the list's).
    struct FontAndOverhang {
        const TMyFont* font = nullptr;
        int overhang = 0;
    };
    FontAndOverhang FontAt(const TFontTable& table, int p) const;
    // Characters from p to the start of the next run; to the end of the buffer in the last.
    int CharsToNextRun(int p, int bufferLength) const;

    // Whether the last run has the font and shift ChangeFont would give it.
    bool LastHas(const TFontTable& table, const TFontDefaults& list, const TMyFont& font, std::uint8_t emphasis,
                 std::uint8_t shift) const;

    // Run i takes a changed copy of its font: `edit` receives the copy.
    template <class Edit>
    void EditFont(TFontTable& table, std::size_t i, Edit&& edit) {
        TMyFont f = table.Run(runs_.at(i)).Font();
        edit(f);
        runs_[i].SetFont(table, *table.Intern(f));
    }
    // Run i's link from now on (copied into the table); none for null.
    void SetRunLink(TFontTable& table, std::size_t i, const TUrlTarget* link) {
        runs_.at(i).SetLink(table, link ? table.InternLink(*link) : nullptr);
    }

    // Block operations. `bufferEnd` is the block's current text length; `emphasis` and
    // `shift` are the parser's EmphasisFlags and VerticalShift.
    //
    // The font for text appended from now on: the last run takes it when no text came
    // since it began, else a new run starts at the end with the last run's link.
    void ChangeFont(TFontTable& table, const TFontDefaults& list, const TMyFont& font, int bufferEnd,
                    std::uint8_t emphasis, std::uint8_t shift);
    // ChangeFont, then the new run starts a link (sym is the HREF attribute code) or ends
    // one (any other symbol, the anchor end).
    void SetLink(TFontTable& table, Symbol sym, const TFontDefaults& list, const TMyFont& font,
                 const TUrlTarget* link, int bufferEnd, std::uint8_t emphasis, std::uint8_t shift);
    // Every run re-derived from the document's defaults: link runs in HotSpotColor, the
    // others in FontColor; nominal sizes, fixed pitch and styles survive.
    void RefreshFonts(TFontTable& table, const TFontDefaults& list);

    // A copy whose fonts and links are entries of `into` (a print copy's table, or `from`
    // itself for a copy in the same document); `from` is the table of this list.
    TFontList Clone(const TFontTable& from, TFontTable& into) const;
    // Gives back spare room once the block is finished.
    void ShrinkToFit(TFontTable& table) {
        if (runs_.capacity() > runs_.size()) runs_.shrink_to_fit(table.Blocks());
    }
    // Gives the room back to the table's blocks: the list is empty afterwards.
    void Release(TFontTable& table) noexcept { runs_.Release(table.Blocks()); }

private:
    ArenaVector<TFontObj> runs_;  // in the table's blocks
};

}  // namespace qv::html
