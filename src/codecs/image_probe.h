// Image kinds and the header probe.
//
// Every picture that comes from outside passes the probe before any decoder sees a byte
// of it: the engine's own GIF decoder, the image library's codecs (which we do not
// control) and the test decoders alike. The probe reads headers and structure only
// (chunks, markers, blocks, run-length commands), never pixels beyond what a palette
// check needs, and computes every size in 64 bits against a pixel budget, so a file that
// claims 100000 by 100000 pixels is refused after a few bytes of work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::codecs {

// The kind of picture by its first bytes; the values are the system's kind numbers.
enum class ImageFormat : int {
    Unknown = 0,
    Bmp = 1,     // "BM"
    Gif87a = 2,  // "GIF8" and a fifth byte other than '9'
    Gif89a = 3,  // "GIF89"
    Png = 4,     // 0x89 "PNG"
    Jpeg = 5,    // 0xFF 0xD8
};

ImageFormat ImageKind(std::string_view firstBytes) noexcept;
inline bool IsGif(ImageFormat f) noexcept { return f == ImageFormat::Gif87a || f == ImageFormat::Gif89a; }

// How large a decoded picture may be. One picture is bounded by its sides and its pixel
// count; an animation also by the pixels decoded for all its frames together (each frame
// is kept decoded, one byte a pixel).
struct PixelBudget {
    std::uint32_t maxSide = 16384;
    std::uint64_t maxPixels = 25'000'000;
    std::uint64_t maxFramePixels = 64'000'000;
};

struct ImageProbe {
    ImageFormat kind = ImageFormat::Unknown;
    bool accepted = false;
    std::string fault;  // why the data was refused; empty when accepted
    int width = 0;      // of the whole picture (a GIF's logical screen)
    int height = 0;
    int bitsPerPixel = 0;    // as stored (a GIF's largest colour-table exponent)
    int paletteEntries = 0;  // entries of the (global) colour table; 0 when there is none
    int frameCount = 0;      // GIF images with pixels; 1 for the other formats
    bool truncated = false;  // data ends early but what precedes it is sound
};

// Picture files are read whole into memory, by the engine and by ILDA32 alike; a larger
// file is not read. The largest picture the budget allows, 25 million pixels at 32 bits
// uncompressed, takes 100 MB.
constexpr std::size_t MaxImageFileBytes = 128u * 1024u * 1024u;

// Checks a whole file held in memory. Never throws; a refusal says why in `fault`.
ImageProbe ProbeImage(std::string_view data, const PixelBudget& budget = {});

// The CRC-32 of PNG chunks (and of zlib's gzip form): polynomial 0xEDB88320, reflected.
std::uint32_t Crc32(std::string_view bytes) noexcept;

}  // namespace qv::codecs
