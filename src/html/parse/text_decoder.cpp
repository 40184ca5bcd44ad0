/*
 * Works out how a document's bytes are encoded and converts them into the bytes of a target code
 * page. The detection functions keep no state and only read the buffer they are given: one looks
 * for a byte-order mark, one for a charset declared in a META tag, one tests whether the bytes
 * form UTF-8. The decoder is a state machine fed in pieces: Reset picks the encodings, Convert is
 * called for each piece, and Finish accounts for a character cut off at the end. What is left of a
 * split character stays in the members between calls, so a piece may end at any byte. Malformed
 * sequences come out as "?" and conversion goes on.
 */
#include "html/parse/text_decoder.h"

#include <cstring>

namespace qv::html {
namespace {

// The top bit of each of eight bytes. A word that gives zero when masked with it holds eight ASCII
// bytes, whatever the machine's byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool IsAsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// `at` must not exceed s.size(), or the unsigned subtraction wraps and the length test passes
// wrongly. `lower` must already be in lower case, since only the characters of `s` are folded.
bool StartsWithIgnoringCase(std::string_view s, std::size_t at, std::string_view lower) noexcept {
    if (s.size() - at < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (Lower(s[at + i]) != lower[i]) return false;
    return true;
}

// One attribute of a tag, from `pos` (which moves past it); false at the tag's end.
struct MetaAttribute {
    // Both views point into the scanned text, so they are valid only as long as that text.
    std::string_view name;  // as written; compared ignoring case
    // Without its quotes; empty when the attribute has no "=".
    std::string_view value;
};

// Steps through a tag one attribute at a time. On false, `pos` rests on the ">" or at the end of
// the text, which is where FindMetaCharset resumes its search. Each true result has moved `pos` by
// at least one character, so a loop over it ends.
bool NextAttribute(std::string_view s, std::size_t& pos, MetaAttribute& a) noexcept {
    while (pos < s.size() && (IsSpace(s[pos]) || s[pos] == '/')) ++pos;
    if (pos >= s.size() || s[pos] == '>') return false;
    const std::size_t nameStart = pos;
    // A name is at least one character, and runs to "=", a blank, "/" or ">".
    do {
        ++pos;
    } while (pos < s.size() && s[pos] != '=' && !IsSpace(s[pos]) && s[pos] != '/' && s[pos] != '>');
    a.name = s.substr(nameStart, pos - nameStart);
    // Callers reuse one MetaAttribute, so the value of the attribute before must not survive into
    // one that has none.
    a.value = {};
    while (pos < s.size() && IsSpace(s[pos])) ++pos;
    if (pos >= s.size() || s[pos] != '=') return true;
    ++pos;
    while (pos < s.size() && IsSpace(s[pos])) ++pos;
    if (pos >= s.size()) return true;
    if (s[pos] == '"' || s[pos] == '\'') {
        const char quote = s[pos++];
        const std::size_t end = s.find(quote, pos);
        // A quote that is never closed takes the rest of the text as its value, and the next call
        // then reports the end.
        const std::size_t stop = end == std::string_view::npos ? s.size() : end;
        a.value = s.substr(pos, stop - pos);
        pos = end == std::string_view::npos ? s.size() : end + 1;
        return true;
    }
    const std::size_t valueStart = pos;
    while (pos < s.size() && !IsSpace(s[pos]) && s[pos] != '>') ++pos;
    a.value = s.substr(valueStart, pos - valueStart);
    return true;
}

bool NameIs(std::string_view name, std::string_view lower) noexcept {
    return name.size() == lower.size() && StartsWithIgnoringCase(name, 0, lower);
}

// "text/html; charset=utf-8" -> "utf-8".
std::optional<std::string_view> CharsetInContent(std::string_view content) noexcept {
    std::size_t pos = 0;
    for (;;) {
        std::size_t found = std::string_view::npos;
        // Written as i + 7 <= size, not i <= size - 7, because the unsigned subtraction would wrap
        // for a content shorter than seven characters.
        for (std::size_t i = pos; i + 7 <= content.size(); ++i) {
            if (StartsWithIgnoringCase(content, i, "charset")) {
                found = i;
                break;
            }
        }
        if (found == std::string_view::npos) return std::nullopt;
        pos = found + 7;
        while (pos < content.size() && IsSpace(content[pos])) ++pos;
        // The word "charset" without a "=" after it does not count; the search goes on behind it.
        // In "text/html; charset=utf-8" the word is found at 11, the "=" is at 18 and the label is
        // the five characters from 19.
        if (pos < content.size() && content[pos] == '=') break;
    }
    ++pos;
    while (pos < content.size() && IsSpace(content[pos])) ++pos;
    if (pos >= content.size()) return std::nullopt;
    if (content[pos] == '"' || content[pos] == '\'') {
        const char quote = content[pos++];
        const std::size_t end = content.find(quote, pos);
        // Unlike an attribute value, a label whose quote is not closed is dropped.
        if (end == std::string_view::npos) return std::nullopt;
        return content.substr(pos, end - pos);
    }
    const std::size_t start = pos;
    while (pos < content.size() && !IsSpace(content[pos]) && content[pos] != ';') ++pos;
    return content.substr(start, pos - start);
}

}  // namespace

// The second member of the result is the length of the mark in bytes. Sizes are tested first, so
// short and empty inputs are never read past their end.
std::optional<ByteOrderMark> FindByteOrderMark(const unsigned char* bytes, std::size_t size) noexcept {
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return ByteOrderMark{TextEncoding::Utf8, 3};
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return ByteOrderMark{TextEncoding::Utf16LE, 2};
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return ByteOrderMark{TextEncoding::Utf16BE, 2};
    return std::nullopt;
}

// Walks the markup tag by tag instead of searching for "charset" directly, so a declaration inside
// a comment or in another tag's attribute value is not taken for a real one. The first META that
// yields a code page decides; one that yields none is passed over.
std::optional<int> FindMetaCharset(std::string_view s) noexcept {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos) return std::nullopt;
        pos = lt;
        if (s.compare(pos, 4, "<!--") == 0) {
            const std::size_t end = s.find("-->", pos + 4);
            if (end == std::string_view::npos) return std::nullopt;
            pos = end + 3;
            continue;
        }
        // The character after the name is tested too, so that a longer name such as "<metadata"
        // does not match.
        const bool meta = StartsWithIgnoringCase(s, pos, "<meta") && pos + 5 < s.size() &&
                          (IsSpace(s[pos + 5]) || s[pos + 5] == '/');
        if (meta) {
            pos += 5;
            MetaAttribute a;
            std::optional<int> fromCharset, fromContent;
            while (NextAttribute(s, pos, a)) {
                if (NameIs(a.name, "charset")) {
                    // A later duplicate is looked at only while no earlier one has given a code
                    // page.
                    if (!fromCharset) fromCharset = CodePageForLabel(a.value);
                } else if (NameIs(a.name, "content")) {
                    if (const auto label = CharsetInContent(a.value); label && !fromContent)
                        fromContent = CodePageForLabel(*label);
                }
            }
            // A charset attribute wins over one inside content, whichever comes first in the tag.
            // That is why the whole tag is read before choosing.
            if (fromCharset) return fromCharset;
            if (fromContent) return fromContent;
            continue;
        }
        // Any other tag, end tag or declaration: its attribute values may hold "<" or ">".
        ++pos;
        if (pos < s.size() && s[pos] == '/') ++pos;
        if (pos < s.size() && IsAsciiLetter(s[pos])) {
            while (pos < s.size() && !IsSpace(s[pos]) && s[pos] != '>') ++pos;
            MetaAttribute a;
            // The attributes themselves are not wanted; the calls only carry `pos` over quoted
            // values to the real end of the tag.
            while (NextAttribute(s, pos, a)) {
            }
        } else {
            const std::size_t gt = s.find('>', pos);
            if (gt == std::string_view::npos) return std::nullopt;
            pos = gt;
        }
    }
    return std::nullopt;
}

// With `complete` false the bytes may be just the beginning of a longer text, so a sequence cut
// off by the end is accepted; with `complete` true it makes the text invalid. Empty input is
// valid.
bool IsValidUtf8(const unsigned char* p, std::size_t size, bool complete) noexcept {
    const unsigned char* const end = p + size;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t w;
            // memcpy, since `p` need not be aligned for a 64-bit read.
            std::memcpy(&w, p, 8);
            if ((w & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p++;
        if (b < 0x80) continue;
        int needed;
        // The range allowed for the next byte. Four lead bytes narrow it for the second byte: E0
        // and F0 to refuse overlong forms, ED to refuse surrogates, F4 to refuse values above
        // 10FFFF. C0, C1 and F5 upwards are never valid leads.
        unsigned char lower = 0x80, upper = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            needed = 2;
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            needed = 3;
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            return false;
        }
        for (int i = 0; i < needed; ++i, ++p) {
            if (p == end) return !complete;
            if (*p < lower || *p > upper) return false;
            lower = 0x80;
            upper = 0xBF;
        }
    }
    return true;
}

// Must come before the first Convert, and clears whatever an earlier text left behind. Both code
// pages are kept by pointer, so they have to outlive the conversion. `fromPage` may be null; bytes
// from 80 up then convert as the replacement character.
void TextDecoder::Reset(TextEncoding from, const CodePage* fromPage, const CodePage& to, bool beforeMarkup) noexcept {
    from_ = from;
    beforeMarkup_ = beforeMarkup;
    fromPage_ = fromPage;
    to_ = &to;
    partial_ = 0;
    needed_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
    pendingByte_ = -1;
    pendingHigh_ = 0;
}

inline std::size_t TextDecoder::Emit(char32_t c, unsigned char* out) const noexcept {
    if (c < 0x100) {
        const unsigned char b = to_->Latin1Bytes()[c];
        // A zero in the table means the character has no direct byte, except for character 0
        // itself; the others go on to Write.
        if (b != 0 || c == 0) {
            *out = b;
            return 1;
        }
    }
    return to_->Write(c, reinterpret_cast<char*>(out), beforeMarkup_);
}

// Advances `in` past what was consumed and returns the number of bytes written. It stops early
// once `room` might not hold another character, so the caller repeats the call with fresh room
// until `in` reaches `end`.
std::size_t TextDecoder::Convert(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                                 std::size_t room) noexcept {
    switch (from_) {
        case TextEncoding::Utf8: return ConvertUtf8(in, end, out, room);
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE: return ConvertUtf16(in, end, out, room);
        case TextEncoding::CodePage: break;
    }
    std::size_t n = 0;
    while (in < end && room - n >= kMaxPerCharacter) {
        const unsigned char b = *in++;
        if (b < 0x80) out[n++] = b;
        else n += Emit(fromPage_ ? fromPage_->ToUnicode(b) : kReplacementCharacter, out + n);
    }
    return n;
}

std::size_t TextDecoder::ConvertUtf8(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                                     std::size_t room) noexcept {
    std::size_t n = 0;
    const unsigned char* p = in;
    while (p < end && room - n >= kMaxPerCharacter) {
        // Zero means no sequence is open; otherwise it counts the continuation bytes still due,
        // possibly from a sequence begun in an earlier call.
        if (needed_ == 0) {
            // ASCII eight bytes at a time, where it is the most of a document.
            while (end - p >= 8 && room - n >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                if (w & kHighBits) break;
                std::memcpy(out + n, p, 8);
                p += 8;
                n += 8;
            }
            // The ASCII loop may have used up input or room since the outer test, so both are
            // checked again before a single byte is read.
            if (p == end || room - n < kMaxPerCharacter) break;
            const unsigned char b = *p;
            if (b < 0x80) {
                out[n++] = b;
                ++p;
                continue;
            }
            // Two-byte sequences (Latin-1, most of Latin, Greek, Cyrillic) whole.
            if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                // For C3 A9 this is 3 << 6 | 29 hex = E9. A pair split between two calls takes the
                // slower path below.
                n += Emit(static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F)), out + n);
                p += 2;
                continue;
            }
            ++p;
            if (b >= 0xC2 && b <= 0xDF) {
                needed_ = 1;
                partial_ = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                needed_ = 2;
                partial_ = b & 0x0F;
                if (b == 0xE0) lower_ = 0xA0;
                if (b == 0xED) upper_ = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                needed_ = 3;
                partial_ = b & 0x07;
                if (b == 0xF0) lower_ = 0x90;
                if (b == 0xF4) upper_ = 0x8F;
            } else {
                out[n++] = '?';
            }
            continue;
        }
        const unsigned char b = *p;
        if (b < lower_ || b > upper_) {
            // The sequence so far is one fault; this byte starts afresh.
            needed_ = 0;
            partial_ = 0;
            lower_ = 0x80;
            upper_ = 0xBF;
            // The offending byte is not consumed: E2 41 gives "?" and then "A".
            out[n++] = '?';
            continue;
        }
        ++p;
        lower_ = 0x80;
        upper_ = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC goes 2, 82, 20AC.
        partial_ = partial_ << 6 | (b & 0x3F);
        if (--needed_ == 0) {
            n += Emit(partial_, out + n);
            partial_ = 0;
        }
    }
    in = p;
    return n;
}

std::size_t TextDecoder::ConvertUtf16(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                                      std::size_t room) noexcept {
    const bool little = from_ == TextEncoding::Utf16LE;
    std::size_t n = 0;
    // Twice the usual room, because one unit can produce two outputs: the "?" for an unpaired high
    // surrogate before it, then its own character.
    while (in < end && room - n >= 2 * kMaxPerCharacter) {
        const unsigned char b = *in++;
        // -1 marks "no byte held", since 0 is an ordinary half of a unit.
        if (pendingByte_ < 0) {
            pendingByte_ = b;
            continue;
        }
        const char32_t unit = little ? static_cast<char32_t>(pendingByte_ | b << 8)
                                     : static_cast<char32_t>(pendingByte_ << 8 | b);
        pendingByte_ = -1;
        if (pendingHigh_ != 0) {
            const char32_t high = pendingHigh_;
            pendingHigh_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 hex.
                n += Emit(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out + n);
                continue;
            }
            out[n++] = '?';  // a high surrogate without its pair
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out[n++] = '?';
        } else {
            n += Emit(unit, out + n);
        }
    }
    return n;
}

// To be called once the last piece has been converted, with room for one byte. However much was
// left open, such as a high surrogate and half a unit, it yields a single "?". The encodings set
// by Reset stay.
std::size_t TextDecoder::Finish(unsigned char* out) noexcept {
    const bool unfinished = needed_ > 0 || pendingByte_ >= 0 || pendingHigh_ != 0;
    needed_ = 0;
    partial_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
    pendingByte_ = -1;
    pendingHigh_ = 0;
    if (!unfinished) return 0;
    out[0] = '?';
    return 1;
}

}  // namespace qv::html
