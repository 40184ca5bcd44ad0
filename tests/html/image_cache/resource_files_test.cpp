// The program carries the built-in pictures as Win32 resources (src/html/win/resources):
// those files must be the encodings of the drawings the engine makes in code. With
// QV_REWRITE_RESOURCES=1 in the environment the test writes them instead (after a drawing
// changed), and the diff shows what changed.
#include "html/image/builtin_images.h"

#include "base/stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef QV_RESOURCE_DIR
#error "QV_RESOURCE_DIR names the folder of the resource files"
#endif

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

void Put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// BITMAPINFOHEADER of an uncompressed bitmap.
void InfoHeader(std::string& s, int width, int height, int bits, std::uint32_t imageBytes, int colors) {
    Put32(s, 40);  // header size
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    Put16(s, 1);                                   // planes
    Put16(s, static_cast<unsigned>(bits));
    Put32(s, 0);  // BI_RGB
    Put32(s, imageBytes);
    Put32(s, 2835);  // 72 dpi
    Put32(s, 2835);
    Put32(s, static_cast<std::uint32_t>(colors));
    Put32(s, 0);
}

// A .bmp file: 24 bits, or 1 bit with black (0) and white (1) for a mask.
std::string BitmapFile(const gfx::PixelBuffer& p, bool monochrome) {
    const int bits = monochrome ? 1 : 24;
    const std::size_t stride = ((static_cast<std::size_t>(p.width()) * bits + 31) / 32) * 4;
    const std::size_t table = monochrome ? 8 : 0;
    std::string pixels(stride * static_cast<std::size_t>(p.height()), '\0');
    for (int y = 0; y < p.height(); ++y) {
        char* row = pixels.data() + stride * static_cast<std::size_t>(p.height() - 1 - y);
        for (int x = 0; x < p.width(); ++x) {
            const gfx::Pixel v = p.at(x, y);
            if (monochrome) {
                if ((v & 0xFFFFFF) == 0xFFFFFF) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            } else {
                row[3 * x] = static_cast<char>(v & 0xFF);
                row[3 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<char>((v >> 16) & 0xFF);
            }
        }
    }
    std::string s = "BM";
    Put32(s, static_cast<std::uint32_t>(14 + 40 + table + pixels.size()));  // file size
    Put32(s, 0);                                                            // reserved
    Put32(s, static_cast<std::uint32_t>(14 + 40 + table));                  // offset of the pixels
    InfoHeader(s, p.width(), p.height(), bits, static_cast<std::uint32_t>(pixels.size()), monochrome ? 2 : 0);
    if (monochrome) {
        Put32(s, 0x000000);  // black
        Put32(s, 0xFFFFFF);  // white
    }
    return s + pixels;
}

// A .cur file holding one 32 x 32 monochrome cursor.
std::string CursorFile(const CursorPicture& c) {
    std::string image;
    InfoHeader(image, CursorPicture::Width, CursorPicture::Height * 2, 1, 0, 2);  // XOR and AND masks stacked
    Put32(image, 0x000000);
    Put32(image, 0xFFFFFF);
    const std::size_t stride = CursorPicture::Width / 8;
    for (const std::vector<std::uint8_t>* mask : {&c.XorMask, &c.AndMask})
        for (int y = CursorPicture::Height - 1; y >= 0; --y)
            image.append(reinterpret_cast<const char*>(mask->data()) + stride * static_cast<std::size_t>(y), stride);
    std::string s;
    Put16(s, 0);  // reserved
    Put16(s, 2);  // a cursor
    Put16(s, 1);  // one image
    s.push_back(static_cast<char>(CursorPicture::Width));
    s.push_back(static_cast<char>(CursorPicture::Height));
    s.push_back('\0');  // colours
    s.push_back('\0');  // reserved
    Put16(s, static_cast<unsigned>(c.HotSpot.x));
    Put16(s, static_cast<unsigned>(c.HotSpot.y));
    Put32(s, static_cast<std::uint32_t>(image.size()));
    Put32(s, 6 + 16);  // the image follows the directory
    return s + image;
}

TEST(ResourceFiles, AreTheEncodingsOfTheDrawings) {
    const BuiltinPictures p = BuiltinPictures::Drawn();
    const struct {
        const char* file;
        std::string bytes;
    } files[] = {
        {"error.bmp", BitmapFile(p.ErrorImage, false)},
        {"error_mask.bmp", BitmapFile(p.ErrorImageMask, true)},
        {"globe.bmp", BitmapFile(p.DefaultImage, false)},
        {"hand.cur", CursorFile(HandCursor())},
    };
    const char* rewrite = std::getenv("QV_REWRITE_RESOURCES");
    for (const auto& f : files) {
        const std::string path = std::string(QV_RESOURCE_DIR) + "/" + f.file;
        if (rewrite && std::string(rewrite) == "1") qv::WriteFileBytes(path, f.bytes);
        ASSERT_TRUE(qv::FileExists(path)) << path;
        EXPECT_EQ(qv::ReadFileBytes(path), f.bytes) << f.file << " differs from its drawing: rewrite the resources";
    }
}

}  // namespace
