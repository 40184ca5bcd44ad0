/*
 * Writes numbered metafile pages into the temporary folder and opens the default printer's device
 * context for a print job. The constructor fixes folder, prefix and count, and every page file,
 * strays and rewrites included, goes through one writer that draws the page and keeps the highest
 * number used. The destructor deletes the files up to that number.
 */
#include "page_fixture.h"

#include "print/page_files.h"
#include "win/gdi/gdi_fonts.h"
#include "win/gdi/gdi_metafile.h"
#include "win/printers.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <vector>

namespace qv::print::testing {

PageFiles::PageFiles(const std::string& prefix, int count, const std::string& description, int width, int height)
    : description_(description), width_(width), height_(height) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    pages_ = RenderedPages{folder, prefix, count};
    for (int n = 1; n <= count; ++n) Write(n, description_);
}

PageFiles::~PageFiles() {
    // Runs to highest_, not to the count: three pages and a stray 4 delete the files 1 to 4.
    for (int n = 1; n <= highest_; ++n) ::DeleteFileA(PageFileName(pages_, n).c_str());
}

void PageFiles::WriteStray(int number) { Write(number, description_); }

void PageFiles::Rewrite(int number, const std::string& description) { Write(number, description); }

void PageFiles::Write(int number, const std::string& description) {
    qv::win::gdi::GdiFontSource fonts;
    qv::win::gdi::GdiMetafileFactory factory(fonts);
    auto recorder = factory.record({width_, height_}, "Quorvale", description, PageFileName(pages_, number));
    gfx::Canvas& canvas = recorder->canvas();
    gfx::FontDesc face;
    face.face = "Arial";
    face.pixels = 64;
    canvas.drawText({40, 40}, "PAGE " + std::to_string(number), canvas.font(face), gfx::TextDraw{});
    // In a frame of 620 x 877 the square spans 160 to 460 across and 517 to 817 down.
    const int left = (width_ - kSquare) / 2, top = height_ - kSquare - 60;
    canvas.fillRect({left, top, left + kSquare, top + kSquare}, gfx::colors::Black);
    recorder->finish();
    highest_ = std::max(highest_, number);
}

std::string DefaultPrinter::Name() const { return qv::win::DefaultPrinterName(); }

qv::win::OwnedMemoryDC DefaultPrinter::CreateDeviceContext() const {
    std::string name = Name();
    HANDLE opened = nullptr;
    if (name.empty() || !::OpenPrinterA(name.data(), &opened, nullptr)) return {};
    const std::unique_ptr<void, decltype(&::ClosePrinter)> printer(opened, &::ClosePrinter);
    // Asked with mode 0, the call answers the buffer size in bytes, which can exceed
    // sizeof(DEVMODEA) because drivers append data of their own.
    const LONG size = ::DocumentPropertiesA(nullptr, printer.get(), name.data(), nullptr, nullptr, 0);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : sizeof(DEVMODEA));
    auto* mode = reinterpret_cast<DEVMODEA*>(buffer.data());
    const bool haveMode = size > 0 && ::DocumentPropertiesA(nullptr, printer.get(), name.data(), mode, nullptr,
                                                            DM_OUT_BUFFER) == IDOK;
    if (haveMode) {
        // The driver heeds dmOrientation only when its bit in dmFields is set.
        mode->dmFields |= DM_ORIENTATION;
        mode->dmOrientation = landscape_ ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    return qv::win::OwnedMemoryDC(::CreateDCA("WINSPOOL", name.c_str(), nullptr, haveMode ? mode : nullptr));
}

}  // namespace qv::print::testing
