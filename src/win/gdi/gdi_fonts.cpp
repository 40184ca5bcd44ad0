/*
 * Turns font descriptions into GDI fonts and decides when text width can be summed from a
 * per-character table. A font object lives in fonts_ as long as the source does, while its HFONT
 * comes and goes: lru_ holds the fonts whose handle_ is set, and trim closes the oldest unless a
 * pin holds them. advancesOn settles once whether a font gets a table, first looking for a font
 * that differs only in its lines, and measureBlock widens that table as new characters turn up.
 * Both need the font already selected into the DC they measure on.
 */
#include "win/gdi/gdi_fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

namespace qv::win::gdi {

LOGFONTA MakeLogFont(const gfx::FontDesc& desc, int ppi) {
    LOGFONTA lf{};
    lf.lfHeight = -desc.emHeight(ppi);
    lf.lfWeight = desc.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = desc.italic() ? 1 : 0;
    lf.lfUnderline = desc.underline() ? 1 : 0;
    lf.lfStrikeOut = desc.strikeOut() ? 1 : 0;
    lf.lfCharSet = desc.charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = desc.pitch == gfx::FontPitch::Fixed      ? FIXED_PITCH
                          : desc.pitch == gfx::FontPitch::Variable ? VARIABLE_PITCH
                                                                   : DEFAULT_PITCH;
    // The name is cut to 31 bytes, and the zeroed structure supplies the terminator.
    std::size_t n = std::min(desc.face.size(), sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, desc.face.data(), n);
    return lf;
}

namespace {

bool SingleByteCodePage() {
    // The advance table is indexed by byte, which matches characters only when the ANSI code page
    // has no multi-byte ones.
    CPINFO info{};
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
}

}  // namespace

namespace {

// Measures characters [first, first + count) into the table; false when GDI cannot or an
// advance is negative.
bool MeasureRange(HDC dc, GdiFont::AdvanceTable& table, unsigned first, unsigned count) {
    if (!GetCharWidth32A(dc, first, first + count - 1, table.data() + first)) return false;
    for (unsigned i = first; i < first + count; ++i)
        if (table[i] < 0) return false;
    return true;
}

constexpr unsigned kBlock = 32;
constexpr unsigned kAsciiBlocks = 0b1110u;  // 32..127

}  // namespace

const GdiFont::AdvanceTable* GdiFont::advancesOn(HDC dc) const {
    if (advancesTried_) return advances_.get();
    // Set before any measuring, so a refusal is final too: later calls return null without asking
    // GDI again.
    advancesTried_ = true;
    if (const GdiFont* twin = static_cast<const GdiFontSource*>(owner())->measuredTwin(*this)) {
        // A twin that was refused a table passes the refusal on. A granted table is copied, so
        // each font adds further blocks to its own.
        if (twin->advances_) {
            advances_ = std::make_unique<AdvanceTable>(*twin->advances_);
            measuredBlocks_ = twin->measuredBlocks_;
        }
        return advances_.get();
    }
    static const bool singleByte = SingleByteCodePage();
    if (!singleByte) return nullptr;
    auto table = std::make_unique<AdvanceTable>();
    table->fill(0);
    if (!MeasureRange(dc, *table, kBlock, 3 * kBlock)) return nullptr;
    // Pairs that kern in many faces, ligature candidates, digits and punctuation: if the
    // sum of advances misses GDI's extent for these, it is not trusted for anything.
    static constexpr char probe[] =
        "The quick brown fox jumps over the lazy dog. AVAWAYTo Ty Yo fi ffl 0123456789 ()[]{}<>&%$#@!?;:'\",";
    const int n = static_cast<int>(sizeof probe - 1);
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += (*table)[static_cast<unsigned char>(probe[i])];
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, probe, n, &size) || size.cx != sum) return nullptr;
    advances_ = std::move(table);
    measuredBlocks_ = kAsciiBlocks;
    return advances_.get();
}

const GdiFont::AdvanceTable* GdiFont::measureBlock(HDC dc, unsigned char c) const {
    if (!advancesOn(dc)) return nullptr;
    if (advanceKnown(c)) return advances_.get();
    const unsigned block = c / kBlock;
    // Byte 233 lies in block 7, so 224 to 255 are measured and bit 7 is set. On failure the whole
    // table goes while advancesTried_ stays set, so it is not rebuilt, and table pointers handed
    // out earlier no longer point to anything.
    if (!MeasureRange(dc, *advances_, block * kBlock, kBlock)) {
        advances_.reset();
        measuredBlocks_ = 0;
        return nullptr;
    }
    measuredBlocks_ |= 1u << block;
    return advances_.get();
}

GdiFontSource::GdiFontSource(std::size_t maxHandles) : maxHandles_(std::max<std::size_t>(maxHandles, 1)) {}

GdiFontSource::~GdiFontSource() = default;

const GdiFont& GdiFontSource::font(const gfx::FontDesc& desc, HDC dc) {
    const int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    Key key{desc, ppi};
    // A known font is returned even when its handle has been dropped; acquire makes the new one.
    if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;

    const LOGFONTA lf = MakeLogFont(desc, ppi);
    OwnedFont handle(CreateFontIndirectA(&lf));
    if (!handle) throw std::bad_alloc();
    TEXTMETRICA tm{};
    {
        WindowDC screen(nullptr);
        HDC measure = dc ? dc : screen.get();
        SelectedObject selected(measure, handle.get());
        if (!GetTextMetricsA(measure, &tm)) throw std::bad_alloc();
    }
    gfx::LineMetrics m;
    m.height = tm.tmHeight;
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    m.internalLeading = tm.tmInternalLeading;
    m.externalLeading = tm.tmExternalLeading;
    m.overhang = tm.tmOverhang;
    m.averageCharWidth = tm.tmAveCharWidth;
    m.maxCharWidth = tm.tmMaxCharWidth;

    auto f = std::make_unique<GdiFont>(this, desc, m, lf, ppi);
    GdiFont& ref = *f;
    ref.handle_ = std::move(handle);
    lru_.push_front(&ref);
    ref.lru_ = lru_.begin();
    fonts_.emplace(std::move(key), std::move(f));
    // The new font is unpinned but sits at the front, so it loses its handle only if pinned fonts
    // alone fill the limit. The reference stays good either way, since fonts_ owns the object.
    trim();
    return ref;
}

const GdiFont& GdiFontSource::adopt(const gfx::Font& font, HDC dc) {
    if (font.owner() == this) return static_cast<const GdiFont&>(font);
    gfx::FontDesc same = font.desc();
    if (auto* gdi = dynamic_cast<const GdiFont*>(&font)) {
        same.pixels = -gdi->logFont().lfHeight;  // exact, where the metrics would round
    } else {
        same.pixels = font.metrics().height - font.metrics().internalLeading;
    }
    return this->font(same, dc);
}

const GdiFont* GdiFontSource::measuredTwin(const GdiFont& f) const {
    constexpr std::uint8_t lines = gfx::StyleUnderline | gfx::StyleStrikeOut;
    Key key{f.desc(), f.pixelsPerInch()};
    const std::uint8_t own = key.desc.style;
    for (std::uint8_t variant :
         {std::uint8_t{0}, std::uint8_t{gfx::StyleUnderline}, std::uint8_t{gfx::StyleStrikeOut}, lines}) {
        key.desc.style = static_cast<std::uint8_t>((own & ~lines) | variant);
        // f itself must be skipped: advancesOn has already marked it as tried, so it would find
        // itself and copy its own empty result.
        if (key.desc.style == own) continue;
        if (auto it = fonts_.find(key); it != fonts_.end() && it->second->advancesKnown()) return it->second.get();
    }
    return nullptr;
}

HFONT GdiFontSource::makeLive(GdiFont& f) {
    if (f.handle_) {
        lru_.splice(lru_.begin(), lru_, f.lru_);  // most recently used
        return f.handle_.get();
    }
    f.handle_ = OwnedFont(CreateFontIndirectA(&f.logFont_));
    if (!f.handle_) throw std::bad_alloc();
    lru_.push_front(&f);
    f.lru_ = lru_.begin();
    return f.handle_.get();
}

HFONT GdiFontSource::acquire(const GdiFont& font) {
    // The cache bookkeeping lives in the font but belongs to this source.
    auto& f = const_cast<GdiFont&>(font);
    HFONT h = makeLive(f);
    ++f.pins_;
    // Trimming comes after the pin; before it, the fresh handle could be dropped when all the
    // others are pinned.
    trim();
    return h;
}

void GdiFontSource::release(const GdiFont& font) {
    auto& f = const_cast<GdiFont&>(font);
    if (f.pins_ > 0) --f.pins_;
    trim();
}

void GdiFontSource::trim() {
    // Drop least recently used handles that no canvas has selected.
    auto it = lru_.end();
    // With a limit of 2 and A, B, C, D from newest to oldest, C pinned, D and B are closed and A
    // and C remain. If too many are pinned, the list stays over the limit until a release.
    while (lru_.size() > maxHandles_ && it != lru_.begin()) {
        --it;
        auto* f = const_cast<GdiFont*>(*it);
        if (f->pins_ > 0) continue;
        f->handle_.reset();
        // The dropped font's own lru_ is stale from here, but makeLive uses it only while a handle
        // exists and sets it again with a new one.
        it = lru_.erase(it);
    }
}

}  // namespace qv::win::gdi
