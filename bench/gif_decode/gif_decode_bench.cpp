// GIF decoding, every frame composed to 32-bit pixels with disposal and transparency:
// ours (TGIFImage: a full read, then each frame in turn) and giflib (DGifSlurp, then the
// same composition written here). One case per input file and decoder; throughput is
// the file's bytes.
#include "qv_bench.h"

#include "html/image/gif_image.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::size_t g_sink = 0;  // keeps the work from being optimised away

// The scheduler is static, so it is built once and outlives each image made with it. The loop
// starts at 2, so a file with one frame measures the load alone.
void DecodeOurs(const std::string& bytes) {
    static qv::html::ManualScheduler clock;
    qv::html::TGIFImage image(clock);
    if (!image.LoadFromBytes(bytes, false)) std::abort();
    for (int n = 2; n <= image.FrameCount(); ++n) image.ShowFrame(n);
    g_sink += image.ComposedPicture().data()[g_sink % image.ComposedPicture().data().size()];
}

// A read position in bytes owned by the caller, which must outlive the decoder. pos stays at or
// below the size because each read is clamped.
struct Reader {
    const std::string* bytes;
    std::size_t pos;
};

// Copies what is left when giflib asks for more: with 10 bytes remaining and a count of 255 it
// returns 10, then 0, which giflib takes as a failed read.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), r->bytes->size() - r->pos);
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

void DecodeGiflib(const std::string& bytes) {
    Reader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) std::abort();
    const int w = gif->SWidth, h = gif->SHeight;
    // Pixels are alpha, red, green, blue from the top byte down, so the zero fill is a fully
    // transparent canvas.
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<std::uint32_t> saved;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock gcb{};
        // The constant is -1, which no index from 0 to 255 equals, so a frame without a control
        // extension is drawn opaque.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // A raster index is one byte, so 256 entries cover them all; those beyond the map stay
        // transparent.
        std::uint32_t colours[256] = {};
        for (int c = 0; map && c < map->ColorCount && c < 256; ++c)
            colours[c] = 0xFF000000u | (std::uint32_t{map->Colors[c].Red} << 16) |
                         (std::uint32_t{map->Colors[c].Green} << 8) | map->Colors[c].Blue;
        // Clips the frame to the canvas. On a width of 100, a frame at 90 that is 30 wide gives cw
        // = 100 - 90 = 10; one at 120 gives left = 100 and cw = 0.
        const int left = std::min(d.Left, w), top = std::min(d.Top, h);
        const int cw = std::max(0, std::min(w, d.Left + d.Width) - left);
        const int ch = std::max(0, std::min(h, d.Top + d.Height) - top);
        // The copy must precede drawing. It holds just the clipped rectangle, packed cw pixels to
        // a row.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            saved.resize(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch));
            for (int y = 0; y < ch; ++y)
                std::memcpy(&saved[static_cast<std::size_t>(y) * cw],
                            &canvas[static_cast<std::size_t>(top + y) * w + left], static_cast<std::size_t>(cw) * 4);
        }
        for (int y = 0; y < ch; ++y) {
            // The raster is unclipped, so its rows step by d.Width and not by cw.
            const GifByteType* src = image.RasterBits + static_cast<std::size_t>(y) * d.Width;
            std::uint32_t* dst = &canvas[static_cast<std::size_t>(top + y) * w + left];
            for (int x = 0; x < cw; ++x)
                if (src[x] != gcb.TransparentColor) dst[x] = colours[src[x]];
        }
        // Sampled before disposal, which may wipe what this frame drew.
        g_sink += canvas[g_sink % canvas.size()];
        // Disposal, before the next frame.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < ch; ++y) std::fill_n(&canvas[static_cast<std::size_t>(top + y) * w + left], cw, 0u);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            for (int y = 0; y < ch; ++y)
                std::memcpy(&canvas[static_cast<std::size_t>(top + y) * w + left],
                            &saved[static_cast<std::size_t>(y) * cw], static_cast<std::size_t>(cw) * 4);
        }
    }
    // Frees the saved images and colour maps, so it has to follow the last use of them.
    DGifCloseFile(gif, &error);
}

}  // namespace

#define QV_GIF_CASES(tag, file)                                                                                  \
    QV_BENCH_CASE_BYTES(Ours_##tag, qvbench::BenchInput(file).size()) { DecodeOurs(qvbench::BenchInput(file)); } \
    QV_BENCH_CASE_BYTES(Giflib_##tag, qvbench::BenchInput(file).size()) { DecodeGiflib(qvbench::BenchInput(file)); }

QV_GIF_CASES(icon, "icon.gif")
QV_GIF_CASES(photo640, "photo-640.gif")
QV_GIF_CASES(photo2000, "photo-2000.gif")
QV_GIF_CASES(flat1024, "flat-1024.gif")
QV_GIF_CASES(anim320, "anim-320.gif")
QV_GIF_CASES(animFull480, "anim-full-480.gif")

QV_BENCH_MAIN()
