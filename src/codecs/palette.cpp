/*
 * Reduces true-colour pictures to a small set of colours and builds the palettes used for that.
 * NearestIndex is the one distance search: NearestColor puts a per-colour memo in front of it for
 * MapPixels, and PaletteMapper a per-cell cache for MapRow. DistinctColours and MedianCutPalette
 * both scan a Pixels24 and return colour lists, the first exact or nothing, the second averaged.
 * The free functions hold no changing state, but NearestColor and PaletteMapper alter their caches
 * on use, and a dithering mapper also carries errors from one row to the next.
 */
#include "codecs/palette.h"

#include <algorithm>
#include <tuple>

namespace qv::codecs {

int ColorBitsForDepth(int bitsPerPixel) noexcept {
    if (bitsPerPixel <= 4) return 4;
    if (bitsPerPixel >= 16) return 24;
    return 8;
}

std::array<gfx::Color, 256> StandardSystemPalette() {
    // Value-initialised, so entries 10 to 245, which the loop below leaves alone, stay 0, which is
    // black.
    std::array<gfx::Color, 256> p{};
    const gfx::Color low[10] = {
        gfx::Rgb(0, 0, 0),       gfx::Rgb(128, 0, 0),     gfx::Rgb(0, 128, 0),   gfx::Rgb(128, 128, 0),
        gfx::Rgb(0, 0, 128),     gfx::Rgb(128, 0, 128),   gfx::Rgb(0, 128, 128), gfx::Rgb(192, 192, 192),
        gfx::Rgb(192, 220, 192), gfx::Rgb(166, 202, 240),
    };
    const gfx::Color high[10] = {
        gfx::Rgb(255, 251, 240), gfx::Rgb(160, 160, 164), gfx::Rgb(128, 128, 128), gfx::Rgb(255, 0, 0),
        gfx::Rgb(0, 255, 0),     gfx::Rgb(255, 255, 0),   gfx::Rgb(0, 0, 255),     gfx::Rgb(255, 0, 255),
        gfx::Rgb(0, 255, 255),   gfx::Rgb(255, 255, 255),
    };
    for (int i = 0; i < 10; ++i) {
        p[static_cast<std::size_t>(i)] = low[i];
        p[static_cast<std::size_t>(246 + i)] = high[i];
    }
    return p;
}

// Entries 0-9 and 249-255 come through from the system palette unchanged. A cube colour lands at
// 10 + r + 6g + 36b in level numbers, so r=1, g=2, b=0 is entry 23, holding (115, 165, 55).
gfx::Palette MakeDisplayPalette(const std::array<gfx::Color, 256>& systemPalette) {
    gfx::Palette palette;
    palette.entries.assign(systemPalette.begin(), systemPalette.end());
    static constexpr int levels[6] = {55, 115, 165, 205, 235, 255};
    std::size_t i = 10;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // Skipping this corner leaves 215 colours, so the cube ends at entry 224, just
                // before the grays; without the skip it would spill into 225.
                if (r == 5 && g == 5 && b == 5) continue;  // white stays a system colour
                palette.entries[i++] = gfx::Rgb(levels[r], levels[g], levels[b]);
            }
    for (int k = 0; k < 24; ++k) {
        const int v = 135 + 5 * k;
        palette.entries[static_cast<std::size_t>(225 + k)] = gfx::Rgb(v, v, v);
    }
    return palette;
}

const std::vector<gfx::Color>& SixteenDisplayColors() {
    // Built on the first call and shared afterwards, so the returned reference stays valid while
    // the program runs.
    static const std::vector<gfx::Color> colors = {
        gfx::Rgb(0, 0, 0),       gfx::Rgb(128, 0, 0),   gfx::Rgb(0, 128, 0),   gfx::Rgb(128, 128, 0),
        gfx::Rgb(0, 0, 128),     gfx::Rgb(128, 0, 128), gfx::Rgb(0, 128, 128), gfx::Rgb(192, 192, 192),
        gfx::Rgb(128, 128, 128), gfx::Rgb(255, 0, 0),   gfx::Rgb(0, 255, 0),   gfx::Rgb(255, 255, 0),
        gfx::Rgb(0, 0, 255),     gfx::Rgb(255, 0, 255), gfx::Rgb(0, 255, 255), gfx::Rgb(255, 255, 255),
    };
    return colors;
}

std::size_t NearestIndex(const std::vector<gfx::Color>& palette, int red, int green, int blue) noexcept {
    std::size_t best = 0;
    // A negative distance means nothing has been compared yet, so the first entry is taken
    // whatever its distance.
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = red - gfx::RedOf(palette[i]), dg = green - gfx::GreenOf(palette[i]),
                   db = blue - gfx::BlueOf(palette[i]);
        // A difference of 10 costs 400 in green, 300 in red and 200 in blue. The largest sum, 9 *
        // 255 * 255 = 585225, fits a 32-bit long.
        const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;  // green counts most, blue least
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

NearestColor::NearestColor(std::vector<gfx::Color> colors) : colors_(std::move(colors)), memo_(4096) {
    // The search result is used as an index without a check, so the set must hold at least one
    // colour.
    if (colors_.empty()) colors_.push_back(gfx::colors::Black);
    for (gfx::Color& c : colors_) c = gfx::RgbPart(c);
}

gfx::Color NearestColor::operator()(gfx::Color c) {
    c = gfx::RgbPart(c);
    // The product wraps at 32 bits and its top 12 bits choose one of the 4096 slots, so this shift
    // and the size of memo_ must change together.
    const std::uint32_t hash = (c * 2654435761u) >> 20;  // 12 bits
    Slot& slot = memo_[hash & 0xFFFu];
    // The slot stores the whole colour, not just the hash, so two colours sharing a slot evict
    // each other and cost another search but cannot return each other's answer.
    if (slot.key == c + 1) return slot.value;
    slot.key = c + 1;
    slot.value = colors_[NearestIndex(colors_, gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c))];
    return slot.value;
}

void MapPixels(gfx::PixelBuffer& pixels, NearestColor& nearest) {
    for (int y = 0; y < pixels.height(); ++y) {
        gfx::Pixel* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel p = row[x];
            row[x] = gfx::PixelFromColor(nearest(gfx::ColorOfPixel(p)), gfx::AlphaOf(p));
        }
    }
}

std::optional<std::vector<gfx::Color>> DistinctColours(const Pixels24& p, std::size_t limit) {
    // 2^18 words of 64 bits cover all 2^24 colours in 2 MB. Colour 0x010203 (66051) is bit 3 of
    // word 1032.
    std::vector<std::uint64_t> seen(std::size_t{1} << 18, 0);  // one bit per 24-bit colour
    std::vector<gfx::Color> colours;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.Row(y);
        for (int x = 0; x < p.width; ++x, row += 3) {
            const std::uint32_t c = (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
            std::uint64_t& word = seen[c >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (c & 63);
            if (word & bit) continue;
            word |= bit;
            // Tested before adding, so exactly `limit` colours still succeed and the next new one
            // ends the scan.
            if (colours.size() == limit) return std::nullopt;
            colours.push_back(gfx::Rgb(row[2], row[1], row[0]));
        }
    }
    // Sorting makes the result depend only on which colours occur, not on where they lie in the
    // picture.
    std::sort(colours.begin(), colours.end(), [](gfx::Color a, gfx::Color b) {
        return std::tuple(gfx::RedOf(a), gfx::GreenOf(a), gfx::BlueOf(a)) <
               std::tuple(gfx::RedOf(b), gfx::GreenOf(b), gfx::BlueOf(b));
    });
    return colours;
}

std::vector<gfx::Color> MedianCutPalette(const Pixels24& p, int count) {
    // A histogram of 15-bit colours that remembers the full colours' sums.
    struct Bin {
        std::uint8_t key[3];
        std::uint64_t n = 0, sum[3] = {0, 0, 0};
    };
    std::vector<Bin> bins(32768);
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.Row(y);
        for (int x = 0; x < p.width; ++x, row += 3) {
            // The top five bits of each channel form the index: red 200, green 100, blue 50 give
            // 25, 12 and 6, so bin 25 * 1024 + 12 * 32 + 6 = 25990.
            Bin& b = bins[(std::size_t{row[2]} >> 3 << 10) | (std::size_t{row[1]} >> 3 << 5) | (row[0] >> 3)];
            ++b.n;
            b.sum[0] += row[2];
            b.sum[1] += row[1];
            b.sum[2] += row[0];
        }
    }
    std::vector<Bin> used;
    for (std::size_t i = 0; i < bins.size(); ++i)
        if (bins[i].n) {
            // The copy records its channel values as a key because the later sorts move bins,
            // after which position no longer tells the colour.
            Bin b = bins[i];
            b.key[0] = static_cast<std::uint8_t>(i >> 10);
            b.key[1] = static_cast<std::uint8_t>((i >> 5) & 31);
            b.key[2] = static_cast<std::uint8_t>(i & 31);
            used.push_back(b);
        }
    struct Box {
        std::size_t begin, end;  // into `used`
    };
    // Sets `axis` to the channel with the widest key range in the box; on a tie the earlier of
    // red, green, blue wins.
    auto spread = [&](const Box& box, int& axis) {
        int best = -1;
        for (int a = 0; a < 3; ++a) {
            std::uint8_t lo = 255, hi = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, used[i].key[a]);
                hi = std::max(hi, used[i].key[a]);
            }
            if (hi - lo > best) {
                best = hi - lo;
                axis = a;
            }
        }
        return best;
    };
    std::vector<Box> boxes;
    if (!used.empty()) boxes.push_back(Box{0, used.size()});
    while (static_cast<int>(boxes.size()) < count) {
        // Split the box with the most pixels among those that can still be split.
        std::size_t pick = boxes.size();
        std::uint64_t most = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A single bin cannot be divided; when only such boxes remain, the loop stops short of
            // `count`.
            if (boxes[i].end - boxes[i].begin < 2) continue;
            std::uint64_t n = 0;
            for (std::size_t k = boxes[i].begin; k < boxes[i].end; ++k) n += used[k].n;
            if (n > most) {
                most = n;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        Box box = boxes[pick];
        int axis = 0;
        spread(box, axis);
        // Only this box's range is reordered, so the ranges of the other boxes still cover the
        // same bins.
        std::sort(used.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  used.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const Bin& a, const Bin& b) { return a.key[axis] < b.key[axis]; });
        // The cut goes where the lower part holds at most half the pixels: counts 10, 30, 60 give
        // half 50, and the cut falls after the second bin.
        std::uint64_t half = most / 2, run = 0;
        std::size_t cut = box.begin;
        while (cut < box.end - 1 && run + used[cut].n <= half) run += used[cut++].n;
        // If the first bin alone exceeds half, as with counts 90 and 10, it still forms its own
        // box, so neither side is empty.
        if (cut == box.begin) ++cut;
        boxes[pick] = Box{box.begin, cut};
        boxes.push_back(Box{cut, box.end});
    }
    std::vector<gfx::Color> palette;
    for (const Box& box : boxes) {
        std::uint64_t n = 0, s[3] = {0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            n += used[i].n;
            for (int a = 0; a < 3; ++a) s[a] += used[i].sum[a];
        }
        // Averages the full 8-bit sums, rounded to nearest: values 10 and 13 give (23 + 1) / 2 =
        // 12. n is not zero, since each box holds at least one bin and each bin at least one
        // pixel.
        palette.push_back(gfx::Rgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                                   static_cast<int>((s[2] + n / 2) / n)));
    }
    if (palette.empty()) palette.push_back(gfx::colors::Black);
    return palette;
}

PaletteMapper::PaletteMapper(std::vector<gfx::Color> palette, int width, bool dither)
    : palette_(std::move(palette)), width_(width), dither_(dither), cellCache_(std::size_t{1} << 18, 0) {
    if (palette_.empty()) palette_.push_back(gfx::colors::Black);
    // Indices are returned as single bytes, so entries past 255 could not be addressed.
    if (palette_.size() > 256) palette_.resize(256);
    for (gfx::Color& c : palette_) c = gfx::RgbPart(c);
    // Runs backwards so that, for a repeated colour, the lowest index is written last and wins, as
    // in NearestIndex.
    for (std::size_t i = palette_.size(); i-- > 0;) exact_[palette_[i]] = static_cast<std::uint8_t>(i);
    if (dither_) {
        // The extra pixel at each end takes the error pushed past the left and right edges, which
        // spares MapRow any edge tests.
        errorThis_.assign(static_cast<std::size_t>(width + 2) * 3, 0);
        errorNext_.assign(static_cast<std::size_t>(width + 2) * 3, 0);
    }
}

// Each channel must be 0 to 255, or the cell index leaves the cache. Palette colours are looked up
// first because several may share a cell, whose single cached answer could suit only one of them.
std::uint8_t PaletteMapper::Nearest(int r, int g, int b) {
    auto it = exact_.find(gfx::Rgb(r, g, b));
    if (it != exact_.end()) return it->second;
    // Nearest to the middle of the colour's cell, remembered per cell.
    const std::size_t cell = (static_cast<std::size_t>(r >> 2) << 12) | (static_cast<std::size_t>(g >> 2) << 6) |
                             static_cast<std::size_t>(b >> 2);
    if (cellCache_[cell]) return static_cast<std::uint8_t>(cellCache_[cell] - 1);
    // Red 201 lies in the cell 200-203 and is searched as 202. Using the middle makes the answer
    // independent of which colour of the cell came first.
    const int cr = (r & ~3) | 2, cg = (g & ~3) | 2, cb = (b & ~3) | 2;
    const std::size_t best = NearestIndex(palette_, cr, cg, cb);
    cellCache_[cell] = static_cast<std::uint16_t>(best + 1);
    return static_cast<std::uint8_t>(best);
}

void PaletteMapper::MapRow(const std::uint8_t* bgr, std::uint8_t* indices) {
    if (!dither_) {
        for (int x = 0; x < width_; ++x, bgr += 3) indices[x] = Nearest(bgr[2], bgr[1], bgr[0]);
        return;
    }
    // What the previous call pushed downwards becomes this row's error, so a dithered picture
    // needs its rows in order, one call each.
    std::swap(errorThis_, errorNext_);
    std::fill(errorNext_.begin(), errorNext_.end(), 0);
    for (int x = 0; x < width_; ++x, bgr += 3) {
        int* e = &errorThis_[static_cast<std::size_t>(x + 1) * 3];
        // Errors are kept in sixteenths and divided only here, which loses less to rounding than
        // dividing each share. The clamp keeps the values within what Nearest accepts.
        const int want[3] = {std::clamp(bgr[2] + e[0] / 16, 0, 255), std::clamp(bgr[1] + e[1] / 16, 0, 255),
                             std::clamp(bgr[0] + e[2] / 16, 0, 255)};
        const std::uint8_t index = Nearest(want[0], want[1], want[2]);
        indices[x] = index;
        const gfx::Color got = palette_[index];
        const int error[3] = {want[0] - gfx::RedOf(got), want[1] - gfx::GreenOf(got), want[2] - gfx::BlueOf(got)};
        int* right = e + 3;
        int* below = &errorNext_[static_cast<std::size_t>(x + 1) * 3];
        // The shares 7, 3, 5 and 1 add up to 16: an error of 32 passes 14 to the right and 6, 10
        // and 2 to the three pixels below.
        for (int a = 0; a < 3; ++a) {
            right[a] += error[a] * 7;
            below[a - 3] += error[a] * 3;
            below[a] += error[a] * 5;
            below[a + 3] += error[a];
        }
    }
}

}  // namespace qv::codecs
