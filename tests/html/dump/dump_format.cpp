/*
 * Formats the small pieces that dumps are built from; the functions keep no state and depend only
 * on their arguments.
 */
#include "dump_format.h"

#include <cstdio>

namespace qv::html::testing {

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        // Where char is signed, bytes from 128 up would be negative and pass the test for control
        // bytes; as unsigned they are copied unchanged.
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 32 || b == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Colour(gfx::Color c) {
    char buf[16];
    // Red is the lowest byte, so 0x0000FF gives #FF0000; bits above the low 24 are dropped.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

std::string Box(int x, int y, int width, int height) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(width) + "x" +
           std::to_string(height);
}

std::string IndentOf(int depth) { return std::string(static_cast<std::size_t>(depth < 0 ? 0 : depth) * 2, ' '); }

}  // namespace qv::html::testing
