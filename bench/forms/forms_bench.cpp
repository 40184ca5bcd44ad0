// 20,000 inputs, each in its own paragraph, parsed, laid out and painted once at 800 × 600
// on the headless backends; the twin page holds a word of the edit's width in place of
// each input. The report prints the widgets the host was asked for.
#include "qv_bench.h"

#include "gfx/headless.h"
#include "html/forms/form_controls.h"
#include "html/host/headless_controls.h"
#include "html/parse/parser.h"

#include <array>

namespace qvbench {

using namespace qv::html;

constexpr int kInputs = 20000;

// A word as wide as an edit without SIZE, in the body font.
std::string EditWideWord() {
    qv::gfx::HeadlessMetrics metrics;
    TSectionList doc(metrics);
    qv::gfx::FontDesc control;
    control.face = doc.PreFontName;
    control.points = kFormControlPoints;
    const int target = 20 * metrics.textWidth(metrics.font(control), "A") + 5;
    const qv::gfx::Font& body = metrics.font(doc.BaseFont().Desc());
    std::string word = "m";
    while (metrics.textWidth(body, word) < target) word += 'm';
    return word;
}

const std::string& Page(bool inputs) {
    static const std::array<std::string, 2> pages = [] {
        std::string withInputs, withWords;
        const std::string word = EditWideWord();
        for (int i = 0; i < kInputs; ++i) {
            withInputs += "<p><input name=n" + std::to_string(i) + ">\n";
            withWords += "<p>" + word + "\n";
        }
        return std::array<std::string, 2>{withWords, withInputs};
    }();
    return pages[inputs ? 1 : 0];
}

std::size_t LoadToFirstPaint(bool inputs) {
    qv::gfx::HeadlessMetrics metrics;
    HeadlessControlHost host;
    std::size_t widgets = 0;
    {
        TSectionList doc(metrics);
        doc.Host = &host;
        TNameList names;
        ParseResults results;
        const std::string& page = Page(inputs);
        ParseHtmlBuffer(doc, names, page.data(), page.size(), results);
        doc.LayoutDocument(metrics, 0, 800);
        qv::gfx::HeadlessCanvas canvas({800, 600});
        doc.Paint(canvas, {0, 0, 800, 600}, 0, 0, 800);
        widgets = host.Created();
    }
    return widgets;
}

QV_BENCH_CASE(FirstPaint_Inputs20K) { benchmark::DoNotOptimize(LoadToFirstPaint(true)); }
QV_BENCH_CASE(FirstPaint_Words20K) { benchmark::DoNotOptimize(LoadToFirstPaint(false)); }

void WidgetReport() {
    std::printf("widgets made for the first paint of %d inputs: %zu\n", kInputs, LoadToFirstPaint(true));
}
QV_BENCH_REPORT(WidgetReport);

}  // namespace qvbench

QV_BENCH_MAIN()
