// Little helpers that build image headers field by field for the probe tests.
#pragma once

#include <cstdint>
#include <string>

namespace qv::test {

inline void Le16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Le32(std::string& s, std::uint32_t v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}
inline void Be16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}
inline void Be32(std::string& s, std::uint32_t v) {
    Be16(s, v >> 16);
    Be16(s, v & 0xFFFF);
}

struct BmpFields {
    std::int32_t width = 4, height = 2;
    std::uint32_t headerSize = 40;
    std::uint32_t planes = 1, bitCount = 8, compression = 0, colorsUsed = 0;
    std::string palette;  // bytes as stored (4 per entry)
    std::string masks;    // after a 40-byte header, for bit fields
    std::string pixels;
};

inline std::string Bmp(const BmpFields& b) {
    std::string info;
    Le32(info, b.headerSize);  // info header size
    Le32(info, static_cast<std::uint32_t>(b.width));
    Le32(info, static_cast<std::uint32_t>(b.height));  // negative: top-down
    Le16(info, b.planes);
    Le16(info, b.bitCount);
    Le32(info, b.compression);                                // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    Le32(info, static_cast<std::uint32_t>(b.pixels.size()));  // image size
    Le32(info, 2835);                                         // pixels per metre, x and y
    Le32(info, 2835);
    Le32(info, b.colorsUsed);
    Le32(info, 0);  // important colours
    info.resize(b.headerSize, '\0');
    std::string s = "BM";
    const std::uint32_t offBits = static_cast<std::uint32_t>(14 + info.size() + b.masks.size() + b.palette.size());
    Le32(s, static_cast<std::uint32_t>(offBits + b.pixels.size()));  // file size
    Le32(s, 0);                                                      // reserved
    Le32(s, offBits);                                                // pixel data offset
    return s + info + b.masks + b.palette + b.pixels;
}

// A 6 by 3 RLE8 picture of six colours in the shape ImageMagick writes: each row is
// compressed to its stored width, padded to 32 bits (8 pixels), with odd runs, an odd
// absolute block and its pad byte, a delta and end-of-line records. Rows bottom-up:
//   bottom  1 1 1 2 2 2 | 2 2
//   middle  3 4 5 0 0 0 | 0 0
//   top     - - 5 3 3 3 | 3 3   (the delta skips the first two)
constexpr std::uint32_t kRle8SampleColours[6] = {0x000000, 0xFF0000, 0x00C000,
                                                 0x0000FF, 0xFFFF00, 0xFFFFFF};                           // RRGGBB
constexpr int kRle8SampleIndices[3][6] = {{-1, -1, 5, 3, 3, 3}, {3, 4, 5, 0, 0, 0}, {1, 1, 1, 2, 2, 2}};  // top-down

inline BmpFields Rle8Sample(std::string commands = {}) {
    BmpFields b;
    b.width = 6;
    b.height = 3;
    b.compression = 1;
    b.colorsUsed = 6;
    for (std::uint32_t c : kRle8SampleColours) {
        b.palette.push_back(static_cast<char>(c & 0xFF));  // blue, green, red, reserved
        b.palette.push_back(static_cast<char>((c >> 8) & 0xFF));
        b.palette.push_back(static_cast<char>(c >> 16));
        b.palette.push_back('\0');
    }
    if (commands.empty())
        commands = std::string(
            "\x03\x01\x05\x02\x00\x00"                  // run 3, run 5 into the padding, end of line
            "\x00\x03\x03\x04\x05\x00\x05\x00\x00\x00"  // absolute 3 and its pad, run 5, end of line
            "\x00\x02\x02\x00\x01\x05\x05\x03\x00\x00"  // delta 2 right, run 1, run 5, end of line
            "\x00\x01",                                 // end of bitmap
            28);
    b.pixels = std::move(commands);
    return b;
}

inline std::uint32_t Crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline std::string PngChunk(const std::string& type, const std::string& body) {
    std::string s;
    Be32(s, static_cast<std::uint32_t>(body.size()));
    s += type + body;
    Be32(s, Crc32(type + body));
    return s;
}

inline std::string PngHeader(std::uint32_t w, std::uint32_t h, int depth, int colourType) {
    std::string ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    ihdr.push_back(static_cast<char>(depth));
    ihdr.push_back(static_cast<char>(colourType));
    ihdr += std::string(3, '\0');  // compression, filter, interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

// SOI, a quantisation table segment and a baseline frame header; the probe reads no further.
inline std::string JpegHeader(std::uint32_t w, std::uint32_t h, int components = 3, int marker = 0xC0,
                              int sampling = 0x11) {
    std::string s("\xFF\xD8", 2);
    s += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');  // DQT: 8-bit table 0
    s.push_back('\xFF');
    s.push_back(static_cast<char>(marker));
    Be16(s, static_cast<std::uint32_t>(8 + 3 * components));
    s.push_back(8);  // precision
    Be16(s, h);
    Be16(s, w);
    s.push_back(static_cast<char>(components));
    for (int c = 0; c < components; ++c) {
        s.push_back(static_cast<char>(c + 1));
        s.push_back(static_cast<char>(sampling));
        s.push_back(0);
    }
    return s + std::string("\xFF\xD9", 2);
}

}  // namespace qv::test
