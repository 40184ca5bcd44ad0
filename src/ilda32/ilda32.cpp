// ILDA32: the image library's exports over the Windows Imaging Component.
//
// Every call: arguments checked, the file read whole (file forms), our header probe run
// on the bytes, COM initialised for the call's length, the frame decoded by WIC in bands
// of 64 rows (an 8-bit indexed frame as its indices, looked up in its palette here, any
// other through WIC's converter; the loader callback runs after each band), then for 8
// and 4 bits mapped to a palette in bands as well. A GIF is surveyed by our own reader
// first, for the place of its first frame, and one with an image that has no colour table
// at all is decoded by that reader instead of WIC (ralphastream reads every GIF with it,
// for the transparency it knows). Everything is owned by scope objects until the very
// end, so a failure or a 0 from the callback frees every handle made so far.
#include "ilda32/ilda32.h"

#include "base/scope_exit.h"
#include "codecs/gif_decoder.h"
#include "codecs/image_probe.h"
#include "codecs/palette.h"
#include "win/handle.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using qv::codecs::ImageFormat;
using qv::codecs::PaletteMapper;
using qv::codecs::Pixels24;
using qv::gfx::Color;

constexpr int BandRows = 64;

// Releases a COM interface once.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p_) p_->Release();
    }
    T** Out() noexcept { return &p_; }
    void Reset() noexcept {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* operator->() const noexcept { return p_; }
    T* get() const noexcept { return p_; }

private:
    T* p_ = nullptr;
};

// COM comes with the first picture: a program that links this library by import loads
// neither COM nor the imaging component until it shows one. The library is pinned for the
// life of the process (objects it made may outlive any call, and nothing may unload it
// while another thread decodes), so no handle to it is kept.
struct Ole32 {
    decltype(&::CoInitializeEx) Initialize = nullptr;
    decltype(&::CoUninitialize) Uninitialize = nullptr;
    decltype(&::CoCreateInstance) CreateInstance = nullptr;
};

const Ole32& Com() noexcept {
    static const Ole32 functions = [] {
        Ole32 f;
        HMODULE module = ::LoadLibraryA("ole32.dll");
        HMODULE pinned = nullptr;
        if (!module || !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "ole32.dll", &pinned)) return f;
        ::FreeLibrary(module);  // the pin holds it now
        // Through void*: an export's address is cast to its real type, which GCC would
        // otherwise flag as a cast between function types.
        const auto find = [pinned](const char* name) {
            return reinterpret_cast<void*>(::GetProcAddress(pinned, name));
        };
        f.Initialize = reinterpret_cast<decltype(f.Initialize)>(find("CoInitializeEx"));
        f.Uninitialize = reinterpret_cast<decltype(f.Uninitialize)>(find("CoUninitialize"));
        f.CreateInstance = reinterpret_cast<decltype(f.CreateInstance)>(find("CoCreateInstance"));
        if (!f.Initialize || !f.Uninitialize || !f.CreateInstance) f = Ole32{};
        return f;
    }();
    return functions;
}

struct Request {
    std::string_view data;
    int colorBits;
    bool dither;
    HPALETTE paletteIn;
    TLoaderCallback callback;
};

int DepthFor(int colorBits) noexcept {
    if (colorBits <= 4) return 4;
    if (colorBits <= 8) return 8;
    return 24;
}

bool KeepGoing(TLoaderCallback callback) {
    // Only the low 16 bits are the answer, whatever the caller's declared result type.
    return callback == nullptr || (callback() & 0xFFFF) != 0;
}

std::vector<Color> PaletteColours(HPALETTE palette, std::size_t maxEntries) {
    std::vector<Color> colours;
    const UINT count = ::GetPaletteEntries(palette, 0, 0, nullptr);
    if (count == 0) return colours;
    std::vector<PALETTEENTRY> entries(count);
    ::GetPaletteEntries(palette, 0, count, entries.data());
    for (UINT i = 0; i < count && colours.size() < maxEntries; ++i)
        colours.push_back(qv::gfx::Rgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
    return colours;
}

BYTE RedByte(Color c) noexcept { return static_cast<BYTE>(qv::gfx::RedOf(c)); }
BYTE GreenByte(Color c) noexcept { return static_cast<BYTE>(qv::gfx::GreenOf(c)); }
BYTE BlueByte(Color c) noexcept { return static_cast<BYTE>(qv::gfx::BlueOf(c)); }

qv::win::OwnedPalette MakePalette(const std::vector<Color>& colours) {
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours.size());
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        log->palPalEntry[i] = PALETTEENTRY{RedByte(colours[i]), GreenByte(colours[i]), BlueByte(colours[i]), 0};
    return qv::win::OwnedPalette(::CreatePalette(log));
}

// A top-down DIB section of the given depth, with its colour table for 4 and 8 bits.
qv::win::OwnedBitmap MakeSection(int width, int height, int depth, const std::vector<Color>& colours, void** bits) {
    std::vector<unsigned char> block(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * 256, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = -height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(depth);
    info->bmiHeader.biCompression = BI_RGB;
    if (depth <= 8) {
        info->bmiHeader.biClrUsed = static_cast<DWORD>(colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i)
            info->bmiColors[i] = RGBQUAD{BlueByte(colours[i]), GreenByte(colours[i]), RedByte(colours[i]), 0};
    }
    return qv::win::OwnedBitmap(::CreateDIBSection(nullptr, info, DIB_RGB_COLORS, bits, nullptr, 0));
}

std::size_t Stride(int width, int depth) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 31) / 32) * 4;
}

// The codec of the kind the probe found. Asking the factory to find one instead has it try
// every registered decoder's patterns against the stream, which under Wine costs more than
// decoding a small picture (about 3 to 6 ms a picture).
const CLSID* CodecFor(ImageFormat kind) noexcept {
    switch (kind) {
        case ImageFormat::Bmp: return &CLSID_WICBmpDecoder;
        case ImageFormat::Gif87a:
        case ImageFormat::Gif89a: return &CLSID_WICGifDecoder;
        case ImageFormat::Png: return &CLSID_WICPngDecoder;
        case ImageFormat::Jpeg: return &CLSID_WICJpegDecoder;
        case ImageFormat::Unknown: break;
    }
    return nullptr;
}

// A decoder on the stream: the kind's own codec, or the factory's choice when that codec
// cannot be made or refuses the stream (a system may register another one for the kind).
bool OpenDecoder(ImageFormat kind, IWICImagingFactory& factory, IWICStream& stream,
                 ComRef<IWICBitmapDecoder>& decoder) {
    if (const CLSID* codec = CodecFor(kind)) {
        if (SUCCEEDED(Com().CreateInstance(*codec, nullptr, CLSCTX_INPROC_SERVER, IID_IWICBitmapDecoder,
                                           reinterpret_cast<void**>(decoder.Out()))) &&
            SUCCEEDED(decoder->Initialize(&stream, WICDecodeMetadataCacheOnDemand)))
            return true;
        decoder.Reset();
        const LARGE_INTEGER start{};
        if (FAILED(stream.Seek(start, STREAM_SEEK_SET, nullptr))) return false;
    }
    return SUCCEEDED(
        factory.CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out()));
}

// The imaging component's side of one decode: the objects in the order they are made
// (released in reverse) and how frame 0's pixels are read.
struct WicFrame {
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;  // for a frame that is not indexed
    std::vector<WICColor> colourOfIndex;    // for an indexed frame: 256 entries
    int width = 0;
    int height = 0;
    bool indexed = false;
};

// Frame 0 of the data, opened with the codec of the kind the probe found and checked
// against the sizes the probe saw. 1, or the failure to hand back.
short OpenFrame(std::string_view data, const qv::codecs::ImageProbe& probe, WicFrame& f) {
    if (FAILED(Com().CreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(f.factory.Out()))))
        return IldaCodecFailed;
    if (FAILED(f.factory->CreateStream(f.stream.Out())) ||
        FAILED(f.stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                              static_cast<DWORD>(data.size()))))
        return IldaCodecFailed;
    if (!OpenDecoder(probe.kind, *f.factory.get(), *f.stream.get(), f.decoder)) return IldaCodecFailed;
    if (FAILED(f.decoder->GetFrame(0, f.frame.Out()))) return IldaCodecFailed;
    UINT width = 0, height = 0;
    if (FAILED(f.frame->GetSize(&width, &height))) return IldaCodecFailed;
    // The codec must see the picture the probe saw. A GIF's first frame has a size of its
    // own, which the probe held to the budget.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
        (!qv::codecs::IsGif(probe.kind) &&
         (width != static_cast<UINT>(probe.width) || height != static_cast<UINT>(probe.height))))
        return IldaCodecFailed;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    // An indexed frame (every GIF's) is read as its indices and looked up in its palette
    // here, straight into the 24-bit rows: WIC's converter would make 32-bit pixels of it
    // first, and those would be packed to 24 bits again. Other formats go through the
    // converter.
    WICPixelFormatGUID format{};
    f.indexed = SUCCEEDED(f.frame->GetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed);
    if (f.indexed) {
        ComRef<IWICPalette> palette;
        UINT count = 0;
        if (FAILED(f.factory->CreatePalette(palette.Out())) || FAILED(f.frame->CopyPalette(palette.get())) ||
            FAILED(palette->GetColorCount(&count)))
            return IldaCodecFailed;
        f.colourOfIndex.assign(256, 0);  // an index past the palette is black
        UINT got = 0;
        if (FAILED(palette->GetColors(std::min<UINT>(count, 256), f.colourOfIndex.data(), &got)))
            return IldaCodecFailed;
        return 1;
    }
    if (FAILED(f.factory->CreateFormatConverter(f.converter.Out())) ||
        FAILED(f.converter->Initialize(f.frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                       0.0, WICBitmapPaletteTypeCustom)))
        return IldaCodecFailed;
    return 1;
}

// Where frame 0 goes in the picture handed back. The picture is the frame itself except
// for a GIF, whose first frame WIC delivers at its own size and place: it goes onto the
// logical screen at the place our parser read from its descriptor, and the rest of the
// screen takes the frame's transparent colour (so a mask made from that colour covers it)
// or black.
struct Placement {
    int width = 0;  // of the picture
    int height = 0;
    int left = 0;  // of the frame in it
    int top = 0;
    std::uint32_t fill = 0;  // 0x00RRGGBB of the part the frame leaves
};

// `gif`: the GIF's layout as our reader found it; null for the other formats.
Placement PlaceFrame(const qv::codecs::gif::GifData* gif, int frameWidth, int frameHeight) {
    Placement p{frameWidth, frameHeight, 0, 0, 0};
    if (!gif) return p;
    const qv::codecs::gif::TFrame& first = gif->frames.front();
    p.width = gif->width;
    p.height = gif->height;
    p.left = first.left;
    p.top = first.top;
    if (first.transparentColorKnown) p.fill = first.transparentColor;
    return p;
}

// What fills the picture handed back: frame 0 at 24 bits (rows of `Stride24()` bytes,
// blue, green, red), placed as told, with the loader callback between bands.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual std::size_t Stride24() const noexcept = 0;
    virtual short ReadInto(std::uint8_t* out24, TLoaderCallback callback) = 0;
};

// Fills the part of the picture that frame 0 does not cover.
void FillUncovered(const Placement& place, int frameWidth, int frameHeight, std::uint8_t* out24) {
    if (place.width == frameWidth && place.height == frameHeight) return;  // the frame covers it all
    const std::size_t stride24 = Stride(place.width, 24);
    for (int y = 0; y < place.height; ++y) {
        std::uint8_t* out = out24 + stride24 * static_cast<std::size_t>(y);
        for (int x = 0; x < place.width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(place.fill);
            out[1] = static_cast<std::uint8_t>(place.fill >> 8);
            out[2] = static_cast<std::uint8_t>(place.fill >> 16);
        }
    }
}

// Frame 0 as WIC decodes it, read in bands.
class BandReader final : public PictureSource {
public:
    BandReader(WicFrame& frame, const Placement& place)
        : f_(frame),
          place_(place),
          stride24_(Stride(place.width, 24)),
          strideIn_(static_cast<std::size_t>(frame.width) * (frame.indexed ? 1 : 4)),
          band_(strideIn_ * static_cast<std::size_t>(std::min(BandRows, frame.height))),
          visibleWidth_(std::max(0, std::min(frame.width, place.width - place.left))) {}

    std::size_t Stride24() const noexcept override { return stride24_; }

    // The whole picture, band after band, with the loader callback after each.
    short ReadInto(std::uint8_t* out24, TLoaderCallback callback) override {
        FillUncovered(place_, f_.width, f_.height, out24);
        for (int y = 0; y < f_.height; y += BandRows) {
            if (!CopyBand(y, std::min(BandRows, f_.height - y), out24)) return IldaCodecFailed;
            if (!KeepGoing(callback)) return IldaStopped;
        }
        return 1;
    }

private:
    // Frame rows [y, y + rows). Wine's converter reaches 32-bit BGRA from every source
    // format (not 24-bit BGR from the indexed ones), so its bands come as 32 bits and are
    // packed to 24 here; the alpha of transparent pixels is dropped, their colour kept (as
    // a palette's own entry is).
    bool CopyBand(int y, int rows, std::uint8_t* out24) {
        const WICRect rect{0, y, f_.width, rows};
        const auto bytes = static_cast<UINT>(strideIn_ * static_cast<std::size_t>(rows));
        if (FAILED(f_.indexed ? f_.frame->CopyPixels(&rect, static_cast<UINT>(strideIn_), bytes, band_.data())
                              : f_.converter->CopyPixels(&rect, static_cast<UINT>(strideIn_), bytes, band_.data())))
            return false;
        for (int row = 0; row < rows && place_.top + y + row < place_.height; ++row) {
            const std::uint8_t* in = band_.data() + strideIn_ * static_cast<std::size_t>(row);
            std::uint8_t* out = out24 + stride24_ * static_cast<std::size_t>(place_.top + y + row) +
                                static_cast<std::size_t>(place_.left) * 3;
            if (f_.indexed) {
                for (int x = 0; x < visibleWidth_; ++x, ++in, out += 3) {
                    const WICColor c = f_.colourOfIndex[*in];
                    out[0] = static_cast<std::uint8_t>(c);
                    out[1] = static_cast<std::uint8_t>(c >> 8);
                    out[2] = static_cast<std::uint8_t>(c >> 16);
                }
            } else {
                for (int x = 0; x < visibleWidth_; ++x, in += 4, out += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
        }
        return true;
    }

    WicFrame& f_;
    Placement place_;
    std::size_t stride24_;
    std::size_t strideIn_;
    std::vector<std::uint8_t> band_;
    int visibleWidth_;
};

// Frame 0 of a GIF as our own reader decoded it, in the colours it gave the frame.
class OwnGifFrame final : public PictureSource {
public:
    OwnGifFrame(const qv::codecs::gif::TFrame& frame, const Placement& place)
        : f_(frame), place_(place), stride24_(Stride(place.width, 24)) {}

    std::size_t Stride24() const noexcept override { return stride24_; }

    short ReadInto(std::uint8_t* out24, TLoaderCallback callback) override {
        FillUncovered(place_, f_.width, f_.height, out24);
        for (int y = 0; y < f_.height; ++y) {
            const std::uint8_t* in = f_.indices.data() +
                                     static_cast<std::size_t>(y) * static_cast<std::size_t>(f_.width);
            std::uint8_t* out = out24 + stride24_ * static_cast<std::size_t>(f_.top + y) +
                                static_cast<std::size_t>(f_.left) * 3;
            for (int x = 0; x < f_.width; ++x, ++in, out += 3) {
                const std::uint32_t c = f_.colors[*in];  // 0xAARRGGBB
                out[0] = static_cast<std::uint8_t>(c);
                out[1] = static_cast<std::uint8_t>(c >> 8);
                out[2] = static_cast<std::uint8_t>(c >> 16);
            }
            if ((y + 1) % BandRows == 0 && y + 1 < f_.height && !KeepGoing(callback)) return IldaStopped;
        }
        return KeepGoing(callback) ? 1 : IldaStopped;
    }

private:
    const qv::codecs::gif::TFrame& f_;  // clipped to the picture by the reader
    Placement place_;
    std::size_t stride24_;
};

short DeliverAt24Bits(const Placement& place, PictureSource& reader, TLoaderCallback callback, HBITMAP* bitmapOut,
                      HPALETTE* paletteOut) {
    void* bits = nullptr;
    qv::win::OwnedBitmap section = MakeSection(place.width, place.height, 24, {}, &bits);
    if (!section || !bits) return IldaOutOfMemory;
    const short read = reader.ReadInto(static_cast<std::uint8_t*>(bits), callback);
    if (read != 1) return read;
    ::GdiFlush();
    *bitmapOut = section.release();
    *paletteOut = nullptr;
    return 1;
}

// The colours to map to: the palette passed in when there is one, else the picture's own
// colours when few enough (then nothing is dithered: every pixel keeps its own), else a
// median cut (8 bits) or the sixteen display colours (4 bits).
std::vector<Color> ChoosePalette(const Request& r, const Pixels24& pixels, int depth, bool& dither) {
    const std::size_t maxColours = std::size_t{1} << depth;
    std::vector<Color> colours;
    dither = r.dither;
    if (r.paletteIn) colours = PaletteColours(r.paletteIn, maxColours);
    if (!colours.empty()) return colours;
    if (auto exact = qv::codecs::DistinctColours(pixels, maxColours)) {
        dither = false;
        return std::move(*exact);
    }
    if (depth == 8) return qv::codecs::MedianCutPalette(pixels, 256);
    return qv::codecs::SixteenDisplayColors();
}

// 8 and 4 bits: the whole picture at 24 bits first (the palette depends on all of it),
// then mapped row by row, with the loader callback after each band of rows.
short DeliverIndexed(const Request& r, int depth, const Placement& place, PictureSource& reader, HBITMAP* bitmapOut,
                     HPALETTE* paletteOut) {
    const int w = place.width, h = place.height;
    std::vector<std::uint8_t> rgb(reader.Stride24() * static_cast<std::size_t>(h));
    const short read = reader.ReadInto(rgb.data(), r.callback);
    if (read != 1) return read;
    const Pixels24 pixels{rgb.data(), reader.Stride24(), w, h};
    bool dither = false;
    std::vector<Color> colours = ChoosePalette(r, pixels, depth, dither);
    PaletteMapper mapper(std::move(colours), w, dither);
    void* bits = nullptr;
    qv::win::OwnedBitmap section = MakeSection(w, h, depth, mapper.Palette(), &bits);
    if (!section || !bits) return IldaOutOfMemory;
    qv::win::OwnedPalette palette = MakePalette(mapper.Palette());
    if (!palette) return IldaOutOfMemory;
    const std::size_t strideOut = Stride(w, depth);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        mapper.MapRow(pixels.Row(y), indices.data());
        std::uint8_t* out = static_cast<std::uint8_t*>(bits) + strideOut * static_cast<std::size_t>(y);
        if (depth == 8) {
            std::memcpy(out, indices.data(), indices.size());
        } else {
            for (int x = 0; x < w; x += 2)
                out[x / 2] = static_cast<std::uint8_t>((indices[static_cast<std::size_t>(x)] << 4) |
                                                       (x + 1 < w ? indices[static_cast<std::size_t>(x) + 1] : 0));
        }
        if ((y + 1) % BandRows == 0 && y + 1 < h && !KeepGoing(r.callback)) return IldaStopped;
    }
    ::GdiFlush();
    *bitmapOut = section.release();
    *paletteOut = palette.release();
    return 1;
}

short DecodeOwnGif(const Request& r, int depth, HBITMAP* bitmapOut, HPALETTE* paletteOut) {
    const auto gif = qv::codecs::gif::ParseGif(r.data, false);
    if (!gif) return IldaCodecFailed;
    const qv::codecs::gif::TFrame& first = gif->frames.front();
    const Placement place = PlaceFrame(gif.get(), first.width, first.height);
    OwnGifFrame source(first, place);
    if (depth == 24) return DeliverAt24Bits(place, source, r.callback, bitmapOut, paletteOut);
    return DeliverIndexed(r, depth, place, source, bitmapOut, paletteOut);
}

short Decode(const Request& r, HBITMAP* bitmapOut, HPALETTE* paletteOut) {
    const qv::codecs::ImageProbe probe = qv::codecs::ProbeImage(r.data);
    if (!probe.accepted) return IldaRefused;
    const int depth = DepthFor(r.colorBits);
    std::shared_ptr<const qv::codecs::gif::GifData> gif;
    if (qv::codecs::IsGif(probe.kind)) {
        gif = qv::codecs::gif::ParseGif(r.data, true);
        if (!gif) return IldaCodecFailed;
        // WIC's GIF codec under Wine faults reading the palette of a frame that has no
        // colour table at all: such a GIF is decoded by our reader, in the colours the
        // format leaves to the decoder.
        if (!qv::codecs::gif::EveryFrameHasAColourTable(*gif)) return DecodeOwnGif(r, depth, bitmapOut, paletteOut);
    }
    // COM for the length of the call, on whatever thread the caller uses; it outlives every
    // COM object below. A thread that already has COM in another apartment mode keeps it
    // (the factory works in either).
    const HRESULT com = Com().Initialize ? Com().Initialize(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
    const qv::ScopeExit uninitialise([com] {
        if (SUCCEEDED(com)) Com().Uninitialize();  // S_OK and S_FALSE both count once
    });
    if (FAILED(com) && com != RPC_E_CHANGED_MODE) return IldaCodecFailed;
    WicFrame frame;
    const short opened = OpenFrame(r.data, probe, frame);
    if (opened != 1) return opened;
    const Placement place = PlaceFrame(gif.get(), frame.width, frame.height);
    BandReader reader(frame, place);
    if (depth == 24) return DeliverAt24Bits(place, reader, r.callback, bitmapOut, paletteOut);
    return DeliverIndexed(r, depth, place, reader, bitmapOut, paletteOut);
}

// ralphastream: frame 0 in its own colours with its alpha, straight, in a top-down 32-bit
// section. A GIF is read by our own reader whole (no platform codec then, whatever its
// colour tables): alpha 0 at the first image's transparent index and where that image
// leaves the logical screen uncovered, in the colours the 24-bit picture has there. Any
// other format goes through WIC, its alpha the codec's (the converter's to 32-bit BGRA,
// or an indexed frame's palette, which holds a PNG's tRNS).
qv::win::OwnedBitmap AlphaSection(const Placement& place, std::uint32_t** bits) {
    void* memory = nullptr;
    qv::win::OwnedBitmap section = MakeSection(place.width, place.height, 32, {}, &memory);
    *bits = static_cast<std::uint32_t*>(memory);
    if (section && memory) {
        const std::size_t n = static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height);
        std::fill(*bits, *bits + n, place.fill & 0x00FFFFFFu);  // uncovered: clear
    }
    return section;
}

short GifWithAlpha(std::string_view data, TLoaderCallback callback, HBITMAP* bitmapOut) {
    const auto gif = qv::codecs::gif::ParseGif(data, false);
    if (!gif) return IldaCodecFailed;
    const qv::codecs::gif::TFrame& f = gif->frames.front();
    const Placement place = PlaceFrame(gif.get(), f.width, f.height);
    std::uint32_t* out = nullptr;
    qv::win::OwnedBitmap section = AlphaSection(place, &out);
    if (!section || !out) return IldaOutOfMemory;
    const int clear = f.transparent ? f.TransparentIndex : -1;
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* in = f.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width);
        std::uint32_t* to = out + static_cast<std::size_t>(place.width) * static_cast<std::size_t>(f.top + y) +
                            static_cast<std::size_t>(f.left);
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t c = f.colors[in[x]];  // opaque 0xAARRGGBB
            to[x] = in[x] == clear ? (c & 0x00FFFFFFu) : (c | 0xFF000000u);
        }
        if ((y + 1) % BandRows == 0 && y + 1 < f.height && !KeepGoing(callback)) return IldaStopped;
    }
    if (!KeepGoing(callback)) return IldaStopped;
    ::GdiFlush();
    *bitmapOut = section.release();
    return 1;
}

short WicWithAlpha(WicFrame& f, const Placement& place, TLoaderCallback callback, HBITMAP* bitmapOut) {
    std::uint32_t* out = nullptr;
    qv::win::OwnedBitmap section = AlphaSection(place, &out);
    if (!section || !out) return IldaOutOfMemory;
    const std::size_t strideIn = static_cast<std::size_t>(f.width) * (f.indexed ? 1 : 4);
    std::vector<std::uint8_t> band(strideIn * static_cast<std::size_t>(std::min(BandRows, f.height)));
    for (int y = 0; y < f.height; y += BandRows) {
        const int rows = std::min(BandRows, f.height - y);
        const WICRect rect{0, y, f.width, rows};
        const auto bytes = static_cast<UINT>(strideIn * static_cast<std::size_t>(rows));
        if (FAILED(f.indexed ? f.frame->CopyPixels(&rect, static_cast<UINT>(strideIn), bytes, band.data())
                             : f.converter->CopyPixels(&rect, static_cast<UINT>(strideIn), bytes, band.data())))
            return IldaCodecFailed;
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* in = band.data() + strideIn * static_cast<std::size_t>(row);
            std::uint32_t* to = out + static_cast<std::size_t>(place.width) * static_cast<std::size_t>(y + row);
            if (f.indexed) {
                for (int x = 0; x < f.width; ++x) to[x] = f.colourOfIndex[in[x]];  // alpha from the palette
            } else {
                std::memcpy(to, in, static_cast<std::size_t>(f.width) * 4);  // BGRA, as the section keeps it
            }
        }
        if (!KeepGoing(callback)) return IldaStopped;
    }
    ::GdiFlush();
    *bitmapOut = section.release();
    return 1;
}

short DecodeWithAlpha(std::string_view data, TLoaderCallback callback, HBITMAP* bitmapOut) {
    const qv::codecs::ImageProbe probe = qv::codecs::ProbeImage(data);
    if (!probe.accepted) return IldaRefused;
    if (qv::codecs::IsGif(probe.kind)) return GifWithAlpha(data, callback, bitmapOut);
    // COM for the call, as Decode has it.
    const HRESULT com = Com().Initialize ? Com().Initialize(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
    const qv::ScopeExit uninitialise([com] {
        if (SUCCEEDED(com)) Com().Uninitialize();
    });
    if (FAILED(com) && com != RPC_E_CHANGED_MODE) return IldaCodecFailed;
    WicFrame frame;
    const short opened = OpenFrame(data, probe, frame);
    if (opened != 1) return opened;
    return WicWithAlpha(frame, PlaceFrame(nullptr, frame.width, frame.height), callback, bitmapOut);
}

// The whole file, read with writing by others denied; false when it cannot be read.
bool ReadWholeFile(const char* name, std::string& out) {
    qv::win::OwnedHandle file = qv::win::OwnFileHandle(
        ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > qv::codecs::MaxImageFileBytes)
        return false;
    out.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    return ::ReadFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size();
}

// The boundary of every export: nothing escapes, arguments are checked once here.
short DecodeForExport(std::string_view data, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                      TLoaderCallback callback) noexcept {
    try {
        if (!bitmap || !palette) return IldaBadArgument;
        *bitmap = nullptr;
        if (data.empty()) return IldaBadArgument;
        return Decode(Request{data, colorBits, dither != 0, *palette, callback}, bitmap, palette);
    } catch (const std::bad_alloc&) {
        return IldaOutOfMemory;
    } catch (...) {
        return IldaFailed;
    }
}

short FromFile(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
               TLoaderCallback callback) noexcept {
    try {
        if (!bitmap || !palette || !fileName) return IldaBadArgument;
        *bitmap = nullptr;
        if (::strnlen(fileName, 256) > 255) return IldaBadArgument;
        std::string bytes;
        if (!ReadWholeFile(fileName, bytes)) return IldaFailed;
        return DecodeForExport(bytes, colorBits, dither, bitmap, palette, callback);
    } catch (const std::bad_alloc&) {
        return IldaOutOfMemory;
    } catch (...) {
        return IldaFailed;
    }
}

short FromBlock(const void* data, int length, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                TLoaderCallback callback) noexcept {
    if (bitmap) *bitmap = nullptr;
    if (!data || length <= 0) return IldaBadArgument;
    return DecodeForExport(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(length)),
                           colorBits, dither, bitmap, palette, callback);
}

}  // namespace

extern "C" {

short __stdcall rbmp(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short) {
    return FromFile(fileName, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rjpg(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short) {
    return FromFile(fileName, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rpng(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short) {
    return FromFile(fileName, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rgif(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short, const char*) {
    return FromFile(fileName, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rbmpstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short) {
    return FromBlock(data, length, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rpngstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short) {
    return FromBlock(data, length, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rjpgstream(const void* data, int length, int colorBits, int, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short) {
    return FromBlock(data, length, colorBits, dither, bitmap, palette, callback);
}
short __stdcall rgifstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short, const char*) {
    return FromBlock(data, length, colorBits, dither, bitmap, palette, callback);
}

short __stdcall ralphastream(const void* data, int length, HBITMAP* bitmap, TLoaderCallback callback, short) {
    try {
        if (!bitmap) return IldaBadArgument;
        *bitmap = nullptr;
        if (!data || length <= 0) return IldaBadArgument;
        return DecodeWithAlpha(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(length)),
                               callback, bitmap);
    } catch (const std::bad_alloc&) {
        return IldaOutOfMemory;
    } catch (...) {
        return IldaFailed;
    }
}

}  // extern "C"
