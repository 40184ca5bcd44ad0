/*
 * Tells from a picture file's raw bytes whether decoding it could yield transparent pixels.
 * MayHaveAlpha picks the format from the leading bytes and passes the whole data to one check per
 * format. The PNG and BMP checks read fields at fixed offsets or walk chunks, while the GIF check
 * relies on the parser. Data too short or broken for a check gives false, not an exception.
 */
#include "html/image/picture_alpha.h"

#include "codecs/gif_decoder.h"
#include "codecs/image_probe.h"

#include <cstdint>
#include <exception>

namespace qv::html {

namespace {

// Reads four bytes, highest first. The caller must have checked that at + 3 lies inside d. The
// casts to unsigned char keep bytes from 0x80 up from being sign-extended into the higher bits.
std::uint32_t U32be(std::string_view d, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(d[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(d[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(d[at + 2])} << 8) | static_cast<unsigned char>(d[at + 3]);
}

std::uint32_t U32le(std::string_view d, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(d[at + 3])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(d[at + 2])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(d[at + 1])} << 8) | static_cast<unsigned char>(d[at]);
}

bool PngMayHaveAlpha(std::string_view d) {
    constexpr std::size_t signature = 8, header = 8, checksum = 4;
    // IHDR comes first: its colour type is the tenth byte of its data.
    if (d.size() < signature + header + 13 || d.substr(signature + 4, 4) != "IHDR") return false;
    const unsigned colourType = static_cast<unsigned char>(d[signature + header + 9]);
    if (colourType == 4 || colourType == 6) return true;
    for (std::size_t at = signature; at + header <= d.size();) {
        const std::uint32_t length = U32be(d, at);
        const std::string_view type = d.substr(at + 4, 4);
        if (type == "tRNS") return true;
        if (type == "IDAT" || type == "IEND") return false;  // tRNS must precede the image data
        // The loop condition keeps this subtraction from wrapping, and the test bounds length
        // before it is added to at. A missing checksum at the end only takes at past the data,
        // which ends the loop.
        if (length > d.size() - at - header) return false;
        at += header + length + checksum;
    }
    return false;
}

bool BmpMayHaveAlpha(std::string_view d) {
    // File header 14 bytes; the info header's size, bit count and compression; bit-field
    // masks (red, green, blue, alpha) follow the first 40 bytes of the info header.
    constexpr std::size_t info = 14, alphaMask = info + 52;
    if (d.size() < alphaMask + 4) return false;
    const std::uint32_t headerSize = U32le(d, info);
    const unsigned bitCount = static_cast<unsigned char>(d[info + 14]) |
                              (static_cast<unsigned char>(d[info + 15]) << 8);
    const std::uint32_t compression = U32le(d, info + 16);
    constexpr std::uint32_t BitFields = 3;
    // The alpha mask occupies bytes 52 to 55 of the info header, so a header shorter than 56 bytes
    // has none and those bytes would belong to something else.
    return headerSize >= 56 && bitCount == 32 && compression == BitFields && U32le(d, alphaMask) != 0;
}

bool GifMayHaveAlpha(std::string_view d) {
    try {
        const auto gif = codecs::gif::ParseGif(d, true);
        if (!gif || gif->frames.empty()) return false;
        const codecs::gif::TFrame& first = gif->frames.front();
        // A 10 by 10 first frame on a 20 by 10 screen counts even without a transparent colour.
        return first.transparent || first.left != 0 || first.top != 0 || first.width != gif->width ||
               first.height != gif->height;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool MayHaveAlpha(std::string_view data) {
    switch (codecs::ImageKind(data.substr(0, 11))) {
        case codecs::ImageFormat::Png: return PngMayHaveAlpha(data);
        case codecs::ImageFormat::Bmp: return BmpMayHaveAlpha(data);
        case codecs::ImageFormat::Gif87a:
        case codecs::ImageFormat::Gif89a: return GifMayHaveAlpha(data);
        default: return false;
    }
}

}  // namespace qv::html
