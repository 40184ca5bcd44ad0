// Layout and painting of documents built in code (no parser): the HTML inputs of
// ../shared/bench through the symbol feed, text-10m.txt as pre-formatted lines, the cells
// of table-5000.html as one table and, as its twin, as paragraphs, and 25 nested tables.
// Peer: the tokenizer's raw reading of text-10m.txt, against the plain-text build plus
// layout. Headless backend. --qv-report prints the memory the models take.
#include "qv_bench.h"

#include "bench_feeder.h"
#include "gfx/headless.h"
#include "html/layout/tables.h"
#include "html/parse/tokenizer.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

// Live heap bytes, for the memory figures.
static std::atomic<long long> g_live{0};

// Not inlined: GCC would otherwise see the free of a pointer from operator new at the
// call sites and warn of a mismatch that is none (these two are the pair).
[[gnu::noinline]] void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_live += static_cast<long long>(malloc_usable_size(p));
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;
using qvbench::BenchInput;

// The screen and the painting canvas share one font source, as the GDI backend's do.
gfx::HeadlessFontSource& Fonts() {
    static gfx::HeadlessFontSource fonts;
    return fonts;
}

gfx::HeadlessMetrics& Screen() {
    static gfx::HeadlessMetrics m(96, &Fonts());
    return m;
}

struct Model {
    std::unique_ptr<TSectionList> doc = std::make_unique<TSectionList>(Screen());
    int width = 800;
    int height = 0;
};

std::unique_ptr<TSectionList> Build(const std::string& kind, const std::string& input) {
    auto doc = std::make_unique<TSectionList>(Screen());
    if (kind == "html") qvbench::FeedHtml(*doc, BenchInput(input));
    else if (kind == "text") qvbench::FeedPlainText(*doc, BenchInput(input));
    else if (kind == "table") qvbench::FeedTableCells(*doc, BenchInput(input), true);
    else if (kind == "twin") qvbench::FeedTableCells(*doc, BenchInput(input), false);
    else qvbench::FeedNestedTables(*doc, 25);
    return doc;
}

// Models built once per process, laid out once.
Model& Prepared(const std::string& kind, const std::string& input) {
    static std::map<std::string, std::unique_ptr<Model>> models;
    auto& m = models[kind + input];
    if (!m) {
        m = std::make_unique<Model>();
        m->doc = Build(kind, input);
        m->height = m->doc->LayoutDocument(Screen(), 8, m->width);
    }
    return *m;
}

std::size_t g_sink = 0;

void LayoutAt(const std::string& kind, const std::string& input, int width) {
    Model& m = Prepared(kind, input);
    m.height = m.doc->LayoutDocument(Screen(), 8, width);
    g_sink += static_cast<std::size_t>(m.height);
    benchmark::DoNotOptimize(g_sink);
}

// Every layout at a width other than the last.
void Relayout(const std::string& kind, const std::string& input) {
    Model& m = Prepared(kind, input);
    m.width = m.width == 800 ? 640 : 800;
    LayoutAt(kind, input, m.width);
}

void PaintAll(const std::string& kind, const std::string& input) {
    Model& m = Prepared(kind, input);
    auto canvas = gfx::HeadlessCanvas::measuring({m.width, 1000}, {}, &Fonts());
    g_sink += static_cast<std::size_t>(m.doc->Paint(*canvas, {0, 0, m.width + 16, m.height + 16}, 8, 8, 2000));
    benchmark::DoNotOptimize(g_sink);
}

void ReadRawText(const std::string& input) {
    const std::string& text = BenchInput(input);
    HtmlTokenizer t;
    t.StartBuffer(text.data(), text.size(), ReadMode::PlainText);
    std::string line;
    std::size_t chars = 0;
    while (t.ReadTextLine(line)) chars += line.size() + 1;
    g_sink += chars;
    benchmark::DoNotOptimize(g_sink);
}

void BuildAndLayout(const std::string& kind, const std::string& input) {
    auto doc = Build(kind, input);
    g_sink += static_cast<std::size_t>(doc->LayoutDocument(Screen(), 8, 800));
    benchmark::DoNotOptimize(g_sink);
}

std::size_t Size(const char* name) { return BenchInput(name).size(); }

void BuildOnly(const std::string& kind, const std::string& input) {
    auto doc = Build(kind, input);
    g_sink += doc->Count();
    benchmark::DoNotOptimize(g_sink);
}

}  // namespace

// The first layout of a model is BuildAndLayout less Build; Layout_ lays out again at the
// same width and Relayout_ at another one.
QV_BENCH_CASE_BYTES(Build_Html1M, Size("html-1m.html")) { BuildOnly("html", "html-1m.html"); }
QV_BENCH_CASE_BYTES(BuildAndLayout_Html1M, Size("html-1m.html")) { BuildAndLayout("html", "html-1m.html"); }
QV_BENCH_CASE_BYTES(Build_Html10M, Size("html-10m.html")) { BuildOnly("html", "html-10m.html"); }
QV_BENCH_CASE_BYTES(BuildAndLayout_Html10M, Size("html-10m.html")) { BuildAndLayout("html", "html-10m.html"); }
QV_BENCH_CASE_BYTES(Build_Text10M, Size("text-10m.txt")) { BuildOnly("text", "text-10m.txt"); }
QV_BENCH_CASE_BYTES(Layout_Html100K, Size("html-100k.html")) { LayoutAt("html", "html-100k.html", 800); }
QV_BENCH_CASE_BYTES(Layout_Html1M, Size("html-1m.html")) { LayoutAt("html", "html-1m.html", 800); }
QV_BENCH_CASE_BYTES(Layout_Html10M, Size("html-10m.html")) { LayoutAt("html", "html-10m.html", 800); }
QV_BENCH_CASE_BYTES(Relayout_Html1M, Size("html-1m.html")) { Relayout("html", "html-1m.html"); }
QV_BENCH_CASE_BYTES(Relayout_Html10M, Size("html-10m.html")) { Relayout("html", "html-10m.html"); }
QV_BENCH_CASE_BYTES(Paint_Html100K, Size("html-100k.html")) { PaintAll("html", "html-100k.html"); }
QV_BENCH_CASE_BYTES(Paint_Html1M, Size("html-1m.html")) { PaintAll("html", "html-1m.html"); }
QV_BENCH_CASE_BYTES(Paint_Html10M, Size("html-10m.html")) { PaintAll("html", "html-10m.html"); }
QV_BENCH_CASE_BYTES(Layout_Text10M, Size("text-10m.txt")) { LayoutAt("text", "text-10m.txt", 800); }
QV_BENCH_CASE_BYTES(Paint_Text10M, Size("text-10m.txt")) { PaintAll("text", "text-10m.txt"); }
QV_BENCH_CASE_BYTES(BuildAndLayout_Text10M, Size("text-10m.txt")) { BuildAndLayout("text", "text-10m.txt"); }
QV_BENCH_CASE_BYTES(TokenizerRawRead_Text10M, Size("text-10m.txt")) { ReadRawText("text-10m.txt"); }
QV_BENCH_CASE_BYTES(Layout_Table5000, Size("table-5000.html")) { LayoutAt("table", "table-5000.html", 800); }
QV_BENCH_CASE_BYTES(Layout_Table5000Twin, Size("table-5000.html")) { LayoutAt("twin", "table-5000.html", 800); }
QV_BENCH_CASE_BYTES(Paint_Table5000, Size("table-5000.html")) { PaintAll("table", "table-5000.html"); }
QV_BENCH_CASE(Layout_Nested25) { LayoutAt("nested", "", 800); }

namespace {

struct Census {
    long blocks = 0, runs = 0, lines = 0, chars = 0, tables = 0, slots = 0, other = 0;
    void Count(const TCell& cell) {
        for (const auto& s : cell) {
            if (auto* b = dynamic_cast<const TSection*>(s.get())) {
                ++blocks;
                runs += static_cast<long>(b->Fonts.Count());
                lines += static_cast<long>(b->Lines.size());
                chars += b->Length();
            } else if (auto* t = dynamic_cast<const ThtmlTable*>(s.get())) {
                ++tables;
                if (t->CaptionCell()) Count(*t->CaptionCell());
                for (const auto& row : t->Rows)
                    for (const auto& slot : row) {
                        ++slots;
                        if (slot->Cell) Count(*slot->Cell);
                    }
            } else {
                ++other;
            }
        }
    }
};

// Heap bytes a model takes, per input byte, and per section.
void MemoryReport() {
    struct Input {
        const char* kind;
        const char* name;
    };
    const Input inputs[] = {{"text", "text-10m.txt"},
                            {"html", "html-10m.html"},
                            {"html", "html-1m.html"},
                            {"table", "table-5000.html"}};
    std::printf("## model memory (live heap after build and layout at 800)\n");
    for (const auto& in : inputs) {
        std::size_t bytes = BenchInput(in.name).size();
        long long before = g_live.load();
        auto doc = Build(in.kind, in.name);
        const int height = doc->LayoutDocument(Screen(), 8, 800);
        long long used = g_live.load() - before;
        Census census;
        census.Count(*doc);
        const long sections = census.blocks + census.tables + census.other;
        std::printf(
            "%-16s %12lld bytes  %.2f x input  %ld sections (%ld text blocks, %ld runs, %ld lines, %ld "
            "tables, %ld slots, %ld gaps and rules)  %.0f bytes/section, height %d\n",
            in.name, used, static_cast<double>(used) / static_cast<double>(bytes), sections, census.blocks,
            census.runs, census.lines, census.tables, census.slots, census.other,
            static_cast<double>(used) / static_cast<double>(sections ? sections : 1), height);
    }
}

}  // namespace

QV_BENCH_REPORT(MemoryReport);

int main(int argc, char** argv) {
    bool timing = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--qv-", 0) == 0) timing = false;
    // Timed runs: build the shared models first, so no case's first iteration pays for it.
    if (timing) {
        for (const char* in : {"html-100k.html", "html-1m.html", "html-10m.html"}) Prepared("html", in);
        Prepared("text", "text-10m.txt");
        Prepared("table", "table-5000.html");
        Prepared("twin", "table-5000.html");
        Prepared("nested", "");
    }
    return qvbench::Main(argc, argv);
}
