#include "codecs/gif_decoder.h"

#include "gfx/pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv::codecs {

namespace {
constexpr gfx::Pixel OpaqueBlack = 0xFF000000u;
}  // namespace

namespace gif {

namespace {

constexpr std::size_t MaxCommentBytes = 65536;

// Reads within the data; a read past the end answers 0 (callers check Has first where
// the difference matters).
struct Reader {
    const unsigned char* p;
    std::size_t size;
    bool Has(std::size_t pos, std::size_t count) const noexcept { return pos <= size && count <= size - pos; }
    unsigned U8(std::size_t pos) const noexcept { return pos < size ? p[pos] : 0u; }
    unsigned U16(std::size_t pos) const noexcept { return U8(pos) | (U8(pos + 1) << 8); }
};

// Joins a chain of data sub-blocks into `out` and moves past its terminator. False when
// the data ends inside the chain (what was there is still joined).
bool JoinSubBlocks(const Reader& r, std::size_t& pos, std::vector<std::uint8_t>* out) {
    while (true) {
        if (!r.Has(pos, 1)) return false;
        const unsigned n = r.U8(pos++);
        if (n == 0) return true;
        const std::size_t take = std::min<std::size_t>(n, r.size - pos);
        if (out) out->insert(out->end(), r.p + pos, r.p + pos + take);
        pos += take;
        if (take < n) return false;
    }
}

void ReadTable(const Reader& r, std::size_t pos, int bits, std::array<std::uint32_t, 256>& colors) {
    colors.fill(OpaqueBlack);
    const int entries = 1 << bits;
    for (int i = 0; i < entries; ++i) {
        const std::size_t at = pos + static_cast<std::size_t>(i) * 3;
        colors[static_cast<std::size_t>(i)] = gfx::PixelFromColor(gfx::Rgb(static_cast<int>(r.U8(at)), static_cast<int>(r.U8(at + 1)),
                                                                          static_cast<int>(r.U8(at + 2))));
    }
}

// Rows of an interlaced image in the order the stream delivers them.
std::vector<int> InterlacedRowOrder(int height) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

}  // namespace

std::uint64_t DecodedPixels(int width, int height, int visibleWidth, int visibleHeight, bool interlaced) noexcept {
    if (visibleWidth <= 0 || visibleHeight <= 0) return 0;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(interlaced ? height : visibleHeight);
}

std::size_t DecodeRaster(const std::uint8_t* data, std::size_t size, int minCodeSize, std::uint8_t* out,
                         std::size_t outSize, bool& damaged) {
    damaged = false;
    if (minCodeSize < 1 || minCodeSize > 11) {
        damaged = true;
        return 0;
    }
    // Every table entry is a run of the output already written: the previous code's
    // string plus one more byte, which is where the next string begins. So a code is
    // decoded by copying from earlier output, with no prefix chain to unwind.
    struct Entry {
        std::uint32_t pos;
        std::uint32_t len;
    };
    static thread_local Entry table[4096];
    const std::uint32_t clear = 1u << minCodeSize;
    const std::uint32_t end = clear + 1;
    int codeSize = minCodeSize + 1;
    std::uint32_t codeMask = (1u << codeSize) - 1;
    std::uint32_t next = clear + 2;

    std::uint64_t bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    std::size_t o = 0;
    bool havePrev = false;
    std::uint32_t prevPos = 0, prevLen = 0;

    while (o < outSize) {
        if (bitCount < codeSize) {
            if constexpr (std::endian::native == std::endian::little) {
                if (size - in >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, data + in, 8);
                    const int take = (63 - bitCount) >> 3;
                    bits |= word << bitCount;
                    if (take < 8) bits &= (std::uint64_t{1} << (bitCount + take * 8)) - 1;
                    in += static_cast<std::size_t>(take);
                    bitCount += take * 8;
                }
            }
            while (bitCount <= 56 && in < size) {
                bits |= std::uint64_t{data[in++]} << bitCount;
                bitCount += 8;
            }
            if (bitCount < codeSize) {
                damaged = true;  // the data ran out before the end code
                break;
            }
        }
        const std::uint32_t code = static_cast<std::uint32_t>(bits) & codeMask;
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clear) {
            codeSize = minCodeSize + 1;
            codeMask = (1u << codeSize) - 1;
            next = clear + 2;
            havePrev = false;
            continue;
        }
        if (code == end) break;

        std::uint32_t len;
        if (code < clear) {
            out[o] = static_cast<std::uint8_t>(code);
            len = 1;
        } else if (!havePrev) {
            damaged = true;  // a table code before any string exists
            break;
        } else if (code < next) {
            const Entry e = table[code];
            len = e.len;
            const std::size_t n = std::min<std::size_t>(len, outSize - o);
            if (n <= 16 && outSize - o >= 16 && o >= e.pos + 16) {
                // Short strings dominate; a fixed 16-byte copy is cheaper than a sized one
                // (the source ends at or before o, so the two ranges cannot overlap).
                std::memcpy(out + o, out + e.pos, 16);
            } else {
                std::memcpy(out + o, out + e.pos, n);
            }
        } else if (code == next) {
            // The string being defined: the previous string plus its own first byte.
            len = prevLen + 1;
            const std::size_t n = std::min<std::size_t>(prevLen, outSize - o);
            std::memcpy(out + o, out + prevPos, n);
            if (prevLen < outSize - o) out[o + prevLen] = out[prevPos];
        } else {
            damaged = true;  // beyond the next free code: not a GIF raster
            break;
        }
        if (havePrev && next < 4096) {
            table[next] = Entry{prevPos, prevLen + 1};
            ++next;
        }
        // Checked after every code, the first after a clear too: with a minimum code size
        // of 1 the first free code (4) already needs 3 bits.
        if (next > codeMask && codeSize < 12) {
            ++codeSize;
            codeMask = (1u << codeSize) - 1;
        }
        havePrev = true;
        prevPos = static_cast<std::uint32_t>(o);
        prevLen = len;
        o += len;
    }
    // The short-string copy may have run past the last string; what the data did not
    // reach stays index 0.
    if (o < outSize) std::memset(out + o, 0, std::min<std::size_t>(16, outSize - o));
    return std::min(o, outSize);
}

std::shared_ptr<const GifData> ParseGif(std::string_view bytes, bool surveyOnly, const PixelBudget& budget,
                                        const ColorMap& mapColor) {
    const Reader r{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    if (bytes.substr(0, 3) != "GIF" || !r.Has(0, 13)) return nullptr;
    auto gif = std::make_shared<GifData>();
    gif->surveyOnly = surveyOnly;
    int screenW = static_cast<int>(r.U16(6)), screenH = static_cast<int>(r.U16(8));
    const unsigned packed = r.U8(10);
    std::size_t pos = 13;
    if (packed & 0x80) {
        gif->hasGlobalTable = true;
        gif->bitsPerPixel = static_cast<int>(packed & 7) + 1;
        const std::size_t tableBytes = 3u << gif->bitsPerPixel;
        if (!r.Has(pos, tableBytes)) return nullptr;
        ReadTable(r, pos, gif->bitsPerPixel, gif->globalColors);
        pos += tableBytes;
    } else {
        gif->globalColors.fill(OpaqueBlack);
    }
    auto screenFits = [&](std::int64_t w, std::int64_t h) {
        return w > 0 && h > 0 && w <= budget.maxSide && h <= budget.maxSide &&
               static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= budget.maxPixels;
    };
    bool sized = screenW > 0 && screenH > 0;
    if (sized && !screenFits(screenW, screenH)) return nullptr;

    unsigned char control[6] = {};  // the pending graphic control extension
    std::string comment;
    std::vector<std::uint8_t> lzw, raster;
    std::uint64_t framePixels = 0;

    while (r.Has(pos, 1)) {
        const unsigned block = r.U8(pos);
        if (block == ';') break;
        if (block == '!') {
            const unsigned label = r.U8(pos + 1);
            std::size_t at = pos + 2;
            if (label == 0xF9) {
                const unsigned n = r.U8(at);
                if (n >= 4 && r.Has(at, 6)) {
                    for (int i = 0; i < 6; ++i) control[i] = static_cast<unsigned char>(r.U8(at + static_cast<std::size_t>(i)));
                }
                if (!JoinSubBlocks(r, at, nullptr)) break;
            } else if (label == 0xFE) {
                std::vector<std::uint8_t> text;
                if (!JoinSubBlocks(r, at, &text)) break;
                const std::size_t room = MaxCommentBytes - std::min(MaxCommentBytes, comment.size());
                comment.append(reinterpret_cast<const char*>(text.data()), std::min(room, text.size()));
            } else if (label == 0xFF) {
                const unsigned n = r.U8(at);
                if (n == 11 && r.Has(at + 1, 11) && std::memcmp(r.p + at + 1, "NETSCAPE2.0", 11) == 0) {
                    const std::size_t sub = at + 12;
                    if (r.U8(sub) >= 3 && r.Has(sub, 4)) gif->LoopCount = static_cast<int>(r.U16(sub + 2));
                }
                if (!JoinSubBlocks(r, at, nullptr)) break;
            } else if (label == 0x01) {
                if (!JoinSubBlocks(r, at, nullptr)) break;
            } else {
                break;  // an unknown extension ends the file here
            }
            pos = at;
            continue;
        }
        if (block != ',') break;
        if (gif->frames.size() >= static_cast<std::size_t>(MaxFrames)) break;
        if (!r.Has(pos, 10)) break;

        TFrame f;
        const int left = static_cast<int>(r.U16(pos + 1)), top = static_cast<int>(r.U16(pos + 3));
        const int fw = static_cast<int>(r.U16(pos + 5)), fh = static_cast<int>(r.U16(pos + 7));
        const unsigned fpacked = r.U8(pos + 9);
        std::size_t at = pos + 10;
        if (fpacked & 0x80) {
            f.localTable = true;
            f.tableBits = static_cast<int>(fpacked & 7) + 1;
            const std::size_t tableBytes = 3u << f.tableBits;
            if (!r.Has(at, tableBytes)) break;
            ReadTable(r, at, f.tableBits, f.colors);
            at += tableBytes;
        } else {
            f.colors = gif->globalColors;
        }
        f.interlaced = (fpacked & 0x40) != 0;
        f.Disposal = (control[1] >> 2) & 7;
        if (f.Disposal > 3) f.Disposal = 2;
        f.delay = 10 * static_cast<int>(control[2] | (control[3] << 8));
        f.transparent = (control[1] & 1) != 0;
        f.TransparentIndex = control[4];
        const int tableEntries = f.localTable ? 1 << f.tableBits : gif->hasGlobalTable ? 1 << gif->bitsPerPixel : 0;
        if (f.transparent && f.TransparentIndex < tableEntries) {
            f.transparentColorKnown = true;
            f.transparentColor = f.colors[static_cast<std::size_t>(f.TransparentIndex)];
        }
        if (!r.Has(at, 1)) break;
        const int minCodeSize = static_cast<int>(r.U8(at++));
        if (minCodeSize < 1 || minCodeSize > 11) break;
        lzw.clear();
        const bool complete = JoinSubBlocks(r, at, surveyOnly ? nullptr : &lzw);
        while (r.Has(at, 1) && r.U8(at) == 0) ++at;  // stray terminators
        pos = at;

        // The extension before an image belongs to it alone.
        std::memset(control, 0, sizeof control);
        std::string frameComment = std::move(comment);
        comment.clear();
        if (fw > 0 && fh > 0) {
            if (static_cast<std::uint64_t>(fw) * static_cast<std::uint64_t>(fh) > budget.maxPixels) break;
            if (!sized) {
                screenW = left + fw;
                screenH = top + fh;
                if (!screenFits(screenW, screenH)) return nullptr;
                sized = true;
            }
            // Clip to the logical screen. The budget counts the pixels decoded, which for a
            // clipped interlaced frame are all of its rows.
            const int visibleW = std::max(0, std::min(screenW, left + fw) - left);
            const int visibleH = std::max(0, std::min(screenH, top + fh) - top);
            framePixels += DecodedPixels(fw, fh, visibleW, visibleH, (fpacked & 0x40) != 0);
            if (framePixels > budget.maxFramePixels) break;
            f.left = std::min(left, screenW);
            f.top = std::min(top, screenH);
            f.width = visibleW;
            f.height = visibleH;
            f.comment = std::move(frameComment);
            if (!surveyOnly && visibleW > 0 && visibleH > 0) {
                // Rows beyond the screen are decoded only when interlacing mixes them in.
                const int rowsNeeded = f.interlaced ? fh : visibleH;
                const std::size_t rasterSize = static_cast<std::size_t>(fw) * static_cast<std::size_t>(rowsNeeded);
                const bool direct = !f.interlaced && visibleW == fw;
                std::vector<std::uint8_t>& target = direct ? f.indices : raster;
                target.assign(rasterSize, 0);
                bool damaged = false;
                DecodeRaster(lzw.data(), lzw.size(), minCodeSize, target.data(), rasterSize, damaged);
                f.damaged = damaged || !complete;
                if (!direct) {
                    f.indices.assign(static_cast<std::size_t>(visibleW) * static_cast<std::size_t>(visibleH), 0);
                    if (f.interlaced) {
                        const std::vector<int> order = InterlacedRowOrder(fh);
                        for (std::size_t i = 0; i < order.size(); ++i) {
                            const int y = order[i];
                            if (y >= visibleH) continue;
                            std::memcpy(f.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(visibleW),
                                        raster.data() + i * static_cast<std::size_t>(fw), static_cast<std::size_t>(visibleW));
                        }
                    } else {
                        for (int y = 0; y < visibleH; ++y)
                            std::memcpy(f.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(visibleW),
                                        raster.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fw),
                                        static_cast<std::size_t>(visibleW));
                    }
                }
            }
            gif->bitsPerPixel = std::max(gif->bitsPerPixel, f.tableBits);
            gif->isTransparent = gif->isTransparent || f.transparent;
            gif->frames.push_back(std::move(f));
        }
        if (!complete) break;
    }
    if (gif->frames.empty() || !sized) return nullptr;
    gif->width = screenW;
    gif->height = screenH;
    if (mapColor) {
        // The tables only: every pixel is an index into one of them. The transparent
        // colours stay the file's, as masks are made from those.
        for (std::uint32_t& c : gif->globalColors) c = mapColor(c);
        for (TFrame& f : gif->frames)
            for (std::uint32_t& c : f.colors) c = mapColor(c);
    }
    return gif;
}

}  // namespace gif

}  // namespace qv::codecs
