// Texts of the file details page that need no window: the modification time, the
// size, the version block's string prefix and the module flags.
#pragma once

#include <cstdint>
#include <string>

namespace qv::views {

// "12/31/1999  0:30:0 AM": month/day/year, two spaces, hour:minute:second without leading
// zeros, hours above 12 less 12, " AM" below 12 and " PM" from 12 on.
std::string FormatModifiedTime(int year, int month, int day, int hour, int minute, int second);

// "12345 bytes", the full 64-bit size.
std::string FormatFileSize(std::uint64_t size);

// "\StringFileInfo\040904E4\" for language 0x0409 and code page 0x04E4.
std::string StringFileInfoPrefix(std::uint16_t language, std::uint16_t codePage);

struct ModuleFlags {
    bool debug = false, preRelease = false, patched = false, privateBuild = false, infoInferred = false,
         specialBuild = false;
    bool operator==(const ModuleFlags&) const = default;
};
// From the fixed file information's flags word, not masked by the valid-flags mask.
ModuleFlags DecodeModuleFlags(std::uint32_t fileFlags) noexcept;

}  // namespace qv::views
