// Pictures (a bitmap, an icon or an enhanced metafile, each owned once), the image control
// that shows one or draws on its own canvas, and the scroll box that scrolls a child.
#pragma once

#include <string>
#include <variant>

#include "win/handle.h"
#include "win/window.h"

namespace qv::win {

class Picture {
public:
    Picture() = default;
    // By extension: ".ICO", ".WMF" (with or without the placeable header), ".EMF", ".BMP".
    // Raises qv::Exception with a clear message for a file that cannot be read as such.
    static Picture LoadFromFile(const std::string& path);
    static Picture FromIcon(OwnedIcon icon, int width, int height);
    static Picture FromBitmap(OwnedBitmap bitmap);
    static Picture FromMetafile(OwnedMetafile metafile);

    bool Empty() const noexcept { return std::holds_alternative<std::monostate>(content_); }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void Draw(HDC dc, int x, int y) const;
    // The icon, when the picture holds one (borrowed).
    HICON Icon() const noexcept;

private:
    std::variant<std::monostate, OwnedBitmap, OwnedIcon, OwnedMetafile> content_;
    int width_ = 0;
    int height_ = 0;
};

class ImageControl : public Window {
public:
    ImageControl(HWND parent, int x, int y, int width, int height, int id = 0);
    // Shows the picture; with autosize the control takes the picture's size.
    void SetPicture(Picture picture);
    const Picture& CurrentPicture() const noexcept { return picture_; }
    void SetAutoSize(bool on) noexcept { autoSize_ = on; }
    void Clear();
    // A drawing surface of the control's size that the control then shows (the picture
    // becomes that bitmap). Valid until the next call that changes the picture.
    HDC Canvas();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Picture picture_;
    bool autoSize_ = true;
    OwnedMemoryDC canvasDC_;
    HGDIOBJ canvasOld_ = nullptr;
    void ReleaseCanvas();
};

// A client area that scrolls its one child within the given range.
class ScrollBox : public Window {
public:
    ScrollBox(HWND parent, int x, int y, int width, int height, int id = 0, bool border = false);
    void SetRange(int horizontal, int vertical);
    int HorizontalRange() const noexcept { return rangeX_; }
    int VerticalRange() const noexcept { return rangeY_; }
    void SetChild(Window* child) noexcept { child_ = child; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateBars();
    void ScrollTo(int x, int y);
    void MouseWheel(int delta);
    Window* child_ = nullptr;
    int rangeX_ = 0, rangeY_ = 0, posX_ = 0, posY_ = 0;
    int wheelPending_ = 0;  // a fine wheel's parts of a line
};

}  // namespace qv::win
