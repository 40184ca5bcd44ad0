// Windows single-byte code pages: the document's text model is bytes of one of them (the
// ANSI code page under Windows and Wine, 1252 by default), and text that arrives in another
// encoding (UTF-8, UTF-16, a page the document declares) or as a character reference is
// written into it here.
//
// The tables are portable (they are the pages' own byte-to-character maps), so the native
// trees read documents exactly as the program does; the platform's converter is not asked.
//
// A character the page lacks is written in a best-fit form: a plain letter for an accented
// one, ASCII forms for punctuation ("--" for a dash only where the page has no dash),
// nothing for invisible format characters, "?" for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::html {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code page numbers that are no single-byte page of ours.
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageUtf16LE = 1200;
inline constexpr int kCodePageUtf16BE = 1201;
// The document code page when the system's is none of ours: ASCII, the rest best fit.
inline constexpr int kCodePageAscii = 20127;

class CodePage {
public:
    // 874, 1250 to 1258 and kCodePageAscii; nullptr for any other number.
    static const CodePage* Find(int number) noexcept;
    // The page for `number`, else the ASCII page.
    static const CodePage& FindOrAscii(int number) noexcept;

    int Number() const noexcept { return number_; }
    // The character of a byte; kReplacementCharacter for a byte the page leaves undefined.
    char32_t ToUnicode(unsigned char byte) const noexcept { return byte < 0x80 ? byte : high_[byte - 0x80]; }
    // The byte of `c` in this page, or -1.
    int FromUnicode(char32_t c) const noexcept;
    // Appends `c` as this page writes it: its byte, else the best-fit form, else "?".
    // At most kMaxWritten bytes. For text that markup is still to be read from, a best fit
    // that would make markup characters (< > & and quotes) is "?" instead: a character of
    // the document must not become a tag or end an attribute value.
    void Append(char32_t c, std::string& out) const;
    std::size_t Write(char32_t c, char* out, bool beforeMarkup = false) const noexcept;
    static constexpr std::size_t kMaxWritten = 4;

    // Latin-1 characters (U+0000..U+00FF) by their byte in this page (0 for none but U+0000).
    const unsigned char* Latin1Bytes() const noexcept { return latin1_; }

    // The pages are made once, by Find's table; `high` outlives the page.
    CodePage(int number, const char16_t* high) noexcept;
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

private:
    int number_;
    const char16_t* high_;  // the characters of bytes 0x80..0xFF
    unsigned char latin1_[256];
    // The page's characters above U+00FF, sorted, with their bytes.
    struct Pair {
        char16_t ch;
        unsigned char byte;
    };
    Pair above_[128];
    int aboveCount_ = 0;
};

// The best-fit form of a character no page of ours may hold: ASCII text, possibly empty (a
// format character that shows nothing); nullopt when there is none and "?" stands for it.
std::optional<std::string_view> BestFit(char32_t c) noexcept;

// The code page of a GDI font character set (DEFAULT_CHARSET and the OEM and symbol sets
// give `ansiCodePage`, the system's).
int CodePageForCharset(std::uint8_t charset, int ansiCodePage) noexcept;

// The code page an encoding label names (as in a META charset: "utf-8", "windows-1251",
// "iso-8859-1", "latin1", any case, blanks around ignored): one of ours, kCodePageUtf8, or
// nullopt for a label the engine cannot read. A label naming UTF-16 in a document read as
// bytes cannot be true, and reads as UTF-8.
std::optional<int> CodePageForLabel(std::string_view label) noexcept;

}  // namespace qv::html
