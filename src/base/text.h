// Helpers for 8-bit text: code-page bytes in std::string, never converted. Case mapping
// is ASCII only, as the system's comparisons of extensions, switches and tags are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
char UpperChar(char c) noexcept;
char LowerChar(char c) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;  // ASCII case-insensitive

bool StartsWith(std::string_view s, std::string_view prefix) noexcept;
bool EndsWith(std::string_view s, std::string_view suffix) noexcept;

// Without characters of codes 0..32 at the ends.
std::string Trim(std::string_view s);

// Every occurrence of `from` replaced by `to`, scanning left to right.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Decimal integers. StrToInt accepts optional blanks around, a sign and digits, and
// (like the platform's conversion) "$" or "0x" hexadecimal; anything else, or a value
// outside 32 bits, raises EConvertError "'<s>' is not a valid integer value".
int StrToInt(std::string_view s);
std::optional<int> TryStrToInt(std::string_view s) noexcept;
std::string IntToStr(std::int64_t v);

// File name parts, with "\", "/" and ":" as separators (a drive ends a folder part).
std::string ExtractFileName(std::string_view path);  // "C:\a\b.txt" -> "b.txt"
std::string ExtractFilePath(std::string_view path);  // "C:\a\b.txt" -> "C:\a\"
std::string ExtractFileExt(std::string_view path);   // "C:\a\b.txt" -> ".txt" ("" when none)
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingBackslash(std::string_view path);

// One argument of a command line as the Windows parser reads it back: in double quotes,
// backslashes before a quote (or the closing one) doubled and a quote inside escaped.
std::string QuoteCommandArgument(std::string_view argument);

}  // namespace qv
