// The GDI font source: realises font descriptions into HFONTs and measures them.
//
// Every description gets one GdiFont for the life of the source (its metrics never
// change), but only the most recently used handles are kept alive: GDI allows a process
// 10,000 objects, and a document may switch fonts tens of thousands of times or name
// thousands of distinct fonts. A font whose handle was dropped gets a new one the next
// time it is drawn or measured. A canvas pins the font it has selected into its DC, so a
// selected handle is never deleted.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <unordered_map>

#include "gfx/font.h"
#include "win/handle.h"

namespace qv::win::gdi {

class GdiFontSource;

class GdiFont final : public gfx::Font {
public:
    GdiFont(const GdiFontSource* owner, gfx::FontDesc desc, gfx::LineMetrics metrics, const LOGFONTA& logFont,
            int ppi)
        : Font(owner, std::move(desc), metrics), logFont_(logFont), ppi_(ppi) {}
    const LOGFONTA& logFont() const { return logFont_; }
    int pixelsPerInch() const { return ppi_; }

    // The advances of the 256 single-byte characters, or null when summing them would not
    // give what GDI's own extent gives (kerning, overhang, a multi-byte code page). With a
    // table, measuring text is arithmetic instead of a call into GDI per string. The table
    // is decided on the first DC that asks (the font must be selected into it), measuring
    // the printable ASCII characters; the other blocks of 32 are measured when text first
    // holds one of theirs (measureBlock): under Wine each character measured costs a glyph
    // load, and most text never leaves ASCII.
    using AdvanceTable = std::array<int, 256>;
    const AdvanceTable* advancesOn(HDC dc) const;
    // Whether advancesOn has decided, so the answer is known without a DC.
    bool advancesKnown() const noexcept { return advancesTried_; }
    const AdvanceTable* knownAdvances() const noexcept { return advances_.get(); }
    // Whether the table holds the advance of c (false when there is no table).
    bool advanceKnown(unsigned char c) const noexcept { return (measuredBlocks_ >> (c >> 5)) & 1u; }
    // Measures the block of c on dc (the font selected into it). A block that cannot be
    // measured, or gives a negative advance, leaves the font without a table from then on.
    // The table, or null.
    const AdvanceTable* measureBlock(HDC dc, unsigned char c) const;

private:
    friend class GdiFontSource;
    LOGFONTA logFont_;
    int ppi_;
    mutable std::unique_ptr<AdvanceTable> advances_;
    mutable unsigned measuredBlocks_ = 0;  // bit k: characters 32k..32k+31 are in the table
    mutable bool advancesTried_ = false;
    // Cache bookkeeping: the live handle (null when dropped), its place in the LRU order,
    // and how many canvases have it selected.
    OwnedFont handle_;
    std::list<const GdiFont*>::iterator lru_;
    int pins_ = 0;
};

// The platform's logical font for a description at a resolution (negative height: the
// character height, so a size in points means the same on screen and printer).
LOGFONTA MakeLogFont(const gfx::FontDesc& desc, int ppi);

class GdiFontSource {
public:
    static constexpr std::size_t DefaultMaxHandles = 64;
    explicit GdiFontSource(std::size_t maxHandles = DefaultMaxHandles);
    GdiFontSource(const GdiFontSource&) = delete;
    GdiFontSource& operator=(const GdiFontSource&) = delete;
    ~GdiFontSource();

    // The font for a description on the device of dc (keyed by its vertical resolution),
    // measured on dc when first realised. Throws std::bad_alloc when GDI cannot make it.
    const GdiFont& font(const gfx::FontDesc& desc, HDC dc);
    // Any backend's font as one of ours, keeping its pixel size.
    const GdiFont& adopt(const gfx::Font& font, HDC dc);

    // A font already measured that differs from f only in underline or strike-out: those
    // are lines drawn over the glyphs and change no advance, so its table serves f too
    // (under Wine measuring costs a glyph load a character). Null when there is none.
    const GdiFont* measuredTwin(const GdiFont& f) const;

    // A live handle for the font, pinned until release(); re-created when it was dropped.
    HFONT acquire(const GdiFont& font);
    void release(const GdiFont& font);

    std::size_t fontCount() const { return fonts_.size(); }
    std::size_t liveHandles() const { return lru_.size(); }
    std::size_t maxHandles() const { return maxHandles_; }

private:
    struct Key {
        gfx::FontDesc desc;
        int ppi;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return gfx::HashFontDesc(k.desc) * 31 + static_cast<std::size_t>(k.ppi);
        }
    };
    HFONT makeLive(GdiFont& f);
    void trim();

    std::size_t maxHandles_;
    std::unordered_map<Key, std::unique_ptr<GdiFont>, KeyHash> fonts_;
    std::list<const GdiFont*> lru_;  // live handles, most recently used first
};

}  // namespace qv::win::gdi
