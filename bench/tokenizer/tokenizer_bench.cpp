// Throughput of the HTML reader on the shared inputs, side by side with libxml2's HTML
// parser (into its tree, and through SAX with no tree) and with the cheapest possible
// pass over the bytes: one class-table look-up per byte. The hostile inputs (one huge
// attribute value, runs of unknown tags, long runs of "&", an unterminated comment) are
// built here at 1 MB and 10 MB to show that the cost stays linear. html-10m.html writes its
// Latin-1 characters as references; its twins, made here from it, write them as bytes:
// Latin-1 (what the reader takes as it is) and UTF-8 (with its META saying so, converted as
// it is read).
#include "qv_bench.h"

#include "html/markup/symbols.h"
#include "html/parse/tokenizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using qv::html::HtmlTokenizer;
using qv::html::ReadMode;

std::size_t g_sink = 0;  // results go here so no loop is optimised away

// Reads every symbol; the tokenizer is made once per run, as one parse makes one.
void TokenizeHtml(const std::string& doc) {
    HtmlTokenizer t;
    std::size_t symbols = 0;
    try {
        t.StartBuffer(doc.data(), doc.size());
        do {
            t.NextSymbol();
            ++symbols;
        } while (t.Sym != qv::html::symEof);
    } catch (const qv::html::EParseError&) {
        ++symbols;  // the hostile input ends inside a comment
    }
    g_sink += symbols;
    benchmark::DoNotOptimize(g_sink);
}

void ReadPlainText(const std::string& doc) {
    HtmlTokenizer t;
    t.StartBuffer(doc.data(), doc.size(), ReadMode::PlainText);
    std::string line;
    std::size_t chars = 0;
    while (t.ReadTextLine(line)) chars += line.size() + 1;
    g_sink += chars;
    benchmark::DoNotOptimize(g_sink);
}

constexpr std::array<std::uint8_t, 256> BuildFloorClasses() {
    std::array<std::uint8_t, 256> c{};
    for (int b = 0; b < 256; ++b) {
        c[b] = b == '<'                               ? 1
               : b == '>'                             ? 2
               : b == '&'                             ? 3
               : b <= ' '                             ? 4
               : ((b | 32) >= 'a' && (b | 32) <= 'z') ? 5
                                                      : 0;
    }
    return c;
}

// The floor: one table look-up and one counter per byte.
void PerByteFloor(const std::string& doc) {
    static constexpr auto kClasses = BuildFloorClasses();
    std::size_t counts[8] = {};
    for (unsigned char b : doc) ++counts[kClasses[b]];
    for (std::size_t c : counts) g_sink += c;
    benchmark::DoNotOptimize(g_sink);
}

constexpr int kXmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

void Libxml2Tree(const std::string& doc) {
    htmlDocPtr d = htmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, "windows-1252", kXmlOptions);
    g_sink += d != nullptr;
    benchmark::DoNotOptimize(g_sink);
    if (d) xmlFreeDoc(d);
}

struct SaxCounts {
    std::size_t elements = 0;
    std::size_t chars = 0;
};

void SaxStart(void* ctx, const xmlChar*, const xmlChar**) {
    auto* p = static_cast<htmlParserCtxtPtr>(ctx);
    ++static_cast<SaxCounts*>(p->_private)->elements;
}
void SaxEnd(void*, const xmlChar*) {}
void SaxCharacters(void* ctx, const xmlChar*, int len) {
    auto* p = static_cast<htmlParserCtxtPtr>(ctx);
    static_cast<SaxCounts*>(p->_private)->chars += static_cast<std::size_t>(len);
}

void Libxml2Sax(const std::string& doc) {
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    SaxCounts counts;
    // Only these callbacks: no document is started, so no tree is built.
    std::memset(ctxt->sax, 0, sizeof(htmlSAXHandler));
    ctxt->sax->startElement = SaxStart;
    ctxt->sax->endElement = SaxEnd;
    ctxt->sax->characters = SaxCharacters;
    ctxt->sax->ignorableWhitespace = SaxCharacters;
    ctxt->_private = &counts;
    htmlDocPtr d = htmlCtxtReadMemory(ctxt, doc.data(), static_cast<int>(doc.size()), nullptr, "windows-1252",
                                      kXmlOptions);
    if (d) xmlFreeDoc(d);
    htmlFreeParserCtxt(ctxt);
    g_sink += counts.elements + counts.chars;
    benchmark::DoNotOptimize(g_sink);
}

// A quarter each: one attribute value, unknown tags, "&" runs, and a comment that never ends.
std::string Hostile(std::size_t size) {
    const std::size_t quarter = size / 4;
    std::string d = "<img alt=\"";
    d.append(quarter, 'v');
    d += "\">";
    while (d.size() < 2 * quarter) d += "<unknowntag x=1>";
    d.append(quarter, '&');
    d += "<!-- ";
    while (d.size() < size) d += "never closed - ";
    return d;
}

const std::string& Hostile1M() {
    static const std::string d = Hostile(1000000);
    return d;
}
const std::string& Hostile10M() {
    static const std::string d = Hostile(10000000);
    return d;
}

const std::string& In(const char* name) { return qvbench::BenchInput(name); }

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'z'); }

// `doc` with every reference the reader decodes to a character 160..255 written as that
// character, in Latin-1 or in UTF-8; the META's charset follows.
std::string Twin(const std::string& doc, bool utf8) {
    std::string out;
    out.reserve(doc.size());
    std::size_t i = 0;
    while (i < doc.size()) {
        const std::size_t amp = doc.find('&', i);
        out.append(doc, i, (amp == std::string::npos ? doc.size() : amp) - i);
        if (amp == std::string::npos) break;
        std::size_t j = amp + 1;
        int ch = -1;
        if (j < doc.size() && doc[j] == '#') {
            std::size_t k = j + 1;
            int v = 0;
            while (k < doc.size() && k - j <= 4 && doc[k] >= '0' && doc[k] <= '9') v = v * 10 + (doc[k++] - '0');
            if (k > j + 1 && k - j <= 4) {
                ch = v;
                j = k;
            }
        } else {
            std::size_t k = j;
            while (k < doc.size() && k - j < 9 && IsAlnum(doc[k])) ++k;
            if (k - j <= 8) {
                ch = qv::html::LookupCharacterReference(std::string_view(doc).substr(j, k - j));
                j = k;
            }
        }
        if (ch < 160 || ch > 255) {
            out += '&';
            i = amp + 1;
            continue;
        }
        if (j < doc.size() && doc[j] == ';') ++j;
        if (utf8) {
            out += static_cast<char>(0xC0 | ch >> 6);
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(ch);
        }
        i = j;
    }
    const std::string declared = "charset=iso-8859-1";
    if (const std::size_t meta = out.find(declared); utf8 && meta != std::string::npos)
        out.replace(meta, declared.size(), "charset=utf-8");
    return out;
}

const std::string& Latin1Twin10M() {
    static const std::string d = Twin(In("html-10m.html"), false);
    return d;
}
const std::string& Utf8Twin10M() {
    static const std::string d = Twin(In("html-10m.html"), true);
    return d;
}

}  // namespace

QV_BENCH_CASE_BYTES(Tokenizer_Html1M, In("html-1m.html").size()) { TokenizeHtml(In("html-1m.html")); }
QV_BENCH_CASE_BYTES(Tokenizer_Html10M, In("html-10m.html").size()) { TokenizeHtml(In("html-10m.html")); }
QV_BENCH_CASE_BYTES(Tokenizer_Html10MLatin1, Latin1Twin10M().size()) { TokenizeHtml(Latin1Twin10M()); }
QV_BENCH_CASE_BYTES(Tokenizer_Html10MUtf8, Utf8Twin10M().size()) { TokenizeHtml(Utf8Twin10M()); }
QV_BENCH_CASE_BYTES(Tokenizer_Text10M, In("text-10m.txt").size()) { ReadPlainText(In("text-10m.txt")); }
QV_BENCH_CASE_BYTES(Tokenizer_Hostile1M, Hostile1M().size()) { TokenizeHtml(Hostile1M()); }
QV_BENCH_CASE_BYTES(Tokenizer_Hostile10M, Hostile10M().size()) { TokenizeHtml(Hostile10M()); }

QV_BENCH_CASE_BYTES(Libxml2Sax_Html1M, In("html-1m.html").size()) { Libxml2Sax(In("html-1m.html")); }
QV_BENCH_CASE_BYTES(Libxml2Sax_Html10M, In("html-10m.html").size()) { Libxml2Sax(In("html-10m.html")); }
QV_BENCH_CASE_BYTES(Libxml2Sax_Text10M, In("text-10m.txt").size()) { Libxml2Sax(In("text-10m.txt")); }
QV_BENCH_CASE_BYTES(Libxml2Tree_Html1M, In("html-1m.html").size()) { Libxml2Tree(In("html-1m.html")); }
QV_BENCH_CASE_BYTES(Libxml2Tree_Html10M, In("html-10m.html").size()) { Libxml2Tree(In("html-10m.html")); }
QV_BENCH_CASE_BYTES(Libxml2Tree_Text10M, In("text-10m.txt").size()) { Libxml2Tree(In("text-10m.txt")); }

QV_BENCH_CASE_BYTES(Floor_Html1M, In("html-1m.html").size()) { PerByteFloor(In("html-1m.html")); }
QV_BENCH_CASE_BYTES(Floor_Html10M, In("html-10m.html").size()) { PerByteFloor(In("html-10m.html")); }
QV_BENCH_CASE_BYTES(Floor_Text10M, In("text-10m.txt").size()) { PerByteFloor(In("text-10m.txt")); }

QV_BENCH_MAIN()
