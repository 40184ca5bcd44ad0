// An image engine for tests: the headless bitmap factory, a counting decoder (stb_image
// for PNG, JPEG and BMP, our own GIF reader for the first frame of a still GIF), a manual
// clock, and a folder of picture files that goes with the fixture.
#pragma once

#include "gfx/headless.h"
#include "html/host/scheduler.h"
#include "html/image/image_cache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class TestPictureDecoder final : public html::ImageDecoder {
public:
    std::optional<html::PixelBuffer> Decode(std::string_view data, codecs::ImageFormat kind) override;
    std::optional<html::PixelBuffer> DecodeFor(std::string_view data, codecs::ImageFormat kind,
                                               const html::DecodeTarget& target) override;

    int calls = 0;                        // every decode
    std::vector<int> depths;              // the colour depth asked by each decode for a display
    std::function<void()> whileDecoding;  // runs inside every decode, as window messages would
};

// A folder of its own in the temporary folder; removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    // Writes a file and answers its full name.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

struct TestImageEngine {
    gfx::HeadlessBitmapFactory bitmaps;
    TestPictureDecoder decoder;
    html::ManualScheduler clock;
    html::ImageEngine engine;

    explicit TestImageEngine(int screenBits = 24) : engine(bitmaps, decoder, clock, html::ScreenColors{screenBits}) {}
};

// Pictures made on the spot.
std::string PngPicture(int w, int h, std::uint32_t rgb);  // one colour
std::string PngPicture(const gfx::PixelBuffer& pixels);   // any pixels (alpha ignored)
std::string BmpPicture(int w, int h, std::uint32_t rgb);
// A GIF of `frames` frames of w x h, frame i filled with colour index i % 4 of a four-colour
// table (red, green, blue, white); index `transparentIndex` transparent in every frame
// when not negative; delays of 10 ms.
std::string GifPicture(int w, int h, int frames, int transparentIndex = -1);

// The pixels of a headless bitmap.
const gfx::PixelBuffer& PixelsOf(const gfx::Bitmap& bitmap);

}  // namespace qv::test
