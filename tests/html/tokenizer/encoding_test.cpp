// Documents in other encodings than the document's code page: how the reader finds the
// encoding, and what the converted text is, whatever the source kind and wherever its
// windows split a character.
#include "html/markup/code_pages.h"
#include "html/parse/text_decoder.h"
#include "html/parse/tokenizer.h"

#include "base/stream.h"
#include "base/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace qv::html;

// The text of every text symbol, joined.
std::string HtmlText(HtmlTokenizer& t) {
    // Only symText symbols are joined, so tags, lone characters and unknown tags leave nothing
    // behind. A document that is cut into more or fewer text symbols still gives the same string,
    // which lets the tests compare sources without caring where a run was split.
    std::string text;
    for (t.NextSymbol(); t.Sym != symEof; t.NextSymbol())
        if (t.Sym == symText) text += t.SymText;
    return text;
}

// The buffer goes in as pointer and length because UTF-16 documents are full of zero bytes. The
// tokenizer reads from doc itself, which outlives it here.
std::string ReadHtml(const std::string& doc, int codePage = 1252) {
    HtmlTokenizer t;
    t.SetCodePage(codePage);
    t.StartBuffer(doc.data(), doc.size());
    return HtmlText(t);
}

// Plain-text lines as the reader gives them, each closed by "|".
std::string ReadPlain(const std::string& doc, int codePage = 1252) {
    // The closing bar tells an empty file from an empty line: no lines at all give an empty
    // string, one empty line gives "|".
    HtmlTokenizer t;
    t.SetCodePage(codePage);
    t.StartBuffer(doc.data(), doc.size(), ReadMode::PlainText);
    std::string text, line;
    while (t.ReadTextLine(line)) text += line + "|";
    return text;
}

// Characters above U+FFFF already arrive as two surrogate units from the u"" literal, so writing
// unit by unit is enough, and a test can also pass lone surrogates.
std::string Utf16(const std::u16string& s, bool little, bool mark = true) {
    std::string out;
    auto put = [&](char16_t u) {
        const char lo = static_cast<char>(u & 0xff), hi = static_cast<char>(u >> 8);
        // The braces matter: they build a string of two characters, where parentheses would pick
        // the constructor that takes a count and a fill character.
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    };
    // The mark goes through the same put as the text, so it comes out as FF FE for little endian
    // and FE FF for big endian.
    if (mark) put(0xFEFF);
    for (char16_t u : s) put(u);
    return out;
}

// Put before a document to declare UTF-8, so that malformed bytes after it are converted with
// faults. Without a declaration or mark they would count against UTF-8 in the check and stay as
// they are. The tag itself adds no text.
const std::string kMetaUtf8 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// Expected texts are bytes of the target code page, not UTF-8: in 1252 an e with acute is E9 and
// an em dash is 97. Literals are broken after some hex escapes because a following letter such as
// c or b would be taken as one more hex digit.
TEST(Encodings, HtmlIsReadInTheEncodingItDeclaresOrShows) {
    const struct {
        const char* what;
        std::string doc;
        std::string text;
        // Rows that leave this out are read into 1252. It is the page the text is converted to,
        // while the encoding of the document comes from its mark, its META or its bytes.
        int codePage = 1252;
    } cases[] = {
        {"UTF-8 mark, which is dropped",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xE9"},
        {"META content charset",
         kMetaUtf8 + "Chapter\xC2\xA0"
                     "9 \xE2\x80\x94 x",
         "Chapter\xA0"
         "9 \x97 x"},
        {"META charset attribute, any case", "<META CharSet='UTF-8'>\xC3\xBC", "\xFC"},
        {"nothing declared, valid UTF-8", "<p>caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", "caf\xE9 \x93q\x94"},
        {"nothing declared, Latin-1 bytes stay", "caf\xE9 au lait \xA0", "caf\xE9 au lait \xA0"},
        {"nothing declared, ASCII", "plain", "plain"},
        {"a declared Latin-1 page is honoured", "<meta charset=iso-8859-1>caf\xC3\xA9", "caf\xC3\xA9"},
        {"a declared page of another script", "<meta charset=windows-1251>\xC6\xE0", "\xC6\xE0", 1251},
        {"its letters best fit elsewhere", "<meta charset=windows-1250>\x8A\xB9\xE8",
         "\x8A"
         "ac"},
        {"what the code page cannot hold", kMetaUtf8 + "\xD0\x96 \xE2\x98\xBA \xF0\x9F\x98\x80", "? ? ?"},
        {"a META inside a comment is none", "<!-- <meta charset=windows-1251> -->\xC6", "\xC6"},
        {"an unknown label is passed over", "<meta charset=koi8-r><meta charset=utf-8>\xC3\xA9", "\xE9"},
        {"a mark beats the META", "\xEF\xBB\xBF<meta charset=windows-1251>\xC3\xA9", "\xE9"},
        {"UTF-16 little endian", Utf16(u"<b>a\u00E9\u2014</b>", true), "a\xE9\x97"},
        {"UTF-16 big endian", Utf16(u"x\u20ACy", false), "x\x80y"},
        {"references read the same in every encoding", "\xEF\xBB\xBF&eacute;&mdash;\xC3\xA9", "\xE9\x97\xE9"},
        // A best fit never makes markup of text: "<-" stands for a reference to an arrow,
        // "?" for the arrow itself, which would otherwise open a tag.
        {"no markup from best fits",
         kMetaUtf8 + "\xE2\x86\x90"
                     "b\xE2\x86\x92 &larr;",
         "?b? <-"},
        {"nor an attribute's end", kMetaUtf8 + "<p title=\"x\xE2\x80\xB3>y\">z", "z"},
        {"nor on a page of ASCII",
         kMetaUtf8 + "\xE2\x80\xB9"
                     "b\xE2\x80\xBA\xE2\x80\x9Cq",
         "?b??q", 932},
    };
    // In the windows-1250 row, byte 8A is a letter that 1252 holds at 8A as well, while B9 and E8
    // are an a with ogonek and a c with caron, which 1252 lacks, so they fall back to "a" and "c".
    for (const auto& c : cases) EXPECT_EQ(ReadHtml(c.doc, c.codePage), c.text) << c.what;
}

// A fault is counted per stretch that cannot be continued. E2 80 is the valid start of a sequence,
// so cutting it short costs one mark. C0 can start nothing and E0 may not be followed by 80, so
// each byte stands alone: two for C0 AF and three for E0 80 AF make five.
TEST(Encodings, MalformedInputGivesOneQuestionMarkPerFault) {
    const struct {
        const char* what;
        std::string doc;
        std::string text;
    } cases[] = {
        {"invalid byte",
         kMetaUtf8 + "a\xFF"
                     "b",
         "a?b"},
        {"lone continuation byte",
         kMetaUtf8 + "a\x80"
                     "b",
         "a?b"},
        {"sequence cut by a byte",
         kMetaUtf8 + "a\xE2\x80"
                     "b",
         "a?b"},
        {"sequence cut by the end", kMetaUtf8 + "a\xE2\x80", "a?"},
        {"overlong form",
         kMetaUtf8 + "\xC0\xAF"
                     "\xE0\x80\xAF",
         "?????"},
        {"encoded surrogate", kMetaUtf8 + "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", kMetaUtf8 + "\xF4\x90\x80\x80", "????"},
        {"UTF-16 surrogate pair", Utf16(u"a\U0001F600b", true), "a?b"},
        {"UTF-16 lone surrogates", Utf16(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), false),
         "a?b?"},
        {"UTF-16 odd last byte", Utf16(u"ab", true) + "c", "ab?"},
    };
    // The surrogate pair row is well formed. Its single mark stands for a character that 1252
    // lacks, so the two units must have been joined before the conversion; taken one by one they
    // would give two.
    for (const auto& c : cases) EXPECT_EQ(ReadHtml(c.doc), c.text) << c.what;
}

// The tab row shows that columns count converted characters: the e with acute fills one column, so
// seven blanks reach column eight. Counting its two UTF-8 bytes would leave six. A last line
// without a line end is still a line.
TEST(Encodings, TextFilesDropTheMarkAndConvert) {
    const struct {
        const char* what;
        std::string doc;
        std::string text;
    } cases[] = {
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\r\nna\xC3\xAFve",
         "caf\xE9|na\xEFve|"},
        {"UTF-8 without a mark", "\xE2\x80\x9Cq\xE2\x80\x9D\n", "\x93q\x94|"},
        {"Latin-1 stays", "caf\xE9\n", "caf\xE9|"},
        {"UTF-16 little endian, CR LF lines", Utf16(u"one\r\ntwo\u00B7", true), "one|two\xB7|"},
        {"UTF-16 big endian", Utf16(u"\u00C0 la carte\n", false), "\xC0 la carte|"},
        {"a mark alone is an empty file", "\xEF\xBB\xBF", ""},
        {"a META means nothing in plain text", "<meta charset=windows-1251>\xC6", "<meta charset=windows-1251>\xC6|"},
        {"a tab after converted characters", "\xEF\xBB\xBF\xC3\xA9\tx", "\xE9       x|"},
        {"best fits in full: plain text has no markup", "\xE2\x86\x90 \xE2\x80\xB3", "<- \"|"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadPlain(c.doc), c.text) << c.what;
}

// The check for UTF-8 starts at the first byte above 127 and looks kUtf8CheckBytes on; the
// META prescan reads kMetaPrescanBytes.
TEST(Encodings, DetectionLooksAsFarAsItsLimits) {
    // Cutting the 100000 letters off the result leaves just the converted character and the
    // closing bar, so a failure prints something short.
    const std::string ascii(100000, 'a');
    // Far into the document, the first such byte still decides.
    EXPECT_EQ(ReadPlain(ascii + "\xC3\xA9").substr(ascii.size()), "\xE9|");
    // An invalid sequence within the stretch checked: not UTF-8, bytes as they are.
    const std::string near = "\xC3\xA9" + std::string(kUtf8CheckBytes - 10, 'b') + "\xE9";
    // The E9 sits kUtf8CheckBytes - 8 bytes after the first high byte, inside the stretch. It
    // opens a three-byte sequence that never comes, so the document is not UTF-8 and both bytes of
    // the first character must survive.
    EXPECT_EQ(ReadPlain(near).substr(0, 2), "\xC3\xA9");
    // Beyond it: UTF-8, and the late fault is one "?".
    const std::string far = "\xC3\xA9" + std::string(kUtf8CheckBytes, 'b') + "\xE9";
    // Ten more letters move the E9 to kUtf8CheckBytes + 2, past the stretch. The document has been
    // settled as UTF-8 by then, so the first character is converted and the E9 becomes a fault.
    const std::string farText = ReadPlain(far);
    EXPECT_EQ(farText.substr(0, 1), "\xE9");
    EXPECT_EQ(farText.substr(farText.size() - 2), "?|");
    // A META that starts beyond the prescan is not seen.
    const std::string late = std::string(kMetaPrescanBytes, ' ') + "<meta charset=windows-1250>\xB9";
    // The blanks collapse to one, whatever the prescan length is. B9 keeps its value since no
    // declaration was found in time.
    EXPECT_EQ(ReadHtml(late), " \xB9");
    // The tag is 27 bytes long, so starting 40 bytes before the limit it also ends within it. B9
    // is then read as windows-1250 and falls back to "a".
    const std::string inTime = std::string(kMetaPrescanBytes - 40, ' ') + "<meta charset=windows-1250>\xB9";
    EXPECT_EQ(ReadHtml(inTime), " a");
}

// A stream that hands out at most `step` bytes per read.
class TricklingStream final : public qv::Stream {
public:
    TricklingStream(std::string data, std::size_t step) : data_(std::move(data)), step_(step) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // The smallest of the three limits wins. At the end of the data the rest is 0, and only
        // that 0 tells the reader that the stream is finished. The subtraction is unsigned, so
        // pos_ must not pass the size of the data.
        std::size_t n = std::min({count, step_, data_.size() - pos_});
        std::copy_n(data_.data() + pos_, n, static_cast<char*>(buffer));
        pos_ += n;
        return n;
    }
    void Write(const void*, std::size_t) override {}
    std::int64_t Seek(std::int64_t offset, qv::SeekOrigin origin) override {
        if (origin == qv::SeekOrigin::Begin) pos_ = static_cast<std::size_t>(offset);
        return static_cast<std::int64_t>(pos_);
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

private:
    std::string data_;
    std::size_t step_;
    std::size_t pos_ = 0;
};

// Windows of every size split multi-byte characters, marks and UTF-16 units anywhere; the
// text is the same as from one buffer.
TEST(Encodings, EverySourceKindConvertsAlike) {
    // Each line holds characters of two, three and four bytes, and the growing number shifts the
    // lines against the read windows.
    std::string utf8 = "\xEF\xBB\xBF";
    for (int i = 0; i < 700; ++i)
        utf8 += "<p>caf\xC3\xA9 &amp; \xE2\x80\x94 " + std::to_string(i) + "\xF0\x9F\x98\x80\r\n";
    // The same bytes without the three-byte mark, so the reader has to recognise UTF-8 by itself.
    std::string sniffed = utf8.substr(3);
    const std::string utf16 = Utf16(u"<p>caf\u00E9 &amp; \u2014 \U0001F600 x\r\n", true);
    std::string utf16Long;
    // Only the first copy keeps its mark; substr(2) drops it from the others, since a mark in the
    // middle would be a character of the text.
    for (int i = 0; i < 300; ++i) utf16Long += i == 0 ? utf16 : utf16.substr(2);

    for (const std::string* doc : {&utf8, &sniffed, &utf16Long}) {
        const std::string expected = ReadHtml(*doc);
        // Proves that the reference text was really converted. Otherwise all sources could agree
        // on the same wrong text and the test would still pass.
        ASSERT_NE(expected.find("caf\xE9 & \x97 "), std::string::npos);
        for (std::size_t step : {1u, 2u, 3u, 250u}) {
            // The stream is declared before the tokenizer, so it is destroyed after it and stays
            // valid for the whole read.
            TricklingStream s(*doc, step);
            HtmlTokenizer t;
            t.StartStream(s);
            EXPECT_EQ(HtmlText(t), expected) << "stream, step " << step;
        }
        const std::string path = ::testing::TempDir() + "qv_encoding_source.htm";
        qv::WriteFileBytes(path, *doc);
        HtmlTokenizer t;
        t.StartTextFile(path);
        EXPECT_EQ(HtmlText(t), expected) << "text file";
        std::remove(path.c_str());
    }
    // A string list: the lines' own line ends are the list's.
    qv::StringList lines;
    // The text ends with a line end already, so the list and the buffer hold the same lines and no
    // extra blank appears at the end.
    lines.SetText(sniffed);
    HtmlTokenizer t;
    t.StartStrings(lines);
    EXPECT_EQ(HtmlText(t), ReadHtml(sniffed));
}

// FindMetaCharset answers a page only for a real META tag with a label it knows. Text that looks
// like one inside a quoted value or an unclosed comment does not count. UTF-16 is taken as UTF-8,
// because a META that could be read byte by byte cannot stand in a UTF-16 document. A value cut
// off by the end of the prefix still counts.
TEST(Encodings, MetaPrescan) {
    const struct {
        std::string prefix;
        std::optional<int> page;
    } cases[] = {
        {"<meta charset=\"utf-8\">", kCodePageUtf8},
        {"<meta http-equiv=Content-Type content='text/html;charset = \"Windows-1251\"'>", 1251},
        {"<META content=\"text/html; charset=ISO-8859-1\" http-equiv=\"Content-Type\">", 1252},
        {"<meta name=x content=\"charset-free\"><meta charset=cp1250>", 1250},
        {"<title a='<meta charset=utf-8>'>t</title>", std::nullopt},
        {"<!-- open comment <meta charset=utf-8>", std::nullopt},
        {"<meta charset=utf-16>", kCodePageUtf8},
        {"<metal charset=utf-8>", std::nullopt},
        {"<meta charset=shift_jis>", std::nullopt},
        {"<meta charset=\"utf-8", kCodePageUtf8},
        {"<meta content=\"charset=\">", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindMetaCharset(c.prefix), c.page) << c.prefix;
}

// Every byte a page defines reads as its character and that character writes back as the
// byte: the tables and the maps derived from them agree.
TEST(Encodings, CodePagesRoundTrip) {
    for (int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const CodePage* page = CodePage::Find(number);
        // An assertion rather than an expectation, as page is dereferenced right below.
        ASSERT_NE(page, nullptr) << number;
        int defined = 0;
        for (int b = 0; b < 256; ++b) {
            const char32_t c = page->ToUnicode(static_cast<unsigned char>(b));
            // Undefined bytes, such as 81 hex in 1252, all read as the replacement character, so
            // there is no single byte to write back.
            if (c == kReplacementCharacter) continue;
            ++defined;
            EXPECT_EQ(page->FromUnicode(c), b) << number << " byte " << b;
        }
        // Keeps the loop from passing on an empty table, where every byte would have been skipped.
        EXPECT_GT(defined, 220) << number;
    }
    // Only the single-byte pages are in the table; 932 is a double-byte page, so callers must be
    // ready for a null pointer.
    EXPECT_EQ(CodePage::Find(932), nullptr);
    EXPECT_EQ(CodePage::Find(1252)->ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(CodePage::Find(1252)->ToUnicode(0x81), kReplacementCharacter);
    EXPECT_EQ(CodePage::Find(1251)->ToUnicode(0xC0), U'\u0410');
}

TEST(Encodings, CodePagesOfCharsetsAndLabels) {
    EXPECT_EQ(CodePageForCharset(1, 1251), 1251);  // DEFAULT_CHARSET: the system's
    // Apart from the default charset, the charset alone decides and the system page in the second
    // argument is ignored.
    EXPECT_EQ(CodePageForCharset(0, 1251), 1252);
    EXPECT_EQ(CodePageForCharset(204, 1252), 1251);
    EXPECT_EQ(CodePageForCharset(238, 1252), 1250);
    // Labels are matched without regard to case or surrounding blanks. An unknown label gives no
    // value rather than a default page, so the caller can go on to the next declaration. That
    // holds for iso-8859-2 too, which is not replaced by the similar 1250.
    EXPECT_EQ(CodePageForLabel(" UTF-8 "), kCodePageUtf8);
    EXPECT_EQ(CodePageForLabel("windows-1258"), 1258);
    EXPECT_EQ(CodePageForLabel("windows-1259"), std::nullopt);
    EXPECT_EQ(CodePageForLabel("CP1253"), 1253);
    EXPECT_EQ(CodePageForLabel("latin1"), 1252);
    EXPECT_EQ(CodePageForLabel("iso-8859-2"), std::nullopt);
    EXPECT_EQ(CodePageForLabel(""), std::nullopt);
}

}  // namespace
