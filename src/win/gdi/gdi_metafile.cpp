/*
 * Records drawing into enhanced metafiles and plays them back on a canvas. The factory opens a
 * metafile DC, the recorder lends out a canvas over it, and finish closes that DC and passes the
 * result to adopt, which also takes metafiles loaded from disk. The size in pixels becomes
 * hundredths of a millimetre when recording starts and is turned back in adopt, so both ends
 * depend on the reference device's resolution. Playback goes straight to a GDI canvas, and through
 * a bitmap and mask to others.
 */
#include "win/gdi/gdi_metafile.h"

#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "base/muldiv.h"
#include "gfx/headless.h"
#include "win/gdi/gdi_bitmap.h"

namespace qv::win::gdi {

namespace {

// The description holds two texts: "creator\0title\0\0".
void SplitDescription(HENHMETAFILE h, std::string& creator, std::string& description) {
    // This call asks only for the length; zero means there is no description, and both strings
    // stay as they were.
    UINT n = GetEnhMetaFileDescriptionA(h, 0, nullptr);
    if (n == 0 || n == GDI_ERROR) return;
    std::vector<char> buf(n + 2, '\0');
    GetEnhMetaFileDescriptionA(h, n, buf.data());
    creator = buf.data();
    // With the creator "App" the second text starts at offset 4, just past the first terminator.
    std::size_t second = creator.size() + 1;
    if (second < n) description = buf.data() + second;
}

}  // namespace

std::unique_ptr<GdiMetafile> GdiMetafile::adopt(OwnedMetafile metafile) {
    // A null handle or an unreadable header gives null, and the metafile passed in is freed with
    // the parameter.
    if (!metafile) return nullptr;
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(metafile.get(), sizeof header, &header)) return nullptr;
    // The frame is kept in hundredths of millimetres; the reference device's size in
    // pixels and millimetres turns it back into its pixels.
    auto toPixels = [](LONG hundredthsMm, LONG devicePixels, LONG deviceMm) {
        // On a device 1920 pixels and 480 mm wide, 21000 hundredths become 21000 * 1920 / 48000 =
        // 840 pixels. A device reporting no millimetres gives 0.
        return deviceMm > 0 ? MulDiv(hundredthsMm, devicePixels, deviceMm * 100) : 0;
    };
    gfx::Size frame{
        toPixels(header.rclFrame.right - header.rclFrame.left, header.szlDevice.cx, header.szlMillimeters.cx),
        toPixels(header.rclFrame.bottom - header.rclFrame.top, header.szlDevice.cy, header.szlMillimeters.cy)};
    std::string creator, description;
    SplitDescription(metafile.get(), creator, description);
    return std::unique_ptr<GdiMetafile>(new GdiMetafile(std::move(metafile), frame, creator, description));
}

void GdiMetafile::playInto(gfx::Canvas& target, const gfx::Rect& dst) const {
    if (dst.empty()) return;
    if (auto* g = dynamic_cast<GdiCanvas*>(&target)) {
        RECT rc{dst.left, dst.top, dst.right, dst.bottom};
        PlayEnhMetaFile(g->dc(), metafile_.get(), &rc);
        return;
    }
    // Another backend: play into a DIB first. What the page leaves untouched keeps a key
    // colour and becomes transparent, as playback onto a device leaves it.
    constexpr gfx::Color Key = gfx::Rgb(0x01, 0xFE, 0x02);
    auto dib = GdiBitmap::fromPixels(gfx::PixelBuffer(dst.width(), dst.height(), gfx::PixelFromColor(Key)));
    OwnedMemoryDC mem(CreateCompatibleDC(nullptr));
    if (!mem) throw std::bad_alloc();
    {
        SelectedObject selected(mem.get(), dib->handle());
        RECT rc{0, 0, dst.width(), dst.height()};
        PlayEnhMetaFile(mem.get(), metafile_.get(), &rc);
        // GDI may hold drawing calls in a batch; they must finish before the pixels are read.
        GdiFlush();
    }
    gfx::PixelBuffer pixels = dib->toPixels();
    gfx::HeadlessBitmap image(pixels);
    gfx::HeadlessBitmap mask(pixels.maskWhereColor(Key));
    target.drawMasked(image, mask, pixels.bounds(), dst);
}

std::unique_ptr<gfx::Metafile> GdiMetafile::clone() const {
    OwnedMetafile copy(CopyEnhMetaFileA(metafile_.get(), nullptr));
    if (!copy) throw std::bad_alloc();
    return std::unique_ptr<GdiMetafile>(new GdiMetafile(std::move(copy), frame_, creator_, description_));
}

bool GdiMetafile::save(const std::string& path) const {
    // The returned handle belongs to the file copy; closing it leaves the file on disk.
    OwnedMetafile onDisk(CopyEnhMetaFileA(metafile_.get(), path.c_str()));
    return static_cast<bool>(onDisk);
}

namespace {

class GdiMetafileRecorder final : public gfx::MetafileRecorder {
public:
    GdiMetafileRecorder(HDC metafileDC, GdiFontSource& fonts)
        : dc_(metafileDC), canvas_(std::make_unique<GdiCanvas>(metafileDC, fonts, true)) {}
    ~GdiMetafileRecorder() override {
        if (!dc_) return;
        // The canvas restores the DC's state when destroyed, so it must go while the DC is still
        // open.
        canvas_.reset();
        OwnedMetafile discard(CloseEnhMetaFile(dc_));
    }

    gfx::Canvas& canvas() override {
        if (!canvas_) throw std::logic_error("metafile page already finished");
        return *canvas_;
    }

    std::unique_ptr<gfx::Metafile> finish() override {
        if (!canvas_) throw std::logic_error("metafile page already finished");
        canvas_.reset();  // restores the DC before it is closed
        // dc_ is cleared in the same step, so the destructor cannot close it a second time, even
        // if the throw below happens.
        OwnedMetafile m(CloseEnhMetaFile(std::exchange(dc_, nullptr)));
        auto page = GdiMetafile::adopt(std::move(m));
        if (!page) throw std::bad_alloc();
        return page;
    }

private:
    HDC dc_;
    std::unique_ptr<GdiCanvas> canvas_;
};

}  // namespace

std::unique_ptr<gfx::MetafileRecorder> GdiMetafileFactory::record(gfx::Size frame, std::string_view creator,
                                                                  std::string_view description,
                                                                  const std::string& path) {
    WindowDC screen(nullptr);
    HDC ref = reference_ ? reference_ : screen.get();
    // The frame is given in hundredths of millimetres at the reference's resolution.
    const int mmX = GetDeviceCaps(ref, HORZSIZE), pxX = GetDeviceCaps(ref, HORZRES);
    const int mmY = GetDeviceCaps(ref, VERTSIZE), pxY = GetDeviceCaps(ref, VERTRES);
    // The inverse of the conversion in adopt: 840 pixels on a 1920-pixel, 480 mm wide device give
    // 840 * 48000 / 1920 = 21000. Negative sizes count as 0.
    RECT rc{0, 0, MulDiv(std::max(frame.width, 0), mmX * 100, pxX),
            MulDiv(std::max(frame.height, 0), mmY * 100, pxY)};
    std::string text;
    // GDI reads on past the first zero to the double zero at the end, so the terminators are
    // pushed into the string itself.
    text.append(creator).push_back('\0');
    text.append(description).push_back('\0');
    text.push_back('\0');
    HDC dc = CreateEnhMetaFileA(ref, path.empty() ? nullptr : path.c_str(), &rc, text.c_str());
    if (!dc) throw EFOpenError("Cannot create file \"" + path + "\"");
    return std::make_unique<GdiMetafileRecorder>(dc, fonts_);
}

std::unique_ptr<gfx::Metafile> GdiMetafileFactory::load(const std::string& path) {
    // A file that GDI cannot open gives a null handle, which adopt turns into a null result rather
    // than an exception.
    return GdiMetafile::adopt(OwnedMetafile(GetEnhMetaFileA(path.c_str())));
}

}  // namespace qv::win::gdi
