/*
 * Turns character drawings into pixel buffers and into the two bit masks of a monochrome cursor.
 * The sign and the globe go through one painter that looks each character up in a colour key, and
 * the sign is painted twice with different keys to give a picture and its matching mask. The hand
 * is converted bit by bit instead, because a cursor needs packed AND and XOR bits.
 */
#include "html/image/builtin_images.h"

#include <cstring>
#include <string_view>

namespace qv::html {

namespace {

// A drawing: one string per row, one character per pixel, looked up in a colour key.
struct Key {
    char c;
    gfx::Pixel pixel;
};

// Needs at least size rows of size characters, as neither is checked. A character missing from the
// key writes nothing, and if two keys share a character the later one wins.
gfx::PixelBuffer Paint(const char* const* rows, int size, std::initializer_list<Key> keys) {
    gfx::PixelBuffer out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (const Key& k : keys)
                if (rows[y][x] == k.c) out.set(x, y, k.pixel);
    return out;
}

constexpr gfx::Pixel Black = 0xFF000000u;
constexpr gfx::Pixel White = 0xFFFFFFFFu;

const char* const kSign[16] = {
    ".......XX.......", "......XyyX......", "......XyyX......", ".....XyyyyX.....",
    ".....XyXXyX.....", "....XyyXXyyX....", "....XyyXXyyX....", "...XyyyXXyyyX...",
    "...XyyyXXyyyX...", "..XyyyyXXyyyyX..", "..XyyyyyyyyyyX..", ".XyyyyyXXyyyyyX.",
    ".XyyyyyXXyyyyyX.", "XyyyyyyyyyyyyyyX", "XXXXXXXXXXXXXXXX", "................",
};

const char* const kGlobe[16] = {
    "................", ".....bbbbbb.....", "...bbggbbbbbb...", "..bbgggbbbggbb..",
    "..bggggbbbgggb..", ".bbggggbbbbggbb.", ".bbbgggbbbbbgbb.", ".bbbbggbbbbbbbb.",
    ".bbbbbbggbbbbbb.", ".bbbbbbgggbbbbb.", ".bbbbbbgggggbbb.", "..bbbbbbgggbbb..",
    "..bbbbbbbggbbb..", "...bbbbbbgbbb...", ".....bbbbbb.....", "................",
};

// X black outline, o white, anything else leaves the screen.
const char* const kHand[] = {
    "             XX",          "            XooX",         "            XooX",         "            XooX",
    "            XooX",         "            XooXXX",       "            XooXooXXX",    "            XooXooXooXX",
    "         XX XooXooXooXoX", "         XoXXooooooooooX", "         XooXooooooooooX", "          XoXooooooooooX",
    "          XooooooooooooX", "           XoooooooooooX", "           XooooooooooX",  "            XoooooooooX",
    "            XoooooooooX",  "             XooooooooX",  "             XXXXXXXXXX",
};
constexpr int kHandTop = 9;  // the finger tip's row

}  // namespace

BuiltinPictures BuiltinPictures::Drawn() {
    BuiltinPictures p;
    // Black around the sign here pairs with white in the mask below, so the two keys must change
    // together.
    p.ErrorImage = Paint(kSign, 16, {{'X', Black}, {'y', 0xFFFFFF00u}, {'.', Black}});
    p.ErrorImageMask = Paint(kSign, 16, {{'X', Black}, {'y', Black}, {'.', White}});
    p.DefaultImage = Paint(kGlobe, 16, {{'.', 0xFFC0C0C0u}, {'b', 0xFF0040C0u}, {'g', 0xFF00A000u}});
    return p;
}

CursorPicture HandCursor() {
    CursorPicture c;
    c.HotSpot = {13, kHandTop};
    c.AndMask.assign(CursorPicture::Width / 8 * CursorPicture::Height, 0xFF);
    c.XorMask.assign(CursorPicture::Width / 8 * CursorPicture::Height, 0x00);
    // The 19 rows start at row 9 and end at row 27, inside the 32 of the cursor. Nothing below
    // checks y, so a taller drawing must still end by row 31.
    const int rows = static_cast<int>(sizeof kHand / sizeof kHand[0]);
    for (int r = 0; r < rows; ++r) {
        const std::string_view row = kHand[r];
        const int y = kHandTop + r;
        for (int x = 0; x < static_cast<int>(row.size()) && x < CursorPicture::Width; ++x) {
            if (row[static_cast<std::size_t>(x)] != 'X' && row[static_cast<std::size_t>(x)] != 'o') continue;
            // For the finger tip at x 13, y 9 this gives byte 9 * 4 + 1 = 37 and bit 0x80 >> 5 =
            // 0x04.
            const std::size_t byte = static_cast<std::size_t>(y * (CursorPicture::Width / 8) + x / 8);
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            // Both characters clear the AND bit, which alone means black; 'o' also sets the XOR
            // bit and becomes white.
            c.AndMask[byte] = static_cast<std::uint8_t>(c.AndMask[byte] & ~bit);
            if (row[static_cast<std::size_t>(x)] == 'o')
                c.XorMask[byte] = static_cast<std::uint8_t>(c.XorMask[byte] | bit);
        }
    }
    return c;
}

}  // namespace qv::html
