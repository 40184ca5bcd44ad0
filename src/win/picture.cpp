/*
 * Loads icons, bitmaps and metafiles into a Picture, which owns one handle and its size in pixels,
 * and shows them in two controls. ImageControl paints either its picture or, once Canvas has been
 * called, the memory DC that has the picture's bitmap selected; that DC must be released before
 * the picture is replaced. ScrollBox shifts a child window under its client area: bars, wheel and
 * resizing all end in ScrollTo, which limits the position, moves the child and updates the bars.
 */
#include "win/picture.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/wheel.h"

namespace qv::win {

namespace {

[[noreturn]] void BadPicture(const std::string& path) { throw qv::Exception("Cannot read the picture in " + path); }

// Icons keep the size of their first image; LoadImage without a size asks for exactly that.
Picture LoadIcon(const std::string& path) {
    HICON icon = static_cast<HICON>(::LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    if (!icon) BadPicture(path);
    OwnedIcon owned(icon);
    ICONINFO info{};
    // This size stands when the icon's bitmaps cannot be queried.
    int w = 32, h = 32;
    if (::GetIconInfo(icon, &info)) {
        const OwnedBitmap color(info.hbmColor), mask(info.hbmMask);  // copies made for the caller
        BITMAP bm{};
        if (color && ::GetObjectA(color.get(), sizeof bm, &bm)) {
            w = bm.bmWidth;
            h = bm.bmHeight;
        } else if (mask && ::GetObjectA(mask.get(), sizeof bm, &bm)) {
            w = bm.bmWidth;
            // An icon without a colour bitmap keeps its AND and XOR masks one above the other in a
            // single bitmap, so a 32 by 64 mask means an icon 32 high.
            h = bm.bmHeight / 2;
        }
    }
    return Picture::FromIcon(std::move(owned), w, h);
}

// A Windows metafile, usually with the 22-byte "placeable" header that gives its size.
Picture LoadWindowsMetafile(const std::string& path) {
    std::string bytes = qv::ReadFileBytes(path);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(p[at] | (p[at + 1] << 8)); };
    // The cast through short restores the sign: bytes FF FF give -1, since the bounding box may
    // start left of or above the origin.
    auto s16 = [&](std::size_t at) { return static_cast<int>(static_cast<short>(u16(at))); };
    std::size_t offset = 0;
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
    if (bytes.size() >= 22 && u16(0) == 0xCDD7 && u16(2) == 0x9AC6) {
        int inch = static_cast<int>(u16(14));
        int w = s16(10) - s16(6), h = s16(12) - s16(8);
        // A zero inch would divide by zero below, and an empty or reversed box gives no usable
        // size.
        if (inch <= 0 || w <= 0 || h <= 0) BadPicture(path);
        // Units over units per inch, times 2540 hundredths of a millimetre: 720 units at 1440 per
        // inch give 1270, or 12.7 mm.
        pict.xExt = static_cast<LONG>(static_cast<long long>(w) * 2540 / inch);  // 0.01 mm
        pict.yExt = static_cast<LONG>(static_cast<long long>(h) * 2540 / inch);
        offset = 22;
    }
    // The standard metafile header alone takes 18 bytes, so a file with the placeable header needs
    // at least 40.
    if (bytes.size() < offset + 18) BadPicture(path);
    // The placeable header is skipped because the API expects the standard one first. Without a
    // known extent no METAFILEPICT is passed, and the system chooses the size.
    HENHMETAFILE emf = ::SetWinMetaFileBits(static_cast<UINT>(bytes.size() - offset), p + offset, nullptr,
                                            pict.xExt ? &pict : nullptr);
    if (!emf) BadPicture(path);
    return Picture::FromMetafile(OwnedMetafile(emf));
}

}  // namespace

Picture Picture::LoadFromFile(const std::string& path) {
    std::string ext = qv::UpperCase(qv::ExtractFileExt(path));
    // Checked before the extension, so a missing file raises EFOpenError even when its type is
    // unknown, while unreadable content raises the plain exception.
    if (!qv::FileExists(path)) throw qv::EFOpenError("Cannot open file \"" + path + "\"");
    if (ext == ".ICO") return LoadIcon(path);
    if (ext == ".WMF") return LoadWindowsMetafile(path);
    if (ext == ".EMF") {
        HENHMETAFILE emf = ::GetEnhMetaFileA(path.c_str());
        if (!emf) BadPicture(path);
        return FromMetafile(OwnedMetafile(emf));
    }
    if (ext == ".BMP") {
        // LR_CREATEDIBSECTION keeps the file's own colour format instead of converting the pixels
        // to the display's.
        HBITMAP bmp = static_cast<HBITMAP>(
            ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!bmp) BadPicture(path);
        return FromBitmap(OwnedBitmap(bmp));
    }
    throw qv::Exception("Unknown picture file extension (" + ext + ")");
}

Picture Picture::FromIcon(OwnedIcon icon, int width, int height) {
    Picture p;
    p.width_ = width;
    p.height_ = height;
    p.content_ = std::move(icon);
    return p;
}

Picture Picture::FromBitmap(OwnedBitmap bitmap) {
    Picture p;
    BITMAP bm{};
    ::GetObjectA(bitmap.get(), sizeof bm, &bm);
    p.width_ = bm.bmWidth;
    p.height_ = std::abs(bm.bmHeight);
    p.content_ = std::move(bitmap);
    return p;
}

// The size of a metafile on screen: its frame (0.01 mm) at the screen's resolution.
Picture Picture::FromMetafile(OwnedMetafile metafile) {
    Picture p;
    ENHMETAHEADER header{};
    ::GetEnhMetaFileHeader(metafile.get(), sizeof header, &header);
    WindowDC screen(nullptr);
    const int dpiX = ::GetDeviceCaps(screen.get(), LOGPIXELSX), dpiY = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    // A frame 5080 wide at 96 dpi gives 5080 * 96 / 2540 = 192 pixels. Tiny frames would round
    // down to 0, hence the minimum of 1.
    p.width_ = std::max(1, static_cast<int>((header.rclFrame.right - header.rclFrame.left) * dpiX / 2540));
    p.height_ = std::max(1, static_cast<int>((header.rclFrame.bottom - header.rclFrame.top) * dpiY / 2540));
    p.content_ = std::move(metafile);
    return p;
}

HICON Picture::Icon() const noexcept {
    auto* icon = std::get_if<OwnedIcon>(&content_);
    return icon ? icon->get() : nullptr;
}

// A bitmap is copied pixel for pixel, while icons and metafiles are scaled to the stored size.
void Picture::Draw(HDC dc, int x, int y) const {
    if (auto* bmp = std::get_if<OwnedBitmap>(&content_)) {
        // Declared before the selection, so it is destroyed after it: the bitmap is out of the DC
        // before the DC is deleted.
        OwnedMemoryDC mem(::CreateCompatibleDC(dc));
        SelectedObject selected(mem.get(), bmp->get());
        ::BitBlt(dc, x, y, width_, height_, mem.get(), 0, 0, SRCCOPY);
    } else if (auto* icon = std::get_if<OwnedIcon>(&content_)) {
        ::DrawIconEx(dc, x, y, icon->get(), width_, height_, 0, nullptr, DI_NORMAL);
    } else if (auto* emf = std::get_if<OwnedMetafile>(&content_)) {
        RECT r{x, y, x + width_, y + height_};
        ::PlayEnhMetaFile(dc, emf->get(), &r);
    }
}

ImageControl::ImageControl(HWND parent, int x, int y, int width, int height, int id) {
    CreateOwn("QuorvaleImage", WS_CHILD | WS_VISIBLE, 0, parent, "", x, y, width, height, id, CS_DBLCLKS, nullptr);
}

// Puts the DC's first bitmap back before deleting the DC, which leaves the picture's bitmap free
// to be selected elsewhere or deleted. Calling it with no canvas does nothing.
void ImageControl::ReleaseCanvas() {
    if (canvasDC_) {
        ::SelectObject(canvasDC_.get(), canvasOld_);
        canvasDC_.reset();
        canvasOld_ = nullptr;
    }
}

void ImageControl::SetPicture(Picture picture) {
    // Must come first: the assignment below frees the old bitmap, and GDI does not delete one that
    // is still selected into a DC.
    ReleaseCanvas();
    picture_ = std::move(picture);
    if (autoSize_ && !picture_.Empty()) {
        RECT r = BoundsRect();
        SetBounds(r.left, r.top, picture_.Width(), picture_.Height());
    }
    Invalidate();
}

void ImageControl::Clear() { SetPicture(Picture()); }

// The DC stays owned by the control and is valid until the next SetPicture, Clear or WM_DESTROY.
// The first call replaces the current picture with a new bitmap of the client size; later calls
// return the same DC.
HDC ImageControl::Canvas() {
    if (canvasDC_) return canvasDC_.get();
    // A zero width or height would make CreateCompatibleBitmap return a 1 by 1 monochrome bitmap.
    int w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
    // Made against the screen DC, because a fresh memory DC would give a monochrome bitmap.
    OwnedBitmap bitmap(::CreateCompatibleBitmap(WindowDC(nullptr).get(), w, h));
    HBITMAP raw = bitmap.get();
    bool keep = autoSize_;
    // Automatic sizing is off during SetPicture, so making a canvas never changes the control's
    // bounds.
    autoSize_ = false;
    SetPicture(Picture::FromBitmap(std::move(bitmap)));
    autoSize_ = keep;
    canvasDC_.reset(::CreateCompatibleDC(nullptr));
    canvasOld_ = ::SelectObject(canvasDC_.get(), raw);
    return canvasDC_.get();
}

LRESULT ImageControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Reports the background as erased; WM_PAINT fills the whole client area itself, which
        // avoids an extra flash.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PaintDC paint(Handle());
            HDC dc = paint.get();
            RECT client{};
            ::GetClientRect(Handle(), &client);
            ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
            // A bitmap can be selected into only one DC at a time, so while the canvas holds it
            // Picture::Draw could not select it, and the copy comes straight from the canvas.
            if (canvasDC_) {
                ::BitBlt(dc, 0, 0, picture_.Width(), picture_.Height(), canvasDC_.get(), 0, 0, SRCCOPY);
            } else {
                picture_.Draw(dc, 0, 0);
            }
            return 0;
        }
        case WM_DESTROY: ReleaseCanvas(); break;
        default: break;
    }
    return DefaultHandling(message, wParam, lParam);
}

ScrollBox::ScrollBox(HWND parent, int x, int y, int width, int height, int id, bool border) {
    CreateOwn("QuorvaleScrollBox", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL,
              border ? WS_EX_CLIENTEDGE : 0, parent, "", x, y, width, height, id);
}

void ScrollBox::SetRange(int horizontal, int vertical) {
    rangeX_ = std::max(0, horizontal);
    rangeY_ = std::max(0, vertical);
    ScrollTo(0, 0);
}

void ScrollBox::UpdateBars() {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // nMax is the last position, inclusive. With a range of 500 and a page of 200 the thumb stops
    // at 499 - 200 + 1 = 300, the same limit ScrollTo uses.
    si.nMax = rangeX_ > 0 ? rangeX_ - 1 : 0;
    si.nPage = static_cast<UINT>(ClientWidth());
    si.nPos = posX_;
    ::SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
    si.nMax = rangeY_ > 0 ? rangeY_ - 1 : 0;
    si.nPage = static_cast<UINT>(ClientHeight());
    si.nPos = posY_;
    ::SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void ScrollBox::ScrollTo(int x, int y) {
    // Content smaller than the client area makes the upper limit 0, so it stays at the origin.
    posX_ = std::clamp(x, 0, std::max(0, rangeX_ - ClientWidth()));
    posY_ = std::clamp(y, 0, std::max(0, rangeY_ - ClientHeight()));
    if (child_) ::SetWindowPos(child_->Handle(), nullptr, -posX_, -posY_, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    UpdateBars();
}

// The system's lines per notch, 16 pixels a line as the bar's arrows step.
void ScrollBox::MouseWheel(int delta) {
    UINT lines = 3;
    if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    const WheelScroll step = WheelScrollDistance(delta, wheelPending_, lines, 16, ClientHeight());
    wheelPending_ = step.Pending;
    // The sum is taken in long long and clamped before narrowing, so a large distance cannot
    // overflow int. ScrollTo then applies the tighter limit that allows for the client height.
    if (step.Distance != 0)
        ScrollTo(posX_, static_cast<int>(std::clamp<long long>(static_cast<long long>(posY_) + step.Distance, 0,
                                                               std::max(0, rangeY_))));
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // With Ctrl the wheel is the owner's (it zooms): the default hands it on.
    if (message == WM_MOUSEWHEEL && !(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) {
        MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    // A null lParam means the window's own bars; messages from scroll bar controls carry their
    // handle and go to the default handling.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam == 0) {
        bool horizontal = message == WM_HSCROLL;
        int pos = horizontal ? posX_ : posY_;
        int page = horizontal ? ClientWidth() : ClientHeight();
        // The tracking position is read here because the message itself carries only 16 bits of
        // it.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        ::GetScrollInfo(Handle(), horizontal ? SB_HORZ : SB_VERT, &si);
        switch (LOWORD(wParam)) {
            case SB_LINEUP: pos -= 16; break;
            case SB_LINEDOWN: pos += 16; break;
            case SB_PAGEUP: pos -= page; break;
            case SB_PAGEDOWN: pos += page; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: pos = si.nTrackPos; break;
            case SB_TOP: pos = 0; break;
            // Past the last valid position on purpose; ScrollTo pulls it back to the limit.
            case SB_BOTTOM: pos = horizontal ? rangeX_ : rangeY_; break;
            default: break;
        }
        if (horizontal) ScrollTo(pos, posY_);
        else ScrollTo(posX_, pos);
        return 0;
    }
    if (message == WM_SIZE) {
        LRESULT r = DefaultHandling(message, wParam, lParam);
        // A larger client area lowers the limit: with a range of 500 at position 300, growing from
        // 200 to 350 pixels moves the position to 150.
        ScrollTo(posX_, posY_);
        return r;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace qv::win
