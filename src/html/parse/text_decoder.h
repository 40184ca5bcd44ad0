// Reading documents that are not in the document's code page: finding their encoding
// (byte-order mark, META charset, or bytes that are valid UTF-8) and converting them, piece
// by piece as the reader's window fills, into the code page. Characters the code page
// lacks come out in their best-fit form (see code_pages.h).
//
// All of it is bounded: the prescan for META looks at a fixed prefix, the UTF-8 check at a
// fixed stretch, and conversion keeps at most one unfinished character between windows.
#pragma once

#include "html/markup/code_pages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv::html {

enum class TextEncoding { CodePage, Utf8, Utf16LE, Utf16BE };

struct ByteOrderMark {
    TextEncoding encoding;
    std::size_t length;
};

// The mark at the start of `bytes` (UTF-8 EF BB BF, UTF-16 FF FE or FE FF), if any.
std::optional<ByteOrderMark> FindByteOrderMark(const unsigned char* bytes, std::size_t size) noexcept;

// How much of a document's start the META prescan reads.
inline constexpr std::size_t kMetaPrescanBytes = 4096;

// The encoding a META element in `prefix` declares, as a code page number (one of ours or
// kCodePageUtf8): the charset attribute, or "charset=" in the content attribute. Comments
// and the insides of other tags are passed over; a label the engine cannot read is skipped
// and the scan goes on.
std::optional<int> FindMetaCharset(std::string_view prefix) noexcept;

// How far beyond the first byte above 127 the check for UTF-8 looks.
inline constexpr std::size_t kUtf8CheckBytes = 65536;

// True when `bytes` are well-formed UTF-8 (no overlong forms, surrogates or characters above
// U+10FFFF). A sequence cut by the end of `bytes` passes unless `complete` says that the
// document ends there.
bool IsValidUtf8(const unsigned char* bytes, std::size_t size, bool complete) noexcept;

// Converts a stream of bytes in one encoding into a code page, keeping what an unfinished
// character needs between calls. Malformed input (an invalid UTF-8 sequence, a lone
// surrogate, an odd last byte) gives one "?" per fault; nothing is lost after it.
class TextDecoder {
public:
    // Room an output must keep for one more character.
    static constexpr std::size_t kMaxPerCharacter = CodePage::kMaxWritten;

    // `beforeMarkup`: the output is HTML still to be read (see CodePage::Write).
    void Reset(TextEncoding from, const CodePage* fromPage, const CodePage& to, bool beforeMarkup) noexcept;

    // Converts from `in` while there is input and `room` keeps space for one more character;
    // `in` moves past what was taken. Answers the bytes written to `out`.
    std::size_t Convert(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                        std::size_t room) noexcept;
    // The input has ended: an unfinished character is one "?". Needs kMaxPerCharacter of room.
    std::size_t Finish(unsigned char* out) noexcept;

private:
    std::size_t Emit(char32_t c, unsigned char* out) const noexcept;
    std::size_t ConvertUtf8(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                            std::size_t room) noexcept;
    std::size_t ConvertUtf16(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                             std::size_t room) noexcept;

    TextEncoding from_ = TextEncoding::CodePage;
    const CodePage* fromPage_ = nullptr;
    const CodePage* to_ = nullptr;
    bool beforeMarkup_ = false;
    // UTF-8: the character so far, continuation bytes still needed, and the range the next
    // one must lie in.
    char32_t partial_ = 0;
    int needed_ = 0;
    unsigned char lower_ = 0x80, upper_ = 0xBF;
    // UTF-16: the first byte of a unit, and a high surrogate waiting for its pair.
    int pendingByte_ = -1;
    char32_t pendingHigh_ = 0;
};

}  // namespace qv::html
