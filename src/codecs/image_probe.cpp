/*
 * Judges whether an image file is fit to decode, from its headers and block structure, without
 * building a picture. ProbeImage picks the format from the leading bytes through ImageKind, wraps
 * the data in a Bytes reader and hands it to one of four format probes, which fill an ImageProbe
 * as they go. A rule that fails leaves at once through Refuse with a reason; accepted becomes true
 * only at the end of a probe. Dimensions pass SizeFits before they are stored for BMP, PNG and
 * JPEG. Data that merely ends early can still be accepted, with truncated set, where a usable part
 * came before the gap.
 */
#include "codecs/image_probe.h"

#include "codecs/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qv::codecs {

// Looks only at the first few bytes, so a match is no proof of a whole file; the format probes
// repeat the check in full where the signature is longer. Reads past the end give 0, so short or
// empty input falls through to Unknown.
ImageFormat ImageKind(std::string_view b) noexcept {
    auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
    if (at(0) == 'B' && at(1) == 'M') return ImageFormat::Bmp;
    // Everything starting with GIF8 whose fifth byte is not '9' counts as Gif87a here; ProbeGif
    // then compares all six bytes and refuses the odd ones.
    if (b.substr(0, 4) == "GIF8") return at(4) == '9' ? ImageFormat::Gif89a : ImageFormat::Gif87a;
    // The test of byte 0 must come first: substr(1, 3) throws on an empty view, and this function
    // is noexcept.
    if (at(0) == 0x89 && b.substr(1, 3) == "PNG") return ImageFormat::Png;
    if (at(0) == 0xFF && at(1) == 0xD8) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

namespace {

// Bounds-checked reads: a read past the end answers 0 and marks the reader as short.
class Bytes {
public:
    // Keeps a view, not a copy, so the file data must outlive the reader.
    explicit Bytes(std::string_view d) : d_(d) {}
    std::size_t size() const noexcept { return d_.size(); }
    // Subtracting from the size instead of adding pos and count keeps the test right for huge
    // values: pos + count could wrap round, while size - pos cannot once pos <= size holds.
    bool Has(std::uint64_t pos, std::uint64_t count) const noexcept {
        return pos <= d_.size() && count <= d_.size() - pos;
    }
    // A 0 from here can be real data or the end of the file, so callers ask Has first wherever the
    // two must be told apart.
    unsigned U8(std::uint64_t pos) const noexcept {
        return pos < d_.size() ? static_cast<unsigned char>(d_[pos]) : 0u;
    }
    unsigned U16le(std::uint64_t p) const noexcept { return U8(p) | (U8(p + 1) << 8); }
    unsigned U16be(std::uint64_t p) const noexcept { return (U8(p) << 8) | U8(p + 1); }
    std::uint32_t U32le(std::uint64_t p) const noexcept {
        return U16le(p) | (static_cast<std::uint32_t>(U16le(p + 2)) << 16);
    }
    std::uint32_t U32be(std::uint64_t p) const noexcept {
        return (static_cast<std::uint32_t>(U16be(p)) << 16) | U16be(p + 2);
    }
    std::int32_t I32le(std::uint64_t p) const noexcept { return static_cast<std::int32_t>(U32le(p)); }
    // A range that does not fit whole gives an empty view, never a shortened one, so comparing it
    // with a signature simply fails on a short file.
    std::string_view View(std::uint64_t pos, std::uint64_t count) const noexcept {
        return Has(pos, count) ? d_.substr(pos, count) : std::string_view{};
    }

private:
    std::string_view d_;
};

// Takes the probe by value and returns it, so the fields filled before the fault (kind, perhaps
// the size) stay in the answer.
ImageProbe Refuse(ImageProbe p, std::string why) {
    p.accepted = false;
    p.fault = std::move(why);
    return p;
}

// The common size rule: both sides positive, each within the budget's side, the product
// (in 64 bits) within its pixel count.
bool SizeFits(std::int64_t w, std::int64_t h, const PixelBudget& budget, std::string& why) {
    // Has to come before the multiplication below: cast to unsigned, a negative side would turn
    // into a huge number.
    if (w <= 0 || h <= 0) {
        why = "zero or negative size";
        return false;
    }
    if (w > budget.maxSide || h > budget.maxSide) {
        why = "side beyond the pixel budget";
        return false;
    }
    if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > budget.maxPixels) {
        why = "pixel count beyond the pixel budget";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------- BMP

bool ContiguousMask(std::uint32_t m) noexcept {
    // Zero must leave here, since the shift loop below would never find a set bit.
    if (m == 0) return false;
    while ((m & 1u) == 0) m >>= 1;
    // With the low zeros gone, an unbroken run of ones plus 1 shares no bit with itself: 0xF800
    // becomes 0x1F, and 0x1F & 0x20 is 0. A broken mask such as 5 gives 5 & 6 = 4 and fails.
    return (m & (m + 1)) == 0;
}

// Walks the run-length commands of an RLE4 or RLE8 bitmap: every run, delta and absolute
// block must stay inside the picture's rows and the data, and every index inside the
// palette. A row is as wide as it is stored, padded to 32 bits: encoders that compress the
// stored rows (ImageMagick's does) run into the padding, whose pixels decoders drop.
bool WalkRle(const Bytes& b, std::uint64_t pos, std::int64_t w, std::int64_t h, int bpp, unsigned colours,
             bool& truncated, std::string& why) {
    // Bits are rounded up to a multiple of 32 and turned back into pixels: w = 5 at 4 bits gives
    // 20 bits, stored as 32, so 8 pixels.
    const std::int64_t rowPixels = (w * bpp + 31) / 32 * 32 / bpp;
    std::int64_t x = 0, y = 0;
    auto indexOk = [&](unsigned v) { return v < colours; };
    while (true) {
        if (!b.Has(pos, 2)) {
            truncated = true;  // no end-of-bitmap: what was there is sound
            return true;
        }
        unsigned n = b.U8(pos), v = b.U8(pos + 1);
        pos += 2;
        if (n > 0) {
            // y may equal h after the last end of line or a delta, but drawing there is refused. x
            // never exceeds rowPixels, and a run does not wrap to the next row.
            if (y >= h || x + n > rowPixels) {
                why = "run-length run outside the picture";
                return false;
            }
            // An RLE4 run alternates between the high and the low half of v. With n = 1 the low
            // half is never drawn, so its value does not matter.
            bool ok = bpp == 8 ? indexOk(v) : indexOk(v >> 4) && (n < 2 || indexOk(v & 15));
            if (!ok) {
                why = "colour index beyond the palette";
                return false;
            }
            x += n;
            continue;
        }
        if (v == 0) {  // end of line
            x = 0;
            // One step past the last row is allowed, because a file may close its last line before
            // the end-of-bitmap command.
            if (++y > h) {
                why = "run-length lines beyond the picture";
                return false;
            }
        } else if (v == 1) {  // end of bitmap
            return true;
        } else if (v == 2) {  // delta
            if (!b.Has(pos, 2)) {
                truncated = true;
                return true;
            }
            // Both offsets are unsigned bytes, so a delta can only move forward, and the upper
            // limits below are enough.
            x += b.U8(pos);
            y += b.U8(pos + 1);
            pos += 2;
            if (x > rowPixels || y > h) {
                why = "run-length delta outside the picture";
                return false;
            }
        } else {  // absolute block of v pixels, padded to a 16-bit boundary
            // Five pixels take 5 bytes at 8 bits, padded to 6, or 3 bytes at 4 bits, padded to 4.
            std::uint64_t bytes = bpp == 8 ? v : (v + 1u) / 2u;
            std::uint64_t padded = (bytes + 1u) & ~std::uint64_t{1};
            if (y >= h || x + v > rowPixels) {
                why = "run-length block outside the picture";
                return false;
            }
            // Only the bytes holding pixels are required, not the padding. If the pad byte is
            // missing, pos ends up past the data and the next Has reports the truncation.
            if (!b.Has(pos, bytes)) {
                truncated = true;
                return true;
            }
            for (unsigned i = 0; i < v; ++i) {
                unsigned byte = b.U8(pos + (bpp == 8 ? i : i / 2));
                // In RLE4 the even pixel sits in the high half of the byte, the odd one in the low
                // half.
                unsigned index = bpp == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15);
                if (!indexOk(index)) {
                    why = "colour index beyond the palette";
                    return false;
                }
            }
            x += v;
            pos += padded;
        }
    }
}

// Checks run in the order the file depends on them: header size, dimensions, compression, masks,
// palette, then pixels. Later steps rely on earlier ones, for instance the shifts by bpp on the
// bit count being one of the six allowed.
ImageProbe ProbeBmp(const Bytes& b, const PixelBudget& budget) {
    ImageProbe p;
    p.kind = ImageFormat::Bmp;
    p.frameCount = 1;
    // 26 is the 14-byte file header plus the smallest info header of 12, so the core fields below
    // can be read without another test.
    if (!b.Has(0, 26)) return Refuse(p, "file header cut short");
    const std::uint64_t offBits = b.U32le(10);
    const std::uint32_t hs = b.U32le(14);
    const bool core = hs == 12;
    const bool os2v2 = hs == 16 || hs == 64;
    if (!(core || os2v2 || hs == 40 || hs == 52 || hs == 56 || hs == 108 || hs == 124))
        return Refuse(p, "unknown info header size");
    if (!b.Has(14, hs)) return Refuse(p, "info header cut short");

    std::int64_t w, h;
    unsigned planes, bpp;
    std::uint32_t compression = 0, colourUsed = 0;
    if (core) {
        w = b.U16le(18);
        h = b.U16le(20);
        planes = b.U16le(22);
        bpp = b.U16le(24);
    } else {
        w = b.I32le(18);
        h = b.I32le(22);
        planes = b.U16le(26);
        bpp = b.U16le(28);
        // A 16-byte header ends at offset 30, where this field would start, so compression keeps 0
        // there and the bytes that follow are not mistaken for it.
        if (hs >= 20) compression = b.U32le(30);
        if (hs >= 36) colourUsed = b.U32le(46);
    }
    const bool topDown = h < 0;
    if (topDown) h = -h;  // 64-bit: INT32_MIN negates safely
    p.bitsPerPixel = static_cast<int>(bpp);
    if (planes != 1) return Refuse(p, "plane count is not 1");
    if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32))
        return Refuse(p, "unsupported bit count");
    std::string why;
    // Runs after the sign of h is removed, so a top-down picture is measured by its real height.
    if (!SizeFits(w, h, budget, why)) return Refuse(p, why);
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);

    const bool rle = compression == 1 || compression == 2;
    if (os2v2 && compression > 2) return Refuse(p, "unsupported compression");
    if (compression == 1 && bpp != 8) return Refuse(p, "RLE8 needs 8 bits per pixel");
    if (compression == 2 && bpp != 4) return Refuse(p, "RLE4 needs 4 bits per pixel");
    if (compression == 3 && bpp != 16 && bpp != 32) return Refuse(p, "bit fields need 16 or 32 bits per pixel");
    if (compression > 3) return Refuse(p, "unsupported compression");
    if (rle && topDown) return Refuse(p, "run-length data cannot be top-down");

    std::uint64_t tableStart = 14 + std::uint64_t{hs};
    if (compression == 3) {
        // The masks lie at offset 54 either way (14 + 40). With a 40-byte header they follow it
        // and push the palette back by 12 bytes; larger headers contain them, so tableStart
        // already lies beyond.
        std::uint64_t masksAt = hs == 40 ? tableStart : 54;
        if (hs == 40) tableStart += 12;
        if (!b.Has(masksAt, 12)) return Refuse(p, "bit-field masks cut short");
        std::uint32_t r = b.U32le(masksAt), g = b.U32le(masksAt + 4), bl = b.U32le(masksAt + 8);
        // The alpha mask exists only in headers of 56 bytes or more. It may be empty, so unlike
        // the other three it is not tested for being contiguous.
        std::uint32_t a = hs >= 56 ? b.U32le(66) : 0;
        // For 16 bits this is 0xFFFF; a mask bit above it would select bits the pixel does not
        // have.
        std::uint64_t limit = bpp == 32 ? 0xFFFFFFFFull : (1ull << bpp) - 1;
        if (!ContiguousMask(r) || !ContiguousMask(g) || !ContiguousMask(bl))
            return Refuse(p, "empty or broken bit-field mask");
        if ((r & g) || (r & bl) || (g & bl) || (a & (r | g | bl))) return Refuse(p, "overlapping bit-field masks");
        if ((r | g | bl | a) > limit) return Refuse(p, "bit-field mask wider than the pixel");
    }

    // Core headers store three bytes per palette entry, the others four.
    const unsigned entrySize = core ? 3 : 4;
    std::uint64_t entries = 0;
    if (bpp <= 8) {
        const std::uint64_t full = 1ull << bpp;
        if (colourUsed > full) return Refuse(p, "palette larger than the bit count allows");
        // Zero in the colour-count field means a full palette. For a core file at 8 bits with the
        // pixels at offset 326, the table starts at 26, so (326 - 26) / 3 leaves 100 entries.
        entries = colourUsed ? colourUsed : full;
        // Old OS/2 files may carry a short table: as many entries as fit before the pixels.
        if (core && offBits > tableStart && (offBits - tableStart) / entrySize < entries)
            entries = (offBits - tableStart) / entrySize;
    } else {
        // Above 8 bits the palette is optional and no pixel refers to it, but its bytes still
        // count when the pixel offset is checked.
        if (colourUsed > 256) return Refuse(p, "palette larger than 256 entries");
        entries = colourUsed;
    }
    const std::uint64_t tableEnd = tableStart + entries * entrySize;
    if (!b.Has(0, tableEnd)) return Refuse(p, "palette cut short");
    if (offBits < tableEnd) return Refuse(p, "pixel data overlaps the headers");
    if (offBits >= b.size()) return Refuse(p, "no pixel data");
    // Reached when the gap before the pixels of a core file is smaller than one entry, which makes
    // the division above give 0.
    if (bpp <= 8 && entries == 0) return Refuse(p, "palette has no entries");
    p.paletteEntries = static_cast<int>(entries);

    if (rle) {
        if (!WalkRle(b, offBits, w, h, static_cast<int>(bpp), static_cast<unsigned>(entries), p.truncated, why))
            return Refuse(p, why);
    } else {
        // Rows are padded to 4 bytes, yet the last one needs only the bytes its pixels use. For w
        // = 5, h = 2 at 8 bits, rowBytes is 8 and need is 8 + 5 = 13.
        const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
        const std::uint64_t need = rowBytes * static_cast<std::uint64_t>(h - 1) +
                                   (static_cast<std::uint64_t>(w) * bpp + 7) / 8;
        if (!b.Has(offBits, need)) return Refuse(p, "pixel data cut short");
        // A full palette covers every value the bits can hold, so the pixels are scanned only when
        // it is shorter.
        if (bpp <= 8 && entries < (1ull << bpp)) {
            for (std::int64_t y = 0; y < h; ++y) {
                std::uint64_t row = offBits + rowBytes * static_cast<std::uint64_t>(y);
                for (std::int64_t x = 0; x < w; ++x) {
                    std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
                    unsigned byte = b.U8(row + bit / 8);
                    // The leftmost pixel is in the highest bits: at 4 bits, x = 1 gives bit 4 and
                    // a shift of 8 - 4 - 4 = 0, the low half of byte 0.
                    unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    if (index >= entries) return Refuse(p, "colour index beyond the palette");
                }
            }
        }
    }
    p.accepted = true;
    return p;
}

// ---------------------------------------------------------------------------------- PNG

ImageProbe ProbePng(const Bytes& b, const PixelBudget& budget) {
    ImageProbe p;
    p.kind = ImageFormat::Png;
    p.frameCount = 1;
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    if (b.View(0, 8) != signature) return Refuse(p, "damaged signature");
    std::uint64_t pos = 8;
    bool haveHeader = false, havePalette = false, haveData = false;
    unsigned colourType = 0, depth = 0;
    while (true) {
        // 12 bytes is the smallest chunk: length, type and checksum around an empty body.
        if (!b.Has(pos, 12)) {
            if (!haveData) return Refuse(p, "file ends before the image data");
            p.truncated = true;
            break;
        }
        const std::uint32_t length = b.U32be(pos);
        const std::string_view type = b.View(pos + 4, 4);
        if (length > 0x7FFFFFFFu) return Refuse(p, "chunk length out of range");
        // Once an IDAT chunk has been read whole, a later cut counts as truncation; before that
        // there is nothing to show, so the file is refused.
        if (!b.Has(pos + 8, std::uint64_t{length} + 4)) {
            if (!haveData) return Refuse(p, "chunk cut short before the image data");
            p.truncated = true;
            break;
        }
        const std::string_view body = b.View(pos + 8, length);
        // The checksum covers the type and the body but not the length field, hence the start at
        // pos + 4.
        if (Crc32(b.View(pos + 4, std::uint64_t{length} + 4)) != b.U32be(pos + 8 + length))
            return Refuse(p, "chunk checksum mismatch");
        for (char c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return Refuse(p, "bad chunk name");
        if (!haveHeader) {
            if (type != "IHDR" || length != 13) return Refuse(p, "first chunk is not a header");
            Bytes h(body);
            const std::uint32_t w = h.U32be(0), ht = h.U32be(4);
            depth = h.U8(8);
            colourType = h.U8(9);
            p.bitsPerPixel = static_cast<int>(depth);
            bool depthOk = false;
            // Only certain bit depths go with each colour type; the palette type stops at 8
            // because a palette has at most 256 entries.
            switch (colourType) {
                case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
                case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
                case 2:
                case 4:
                case 6: depthOk = depth == 8 || depth == 16; break;
                default: return Refuse(p, "unknown colour type");
            }
            if (!depthOk) return Refuse(p, "bit depth not allowed for the colour type");
            if (h.U8(10) != 0 || h.U8(11) != 0 || h.U8(12) > 1)
                return Refuse(p, "unknown compression, filter or interlace method");
            std::string why;
            if (w > 0x7FFFFFFFu || ht > 0x7FFFFFFFu) return Refuse(p, "size out of range");
            if (!SizeFits(w, ht, budget, why)) return Refuse(p, why);
            p.width = static_cast<int>(w);
            p.height = static_cast<int>(ht);
            haveHeader = true;
        } else if (type == "IHDR") {
            return Refuse(p, "second header");
        } else if (type == "PLTE") {
            // The palette may appear once and must precede the image data, which is also why the
            // IDAT branch can demand it for indexed pictures.
            if (havePalette || haveData) return Refuse(p, "palette out of place");
            if (colourType == 0 || colourType == 4) return Refuse(p, "palette in a grey image");
            if (length == 0 || length % 3 != 0 || length / 3 > 256) return Refuse(p, "bad palette length");
            // At depth 2 a pixel can name four entries, so a fifth could never be reached and is
            // refused.
            if (colourType == 3 && length / 3 > (1u << depth))
                return Refuse(p, "palette larger than the bit depth allows");
            p.paletteEntries = static_cast<int>(length / 3);
            havePalette = true;
        } else if (type == "IDAT") {
            if (colourType == 3 && !havePalette) return Refuse(p, "indexed image without a palette");
            haveData = true;
        } else if (type == "IEND") {
            // Leaves the chunk loop; a file that ends properly but had no IDAT is caught just
            // after it.
            break;
        }
        // Steps over the body plus the 12 bytes around it: the header at offset 8 with length 13
        // is followed by a chunk at 33.
        pos += 12 + std::uint64_t{length};
    }
    if (!haveData) return Refuse(p, "no image data");
    p.accepted = true;
    return p;
}

// --------------------------------------------------------------------------------- JPEG

ImageProbe ProbeJpeg(const Bytes& b, const PixelBudget& budget) {
    ImageProbe p;
    p.kind = ImageFormat::Jpeg;
    p.frameCount = 1;
    std::uint64_t pos = 2;
    while (true) {
        if (!b.Has(pos, 2)) return Refuse(p, "file ends before the frame header");
        if (b.U8(pos) != 0xFF) return Refuse(p, "marker expected");
        unsigned marker = b.U8(pos + 1);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        // These markers stand alone, so the next two bytes are not a length and must not be
        // skipped as one.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return Refuse(p, "no frame header before the image data");
        if (!b.Has(pos, 2)) return Refuse(p, "segment cut short");
        const unsigned length = b.U16be(pos);
        // The length counts its own two bytes, so less than 2 is impossible, and 0 would keep the
        // walk on the same spot.
        if (length < 2 || !b.Has(pos, length)) return Refuse(p, "segment cut short");
        // C4, C8 and CC lie in the range of frame headers but are not frames: Huffman tables, a
        // reserved code and arithmetic coding conditioning.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!(marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA))
                return Refuse(p, "lossless or hierarchical coding is not supported");
            const unsigned precision = b.U8(pos + 2);
            const unsigned h = b.U16be(pos + 3), w = b.U16be(pos + 5), components = b.U8(pos + 7);
            p.bitsPerPixel = static_cast<int>(precision * components);
            if (precision != 8 && precision != 12) return Refuse(p, "unsupported sample precision");
            if (h == 0) return Refuse(p, "height given later in the data is not supported");
            if (!(components == 1 || components == 3 || components == 4))
                return Refuse(p, "unsupported component count");
            // Three components make 8 + 9 = 17. Since the whole segment is known to be present,
            // this match also keeps the component loop inside it.
            if (length != 8 + 3 * components) return Refuse(p, "frame header length mismatch");
            for (unsigned c = 0; c < components; ++c) {
                // One byte holds both factors: 0x21 means 2 horizontally and 1 vertically.
                unsigned sampling = b.U8(pos + 9 + 3 * c);
                unsigned hs = sampling >> 4, vs = sampling & 15;
                if (hs < 1 || hs > 4 || vs < 1 || vs > 4) return Refuse(p, "bad sampling factors");
                if (b.U8(pos + 10 + 3 * c) > 3) return Refuse(p, "bad quantisation table number");
            }
            std::string why;
            if (!SizeFits(w, h, budget, why)) return Refuse(p, why);
            p.width = static_cast<int>(w);
            p.height = static_cast<int>(h);
            p.accepted = true;
            return p;
        }
        pos += length;
    }
}

// ---------------------------------------------------------------------------------- GIF

// Skips a chain of data sub-blocks; false when the data ends inside it.
bool SkipSubBlocks(const Bytes& b, std::uint64_t& pos) {
    while (true) {
        if (!b.Has(pos, 1)) return false;
        unsigned n = b.U8(pos++);
        if (n == 0) return true;
        if (!b.Has(pos, n)) return false;
        pos += n;
    }
}

// Follows the block chain without decoding LZW data and counts the frames that fit the limits. A
// screen that breaks the budget refuses the file, while a bad or oversized frame only ends the
// count and keeps the frames before it.
ImageProbe ProbeGif(const Bytes& b, const PixelBudget& budget) {
    ImageProbe p;
    p.kind = ImageKind(b.View(0, std::min<std::size_t>(b.size(), 6)));
    const std::string_view version = b.View(0, 6);
    if (version != "GIF87a" && version != "GIF89a") return Refuse(p, "unknown GIF version");
    if (!b.Has(0, 13)) return Refuse(p, "screen descriptor cut short");
    std::int64_t screenW = b.U16le(6), screenH = b.U16le(8);
    const unsigned packed = b.U8(10);
    std::uint64_t pos = 13;
    if (packed & 0x80) {
        const unsigned bits = (packed & 7) + 1;
        p.bitsPerPixel = static_cast<int>(bits);
        p.paletteEntries = 1 << bits;
        // Three bytes for each of 2^bits entries: bits = 8 skips 768 bytes.
        pos += 3u << bits;
        if (!b.Has(0, pos)) return Refuse(p, "colour table cut short");
    }
    std::uint64_t framePixels = 0;
    // why is for faults that refuse the file; stop remembers which budget ended the walk and is
    // reported only if no frame was counted.
    std::string why, stop;
    // If either screen side is 0, the size is taken from the first frame with pixels instead, and
    // the budget test waits until then.
    bool sized = screenW > 0 && screenH > 0;
    if (sized && !SizeFits(screenW, screenH, budget, why)) return Refuse(p, why);
    bool done = false;
    while (!done) {
        if (!b.Has(pos, 1)) {
            p.truncated = true;
            break;
        }
        const unsigned block = b.U8(pos);
        if (block == ';') break;
        if (block == '!') {
            const unsigned label = b.U8(pos + 1);
            if (label != 0x01 && label != 0xF9 && label != 0xFE && label != 0xFF)
                break;  // the decoder stops here too
            // After the label every extension is a chain of sub-blocks, so its contents can be
            // skipped without knowing their layout.
            pos += 2;
            if (!SkipSubBlocks(b, pos)) {
                p.truncated = true;
                break;
            }
            continue;
        }
        if (block != ',') break;
        // Equal to gif::MaxFrames; the two have to change together. Frames of zero size are not
        // counted towards it.
        if (p.frameCount == 256) break;
        // The separator and descriptor take 10 bytes, and at least one more, a table or the code
        // size, must follow.
        if (!b.Has(pos, 11)) {
            p.truncated = true;
            break;
        }
        const std::int64_t left = b.U16le(pos + 1), top = b.U16le(pos + 3);
        const std::int64_t fw = b.U16le(pos + 5), fh = b.U16le(pos + 7);
        const unsigned fpacked = b.U8(pos + 9);
        pos += 10;
        if (fpacked & 0x80) {
            const unsigned bits = (fpacked & 7) + 1;
            // Ends up as the widest table seen, global or local.
            if (static_cast<int>(bits) > p.bitsPerPixel) p.bitsPerPixel = static_cast<int>(bits);
            pos += 3u << bits;
        }
        if (!b.Has(pos, 1)) {
            p.truncated = true;
            break;
        }
        const unsigned minCodeSize = b.U8(pos++);
        if (minCodeSize < 1 || minCodeSize > 11) break;  // the decoder ends the parse at such a frame
        if (!SkipSubBlocks(b, pos)) {
            p.truncated = true;
            done = true;  // the frame is still shown with what its data holds
        }
        while (b.Has(pos, 1) && b.U8(pos) == 0) ++pos;  // stray terminators, as the decoder skips them
        // Tested only after the data has been skipped, so that pos already stands at the next
        // block.
        if (fw == 0 || fh == 0) continue;
        // Like the frame limit, the budget keeps the frames before the one that breaks it.
        if (static_cast<std::uint64_t>(fw) * static_cast<std::uint64_t>(fh) > budget.maxPixels) {
            stop = "frame beyond the pixel budget";
            break;
        }
        if (!sized) {
            // The frame's offset counts too: left = 10 and a width of 50 give a screen 60 wide.
            screenW = left + fw;
            screenH = top + fh;
            if (!SizeFits(screenW, screenH, budget, why)) return Refuse(p, why);
            sized = true;
        }
        // The visible part of the frame: on a screen 100 wide, left = 80 with width 50 leaves 20,
        // and left = 120 would give -20, held at 0.
        const std::int64_t cw = std::max<std::int64_t>(0, std::min(screenW, left + fw) - left);
        const std::int64_t ch = std::max<std::int64_t>(0, std::min(screenH, top + fh) - top);
        framePixels += gif::DecodedPixels(static_cast<int>(fw), static_cast<int>(fh), static_cast<int>(cw),
                                          static_cast<int>(ch), (fpacked & 0x40) != 0);
        // The sum includes the present frame, so the one that crosses the limit is not counted.
        if (framePixels > budget.maxFramePixels) {
            stop = "frames beyond the pixel budget";
            break;
        }
        ++p.frameCount;
    }
    if (p.frameCount == 0) return Refuse(p, stop.empty() ? "no image with pixels" : stop);
    p.width = static_cast<int>(screenW);
    p.height = static_cast<int>(screenH);
    p.accepted = true;
    return p;
}

}  // namespace

// The entry point: works on the caller's memory without copying it, and reports every unfit or
// unknown file through the returned probe.
ImageProbe ProbeImage(std::string_view data, const PixelBudget& budget) {
    Bytes b(data);
    switch (ImageKind(data)) {
        case ImageFormat::Bmp: return ProbeBmp(b, budget);
        case ImageFormat::Gif87a:
        case ImageFormat::Gif89a: return ProbeGif(b, budget);
        case ImageFormat::Png: return ProbePng(b, budget);
        case ImageFormat::Jpeg: return ProbeJpeg(b, budget);
        case ImageFormat::Unknown: break;
    }
    return Refuse(ImageProbe{}, "unknown image kind");
}

// The CRC-32 that PNG chunks carry, one table lookup per byte. An empty input gives 0.
std::uint32_t Crc32(std::string_view s) noexcept {
    // Built on the first call and reused; the language makes this initialisation happen once even
    // with several threads.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Bits are taken from the low end, so the polynomial is in its reflected form; the
            // byte loop below shifts right to match.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace qv::codecs
