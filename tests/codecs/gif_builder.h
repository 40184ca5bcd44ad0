// Builds GIF files for tests: a plain LZW encoder and a writer whose every field is
// chosen by the test, so a test shows the exact bytes that provoke a fault.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

struct GifFrameFields {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels;        // natural row order; interlacing is done here
    std::vector<std::uint32_t> localColors;  // 0xRRGGBB; a local table when not empty
    bool interlaced = false;
    bool control = false;  // write a graphic control extension
    int disposal = 0;
    int delayCentiseconds = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int minCodeSize = 0;  // 0: from the table size
    std::string comment;  // a comment extension before the frame
    std::string rawData;  // when set: the image data after the code size, as is
};

inline std::vector<std::uint8_t> Pattern(std::size_t count, int colours, unsigned seed) {
    // Runs and noise mixed, so that the encoder uses table codes, the code being defined
    // (a run of one colour) and literals.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && rng() % 4 != 0) v[i] = v[i - 1];
        else v[i] = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(colours));
    }
    return v;
}

inline int TableBits(std::size_t entries) {
    int bits = 1;
    while ((std::size_t{1} << bits) < entries) ++bits;
    return bits;
}

// LZW as GIF writes it. clearWhenFull: a clear code when the table is full (what most
// encoders do); otherwise the table stays full and codes stay 12 bits wide.
inline std::string LzwEncode(const std::vector<std::uint8_t>& pixels, int minCodeSize, bool clearWhenFull = true) {
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    std::string out;
    std::uint32_t acc = 0;
    int accBits = 0;
    int codeSize = minCodeSize + 1;
    auto emit = [&](unsigned code) {
        acc |= code << accBits;
        accBits += codeSize;
        while (accBits >= 8) {
            out.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            accBits -= 8;
        }
    };
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    unsigned next = clear + 2;
    emit(clear);
    if (pixels.empty()) {
        emit(end);
    } else {
        unsigned prefix = pixels[0];
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            const unsigned c = pixels[i];
            auto it = table.find({prefix, c});
            if (it != table.end()) {
                prefix = it->second;
                continue;
            }
            emit(prefix);
            if (next < 4096) {
                table[{prefix, c}] = next++;
                if (next > (1u << codeSize) && codeSize < 12) ++codeSize;
            } else if (clearWhenFull) {
                emit(clear);
                table.clear();
                next = clear + 2;
                codeSize = minCodeSize + 1;
            }
            prefix = c;
        }
        emit(prefix);
        // The decoder's table is as full as ours now, and it widens its codes as soon as the
        // next free code no longer fits: so may the end code.
        if (next >= (1u << codeSize) && codeSize < 12) ++codeSize;
        emit(end);
    }
    if (accBits > 0) out.push_back(static_cast<char>(acc & 0xFF));
    return out;
}

inline std::string SubBlocks(const std::string& data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<char>(n));
        out.append(data, i, n);
    }
    out.push_back('\0');
    return out;
}

inline void Put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutTable(std::string& s, const std::vector<std::uint32_t>& colors, int bits) {
    for (int i = 0; i < (1 << bits); ++i) {
        const std::uint32_t c = i < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(i)] : 0;
        s.push_back(static_cast<char>((c >> 16) & 0xFF));
        s.push_back(static_cast<char>((c >> 8) & 0xFF));
        s.push_back(static_cast<char>(c & 0xFF));
    }
}

inline std::string GifFrame(const GifFrameFields& f, int globalBits) {
    std::string s;
    if (!f.comment.empty()) s += "\x21\xFE" + SubBlocks(f.comment);
    if (f.control) {
        s += "\x21\xF9\x04";                                                          // extension, block size 4
        s.push_back(static_cast<char>((f.disposal << 2) | (f.transparent ? 1 : 0)));  // packed
        Put16(s, f.delayCentiseconds);                                                // delay
        s.push_back(static_cast<char>(f.transparentIndex));                           // transparent index
        s.push_back('\0');                                                            // terminator
    }
    s.push_back(',');
    Put16(s, f.left);
    Put16(s, f.top);
    Put16(s, f.width);
    Put16(s, f.height);
    const int localBits = f.localColors.empty() ? 0 : TableBits(f.localColors.size());
    s.push_back(static_cast<char>((localBits ? 0x80 | (localBits - 1) : 0) | (f.interlaced ? 0x40 : 0)));
    if (localBits) PutTable(s, f.localColors, localBits);
    const int tableBits = localBits ? localBits : globalBits;
    const int minCodeSize = f.minCodeSize ? f.minCodeSize : std::max(2, tableBits);
    s.push_back(static_cast<char>(minCodeSize));
    if (!f.rawData.empty()) {
        s += f.rawData;
        return s;
    }
    std::vector<std::uint8_t> stream = f.pixels;
    if (f.interlaced) {
        stream.clear();
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < f.height; y += step[pass])
                stream.insert(stream.end(), f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
    }
    s += SubBlocks(LzwEncode(stream, minCodeSize));
    return s;
}

// loopCount < 0: no NETSCAPE2.0 extension.
inline std::string BuildGif(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalColors,
                            const std::vector<GifFrameFields>& frames, int loopCount = -1,
                            const std::string& trailer = ";") {
    std::string s = "GIF89a";
    Put16(s, screenWidth);
    Put16(s, screenHeight);
    const int globalBits = globalColors.empty() ? 0 : TableBits(globalColors.size());
    s.push_back(static_cast<char>(globalBits ? 0x80 | (globalBits - 1) : 0));  // packed: table flag and size
    s.push_back('\0');                                                         // background index
    s.push_back('\0');                                                         // pixel ratio
    if (globalBits) PutTable(s, globalColors, globalBits);
    if (loopCount >= 0) {
        s += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Put16(s, loopCount);
        s.push_back('\0');
    }
    for (const GifFrameFields& f : frames) s += GifFrame(f, globalBits);
    return s + trailer;
}

}  // namespace qv::test
