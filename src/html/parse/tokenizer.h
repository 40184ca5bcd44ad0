// The HTML reader: turns the bytes of one document into the symbols the parser consumes
// (tags with their attributes, text runs, decoded character references, the end), and
// offers the character level below it (NextChar, SkipBlanks) and the two raw readers for
// TEXTAREA and SCRIPT content.
//
// It never rejects a document: unknown tags and attributes vanish, unknown references
// stay as written. Its one error is end of input inside a comment (EParseError).
//
// Sources: a text file, a memory buffer, a string list or a stream. All of them fill a
// window of bytes that the character reader walks; the hot loops (text runs, names,
// values, skipping) scan that window directly and fall back to the character reader at
// every byte that needs normalising, so both paths deliver the same characters.
//
// Modes: in HTML mode a byte 26 ends the input and "<!" starts a comment. The plain-text
// mode reads every byte as a character (26 included, no comment removal) and ends only at
// the real end of the source; AtEnd() tells the end from a literal 26 there.
//
// Encodings: every character the reader delivers is a byte of the document's code page
// (SetCodePage, 1252 unless told). A document is read as UTF-8 when it starts with its
// byte-order mark, when a META element in its first kMetaPrescanBytes names UTF-8 (HTML
// mode), or when it declares nothing and its bytes from the first one above 127 on (for
// kUtf8CheckBytes) are valid UTF-8; as UTF-16 after that mark; as another Windows code page
// that a META names. Such a document is converted as the window fills (text_decoder.h);
// one in the code page itself is read straight from the source, as before.
//
// Character references: the 252 names of HTML 4 (case-sensitive, at most 8 characters,
// ";" optional) and numbers up to U+10FFFF, decimal or hexadecimal. A character up to 255
// is that byte, as the reader always gave it; a higher one is written in the code page
// (its best-fit form when the page lacks it).
//
// Tabs: in text read with KeepBlanks a tab stays a tab (byte 9 in SymText, for the parser,
// which knows the column, to expand); ReadTextLine expands it to the next multiple of
// kTabWidth columns; everywhere else it is a space.
//
// STYLE: the reader passes over a STYLE element's content raw (no comments, no markup) up
// to its end tag; the start tag is an unknown tag, so the style sheet never becomes text.
#pragma once

#include "base/errors.h"
#include "html/markup/attributes.h"
#include "html/markup/code_pages.h"
#include "html/markup/symbols.h"
#include "html/parse/text_decoder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qv {
class Stream;
class StringList;
class FileStream;
}  // namespace qv

namespace qv::html {

inline constexpr const char* kOpenCommentMessage = "Open Comment at End of HTML File";

// End of input inside a comment.
class EParseError : public qv::Exception {
public:
    using qv::Exception::Exception;
};

enum class SourceKind { srcTextFile, srcBuffer, srcStrings, srcStream };
enum class ReadMode { Html, PlainText };

class HtmlTokenizer {
public:
    HtmlTokenizer();
    ~HtmlTokenizer();
    HtmlTokenizer(const HtmlTokenizer&) = delete;
    HtmlTokenizer& operator=(const HtmlTokenizer&) = delete;

    // Starting a source resets the reader (pushback, NoComments, KeepBlanks, the symbol)
    // and loads the first character. The HTML parser then calls NextSymbol for the first
    // symbol; the plain-text loader works on characters from here.
    // A text file that cannot be opened raises EFOpenError; a failing read, EReadError.
    void StartTextFile(const std::string& fileName, ReadMode mode = ReadMode::Html);
    // The bytes are borrowed and must outlive the read.
    void StartBuffer(const char* data, std::size_t length, ReadMode mode = ReadMode::Html);
    // Read from line 0; every line, the last one included, ends in a line end.
    void StartStrings(const qv::StringList& strings, ReadMode mode = ReadMode::Html);
    // Read from position 0, in chunks; only a read of 0 bytes ends it.
    void StartStream(qv::Stream& stream, ReadMode mode = ReadMode::Html);
    // Closes a text file and forgets the source; the reader then stands at the end.
    void Finish() noexcept;

    // The code page characters are delivered in; set before a source is started. A number
    // that is no page of ours reads as ASCII with best fit.
    void SetCodePage(int number) noexcept;
    const CodePage& DocumentCodePage() const noexcept { return *codePage_; }

    SourceKind Kind() const noexcept { return kind_; }
    ReadMode Mode() const noexcept { return mode_; }
    // True once the source is exhausted (in HTML mode also after a byte 26); CurChar is 26.
    bool AtEnd() const noexcept { return atEnd_; }
    // The current space was a tab.
    bool CurrentIsTab() const noexcept { return CurChar == '\t'; }

    // One character with line ends (LF, CR, CR LF, LF CR, each one 13) and tabs (a space)
    // normalised, comments not removed.
    void ReadChar();
    // One character as ReadChar, with comments removed (HTML mode, NoComments off).
    void NextChar();
    // NextChar while CurChar is a space or a line end.
    void SkipBlanks();

    void NextSymbol();
    void NextTextAreaSymbol();
    void NextScriptSymbol();

    // Plain text: `line` := the characters up to the next line end, which is consumed, with
    // every tab expanded to the next multiple of kTabWidth columns of the line.
    // False when the reader already stood at the end. `endedByLineEnd`, when given, tells
    // whether the line closed with a line end (false for a last line cut by the end).
    bool ReadTextLine(std::string& line, bool* endedByLineEnd = nullptr);

    // Parse-context fields shared with the parser.
    char CurChar = 26;        // current character, as written (a tab, which reads as a space, is 9)
    char CurCharUpper = 26;   // CurChar with a-z mapped to A-Z
    bool NoComments = false;  // "<!" is no comment (while SCRIPT content is collected)
    bool KeepBlanks = false;  // pre-formatted text: blanks and line ends kept in text symbols
    // A script handler takes SCRIPT content raw: the character after a SCRIPT start tag is
    // read with NoComments on, so a script that opens with "<!--" keeps it. Kept across
    // sources (the parse sets it once).
    bool ScriptsRaw = false;
    Symbol Sym = symEof;
    std::string SymText;        // at most 150 characters
    int HeadingLevel = 0;       // 1..6 after H, else 0
    TAttributeList Attributes;  // of the last attribute-keeping tag

    // Bounds of the reader's symbols.
    static constexpr std::size_t kMaxTextRun = 100;
    static constexpr std::size_t kMaxSymText = 150;
    // Bounds of references: a name of more characters, or a number of more digits, is
    // not decoded (the characters read so far stay as text).
    static constexpr std::size_t kMaxReferenceName = 8;
    static constexpr int kMaxDecimalDigits = 7;
    static constexpr int kMaxHexDigits = 6;
    static constexpr int kTabWidth = 8;

private:
    // The shared parts of the TEXTAREA and SCRIPT readers.
    bool RawLineOrEnd();
    void RawText();
    static constexpr int kEnd = 256;  // the source is exhausted
    static constexpr int kNone = -1;  // no pushback

    void Reset(SourceKind kind, ReadMode mode);
    // Chooses how the source is read (mark, META, or the check at the first byte above
    // 127) and sets up the first window.
    void ChooseEncoding();
    void StartConverting(TextEncoding from, const CodePage* fromPage);
    // The next window of raw bytes from the source; false once it has none.
    bool NextRawWindow(const unsigned char*& begin, const unsigned char*& end);
    // At least `count` raw bytes from rawCur_ on, or all the source has left.
    void EnsureRawAhead(std::size_t count);
    void AppendReference(char32_t c, std::string& out);
    void SkipStyleContent();
    int RawByte();
    int Refill();
    int RefillChecking();
    int RefillConverting();
    int ReachEnd() noexcept;
    void SetCurrent(int c) noexcept;
    void SkipComment();
    void ReadTag();
    void ReadAttributes(bool keep);
    void ReadQuotedValue(TAttribute& a);
    void ReadNumericValue(TAttribute& a);
    void ReadUnquotedValue(TAttribute& a);
    void ReadReference(std::string& out);
    void ReadTextRun();
    void CollectTextRun(char* buf, std::size_t& n);
    void Advance();
    // Appends the bytes that follow in the window while their class has `mask`, at most
    // `limit` of them, and advances past them. Only while nothing is pushed back.
    std::size_t TakeRun(std::string& out, unsigned mask, std::size_t limit);
    std::size_t SkipRun(unsigned mask);

    SourceKind kind_ = SourceKind::srcBuffer;
    ReadMode mode_ = ReadMode::Html;
    int current_ = kEnd;    // CurChar as 0..255, or kEnd
    int pushback_ = kNone;  // a raw byte (or kEnd) given back
    bool atEnd_ = true;
    bool finished_ = true;  // the source gives nothing more
    bool inComment_ = false;

    // The window the scanners walk: raw bytes when the source is read as it is, else
    // converted ones in decoded_.
    const unsigned char* cur_ = nullptr;
    const unsigned char* end_ = nullptr;

    // How the window is filled: straight from the source; from it while checking for UTF-8
    // (the window then stops before the first byte above 127); or through the decoder.
    enum class Filling { Direct, Checking, Converting };
    Filling filling_ = Filling::Direct;
    const CodePage* codePage_ = nullptr;
    TextDecoder decoder_;
    bool decoderFlushed_ = false;
    const unsigned char* rawCur_ = nullptr;  // raw bytes not yet in the window
    const unsigned char* rawEnd_ = nullptr;
    bool rawEnded_ = false;             // the source has given its last window
    std::vector<unsigned char> ahead_;  // raw bytes read ahead (mark, META, UTF-8 check)
    std::array<unsigned char, 4096> decoded_{};

    std::unique_ptr<qv::FileStream> file_;
    const qv::StringList* strings_ = nullptr;
    std::size_t lineIndex_ = 0;
    bool lineEndPending_ = false;
    qv::Stream* stream_ = nullptr;
    std::array<unsigned char, 2000> buffer_{};

    TAttribute scratch_;  // attributes of tags that keep none
};

}  // namespace qv::html
