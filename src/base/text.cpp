/*
 * Works on 8-bit strings byte by byte: case folding, trimming, replacing, integer parsing,
 * splitting of file names and quoting of arguments. Inputs are views that stay unchanged, and text
 * results are new strings. Case-blind comparison rests on the single-character mapping, the
 * raising integer parser wraps the optional one, and the path functions search backwards for the
 * last separator or dot.
 */
#include "base/text.h"

#include "base/errors.h"

#include <limits>

namespace qv {

char UpperChar(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerChar(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpperChar(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LowerChar(c);
    return r;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) noexcept { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix) noexcept {
    // The size test comes first because the unsigned subtraction would wrap for a longer suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Trim(std::string_view s) {
    // The cast keeps bytes from 128 up, which a signed char would make negative and so trim as
    // blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return std::string(s.substr(b, e - b));
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position without advancing, so the loop below would never
    // end.
    if (from.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t i = 0;
    while (true) {
        std::size_t j = s.find(from, i);
        if (j == std::string_view::npos) break;
        r.append(s.substr(i, j - i));
        r.append(to);
        // Resumes after the match in the source, so inserted text is never searched again: "aaa"
        // with "aa" to "b" gives "ba".
        i = j + from.size();
    }
    r.append(s.substr(i));
    return r;
}

std::optional<int> TryStrToInt(std::string_view s) noexcept {
    std::size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    if (i == n) return std::nullopt;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < n && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hexadecimal prefix with no digits after it is not a number.
    if (i == n) return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        // The limit is tested after each digit, so the value is at most 0xFFFFFFFF before the next
        // multiplication and 64 bits cannot overflow.
        value = value * base + digit;
        // Hexadecimal spans the unsigned 32-bit range (as "$FFFFFFFF" = -1); decimal the signed one.
        if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return std::nullopt;
    }
    if (base == 16) {
        auto bits = static_cast<std::uint32_t>(value);
        int v = static_cast<int>(bits);
        if (negative) {
            // "$80000000" is the smallest int and has no positive counterpart, so it cannot be
            // negated.
            if (v == std::numeric_limits<int>::min()) return std::nullopt;
            v = -v;
        }
        return v;
    }
    // The loop lets 2147483648 through for this case: "-2147483648" is valid, while the same
    // digits without the minus fail the next test.
    if (negative) return static_cast<int>(-value);
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

int StrToInt(std::string_view s) {
    if (auto v = TryStrToInt(s)) return *v;
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

namespace {
std::size_t LastSeparator(std::string_view path) noexcept {
    std::size_t p = path.find_last_of("\\/:");
    return p;
}
}  // namespace

std::string ExtractFileName(std::string_view path) {
    std::size_t p = LastSeparator(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFilePath(std::string_view path) {
    std::size_t p = LastSeparator(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    // Searching for dots and separators together ignores a dot in a folder name: in "a.b\c" the
    // last hit is the backslash, so there is no extension.
    std::size_t p = path.find_last_of(".\\/:");
    if (p == std::string_view::npos || path[p] != '.') return std::string();
    return std::string(path.substr(p));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::size_t p = path.find_last_of(".\\/:");
    std::string r(path);
    if (p != std::string_view::npos && path[p] == '.') r.resize(p);
    // `ext` brings its own dot; an empty one just removes the old extension.
    r.append(ext);
    return r;
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string r(path);
    // An empty path becomes a lone backslash.
    if (r.empty() || r.back() != '\\') r.push_back('\\');
    return r;
}

std::string QuoteCommandArgument(std::string_view argument) {
    std::string out = "\"";
    // Length of the current run of backslashes, held back until the next character shows whether
    // they must be doubled.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each one is doubled.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

}  // namespace qv
