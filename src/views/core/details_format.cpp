/*
 * Turns plain numbers into display text and flags, with no state and fixed buffers that snprintf
 * cannot overrun.
 */
#include "views/core/details_format.h"

#include <cstdio>

namespace qv::views {

std::string FormatModifiedTime(int year, int month, int day, int hour, int minute, int second) {
    // Hour 15 becomes 3, while 12 is not above 12 and stays, so noon reads 12 with PM.
    int shown = hour > 12 ? hour - 12 : hour;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d  %d:%d:%d %s", month, day, year, shown, minute, second,
                  hour < 12 ? "AM" : "PM");
    return buffer;
}

std::string FormatFileSize(std::uint64_t size) {
    char buffer[40];
    // The largest size has 20 digits, so the text always fits; the cast matches %llu whatever type
    // uint64_t is.
    std::snprintf(buffer, sizeof buffer, "%llu bytes", static_cast<unsigned long long>(size));
    return buffer;
}

std::string StringFileInfoPrefix(std::uint16_t language, std::uint16_t codePage) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "\\StringFileInfo\\%04X%04X\\", language, codePage);
    return buffer;
}

ModuleFlags DecodeModuleFlags(std::uint32_t f) noexcept {
    // Each bit is tested alone: 0x21 sets debug and specialBuild, and bits above 0x20 are ignored.
    ModuleFlags m;
    m.debug = f & 0x01;
    m.preRelease = f & 0x02;
    m.patched = f & 0x04;
    m.privateBuild = f & 0x08;
    m.infoInferred = f & 0x10;
    m.specialBuild = f & 0x20;
    return m;
}

}  // namespace qv::views
