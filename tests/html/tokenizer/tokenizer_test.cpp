/*
 * Tests the HTML tokenizer by writing the symbols it yields as one line of text and comparing that
 * with the expected line. Most cases go through Tokenize, which starts a tokenizer on a buffer,
 * lets Symbols step it to EOF and has Describe print each symbol. The same helpers drive the text
 * area and script readers and compare streams, files and string lists with a buffer. Plain text is
 * read line by line instead. Sources are not copied by the helpers, so a document has to outlive
 * its tokenizer.
 */
#include "html/parse/tokenizer.h"

#include "base/errors.h"
#include "base/stream.h"
#include "base/string_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

// Bytes outside printable ASCII become \xNN, and quotes and backslashes are escaped. The expected
// lines stay plain ASCII, and a quote in the text cannot be mistaken for the end of a symbol.
std::string Escape(const std::string& s) {
    std::string r;
    // Unsigned, because a negative char would be widened by snprintf and byte E9 would print as
    // FFFFFFE9.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            r += buf;
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

// One symbol as text: T"..." text, O"." other character, ? unknown tag, EOF, #code for
// tags, with h<n> for a heading level and [code:int:"string",...] for kept attributes.
std::string Describe(const HtmlTokenizer& t, bool withAttributes) {
    // For unknown tags the text is printed only when there is some: the ordinary reader leaves it
    // empty, while the text area and script readers hand back the raw characters, as in ?"<i".
    switch (t.Sym) {
        case symText: return "T\"" + Escape(t.SymText) + "\"";
        case symOtherChar: return "O\"" + Escape(t.SymText) + "\"";
        case symUnknownTag: return t.SymText.empty() ? "?" : "?\"" + Escape(t.SymText) + "\"";
        case symEof: return "EOF";
        case symEol: return "EOL";
        default: break;
    }
    std::string r = "#" + std::to_string(t.Sym);
    if ((t.Sym == symHeading || t.Sym == symHeadingEnd)) r += "h" + std::to_string(t.HeadingLevel);
    // Without the KeepsAttributes check, a tag such as B would be printed with the attributes of
    // an earlier tag, because the list stays in place until a tag that keeps attributes replaces
    // it.
    if (withAttributes && KeepsAttributes(t.Sym)) {
        r += "[";
        bool first = true;
        for (const auto& a : t.Attributes) {
            if (!first) r += ",";
            first = false;
            r += std::to_string(a.Code) + ":" + std::to_string(a.IntValue) + ":\"" + Escape(a.StrValue) + "\"";
        }
        r += "]";
    }
    return r;
}

// Every symbol up to and including EOF, joined by blanks.
std::string Symbols(HtmlTokenizer& t, const std::function<void()>& next, bool withAttributes = true) {
    std::string r;
    // The bound turns a reader that never reaches EOF into a failed comparison ending in "(no
    // end)" instead of a test that hangs.
    for (int guard = 0; guard < 100000; ++guard) {
        // The callback picks the reader to use. It has to advance the same tokenizer that is
        // described right after it.
        next();
        if (!r.empty()) r += ' ';
        r += Describe(t, withAttributes);
        if (t.Sym == symEof) return r;
    }
    return r + " (no end)";
}

std::string Tokenize(const std::string& html, bool keepBlanks = false) {
    HtmlTokenizer t;
    t.StartBuffer(html.data(), html.size());
    // Set after the start and before the first symbol is read, like NoComments in ScriptSymbols.
    t.KeepBlanks = keepBlanks;
    return Symbols(t, [&] { t.NextSymbol(); });
}

// The name appears only in the failure message. Input is a std::string so that a row can hold zero
// bytes when it is built with an explicit length.
struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

void RunCases(const std::vector<Case>& cases, bool keepBlanks = false) {
    // Each row gets a new tokenizer inside Tokenize, so rows can be added or reordered freely.
    for (const auto& c : cases) EXPECT_EQ(Tokenize(c.input, keepBlanks), c.expected) << c.name;
}

// A run holds at most 100 characters, counted after collapsing: 99 letters and three blanks make
// exactly 100, so the y starts the next symbol. Markup, a stray > and control bytes end a run
// early. Two line ends in a row still give one blank, as they collapse like other blanks.
TEST(Tokenizer, TextRunsCollapseBlanksAndStopAtMarkup) {
    RunCases({
        {"blanks and line end collapse", "a  b\r\n\t c", "T\"a b c\" EOF"},
        {"leading blank kept as one", "  x", "T\" x\" EOF"},
        {"stray > is a lone character", "a>b", "T\"a\" O\">\" T\"b\" EOF"},
        {"control bytes end a run", std::string("a\0b\x01", 4), "T\"a\" O\"\\x00\" T\"b\" O\"\\x01\" EOF"},
        {"8-bit bytes are text", "\xE9t\xE9 \xFF", "T\"\\xE9t\\xE9 \\xFF\" EOF"},
        {"byte 26 ends the input", std::string("ab\x1A<b>cd"), "T\"ab\" EOF"},
        {"last text without a line end", "end", "T\"end\" EOF"},
        {"empty input", "", "EOF"},
        {"runs longer than 100 split", std::string(230, 'x'),
         "T\"" + std::string(100, 'x') + "\" T\"" + std::string(100, 'x') + "\" T\"" + std::string(30, 'x') +
             "\" EOF"},
        {"a collapsed blank counts toward 100", std::string(99, 'x') + "   y",
         "T\"" + std::string(99, 'x') + " \" T\"y\" EOF"},
        {"lone CR, LF CR and CR LF are one line end each", "a\rb\n\rc\r\nd\n\ne", "T\"a b c d e\" EOF"},
    });
}

TEST(Tokenizer, KeepBlanksKeepsEveryCharacter) {
    // The CR LF pair comes out as the single byte 0D, so even here a line end is one character,
    // and the tab keeps its value 09.
    RunCases(
        {
            {"blanks and line ends kept, a tab as a tab", "a  b\r\n\tc", "T\"a  b\\x0D\\x09c\" EOF"},
            {"runs still split at 100", std::string(101, ' '), "T\"" + std::string(100, ' ') + "\" T\" \" EOF"},
        },
        true);
}

// The document's code page is 1252 unless a case says otherwise.
TEST(Tokenizer, CharacterReferences) {
    // A decoded reference is a symbol of its own, while one that cannot be decoded stays in the
    // text as written. The length limits follow from the longest useful forms: eight letters for a
    // name, seven decimal digits for 1114111 and six hex digits for 10FFFF. One character more
    // ends the attempt, and what was read becomes a text symbol, so &abcdefghi; leaves the
    // semicolon to the next one.
    RunCases({
        // As the reader always read them.
        {"the four markup characters, one symbol each", "&amp;&lt;&gt;&quot;", "T\"&\" T\"<\" T\">\" T\"\\\"\" EOF"},
        {"names are case-sensitive", "&AMP;&Mdash;", "T\"&AMP;\" T\"&Mdash;\" EOF"},
        {"named without semicolon", "&nbsp x", "T\"\\xA0\" T\" x\" EOF"},
        {"the neighbours of the two unnamed characters", "&Oslash;&ouml;", "T\"\\xD8\" T\"\\xF6\" EOF"},
        {"lone ampersand", "a & b", "T\"a \" T\"&\" T\" b\" EOF"},
        {"empty name with semicolon", "&;", "T\"&;\" EOF"},
        {"numeric", "&#65;&#66", "T\"A\" T\"B\" EOF"},
        {"numeric tab is a space", "&#9;&#x9;", "T\" \" T\" \" EOF"},
        {"numeric line feed is itself", "&#10;&#xA;", "T\"\\x0A\" T\"\\x0A\" EOF"},
        {"numeric 13 stays literal", "&#13;&#xd;", "T\"&#13;\" T\"&#xd;\" EOF"},
        {"numeric 0 stays literal", "&#0;", "T\"&#0;\" EOF"},
        {"128 to 159 are the code page's bytes", "&#150;&#x96;&#128;", "T\"\\x96\" T\"\\x96\" T\"\\x80\" EOF"},
        {"comment inside a reference vanishes", "&am<!-- x -->p;", "T\"&\" EOF"},
        // Beyond the old table: the rest of HTML 4's names, into the code page.
        {"Latin-1 names the old table lacked", "&times;&divide;", "T\"\\xD7\" T\"\\xF7\" EOF"},
        {"names the code page holds", "&mdash;&ndash;&ldquo;&rdquo;&lsquo;&euro;&hellip;&trade;&bull;&OElig;&Scaron;",
         "T\"\\x97\" T\"\\x96\" T\"\\x93\" T\"\\x94\" T\"\\x91\" T\"\\x80\" T\"\\x85\" T\"\\x99\" T\"\\x95\" "
         "T\"\\x8C\" "
         "T\"\\x8A\" EOF"},
        {"best fit for what it lacks", "&rarr;&le;&minus;&thinsp;&alpha;&spades;",
         "T\"->\" T\"<=\" T\"-\" T\" \" T\"?\" T\"*\" EOF"},
        {"a format character shows nothing", "a&zwj;b", "T\"a\" T\"\" T\"b\" EOF"},
        {"eight characters is the longest name", "&thetasym;&alefsym", "T\"?\" T\"?\" EOF"},
        {"nine are never decoded", "&abcdefghi;", "T\"&abcdefghi\" T\";\" EOF"},
        {"eight that name nothing stay", "&abcdefgh;", "T\"&abcdefgh;\" EOF"},
        // Numbers up to U+10FFFF, decimal and hexadecimal.
        {"decimal above 255", "&#8212;&#8364;&#300;", "T\"\\x97\" T\"\\x80\" T\"I\" EOF"},
        {"hexadecimal, either x", "&#x2014;&#XEB;&#x41", "T\"\\x97\" T\"\\xEB\" T\"A\" EOF"},
        {"hex digits in either case", "&#x201c;&#X201D;", "T\"\\x93\" T\"\\x94\" EOF"},
        {"the last character", "&#1114111;&#x10FFFF;", "T\"?\" T\"?\" EOF"},
        {"beyond the last character", "&#1114112;&#x110000;", "T\"&#1114112;\" T\"&#x110000;\" EOF"},
        {"surrogates are no characters", "&#55296;&#xDFFF;", "T\"&#55296;\" T\"&#xDFFF;\" EOF"},
        {"eight decimal digits are not decoded", "&#12345678;", "T\"&#12345678\" T\";\" EOF"},
        {"seven hex digits are not decoded", "&#x1234567;", "T\"&#x1234567\" T\";\" EOF"},
        {"huge number", "&#999999999;", "T\"&#99999999\" T\"9;\" EOF"},
        {"no digits", "&#;&#x;&#xg", "T\"&#;\" T\"&#x;\" T\"&#x\" T\"g\" EOF"},
    });
}

// The same references written into other code pages: a character the page has is its byte,
// the best fit stands in for the rest ("--" only where the page has no dash), and the
// references the reader always decoded keep their bytes.
TEST(Tokenizer, CharacterReferencesFollowTheCodePage) {
    // In 1251 the numbers 1046 and 416 hex are the same letter and both give byte C6. U+0100 is
    // missing there and falls back to a plain A. The e with acute is E9 on each page shown, even
    // 932, because that reference keeps its byte rather than being converted.
    const struct {
        int codePage;
        std::string input, expected;
    } cases[] = {
        {1251, "&mdash;&#1046;&#x416;&eacute;&times;", "T\"\\x97\" T\"\\xC6\" T\"\\xC6\" T\"\\xE9\" T\"\\xD7\" EOF"},
        {1251, "&Aacute;&#x100;&#x0101;", "T\"\\xC1\" T\"A\" T\"a\" EOF"},
        {1253, "&alpha;&Omega;&euro;", "T\"\\xE1\" T\"\\xD9\" T\"\\x80\" EOF"},
        {874, "&mdash;&#x0E01;", "T\"\\x97\" T\"\\xA1\" EOF"},
        // A system page that is none of ours: ASCII, the rest best fit or "?".
        {932, "&mdash;&ndash;&hellip;&#x263A;&eacute;", "T\"--\" T\"-\" T\"...\" T\"?\" T\"\\xE9\" EOF"},
    };
    for (const auto& c : cases) {
        // A tokenizer per row, so the page set for one row cannot carry over to the next.
        HtmlTokenizer t;
        t.SetCodePage(c.codePage);
        t.StartBuffer(c.input.data(), c.input.size());
        EXPECT_EQ(Symbols(t, [&] { t.NextSymbol(); }), c.expected) << c.codePage << " " << c.input;
    }
}

TEST(Tokenizer, CommentsAndDeclarationsVanish) {
    // A comment is removed before symbols are formed, so a<!-- c -->b is one text symbol and not
    // two. A comment needs two dashes before its end, with blanks allowed between them and the >,
    // whereas a declaration ends at the first >. In "<!-- a - b ->still-->y" the single dash
    // therefore closes nothing.
    RunCases({
        {"comment inside a text run", "a<!-- c -->b", "T\"ab\" EOF"},
        {"dashes inside the comment", "<!-- a -- b -->x", "T\"x\" EOF"},
        {"single dashes do not end it", "<!-- a - b ->still-->y", "T\"y\" EOF"},
        {"blanks between dashes and >", "<!-- a --  \r\n >z", "T\"z\" EOF"},
        {"many dashes", "<!------>q", "T\"q\" EOF"},
        {"declaration", "<!DOCTYPE html PUBLIC \"-//W3C//DTD\">r", "T\"r\" EOF"},
        {"bang dash x is a declaration", "<!-x>s", "T\"s\" EOF"},
        {"comments in a row", "<!-- 1 --><!-- 2 --><!X>t", "T\"t\" EOF"},
        {"a lone < before text is a tag", "<3 hearts>u", "? T\"u\" EOF"},
    });
}

TEST(Tokenizer, UnterminatedCommentRaisesTheParseError) {
    // Each document ends inside a comment or declaration. In the last one byte 26 ends the input,
    // so the closing dashes after it are not reached.
    for (const std::string& doc : {std::string("text <!-- open"), std::string("<!DOCTYPE"),
                                   std::string("<!-- a -- b"), std::string("<!-- \x1A -->")}) {
        HtmlTokenizer t;
        // The start is inside the try as well, because it already loads the first character and
        // three of the documents open with the comment.
        try {
            t.StartBuffer(doc.data(), doc.size());
            // Ten symbols are more than these short documents can hold, so a reader that raises
            // nothing gets to the failure below.
            for (int i = 0; i < 10; ++i) t.NextSymbol();
            ADD_FAILURE() << "no error for " << doc;
        } catch (const EParseError& e) {
            EXPECT_STREQ(e.what(), "Open Comment at End of HTML File") << doc;
        }
    }
}

TEST(Tokenizer, TagsAndAttributes) {
    // Attributes read as code, number, text, so 89:50:"50%" is code 89 with the number 50. The
    // number is 0 where the value is no whole number or is out of range: 12px and 3.5 give 0,
    // while $10 is hexadecimal and gives 16. BORDER without a value means 1, but an empty quoted
    // one means 0. Code 59 stands for unknown names. The hyphen in data-x ends the name and the
    // rest of that tag is dropped, so its align is not listed.
    RunCases({
        {"attribute-keeping tag", "<p align=center>", "#4[66:0:\"center\"] EOF"},
        {"percentage", "<td width=50%>", "#77[89:50:\"50%\"] EOF"},
        {"percentage after a blank", "<td width=50 %>", "#77[89:50:\"50%\"] EOF"},
        {"bare BORDER means 1", "<table border>", "#75[85:1:\"\"] EOF"},
        {"quoted empty BORDER is 0", "<table border=\"\">", "#75[85:0:\"\"] EOF"},
        {"end tag of a tag without end code", "</br></li>", "? ? EOF"},
        {"heading digit", "<H2></h3>", "#15h2[] #16h3 EOF"},
        {"heading digit after a blank", "<h 1>", "#15h1[] EOF"},
        {"no heading 7", "<h7><h>", "#15h0[] #15h0[] EOF"},
        {"colour kept as written", "<font color=#ff0000>", "#116[118:0:\"#ff0000\"] EOF"},
        {"case of names ignored, of values kept", "<TaBlE BgColor=Navy>", "#75[73:0:\"Navy\"] EOF"},
        {"quoted values decode references, drop line ends, trim", "<img alt=' x &amp;\r\n y ' src=\"a.gif\">",
         "#56[65:0:\"x & y\",64:0:\"a.gif\"] EOF"},
        {"quoted numbers", "<td width=\"40%\" height='$10' colspan=\" 3 \">",
         "#77[89:40:\"40%\",140:16:\"$10\",83:3:\"3\"] EOF"},
        {"numeric values are upper-cased, invalid ones 0", "<td width=12px height=3.5 colspan=-2>",
         "#77[89:0:\"12PX\",140:0:\"3.5\",83:-2:\"-2\"] EOF"},
        {"numeric out of range is 0", "<td width=99999999999>", "#77[89:0:\"99999999999\"] EOF"},
        {"unquoted values keep case and references", "<a href=Page.HTM?a=1&amp;b=2>",
         "#60[62:0:\"Page.HTM?a=1&amp;b=2\"] EOF"},
        {"unknown attributes keep their values", "<p foo=bar align=left>", "#4[59:0:\"bar\",66:0:\"left\"] EOF"},
        {"duplicates stay in order", "<p align=left align=right>", "#4[66:0:\"left\",66:0:\"right\"] EOF"},
        {"blanks around = and across lines", "<p\r\n align = \"right\"\r\n>x", "#4[66:0:\"right\"] T\"x\" EOF"},
        {"a hyphen ends the attribute name", "<p data-x=1 align=left>", "#4[59:0:\"\"] EOF"},
        {"unknown tag vanishes with its attributes", "<blink a=\">\">x</blink>", "? T\"x\" ? EOF"},
        {"a quoted > does not end the tag", "<img alt=\"a>b\">c", "#56[65:0:\"a>b\"] T\"c\" EOF"},
        {"no blank allowed after <", "< p>x", "? T\"x\" EOF"},
        {"text after a lone <", "x < y>z", "T\"x \" ? T\"z\" EOF"},
        {"unterminated tag runs to the end", "<p align=\"left", "#4[66:0:\"left\"] EOF"},
        {"value up to the end", "<p align=", "#4[66:0:\"\"] EOF"},
    });
}

// The parser may rely on this: after a tag that keeps no attributes, the list still belongs to the
// last tag that did. P fills it, B leaves it alone although it has a class, FONT replaces it and
// does not append, and the end tag changes nothing.
TEST(Tokenizer, OnlyAttributeKeepingTagsReplaceTheAttributes) {
    HtmlTokenizer t;
    const std::string doc = "<p align=left><b class=x><font size=+1></b>";
    t.StartBuffer(doc.data(), doc.size());
    t.NextSymbol();
    ASSERT_EQ(t.Sym, symP);
    t.NextSymbol();
    ASSERT_EQ(t.Sym, symB);
    ASSERT_EQ(t.Attributes.Count(), 1u);
    EXPECT_EQ(t.Attributes[0].StrValue, "left");
    t.NextSymbol();
    ASSERT_EQ(t.Sym, symFont);
    // Still one entry, so the align of P is gone and not merely followed by the new attribute.
    ASSERT_EQ(t.Attributes.Count(), 1u);
    EXPECT_EQ(t.Attributes[0].Code, attrSize);
    EXPECT_EQ(t.Attributes[0].IntValue, 1);
    // The number is 1 with or without the plus sign. Only the text still shows that the size was
    // given as relative.
    EXPECT_EQ(t.Attributes[0].StrValue, "+1");
    t.NextSymbol();
    EXPECT_EQ(t.Sym, symBEnd);
    EXPECT_EQ(t.Attributes.Count(), 1u);
}

// Attributes are left out of the description, since these readers are checked for where they cut
// the content.
std::string TextAreaSymbols(const std::string& doc) {
    HtmlTokenizer t;
    t.StartBuffer(doc.data(), doc.size());
    return Symbols(
        t, [&] { t.NextTextAreaSymbol(); }, false);
}

std::string ScriptSymbols(const std::string& doc, bool noComments) {
    HtmlTokenizer t;
    t.StartBuffer(doc.data(), doc.size());
    // Has to be set before the first symbol is read, as it decides whether a comment in the script
    // is removed or handed on as text.
    t.NoComments = noComments;
    return Symbols(
        t, [&] { t.NextScriptSymbol(); }, false);
}

TEST(Tokenizer, TextAreaAndScriptReaders) {
    // References and blanks stay as written, and a line end is a symbol of its own. An unfinished
    // tag comes back with its raw text, so nothing typed into the field is lost. The end tag
    // matches in any case but leaves its > as the next text, which the caller has to skip.
    EXPECT_EQ(TextAreaSymbols("a &amp;  b<i>\r\n</TextArea>"), "T\"a &amp;  b\" ?\"<i\" T\">\" EOL #107 T\">\" EOF");
    EXPECT_EQ(TextAreaSymbols("x<!-- c -->y\r\n"), "T\"xy\" EOL EOF");
    EXPECT_EQ(TextAreaSymbols("</textarea2>"), "?\"</textarea2\" T\">\" EOF");

    // Unlike the text area reader, this one takes the > together with the end tag, so z follows at
    // once.
    EXPECT_EQ(ScriptSymbols("if (a<b) x();\r\n</SCRIPT>z", false),
              "T\"if (a\" ?\"<b\" T\") x();\" EOL #153 T\"z\" EOF");
    // The end tag counts only when the > follows the name directly. With a blank or another letter
    // in between, the characters are handed back as script.
    EXPECT_EQ(ScriptSymbols("</script >", false), "?\"</script\" T\" >\" EOF");
    EXPECT_EQ(ScriptSymbols("</scripts>", false), "?\"</script\" T\"s>\" EOF");
    EXPECT_EQ(ScriptSymbols("a<!-- b -->c", false), "T\"ac\" EOF");
    // With NoComments the opening < comes back as an unknown tag holding just that character, and
    // the rest is text. Joined, the symbols still give the original script.
    EXPECT_EQ(ScriptSymbols("a<!-- b -->c", true), "T\"a\" ?\"<\" T\"!-- b -->c\" EOF");
}

TEST(Tokenizer, RawContentReadersBoundTheirSymbols) {
    // One tag of 401 characters without an end, to force the reader to cut it into several
    // symbols.
    const std::string longTag = "<" + std::string(400, 'x');
    HtmlTokenizer t;
    t.StartBuffer(longTag.data(), longTag.size());
    std::size_t total = 0;
    for (;;) {
        t.NextTextAreaSymbol();
        // Checked before the exit below, so the bound covers the EOF symbol too.
        EXPECT_LE(t.SymText.size(), HtmlTokenizer::kMaxSymText);
        if (t.Sym == symEof) break;
        total += t.SymText.size();
    }
    // The document has no line ends, entities or comments, so the lengths of the pieces must add
    // up exactly.
    EXPECT_EQ(total, longTag.size()) << "nothing of the content may be lost";
}

// A stream that hands out at most `step` bytes per read: a short read is not the end.
class TricklingStream final : public qv::Stream {
public:
    TricklingStream(std::string data, std::size_t step) : data_(std::move(data)), step_(step) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // Returns fewer bytes than asked for while data remains, and 0 only at the end. A reader
        // that took a short read for the end would stop after the first step.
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

// Every source kind yields the same symbols for the same document. Chunk, buffer and
// line boundaries fall inside tags, references, comments and CR LF pairs.
TEST(Tokenizer, AllSourceKindsAgree) {
    // No line end after the last word, so the sources also have to agree on a document that stops
    // in the middle of a line.
    std::string doc;
    for (int i = 0; i < 60; ++i)
        doc += "<p align=\"right\">Line &amp; " + std::to_string(i) +
               "<!-- note --> text\r\n<td width=50%>&#65;x\r\n";
    doc += "last";
    const std::string expected = Tokenize(doc);
    // Makes sure the reference itself was read to the end. If the buffer reader stopped early, the
    // other sources could match it and prove nothing.
    ASSERT_NE(expected.find(" last\" EOF"), std::string::npos);

    // Steps of 1 and 3 cut through nearly every tag, reference and CR LF pair, while 249 and 250
    // cut at places that drift apart by one byte per read.
    for (std::size_t step : {1u, 3u, 249u, 250u}) {
        TricklingStream s(doc, step);
        HtmlTokenizer t;
        t.StartStream(s);
        EXPECT_EQ(Symbols(t, [&] { t.NextSymbol(); }), expected) << "stream, step " << step;
    }

    const std::string path = ::testing::TempDir() + "qv_tokenizer_source.htm";
    qv::WriteFileBytes(path, doc);
    {
        // The inner block destroys the tokenizer before the file is removed, so it cannot still
        // hold the file open.
        HtmlTokenizer t;
        t.StartTextFile(path);
        EXPECT_EQ(Symbols(t, [&] { t.NextSymbol(); }), expected) << "text file";
    }
    std::remove(path.c_str());

    // A string list ends every line, the last one included, with a line end.
    qv::StringList lines;
    lines.SetText(doc);
    HtmlTokenizer t;
    t.StartStrings(lines);
    // The document lacks a final line end and the list adds one, so the reference is the document
    // with CR LF appended.
    EXPECT_EQ(Symbols(t, [&] { t.NextSymbol(); }), Tokenize(doc + "\r\n")) << "strings";

    // The tokenizer is used again after reaching EOF: a new start has to clear the old end. A list
    // without lines gives no line end either, just EOF.
    qv::StringList empty;
    t.StartStrings(empty);
    t.NextSymbol();
    EXPECT_EQ(t.Sym, symEof);
}

TEST(Tokenizer, MissingFileRaisesTheOpenError) {
    HtmlTokenizer t;
    EXPECT_THROW(t.StartTextFile(::testing::TempDir() + "no-such-dir/none.htm"), qv::EFOpenError);
    // A failed start leaves the tokenizer at the end of an empty input, so a caller that catches
    // the error can go on using it without a crash or an endless loop.
    EXPECT_TRUE(t.AtEnd());
    t.NextSymbol();
    EXPECT_EQ(t.Sym, symEof);
}

TEST(Tokenizer, AFolderCannotBeReadAsAFile) {
    // Windows refuses to open it, Linux to read it: either way an I/O error, not a document.
    HtmlTokenizer t;
    // The error may come from the start or from a later read, so both are inside the try, and a
    // few symbols are asked for to force that read. The empty handlers are the passing outcome,
    // and any other exception fails the test.
    try {
        t.StartTextFile(::testing::TempDir());
        for (int i = 0; i < 4; ++i) t.NextSymbol();
        ADD_FAILURE() << "a folder read as a document";
    } catch (const qv::EFOpenError&) {
    } catch (const qv::EReadError&) {
    }
}

// Reads until ReadTextLine answers false, which happens only when nothing is left, so an empty
// line in the middle does not stop it.
std::vector<std::string> PlainLines(const std::string& doc) {
    HtmlTokenizer t;
    t.StartBuffer(doc.data(), doc.size(), ReadMode::PlainText);
    std::vector<std::string> lines;
    std::string line;
    while (t.ReadTextLine(line)) lines.push_back(line);
    return lines;
}

TEST(Tokenizer, PlainTextModeReadsEveryByte) {
    using V = std::vector<std::string>;
    // Tags, references and comments are ordinary characters in this mode.
    EXPECT_EQ(PlainLines("<b>&amp;<!-- c -->\r\nnext"), (V{"<b>&amp;<!-- c -->", "next"}));
    // The literal is split after \x1A because the b would otherwise be read as a third hex digit.
    // Unlike in HTML mode, byte 26 does not end the input and can even fill a line of its own.
    EXPECT_EQ(PlainLines(std::string("a\x1A"
                                     "b\n\x1A")),
              (V{"a\x1A"
                 "b",
                 "\x1A"}));
    // The line end after b closes that line and does not open an empty one, whereas the empty line
    // in the middle is kept.
    EXPECT_EQ(PlainLines("a\r\n\r\nb\n"), (V{"a", "", "b"}));
    // The tab fills up to the next column that is a multiple of eight: x takes column 0, so seven
    // blanks follow. LF CR counts as one line end, otherwise an empty line would appear.
    EXPECT_EQ(PlainLines("x\ty\n\rz"), (V{"x       y", "z"}));
    EXPECT_EQ(PlainLines(""), V{});
    // An unterminated comment is no error here.
    EXPECT_EQ(PlainLines("<!-- open"), (V{"<!-- open"}));

    // Whether the last line closed with a line end or was cut by the end of the input.
    for (auto [doc, closed] : {std::pair<std::string, bool>{"a\nb", false}, {"a\nb\r\n", true}, {"a\r", true}}) {
        HtmlTokenizer r;
        r.StartBuffer(doc.data(), doc.size(), ReadMode::PlainText);
        std::string line;
        // The reader clears ended when it finds no more lines, so the value from the last real
        // line is kept apart in last.
        bool ended = false, last = false;
        while (r.ReadTextLine(line, &ended)) last = ended;
        EXPECT_EQ(last, closed) << doc;
        EXPECT_FALSE(ended) << "a read at the end reports no line end";
    }

    // Character by character, a literal 26 is an ordinary character and AtEnd tells the end.
    const std::string doc("a\x1A", 2);
    HtmlTokenizer t;
    t.StartBuffer(doc.data(), doc.size(), ReadMode::PlainText);
    // The start has already loaded the first character, so CurChar is valid before the first call
    // of NextChar.
    EXPECT_EQ(t.CurChar, 'a');
    t.NextChar();
    EXPECT_EQ(t.CurChar, 26);
    // CurChar alone cannot tell the end in this mode, since 26 may be part of the text. Loops over
    // characters have to ask AtEnd.
    EXPECT_FALSE(t.AtEnd());
    t.NextChar();
    EXPECT_TRUE(t.AtEnd());
}

TEST(Tokenizer, HostileInputsStayBoundedAndLoseNothing) {
    // A 1 MB attribute value, closed and unclosed.
    const std::string big(1 << 20, 'v');
    {
        const std::string doc = "<img alt=\"" + big + "\">after";
        HtmlTokenizer t;
        t.StartBuffer(doc.data(), doc.size());
        t.NextSymbol();
        ASSERT_EQ(t.Sym, symImg);
        ASSERT_EQ(t.Attributes.Count(), 1u);
        // The limit on SymText does not apply to attribute values, which are kept whole at any
        // length tested here.
        EXPECT_EQ(t.Attributes[0].StrValue.size(), big.size());
        t.NextSymbol();
        EXPECT_EQ(t.SymText, "after");
    }
    {
        // No closing quote and no >, so the value runs to the end of the input. The tag still has
        // to be delivered, with EOF as the next symbol.
        const std::string doc = "<img alt=" + big;
        HtmlTokenizer t;
        t.StartBuffer(doc.data(), doc.size());
        t.NextSymbol();
        EXPECT_EQ(t.Attributes[0].StrValue.size(), big.size());
        t.NextSymbol();
        EXPECT_EQ(t.Sym, symEof);
    }
    // 100,000 unknown tags, and a long run of "&".
    std::string tags;
    // The last digit varies, so the reader meets ten different unknown names, each with an
    // attribute that has to be skipped.
    for (int i = 0; i < 100000; ++i) {
        tags += "<unknowntag";
        tags += static_cast<char>('0' + i % 10);
        tags += " x=1>";
    }
    // An & followed by another & is a symbol of its own. That makes 99999, because the last one is
    // followed by "end" and starts a reference that names nothing, so it stays in the text as
    // "&end".
    tags += std::string(100000, '&') + "end";
    HtmlTokenizer t;
    t.StartBuffer(tags.data(), tags.size());
    int unknown = 0, amps = 0;
    std::string last;
    for (t.NextSymbol(); t.Sym != symEof; t.NextSymbol()) {
        EXPECT_LE(t.SymText.size(), HtmlTokenizer::kMaxSymText);
        if (t.Sym == symUnknownTag) ++unknown;
        if (t.Sym == symText && t.SymText == "&") ++amps;
        // The loop stops before it stores anything for EOF, so last holds the text of the final
        // real symbol.
        last = t.SymText;
    }
    // The exact counts show that no tag or & was skipped or merged with its neighbour.
    EXPECT_EQ(unknown, 100000);
    EXPECT_EQ(amps, 99999);
    EXPECT_EQ(last, "&end");
}

}  // namespace
