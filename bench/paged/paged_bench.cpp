// The paged renderer on the headless backend: each case renders a whole document (print
// copy, layout at the page width, every page recorded) through the headless metafile
// factory, keeping no page once it is recorded, as a printout keeps none in memory.
//
//   Render_Text100Pages, Render_Text10000Pages   the same text, 100 and 10,000 pages long:
//                                                a page must cost the same in both
//   Render_Html1M, Render_Html10M, Render_Text10M  the shared inputs
//
// Each case reports pages per second (the "pages" counter, per second of the run) in its
// times; --qv-report prints the pages of each case, from which instructions per page
// follow from the callgrind counts of scripts/bench.sh.
#include "qv_bench.h"

#include "gfx/recording.h"
#include "html/layout/section_list.h"
#include "html/paint/paged_render.h"
#include "html/parse/parser.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;
using qvbench::BenchInput;

// A page 7 inches by 10 at the screen's 96 pixels an inch, less the usual margins.
constexpr int kPageWidth = 650;
constexpr int kPageHeight = 992;  // 62 lines of the 16-pixel fixed-pitch text

gfx::HeadlessFontSource& Fonts() {
    static gfx::HeadlessFontSource fonts;
    return fonts;
}

gfx::HeadlessMetrics& Screen() {
    static gfx::HeadlessMetrics m(96, &Fonts());
    return m;
}

// Records each page through the headless factory and lets it go: no name, so nothing kept.
class DroppingPages final : public gfx::MetafileFactory {
public:
    std::unique_ptr<gfx::MetafileRecorder> record(gfx::Size frame, std::string_view creator,
                                                  std::string_view description, const std::string&) override {
        return inner_.record(frame, creator, description, std::string());
    }
    std::unique_ptr<gfx::Metafile> load(const std::string&) override { return nullptr; }

private:
    gfx::HeadlessMetafileFactory inner_{96, &Fonts()};
};

struct Document {
    std::unique_ptr<TSectionList> doc = std::make_unique<TSectionList>(Screen());
    TNameList names;
    ParseResults results;
};

std::string TextOfPages(int pages) {
    std::string text;
    const int lines = pages * (kPageHeight / 16);
    for (int i = 0; i < lines; ++i)
        text += "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, again.\n";
    return text;
}

Document& Prepared(const std::string& key) {
    static std::map<std::string, std::unique_ptr<Document>> made;
    auto it = made.find(key);
    if (it != made.end()) return *it->second;
    auto d = std::make_unique<Document>();
    d->doc->FontName = "Times New Roman";
    d->doc->PreFontName = "Courier New";
    if (key == "text-100") {
        const std::string text = TextOfPages(100);
        ParseTextBuffer(*d->doc, d->names, text.data(), text.size(), d->results);
    } else if (key == "text-10000") {
        const std::string text = TextOfPages(10000);
        ParseTextBuffer(*d->doc, d->names, text.data(), text.size(), d->results);
    } else if (key.ends_with(".txt")) {
        const std::string& text = BenchInput(key);
        ParseTextBuffer(*d->doc, d->names, text.data(), text.size(), d->results);
    } else {
        const std::string& html = BenchInput(key);
        ParseHtmlBuffer(*d->doc, d->names, html.data(), html.size(), d->results);
    }
    return *made.emplace(key, std::move(d)).first->second;
}

int RenderAll(const std::string& key) {
    Document& d = Prepared(key);
    DroppingPages pages;
    PagedRenderer renderer(pages);
    PageSetup setup;
    setup.Width = kPageWidth;
    setup.Height = kPageHeight;
    setup.FullWidth = kPageWidth;
    setup.FullHeight = kPageHeight + 60;
    setup.Folder = "T:\\";
    setup.Description = key;
    const PagedResult r = renderer.Render(*d.doc, setup);
    benchmark::DoNotOptimize(r.LastPage);
    return r.PageCount();
}

void RegisterPaged(const char* name, std::string key) {
    qvbench::Cases().push_back({name, [key] { RenderAll(key); }, {}});
    benchmark::RegisterBenchmark(name, [key](benchmark::State& state) {
        int pages = 0;
        for (auto _ : state) pages = RenderAll(key);
        state.counters["pages"] = benchmark::Counter(
            static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    })->Unit(benchmark::kMillisecond);
}

struct PagedCase {
    const char* name;
    const char* key;
};
constexpr PagedCase kCases[] = {
    {"Render_Text100Pages", "text-100"}, {"Render_Text10000Pages", "text-10000"}, {"Render_Html1M", "html-1m.html"},
    {"Render_Html10M", "html-10m.html"}, {"Render_Text10M", "text-10m.txt"},
};

const bool registered = [] {
    for (const PagedCase& c : kCases) RegisterPaged(c.name, c.key);
    return true;
}();

void PagesReport() {
    std::printf("## pages per case (the instructions above divided by these are the instructions per page)\n");
    for (const PagedCase& c : kCases) std::printf("%-40s %8d pages\n", c.name, RenderAll(c.key));
}

}  // namespace

QV_BENCH_REPORT(PagesReport);
QV_BENCH_MAIN()
