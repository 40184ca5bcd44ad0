/*
 * Builds small PNG and BMP files in memory by appending bytes to strings. The big-endian writer
 * serves the PNG fields and the little-endian ones serve the BMP fields and the deflate block
 * lengths. Each PNG builder turns pixels into rows that start with a filter byte, collects the
 * chunks that must come before the image data, and passes both to one assembler that adds header,
 * data and end chunks. The BMP builder writes its header and pixels straight into the result.
 */
#include "alpha_pictures.h"
#include "codecs/image_probe.h"

#include <algorithm>
#include <array>

namespace qv::test {

namespace {

void Be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}
void Le16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
void Le32(std::string& out, std::uint32_t v) {
    Le16(out, v);
    Le16(out, v >> 16);
}

// The length counts the data alone, while the CRC covers type and data. An empty IEND therefore
// has length 0 but still a CRC over its four type letters.
void Chunk(std::string& png, const std::string& type, const std::string& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    Be32(png, codecs::Crc32(body));
}

// A zlib stream of stored blocks (no compression), with its Adler-32.
std::string Stored(const std::string& raw) {
    // Read as one big-endian number the two header bytes give 30721, a multiple of 31, which
    // zlib's header check demands.
    std::string z = "\x78\x01";
    std::size_t at = 0;
    // The test comes last so that empty input still gets one final block, of length 0. With 70000
    // bytes the loop writes 65535 with flag 0, then 4465 with flag 1.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);  // final block?
        Le16(z, static_cast<std::uint32_t>(n));
        // Stored blocks repeat the length as its ones' complement: 5 is followed by 0xFFFA.
        Le16(z, static_cast<std::uint32_t>(~n & 0xFFFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // The checksum runs over the uncompressed bytes, not the blocks. For the single byte 0x61 both
    // sums end at 98, giving 0x00620062.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);
    return z;
}

// `beforeData` must hold complete chunks, since it is copied in unchanged; `rows` must hold `h`
// rows, each a filter byte and then its samples. Neither is checked.
std::string Png(int w, int h, int colourType, const std::string& beforeData, const std::string& rows) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Be32(header, static_cast<std::uint32_t>(w));
    Be32(header, static_cast<std::uint32_t>(h));
    // Built from a character list because a zero byte would end a plain string literal early.
    header += std::string{'\x08', static_cast<char>(colourType), '\0', '\0', '\0'};  // depth, type, methods
    Chunk(png, "IHDR", header);
    png += beforeData;
    Chunk(png, "IDAT", Stored(rows));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace

std::string RgbaPng(const gfx::PixelBuffer& pixels) {
    std::string rows;
    for (int y = 0; y < pixels.height(); ++y) {
        rows.push_back('\0');  // filter: none
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel p = pixels.at(x, y);
            // A pixel is 0xAARRGGBB but PNG wants alpha last, so 0x800000FF becomes 00 00 FF 80.
            rows += std::string{static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                                static_cast<char>(p >> 24)};
        }
    }
    return Png(pixels.width(), pixels.height(), 6, "", rows);
}

std::string RgbPngWithTrns(const gfx::PixelBuffer& pixels, std::uint32_t keyRgb) {
    std::string rows, trns, before;
    for (int y = 0; y < pixels.height(); ++y) {
        rows.push_back('\0');
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel p = pixels.at(x, y);
            rows += std::string{static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        }
    }
    // Samples here are 8 bits, so the high byte of each pair is zero: 0x12AB34 becomes 00 12 00 AB
    // 00 34.
    for (int shift : {16, 8, 0}) trns += std::string{'\0', static_cast<char>(keyRgb >> shift)};  // 16 bits a sample
    Chunk(before, "tRNS", trns);
    return Png(pixels.width(), pixels.height(), 2, before, rows);
}

// `indices` runs row by row from the top and needs at least w * h entries; `at` throws when it is
// shorter.
std::string IndexedPngWithTrns(int w, int h, const std::vector<std::uint32_t>& paletteRgb,
                               const std::vector<std::uint8_t>& alphas, const std::vector<std::uint8_t>& indices) {
    std::string palette, trns(alphas.begin(), alphas.end()), before;
    for (std::uint32_t c : paletteRgb)
        palette += std::string{static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
    // The palette goes first because PNG requires PLTE to precede tRNS.
    Chunk(before, "PLTE", palette);
    if (!trns.empty()) Chunk(before, "tRNS", trns);
    std::string rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back('\0');
        for (int x = 0; x < w; ++x)
            rows.push_back(static_cast<char>(indices.at(static_cast<std::size_t>(y * w + x))));
    }
    return Png(w, h, 3, before, rows);
}

std::string Bmp32WithAlpha(const gfx::PixelBuffer& pixels) {
    const int w = pixels.width(), h = pixels.height();
    constexpr std::uint32_t fileHeader = 14, infoHeader = 108;
    // No row padding is needed, as four bytes a pixel already meet BMP's four-byte row alignment.
    // A 6 by 2 picture has 48 bytes of pixels and a file size of 14 + 108 + 48 = 170.
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(w * h * 4);
    std::string bmp = "BM";
    Le32(bmp, fileHeader + infoHeader + imageBytes);
    Le32(bmp, 0);
    Le32(bmp, fileHeader + infoHeader);  // where the pixels start
    Le32(bmp, infoHeader);
    Le32(bmp, static_cast<std::uint32_t>(w));
    Le32(bmp, static_cast<std::uint32_t>(h));  // positive: rows bottom-up
    Le16(bmp, 1);                              // planes
    Le16(bmp, 32);                             // bits a pixel
    Le32(bmp, 3);                              // bit fields
    Le32(bmp, imageBytes);
    Le32(bmp, 2835);
    Le32(bmp, 2835);
    Le32(bmp, 0);
    Le32(bmp, 0);
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Le32(bmp, mask);
    Le32(bmp, 0x73524742);      // colour space "sRGB"
    // These 48 bytes complete the info header: 40 for the basic fields, 16 for the masks and 4 for
    // the colour space make 60, and 108 are declared.
    bmp.append(36 + 12, '\0');  // end points and gamma, unused
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) Le32(bmp, pixels.at(x, y));
    return bmp;
}

gfx::PixelBuffer ThreeBands() {
    gfx::PixelBuffer p(6, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) p.set(x, y, x < 2 ? kOpaqueRed : x < 4 ? kClear : kHalfBlue);
    return p;
}

}  // namespace qv::test
