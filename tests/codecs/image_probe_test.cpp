// The header probe on headers built field by field: kinds, sizes against the budget,
// palettes, run-length commands, chunk and marker structure.
#include "probe_bytes.h"

#include "codecs/image_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using qv::codecs::ImageFormat;
using qv::codecs::ProbeImage;
using namespace qv::test;

// Builds small BMP, PNG, JPEG and GIF files in memory and checks which of them ProbeImage accepts
// and why it refuses the rest. Most tests start from a good file, change one field or a few bytes,
// and hand a table of cases to Check, which compares the verdict, the reason and the time taken.
// The tables pair accepted files with near misses, so they fix where each limit lies. Tests share
// no state.
TEST(ImageKind, ComesFromTheFirstBytes) {
    struct Case {
        std::string bytes;
        ImageFormat kind;
    };
    // The literals with an explicit length hold only the leading bytes of a file, so a kind is
    // reported before the whole signature is there: six of the eight PNG bytes are enough.
    const Case cases[] = {
        {"BM", ImageFormat::Bmp},
        {"GIF87a", ImageFormat::Gif87a},
        {"GIF8xa", ImageFormat::Gif87a},  // any fifth byte but '9'
        {"GIF8", ImageFormat::Gif87a},
        {"GIF89a", ImageFormat::Gif89a},
        {std::string("\x89PNG\r\n", 6), ImageFormat::Png},
        {std::string("\xFF\xD8\xFF", 3), ImageFormat::Jpeg},
        {"GIF7", ImageFormat::Unknown},
        {"B", ImageFormat::Unknown},
        {std::string("\x89PNg", 4), ImageFormat::Unknown},
        {std::string("\xFF\xD9", 2), ImageFormat::Unknown},
        {"", ImageFormat::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::codecs::ImageKind(c.bytes), c.kind) << c.bytes;
}

// A row of 4 one-byte pixels is already a multiple of 4 bytes, so the 8 pixel bytes hold no
// padding. Most BMP cases change one field of this picture, which leaves that field as the cause
// of a refusal.
BmpFields GoodBmp8() {
    BmpFields b;  // 4 by 2, 8 bits, two palette entries, indices 0 and 1
    b.colorsUsed = 2;
    b.palette = std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
    b.pixels = std::string("\x00\x01\x00\x01\x01\x00\x01\x00", 8);
    return b;
}

// Keeps the 4 by 2 size and two-entry palette, so commands may reach 4 pixels across, 2 rows up
// and index 1.
BmpFields Rle8(std::string commands) {
    BmpFields b = GoodBmp8();
    b.compression = 1;
    b.pixels = std::move(commands);
    return b;
}

// The fault text is compared only for refused cases. A refused case needs a non-empty one, since
// an empty string is found in every reason.
struct ProbeCase {
    const char* what;
    std::string data;
    bool accepted;
    const char* fault;  // part of the refusal reason
};

void Check(const std::vector<ProbeCase>& cases) {
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const qv::codecs::ImageProbe p = ProbeImage(c.data);
        // The limit is on wall-clock time and catches a probe whose work grows with the size a
        // header claims instead of with the bytes present.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        EXPECT_EQ(p.accepted, c.accepted) << p.fault;
        if (!c.accepted) EXPECT_NE(p.fault.find(c.fault), std::string::npos) << p.fault;
        else EXPECT_TRUE(p.fault.empty());
    }
}

TEST(ImageProbe, BmpHeaders) {
    BmpFields big = GoodBmp8();
    big.width = 16000;
    big.height = 16000;  // 256 million pixels in a 62-byte file
    BmpFields wide = GoodBmp8();
    wide.width = 0x7FFFFFFF;
    wide.height = -0x7FFFFFFF;  // the product overflows 32 and 62 bits of naive arithmetic
    BmpFields minHeight = GoodBmp8();
    // The magnitude, 2^31, does not fit a signed 32-bit integer, so the height cannot simply be
    // negated in its own type.
    minHeight.height = INT32_MIN;
    BmpFields planes = GoodBmp8();
    planes.planes = 2;
    BmpFields bits = GoodBmp8();
    bits.bitCount = 7;
    BmpFields header = GoodBmp8();
    // Bmp() pads the info header to this size and moves the pixel offset along, so the file is
    // consistent apart from the unsupported size.
    header.headerSize = 66;
    BmpFields palette = GoodBmp8();
    palette.colorsUsed = 257;
    BmpFields index = GoodBmp8();
    index.pixels[3] = 2;  // only two entries
    BmpFields shortData = GoodBmp8();
    shortData.pixels.resize(5);
    BmpFields lastRowUnpadded = GoodBmp8();
    lastRowUnpadded.width = 3;
    lastRowUnpadded.pixels.resize(7);  // 4 + 3: the last row lacks its padding byte
    BmpFields fields;
    fields.bitCount = 16;
    fields.compression = 3;
    // Two rows of four 2-byte pixels make 16 bytes, so the copies below differ only in their
    // masks.
    fields.pixels = std::string(16, '\0');
    BmpFields goodFields = fields;
    goodFields.masks = std::string("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);  // 5-6-5
    BmpFields emptyMask = fields;
    emptyMask.masks = std::string("\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\x00\x00\x00", 12);  // blue has no bits
    BmpFields overlap = fields;
    // Red is 0xFF00, green 0x0FF0 and blue 0x000F: red and green share the bits 0x0F00.
    overlap.masks = std::string("\x00\xFF\x00\x00\xF0\x0F\x00\x00\x0F\x00\x00\x00", 12);
    BmpFields jpeg = GoodBmp8();
    jpeg.compression = 4;
    // Two full rows of 4 with an end of line between them and an end of bitmap: valid commands, so
    // only the negative height can be refused.
    BmpFields topDownRle = Rle8(std::string("\x04\x01\x00\x00\x04\x00\x00\x01", 8));
    topDownRle.height = -2;
    // A missing last padding byte or a missing end-of-bitmap command is tolerated, but 5 of 8
    // uncompressed pixel bytes are not. In the run-length cases a run or block of 5 overruns the
    // 4-pixel row, a delta of 3 rows leaves the 2-row picture, and index 9 exceeds a palette of
    // two.
    Check({
        {"8-bit with a short palette", Bmp(GoodBmp8()), true, ""},
        {"last row without padding", Bmp(lastRowUnpadded), true, ""},
        {"16-bit 5-6-5 bit fields", Bmp(goodFields), true, ""},
        {"256 million pixels", Bmp(big), false, "budget"},
        {"2^31 wide", Bmp(wide), false, "budget"},
        {"height -2^31", Bmp(minHeight), false, "budget"},
        {"two planes", Bmp(planes), false, "plane"},
        {"7 bits per pixel", Bmp(bits), false, "bit count"},
        {"66-byte info header", Bmp(header), false, "header size"},
        {"257 palette entries", Bmp(palette), false, "palette"},
        {"index beyond the palette", Bmp(index), false, "beyond the palette"},
        {"pixel data cut short", Bmp(shortData), false, "cut short"},
        {"bit field mask without bits", Bmp(emptyMask), false, "mask"},
        {"overlapping masks", Bmp(overlap), false, "overlapping"},
        {"embedded JPEG", Bmp(jpeg), false, "compression"},
        {"file header only", Bmp(GoodBmp8()).substr(0, 20), false, "cut short"},
        // Run-length data: runs, end of line, delta, absolute blocks, end of bitmap.
        {"RLE8 runs", Bmp(Rle8(std::string("\x04\x01\x00\x00\x02\x00\x00\x02\x02\x00\x00\x01", 12))), true, ""},
        {"RLE8 absolute block", Bmp(Rle8(std::string("\x00\x03\x01\x00\x01\x00\x01\x00\x00\x01", 10))), true, ""},
        {"RLE8 without an end: cut", Bmp(Rle8(std::string("\x04\x01", 2))), true, ""},
        {"RLE8 run past the row", Bmp(Rle8(std::string("\x05\x01\x00\x01", 4))), false, "outside"},
        {"RLE8 delta below the picture", Bmp(Rle8(std::string("\x00\x02\x00\x03\x00\x01", 6))), false, "outside"},
        {"RLE8 lines beyond the picture", Bmp(Rle8(std::string("\x00\x00\x00\x00\x00\x00\x00\x01", 8))), false,
         "beyond"},
        {"RLE8 block past the row", Bmp(Rle8(std::string("\x00\x05\x01\x01\x01\x01\x01\x00", 8))), false, "outside"},
        {"RLE8 index beyond the palette", Bmp(Rle8(std::string("\x02\x09\x00\x01", 4))), false, "beyond the palette"},
        {"RLE top-down", Bmp(topDownRle), false, "top-down"},
    });
}

// At 8 bits, 6 pixels round up to 8 stored bytes. Runs of 5 and 3 fill that exactly and one more
// pixel fails; 4 pixels and a block of 5 fail as well. The sample ends all three rows with an end
// of line and passes, while a fourth end of line is refused.
TEST(ImageProbe, RunLengthRowsReachTheirPaddedWidthButNoFurther) {
    // Rows of 6 pixels are stored in 8; ImageMagick's encoder compresses all 8. Past the
    // padding, at the 9th pixel, runs, blocks and deltas are refused as before.
    Check({
        {"rows compressed to their padded width", Bmp(Rle8Sample()), true, ""},
        {"run to the padded width", Bmp(Rle8Sample(std::string("\x08\x01\x00\x01", 4))), true, ""},
        {"run past the padding", Bmp(Rle8Sample(std::string("\x09\x01\x00\x01", 4))), false, "outside"},
        {"runs adding up past the padding", Bmp(Rle8Sample(std::string("\x05\x01\x03\x02\x01\x01\x00\x01", 8))),
         false, "outside"},
        {"block past the padding",
         Bmp(Rle8Sample(std::string("\x04\x01\x00\x05\x01\x01\x01\x01\x01\x00\x00\x01", 12))), false, "outside"},
        {"delta past the padding", Bmp(Rle8Sample(std::string("\x00\x02\x09\x00\x00\x01", 6))), false, "outside"},
        {"index 6 of six colours", Bmp(Rle8Sample(std::string("\x02\x06\x00\x01", 4))), false, "beyond the palette"},
        {"a fourth row", Bmp(Rle8Sample(std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01", 10))), false,
         "beyond"},
    });
    const qv::codecs::ImageProbe p = ProbeImage(Bmp(Rle8Sample()));
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.paletteEntries, 6);
    EXPECT_FALSE(p.truncated);

    // RLE4 rows are padded to 8 pixels as well: 5 pixels stored in 8.
    BmpFields rle4 = Rle8Sample(std::string("\x08\x12\x00\x01", 4));
    // Five 4-bit pixels take 20 bits, rounded up to 32, which is room for 8. The run of 8
    // alternates indices 1 and 2, both inside the six-entry palette; the run of 9 is one pixel too
    // long.
    rle4.width = 5;
    rle4.bitCount = 4;
    rle4.compression = 2;
    EXPECT_TRUE(ProbeImage(Bmp(rle4)).accepted) << ProbeImage(Bmp(rle4)).fault;
    rle4.pixels = std::string("\x09\x12\x00\x01", 4);
    EXPECT_FALSE(ProbeImage(Bmp(rle4)).accepted);
}

TEST(ImageProbe, PngStructure) {
    const std::string idat = PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x02\x00\x01", 9));
    const std::string iend = PngChunk("IEND", "");
    const std::string good = PngHeader(1, 1, 8, 0) + idat + iend;
    std::string badCrc = good;
    // An empty IEND chunk is 12 bytes, so this lands on the third of the four checksum bytes
    // before it.
    badCrc[good.size() - iend.size() - 2] ^= 1;  // a byte of the IDAT checksum
    std::string hugeLength = PngHeader(1, 1, 8, 0);
    // PNG limits a chunk length to 2^31 - 1; this is one more, and must be refused for its length
    // although the file also ends early.
    Be32(hugeLength, 0x80000000u);
    hugeLength += "IDATdata";
    // PngHeader computes a valid checksum even for bad fields, so those cases fail on the field
    // itself. Palette entries take 3 bytes: 12 bytes make 4 entries, but 1-bit pixels can address
    // only 2. A cut after the image data is accepted; one inside the header is not.
    Check({
        {"grey 1x1", good, true, ""},
        {"cut after the image data", PngHeader(1, 1, 8, 0) + idat, true, ""},
        {"100000 by 100000", PngHeader(100000, 100000, 8, 6) + idat + iend, false, "budget"},
        {"2^31 wide", PngHeader(0x80000000u, 1, 8, 0) + idat + iend, false, "range"},
        {"0 high", PngHeader(1, 0, 8, 0) + idat + iend, false, "zero"},
        {"colour type 1", PngHeader(1, 1, 8, 1) + idat + iend, false, "colour type"},
        {"bit depth 3", PngHeader(1, 1, 3, 0) + idat + iend, false, "bit depth"},
        {"16-bit palette", PngHeader(1, 1, 16, 3) + PngChunk("PLTE", "abc") + idat + iend, false, "bit depth"},
        {"palette without entries", PngHeader(1, 1, 8, 3) + PngChunk("PLTE", "") + idat + iend, false, "palette"},
        {"palette of 4 entries at 1 bit",
         PngHeader(1, 1, 1, 3) + PngChunk("PLTE", std::string(12, 'x')) + idat + iend, false, "palette"},
        {"indexed without a palette", PngHeader(1, 1, 8, 3) + idat + iend, false, "palette"},
        {"checksum", badCrc, false, "checksum"},
        {"chunk length 2^31", hugeLength, false, "length"},
        {"no image data", PngHeader(1, 1, 8, 0) + iend, false, "no image data"},
        {"signature cut", good.substr(0, 7), false, "signature"},
        {"header cut", good.substr(0, 20), false, "before the image data"},
    });
}

TEST(ImageProbe, JpegMarkers) {
    std::string fill = JpegHeader(8, 8);
    fill.insert(2, "\xFF\xFF");  // fill bytes before a marker are allowed
    // 65500 by 65500 is about 4.29 thousand million pixels, just under 2^32, so a 32-bit product
    // would not wrap here. Sampling 0x51 means 5 across and 1 down, where JPEG allows 1 to 4. The
    // segment case claims 0x4000 bytes in a 6-byte file.
    Check({
        {"baseline 8x8", JpegHeader(8, 8), true, ""},
        {"fill bytes", fill, true, ""},
        {"progressive grey", JpegHeader(640, 480, 1, 0xC2), true, ""},
        {"65500 by 65500", JpegHeader(65500, 65500), false, "budget"},
        {"height from a later marker", JpegHeader(8, 0), false, "later"},
        {"lossless", JpegHeader(8, 8, 3, 0xC3), false, "lossless"},
        {"two components", JpegHeader(8, 8, 2), false, "component"},
        {"sampling 5", JpegHeader(8, 8, 3, 0xC0, 0x51), false, "sampling"},
        {"scan before the frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), false, "no frame header"},
        {"segment longer than the file", std::string("\xFF\xD8\xFF\xE0\x40\x00", 6), false, "cut short"},
        {"only the start marker", std::string("\xFF\xD8", 2), false, "ends"},
    });
}

TEST(ImageProbe, GifBlocks) {
    // Header, screen 2x2 with a 2-entry global table, then one 2x2 image.
    const std::string head = std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13) + std::string(6, '\0');
    // Read three bits at a time from the low end, 0x44 0x01 gives 4 (clear), 0 (a pixel) and 5
    // (end).
    const std::string image = std::string(",\0\0\0\0\x02\0\x02\0\0\x02\x02\x44\x01\0", 15);
    // Only the screen is huge here and the frame stays 2x2; bigFrame is the reverse. Each size
    // must be held to the budget separately.
    std::string bomb = std::string("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00", 13) + std::string(6, '\0') + image + ";";
    std::string bigFrame = head + std::string(",\0\0\0\0\xFF\xFF\xFF\xFF\0\x02\x02\x44\x01\0", 15) + ";";
    std::string badCode = head + std::string(",\0\0\0\0\x02\0\x02\0\0\x0C\x02\x44\x01\0", 15) + ";";
    // Cutting the image at 13 bytes leaves one of its two data bytes, which is still accepted.
    // Cutting the head at 15 leaves 2 of the 6 table bytes, which is not. GIF88a counts as a GIF
    // for ImageKind, yet the probe refuses its version.
    Check({
        {"one image", head + image + ";", true, ""},
        {"cut inside the image", head + image.substr(0, 13), true, ""},
        {"65535 by 65535 screen", bomb, false, "budget"},
        {"65535 by 65535 frame", bigFrame, false, "budget"},
        {"code size 12", badCode, false, "no image"},
        {"no image", head + ";", false, "no image"},
        {"GIF88a", "GIF88a" + head.substr(6) + image + ";", false, "version"},
        {"table cut", head.substr(0, 15), false, "table"},
    });
    // The third image follows the unknown extension, so it must not be counted.
    const qv::codecs::ImageProbe p = ProbeImage(head + image + image + std::string("\x21\x99", 2) + image + ";");
    EXPECT_EQ(p.frameCount, 2);  // an unknown extension ends the file, as in the decoder
    EXPECT_EQ(p.paletteEntries, 2);
}

}  // namespace
