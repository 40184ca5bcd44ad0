// Reading GIF files: GIF87a and GIF89a with the NETSCAPE2.0 loop count, every frame
// decoded by our own LZW reader into its colour indices. The animated picture made of
// them (composition by disposal methods, stepping) is the engine's TGIFImage.
//
// A parse produces one immutable GifData (header fields and every frame's indices and
// colour table), shared by whoever shows it.
//
// Coordinates: the picture has the logical screen's size (or the first frame's extent
// when the screen says 0 by 0); frames are clipped to it.
//
// Bounds: the LZW minimum code size must be 1..11; a code beyond the next free code
// ends that frame as damaged (its pixels so far stay); colour tables always have 256
// entries (black beyond a short table; DefaultColorTable without any); frames of zero size are skipped; the screen,
// every frame's raster and the pixels decoded for all frames together are held to a
// PixelBudget; at most 256 frames are kept.
#pragma once

#include "codecs/image_probe.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::codecs {

namespace gif {

constexpr int MaxFrames = 256;

// One image of a GIF file as read. Never changed after the parse.
struct TFrame {
    int left = 0, top = 0, width = 0, height = 0;  // clipped to the picture
    int Disposal = 0;  // 0 none, 1 leave in place, 2 restore to background, 3 restore previous
    int delay = 0;     // milliseconds; 0 without a graphic control extension
    bool transparent = false;
    int TransparentIndex = 0;
    bool transparentColorKnown = false;  // the index lies inside the frame's table
    std::uint32_t transparentColor = 0;  // opaque ARGB of that entry
    bool interlaced = false;
    bool localTable = false;
    int tableBits = 0;                        // exponent of the local table; 0 when the global one is used
    std::array<std::uint32_t, 256> colors{};  // opaque ARGB; black beyond the table (DefaultColorTable without one)
    std::vector<std::uint8_t> indices;        // width * height, rows top-down; empty in a survey
    std::string comment;                      // of the comment extensions before this frame
    bool damaged = false;                     // raster data ended early or held a bad code
};

struct GifData {
    int width = 0, height = 0;
    int bitsPerPixel = 0;
    bool hasGlobalTable = false;
    std::array<std::uint32_t, 256> globalColors{};
    bool isTransparent = false;
    int LoopCount = 1;  // passes; 0 forever
    bool surveyOnly = false;
    std::vector<TFrame> frames;
};

// A colour of a table (opaque ARGB) as the display shows it.
using ColorMap = std::function<std::uint32_t(std::uint32_t)>;

// The colours of an image that has no table, local or global: the format leaves them to
// the decoder and recommends black and white first, so that a two-colour picture shows;
// the rest are black, as beyond a short table.
const std::array<std::uint32_t, 256>& DefaultColorTable();

// Whether every image read has a colour table of its own or the global one.
bool EveryFrameHasAColourTable(const GifData& gif) noexcept;

// Parses a whole GIF file. Null when the data is not a GIF, its screen is beyond the
// budget, or no frame could be read; a damaged file gives the frames before the damage.
// With a colour map, every colour table is mapped (on palette displays, to the shared
// palette) once, here.
std::shared_ptr<const GifData> ParseGif(std::string_view data, bool surveyOnly, const PixelBudget& budget = {},
                                        const ColorMap& mapColor = {});

// The pixels a frame costs to decode: nothing when none is visible, else the rows down to
// the screen's edge (every row when interlaced), each as wide as the frame. The header
// probe and the decoder count these against the budget's frame pixels alike.
std::uint64_t DecodedPixels(int width, int height, int visibleWidth, int visibleHeight, bool interlaced) noexcept;

// Decodes one LZW raster (the data sub-blocks already joined) into `out`, rows in
// stream order. Returns the pixels written; sets `damaged` when the data ends before
// `out` is full or holds an impossible code. Exposed for tests and benchmarks.
std::size_t DecodeRaster(const std::uint8_t* data, std::size_t size, int minCodeSize, std::uint8_t* out,
                         std::size_t outSize, bool& damaged);

}  // namespace gif

}  // namespace qv::codecs
