// Text drawn in one call must stand where measuring puts each character: the reference is
// the same text drawn one character at a time at the widths textWidth gives its prefixes.
// Under Wine, ExtTextOut left to its own advances ends a line of bold Times New Roman 16
// pixels short of its measured width, while an underline runs on to the measured width.
#include <gtest/gtest.h>

#include <string>

#include "../gfx/pixel_helpers.h"
#include "surface.h"
#include "win/gdi/gdi_canvas.h"

namespace qv::win::gdi {
namespace {

using gfx::testing::Face;
using testing::Surface;

TEST(GdiTextPlacement, OneCallDrawsEveryCharacterWhereItsMeasuredPrefixEnds) {
    const gfx::FontDesc faces[] = {
        Face("Times New Roman", 10),
        Face("Times New Roman", 10, gfx::StyleBold),
        Face("Times New Roman", 10, gfx::StyleItalic),
        Face("Times New Roman", 10, gfx::StyleUnderline),
        Face("Arial", 10, gfx::StyleBold | gfx::StyleUnderline),
        Face("Arial", 15),
        Face("Courier New", 10),
    };
    const std::string texts[] = {"The standards-based, open source printing system developed by ",
                                 "caf\xe9 na\xefve \x93quoted\x94 \x96 dash \x80 5"};
    GdiFontSource fonts;
    for (const gfx::FontDesc& d : faces) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(d.face + " " + std::to_string(d.points) + " style " + std::to_string(d.style) + ": " + text);
            Surface oneCall(640, 40), oneByOne(640, 40);
            GdiCanvas a(oneCall.dc(), fonts), b(oneByOne.dc(), fonts);
            const gfx::Font& f = a.font(d);
            const gfx::TextDraw how{gfx::colors::Black, std::nullopt, gfx::TextAnchor::Baseline, std::nullopt};
            a.drawText({10, 28}, text, f, how);
            for (std::size_t i = 0; i < text.size(); ++i)
                b.drawText({10 + b.textWidth(f, std::string_view(text).substr(0, i)), 28},
                           std::string_view(text).substr(i, 1), f, how);
            const gfx::PixelBuffer pa = oneCall.pixels(), pb = oneByOne.pixels();
            int different = 0;
            for (int y = 0; y < pa.height(); ++y)
                for (int x = 0; x < pa.width(); ++x) different += pa.at(x, y) != pb.at(x, y);
            EXPECT_EQ(different, 0);
        }
    }
}

}  // namespace
}  // namespace qv::win::gdi
