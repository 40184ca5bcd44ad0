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
        colors[static_cast<std::size_t>(i)] = gfx::PixelFromColor(
            gfx::Rgb(static_cast<int>(r.U8(at)), static_cast<int>(r.U8(at + 1)), static_cast<int>(r.U8(at + 2))));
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

const std::array<std::uint32_t, 256>& DefaultColorTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        t.fill(OpaqueBlack);
        t[1] = 0xFFFFFFFFu;  // opaque white
        return t;
    }();
    return table;
}

bool EveryFrameHasAColourTable(const GifData& gif) noexcept {
    if (gif.hasGlobalTable) return true;
    return std::all_of(gif.frames.begin(), gif.frames.end(), [](const TFrame& f) { return f.localTable; });
}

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

namespace {

// One parse: the data, the budget and what the blocks read so far have set up.
class GifParser {
public:
    GifParser(std::string_view bytes, bool surveyOnly, const PixelBudget& budget)
        : r_{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
          budget_(budget),
          gif_(std::make_shared<GifData>()) {
        gif_->surveyOnly = surveyOnly;
    }

    std::shared_ptr<GifData> Parse(std::string_view bytes) {
        if (bytes.substr(0, 3) != "GIF" || !r_.Has(0, 13)) return nullptr;
        if (!ReadScreen()) return nullptr;
        while (r_.Has(pos_, 1)) {
            const unsigned block = r_.U8(pos_);
            if (block == ';') break;
            const Step step = block == '!' ? ReadExtension() : block == ',' ? ReadImage() : Step::Stop;
            if (step == Step::Refuse) return nullptr;
            if (step == Step::Stop) break;
        }
        if (gif_->frames.empty() || !sized_) return nullptr;
        gif_->width = screenW_;
        gif_->height = screenH_;
        return gif_;
    }

private:
    enum class Step { Next, Stop, Refuse };

    bool ScreenFits(std::int64_t w, std::int64_t h) const {
        return w > 0 && h > 0 && w <= budget_.maxSide && h <= budget_.maxSide &&
               static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= budget_.maxPixels;
    }

    // The logical screen descriptor and the global colour table.
    bool ReadScreen() {
        screenW_ = static_cast<int>(r_.U16(6));
        screenH_ = static_cast<int>(r_.U16(8));
        const unsigned packed = r_.U8(10);
        pos_ = 13;
        if (packed & 0x80) {
            gif_->hasGlobalTable = true;
            gif_->bitsPerPixel = static_cast<int>(packed & 7) + 1;
            const std::size_t tableBytes = 3u << gif_->bitsPerPixel;
            if (!r_.Has(pos_, tableBytes)) return false;
            ReadTable(r_, pos_, gif_->bitsPerPixel, gif_->globalColors);
            pos_ += tableBytes;
        } else {
            gif_->globalColors = DefaultColorTable();
        }
        sized_ = screenW_ > 0 && screenH_ > 0;
        return !sized_ || ScreenFits(screenW_, screenH_);
    }

    // "!": a graphic control, comment, application or plain text extension. Any other
    // label ends the file here.
    Step ReadExtension() {
        const unsigned label = r_.U8(pos_ + 1);
        std::size_t at = pos_ + 2;
        if (label == 0xF9) {
            if (r_.U8(at) >= 4 && r_.Has(at, 6))
                for (int i = 0; i < 6; ++i)
                    control_[i] = static_cast<unsigned char>(r_.U8(at + static_cast<std::size_t>(i)));
            if (!JoinSubBlocks(r_, at, nullptr)) return Step::Stop;
        } else if (label == 0xFE) {
            std::vector<std::uint8_t> text;
            if (!JoinSubBlocks(r_, at, &text)) return Step::Stop;
            const std::size_t room = MaxCommentBytes - std::min(MaxCommentBytes, comment_.size());
            comment_.append(reinterpret_cast<const char*>(text.data()), std::min(room, text.size()));
        } else if (label == 0xFF) {
            if (r_.U8(at) == 11 && r_.Has(at + 1, 11) && std::memcmp(r_.p + at + 1, "NETSCAPE2.0", 11) == 0) {
                const std::size_t sub = at + 12;
                if (r_.U8(sub) >= 3 && r_.Has(sub, 4)) gif_->LoopCount = static_cast<int>(r_.U16(sub + 2));
            }
            if (!JoinSubBlocks(r_, at, nullptr)) return Step::Stop;
        } else if (label == 0x01) {
            if (!JoinSubBlocks(r_, at, nullptr)) return Step::Stop;
        } else {
            return Step::Stop;
        }
        pos_ = at;
        return Step::Next;
    }

    // ",": an image descriptor with its local table, the pending graphic control
    // extension applied to it, and its raster (decoded unless surveying).
    Step ReadImage() {
        if (gif_->frames.size() >= static_cast<std::size_t>(MaxFrames) || !r_.Has(pos_, 10)) return Step::Stop;
        TFrame f;
        const int left = static_cast<int>(r_.U16(pos_ + 1)), top = static_cast<int>(r_.U16(pos_ + 3));
        const int fw = static_cast<int>(r_.U16(pos_ + 5)), fh = static_cast<int>(r_.U16(pos_ + 7));
        const unsigned fpacked = r_.U8(pos_ + 9);
        std::size_t at = pos_ + 10;
        if (fpacked & 0x80) {
            f.localTable = true;
            f.tableBits = static_cast<int>(fpacked & 7) + 1;
            const std::size_t tableBytes = 3u << f.tableBits;
            if (!r_.Has(at, tableBytes)) return Step::Stop;
            ReadTable(r_, at, f.tableBits, f.colors);
            at += tableBytes;
        } else {
            f.colors = gif_->globalColors;
        }
        f.interlaced = (fpacked & 0x40) != 0;
        ApplyControl(f);
        if (!r_.Has(at, 1)) return Step::Stop;
        const int minCodeSize = static_cast<int>(r_.U8(at++));
        if (minCodeSize < 1 || minCodeSize > 11) return Step::Stop;
        lzw_.clear();
        const bool complete = JoinSubBlocks(r_, at, gif_->surveyOnly ? nullptr : &lzw_);
        while (r_.Has(at, 1) && r_.U8(at) == 0) ++at;  // stray terminators
        pos_ = at;

        // The extension before an image belongs to it alone.
        std::memset(control_, 0, sizeof control_);
        std::string frameComment = std::move(comment_);
        comment_.clear();
        if (fw > 0 && fh > 0) {
            if (static_cast<std::uint64_t>(fw) * static_cast<std::uint64_t>(fh) > budget_.maxPixels)
                return Step::Stop;
            if (!sized_) {
                screenW_ = left + fw;
                screenH_ = top + fh;
                if (!ScreenFits(screenW_, screenH_)) return Step::Refuse;
                sized_ = true;
            }
            // Clip to the logical screen. The budget counts the pixels decoded, which for a
            // clipped interlaced frame are all of its rows.
            const int visibleW = std::max(0, std::min(screenW_, left + fw) - left);
            const int visibleH = std::max(0, std::min(screenH_, top + fh) - top);
            framePixels_ += DecodedPixels(fw, fh, visibleW, visibleH, f.interlaced);
            if (framePixels_ > budget_.maxFramePixels) return Step::Stop;
            f.left = std::min(left, screenW_);
            f.top = std::min(top, screenH_);
            f.width = visibleW;
            f.height = visibleH;
            f.comment = std::move(frameComment);
            if (!gif_->surveyOnly && visibleW > 0 && visibleH > 0) {
                DecodeFrame(f, minCodeSize, fw, fh);
                f.damaged = f.damaged || !complete;
            }
            gif_->bitsPerPixel = std::max(gif_->bitsPerPixel, f.tableBits);
            gif_->isTransparent = gif_->isTransparent || f.transparent;
            gif_->frames.push_back(std::move(f));
        }
        return complete ? Step::Next : Step::Stop;
    }

    // Disposal, delay and transparency from the pending graphic control extension.
    void ApplyControl(TFrame& f) const {
        f.Disposal = (control_[1] >> 2) & 7;
        if (f.Disposal > 3) f.Disposal = 2;
        f.delay = 10 * static_cast<int>(control_[2] | (control_[3] << 8));
        f.transparent = (control_[1] & 1) != 0;
        f.TransparentIndex = control_[4];
        const int tableEntries = f.localTable ? 1 << f.tableBits : gif_->hasGlobalTable ? 1 << gif_->bitsPerPixel : 0;
        if (f.transparent && f.TransparentIndex < tableEntries) {
            f.transparentColorKnown = true;
            f.transparentColor = f.colors[static_cast<std::size_t>(f.TransparentIndex)];
        }
    }

    // The frame's raster (fw by fh as stored) into its visible indices, rows top-down.
    void DecodeFrame(TFrame& f, int minCodeSize, int fw, int fh) {
        // Rows beyond the screen are decoded only when interlacing mixes them in.
        const int rowsNeeded = f.interlaced ? fh : f.height;
        const std::size_t rasterSize = static_cast<std::size_t>(fw) * static_cast<std::size_t>(rowsNeeded);
        const bool direct = !f.interlaced && f.width == fw;
        std::vector<std::uint8_t>& target = direct ? f.indices : raster_;
        target.assign(rasterSize, 0);
        DecodeRaster(lzw_.data(), lzw_.size(), minCodeSize, target.data(), rasterSize, f.damaged);
        if (direct) return;
        const auto visibleW = static_cast<std::size_t>(f.width);
        f.indices.assign(visibleW * static_cast<std::size_t>(f.height), 0);
        if (f.interlaced) {
            const std::vector<int> order = InterlacedRowOrder(fh);
            for (std::size_t i = 0; i < order.size(); ++i) {
                const int y = order[i];
                if (y >= f.height) continue;
                std::memcpy(f.indices.data() + static_cast<std::size_t>(y) * visibleW,
                            raster_.data() + i * static_cast<std::size_t>(fw), visibleW);
            }
        } else {
            for (int y = 0; y < f.height; ++y)
                std::memcpy(f.indices.data() + static_cast<std::size_t>(y) * visibleW,
                            raster_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fw), visibleW);
        }
    }

    const Reader r_;
    const PixelBudget& budget_;
    std::shared_ptr<GifData> gif_;
    std::size_t pos_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool sized_ = false;
    unsigned char control_[6] = {};  // the pending graphic control extension
    std::string comment_;            // the pending comment
    std::vector<std::uint8_t> lzw_, raster_;
    std::uint64_t framePixels_ = 0;
};

}  // namespace

std::shared_ptr<const GifData> ParseGif(std::string_view bytes, bool surveyOnly, const PixelBudget& budget,
                                        const ColorMap& mapColor) {
    std::shared_ptr<GifData> gif = GifParser(bytes, surveyOnly, budget).Parse(bytes);
    if (gif && mapColor) {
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
