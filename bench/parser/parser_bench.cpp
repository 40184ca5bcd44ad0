// The layout benchmarks through the real parser, and parse plus layout side by side with
// gumbo and libxml2 building their trees from the same bytes. Headless backend, width 800
// as in the layout benchmarks.
//
//   Parse_*        parse into a fresh document (and free it, as the next load does)
//   ParseLayout_*  parse and the first layout: what a load costs before the first paint
//   Layout_*, Relayout_*, Paint_*  on a document parsed once, as the layout benchmarks do
//                  on the documents their builder makes
//   PaintScreen_*  one screen (800 x 600) 24,000 pixels down, in html-10m.html and in its
//                  first 300,000 bytes: the same screen, which should cost alike in both
//   Gumbo_*, Libxml2Tree_*  the peers: their trees from the same bytes, freed again
//
// --qv-report prints the memory the parsed models take: the growth of the heap in use
// (glibc's mallinfo2) while a document is parsed and laid out.
#include "qv_bench.h"

#include "gfx/headless.h"
#include "html/parse/parser.h"

#include <gumbo.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;
using qvbench::BenchInput;

constexpr int kWidth = 800;
std::size_t g_sink = 0;

gfx::HeadlessMetrics& Screen() {
    static gfx::HeadlessMetrics m;
    return m;
}

// "NAME@N": the first N bytes of the input NAME.
std::string_view Bytes(const std::string& input) {
    const auto at = input.find('@');
    if (at == std::string::npos) return BenchInput(input);
    return std::string_view(BenchInput(input.substr(0, at))).substr(0, std::stoul(input.substr(at + 1)));
}

std::unique_ptr<TSectionList> Parse(const std::string& input) {
    const std::string_view bytes = Bytes(input);
    auto doc = std::make_unique<TSectionList>(Screen());
    TNameList names;
    ParseResults results;
    if (input.ends_with(".txt")) {
        ParseTextBuffer(*doc, names, bytes.data(), bytes.size(), results);
    } else {
        try {
            ParseHtmlBuffer(*doc, names, bytes.data(), bytes.size(), results);
        } catch (const EParseError&) {
        }
    }
    return doc;
}

void ParseOnly(const std::string& input) {
    auto doc = Parse(input);
    g_sink += doc->Count();
    benchmark::DoNotOptimize(g_sink);
}

void ParseAndLayout(const std::string& input) {
    auto doc = Parse(input);
    g_sink += static_cast<std::size_t>(doc->LayoutDocument(Screen(), 8, kWidth));
    benchmark::DoNotOptimize(g_sink);
}

struct Model {
    std::unique_ptr<TSectionList> doc;
    int width = kWidth;
    int height = 0;
};

// Parsed once per process and laid out once.
Model& Prepared(const std::string& input) {
    static std::map<std::string, std::unique_ptr<Model>> models;
    auto& m = models[input];
    if (!m) {
        m = std::make_unique<Model>();
        m->doc = Parse(input);
        m->height = m->doc->LayoutDocument(Screen(), 8, m->width);
    }
    return *m;
}

void LayoutAt(const std::string& input, int width) {
    Model& m = Prepared(input);
    m.width = width;
    m.height = m.doc->LayoutDocument(Screen(), 8, width);
    g_sink += static_cast<std::size_t>(m.height);
    benchmark::DoNotOptimize(g_sink);
}

void Relayout(const std::string& input) {
    Model& m = Prepared(input);
    LayoutAt(input, m.width == kWidth ? 640 : kWidth);
}

void PaintAll(const std::string& input) {
    Model& m = Prepared(input);
    auto canvas = gfx::HeadlessCanvas::measuring({m.width, 1000});
    g_sink += static_cast<std::size_t>(m.doc->Paint(*canvas, {0, 0, m.width + 16, m.height + 16}, 8, 8, 2000));
    benchmark::DoNotOptimize(g_sink);
}

void PaintScreen(const std::string& input) {
    Model& m = Prepared(input);
    auto canvas = gfx::HeadlessCanvas::measuring({m.width, 600});
    m.doc->ScrollY = 24000;
    g_sink += static_cast<std::size_t>(m.doc->Paint(*canvas, {0, 0, m.width, 600}, 8, 8, 2000));
    benchmark::DoNotOptimize(g_sink);
}

void Gumbo(const std::string& input) {
    const std::string& bytes = BenchInput(input);
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.data(), bytes.size());
    g_sink += out->root->v.element.children.length;
    benchmark::DoNotOptimize(g_sink);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
}

constexpr int kXmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

void Libxml2Tree(const std::string& input) {
    const std::string& bytes = BenchInput(input);
    htmlDocPtr d = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "windows-1252", kXmlOptions);
    g_sink += d != nullptr;
    benchmark::DoNotOptimize(g_sink);
    if (d) xmlFreeDoc(d);
}

std::size_t Size(const char* name) { return BenchInput(name).size(); }

}  // namespace

QV_BENCH_CASE_BYTES(Parse_Html1M, Size("html-1m.html")) { ParseOnly("html-1m.html"); }
QV_BENCH_CASE_BYTES(Parse_Html10M, Size("html-10m.html")) { ParseOnly("html-10m.html"); }
QV_BENCH_CASE_BYTES(Parse_Text10M, Size("text-10m.txt")) { ParseOnly("text-10m.txt"); }
QV_BENCH_CASE_BYTES(ParseLayout_Html100K, Size("html-100k.html")) { ParseAndLayout("html-100k.html"); }
QV_BENCH_CASE_BYTES(ParseLayout_Html1M, Size("html-1m.html")) { ParseAndLayout("html-1m.html"); }
QV_BENCH_CASE_BYTES(ParseLayout_Html10M, Size("html-10m.html")) { ParseAndLayout("html-10m.html"); }
QV_BENCH_CASE_BYTES(ParseLayout_Text10M, Size("text-10m.txt")) { ParseAndLayout("text-10m.txt"); }
QV_BENCH_CASE_BYTES(ParseLayout_Table5000, Size("table-5000.html")) { ParseAndLayout("table-5000.html"); }

QV_BENCH_CASE_BYTES(Layout_Html1M, Size("html-1m.html")) { LayoutAt("html-1m.html", kWidth); }
QV_BENCH_CASE_BYTES(Layout_Html10M, Size("html-10m.html")) { LayoutAt("html-10m.html", kWidth); }
QV_BENCH_CASE_BYTES(Relayout_Html1M, Size("html-1m.html")) { Relayout("html-1m.html"); }
QV_BENCH_CASE_BYTES(Relayout_Html10M, Size("html-10m.html")) { Relayout("html-10m.html"); }
QV_BENCH_CASE_BYTES(Paint_Html1M, Size("html-1m.html")) { PaintAll("html-1m.html"); }
QV_BENCH_CASE_BYTES(Paint_Html10M, Size("html-10m.html")) { PaintAll("html-10m.html"); }
QV_BENCH_CASE(PaintScreen_Html10M) { PaintScreen("html-10m.html"); }
QV_BENCH_CASE(PaintScreen_Html10MFirst300K) { PaintScreen("html-10m.html@300000"); }
QV_BENCH_CASE_BYTES(Layout_Text10M, Size("text-10m.txt")) { LayoutAt("text-10m.txt", kWidth); }
QV_BENCH_CASE_BYTES(Paint_Text10M, Size("text-10m.txt")) { PaintAll("text-10m.txt"); }
QV_BENCH_CASE_BYTES(Layout_Table5000, Size("table-5000.html")) { LayoutAt("table-5000.html", kWidth); }

QV_BENCH_CASE_BYTES(Gumbo_Html1M, Size("html-1m.html")) { Gumbo("html-1m.html"); }
QV_BENCH_CASE_BYTES(Gumbo_Html10M, Size("html-10m.html")) { Gumbo("html-10m.html"); }
QV_BENCH_CASE_BYTES(Libxml2Tree_Html1M, Size("html-1m.html")) { Libxml2Tree("html-1m.html"); }
QV_BENCH_CASE_BYTES(Libxml2Tree_Html10M, Size("html-10m.html")) { Libxml2Tree("html-10m.html"); }

namespace {

void MemoryReport() {
    auto inUse = [] { return static_cast<long long>(mallinfo2().uordblks); };
    std::printf("## parsed model memory (heap growth after parse, and after layout at %d)\n", kWidth);
    for (const char* name : {"text-10m.txt", "html-10m.html", "html-1m.html", "table-5000.html"}) {
        const double bytes = static_cast<double>(Size(name));
        const long long before = inUse();
        auto doc = Parse(name);
        const long long parsed = inUse() - before;
        const int height = doc->LayoutDocument(Screen(), 8, kWidth);
        const long long laidOut = inUse() - before;
        std::printf(
            "%-16s parsed %11lld bytes %6.2f x input, laid out %11lld bytes %6.2f x input, %zu top-level sections, "
            "height %d\n",
            name, parsed, static_cast<double>(parsed) / bytes, laidOut, static_cast<double>(laidOut) / bytes,
            doc->Count(), height);
    }
}

}  // namespace

QV_BENCH_REPORT(MemoryReport);
QV_BENCH_MAIN()
