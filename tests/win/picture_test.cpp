// Pictures read from metafile files as the BMP page gets them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/errors.h"
#include "base/stream.h"
#include "win/picture.h"

namespace {

using qv::win::Picture;

std::string Temp(const char* name) { return testing::TempDir() + name; }

// Horizontal pixels per inch, used below for heights as well as widths.
int ScreenDpi() { return ::GetDeviceCaps(qv::win::WindowDC(nullptr).get(), LOGPIXELSX); }

TEST(Picture, EnhancedMetafileTakesTheSizeOfItsFrame) {
    std::string path = Temp("qv_picture.emf");
    // 5080 times 0.01 mm is 50.8 mm, or 2 inches. The picture's size must come from this frame and
    // not from the smaller rectangle drawn in it.
    RECT frame{0, 0, 5080, 2540};  // 2 by 1 inches in 0.01 mm
    // Given a path, the metafile is recorded on disk; deleting its handle later leaves the file
    // there to load. The description is two strings ended by an additional null, which the
    // literal's own terminator supplies.
    HDC dc = ::CreateEnhMetaFileA(nullptr, path.c_str(), &frame, "test\0picture\0");
    ASSERT_TRUE(dc);
    ::Rectangle(dc, 10, 10, 100, 50);
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
    Picture p = Picture::LoadFromFile(path);
    EXPECT_FALSE(p.Empty());
    // At 96 dots per inch this is 192 by 96 pixels, give or take one for rounding.
    EXPECT_NEAR(p.Width(), 2 * ScreenDpi(), 1);
    EXPECT_NEAR(p.Height(), ScreenDpi(), 1);
    ::DeleteFileA(path.c_str());
}

// A Windows metafile with the 22-byte placeable header that gives its size in units per inch.
TEST(Picture, PlaceableWindowsMetafileIsSizedFromItsHeader) {
    HDC dc = ::CreateMetaFileA(nullptr);
    ASSERT_TRUE(dc);
    ::Rectangle(dc, 0, 0, 1440, 720);
    HMETAFILE mf = ::CloseMetaFile(dc);
    // Called with no buffer, the function returns the size needed; the second call copies the
    // data.
    UINT size = ::GetMetaFileBitsEx(mf, 0, nullptr);
    std::string bits(size, '\0');
    ::GetMetaFileBitsEx(mf, size, bits.data());
    ::DeleteMetaFile(mf);

    // Fields not set below stay zero, the checksum in the last two bytes among them, and the
    // picture is still expected to load.
    unsigned char header[22] = {};
    // Stores the low byte first, as the file format requires.
    auto put16 = [&](int at, int v) {
        header[at] = static_cast<unsigned char>(v & 0xFF);
        header[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    put16(0, 0xCDD7);  // key
    put16(2, 0x9AC6);
    put16(6, 0);  // left, top, right, bottom
    put16(8, 0);
    put16(10, 1440);
    put16(12, 720);
    // 1440 / 1440 is 1 inch wide and 720 / 1440 half an inch high: 96 by 48 pixels at 96 dots per
    // inch.
    put16(14, 1440);  // units per inch: 1 by 0.5 inches
    std::string path = Temp("qv_picture.wmf");
    qv::WriteFileBytes(path, std::string(reinterpret_cast<char*>(header), 22) + bits);
    Picture p = Picture::LoadFromFile(path);
    EXPECT_NEAR(p.Width(), ScreenDpi(), 2);
    EXPECT_NEAR(p.Height(), ScreenDpi() / 2, 2);

    put16(14, 0);  // no units per inch: damaged
    // The metafile data is unchanged, so only the zero in the header can cause the error.
    qv::WriteFileBytes(path, std::string(reinterpret_cast<char*>(header), 22) + bits);
    EXPECT_THROW(Picture::LoadFromFile(path), qv::Exception);
    ::DeleteFileA(path.c_str());
}

TEST(Picture, DamagedAndMissingFilesRaiseClearErrors) {
    std::string ico = Temp("qv_damaged.ico");
    // The length keeps the null bytes in; the fourteenth byte is the literal's own terminator.
    qv::WriteFileBytes(ico, std::string("\0\0\1\0\1\0garbage", 14));
    try {
        Picture::LoadFromFile(ico);
        ADD_FAILURE() << "a damaged icon loaded";
    } catch (const qv::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read the picture in " + ico);
    }
    std::string emf = Temp("qv_empty.emf");
    qv::WriteFileBytes(emf, "");
    EXPECT_THROW(Picture::LoadFromFile(emf), qv::Exception);
    // A missing file has its own exception type, which tells it apart from a damaged one.
    EXPECT_THROW(Picture::LoadFromFile(Temp("qv_missing.emf")), qv::EFOpenError);
    ::DeleteFileA(ico.c_str());
    ::DeleteFileA(emf.c_str());
}

}  // namespace
