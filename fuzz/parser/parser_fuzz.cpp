// Arbitrary bytes parsed as HTML and as plain text (into a code page the input's length
// picks), each document laid out at two widths and painted on the headless backend (form
// widgets on the headless control host, scripts taken by a handler, every form submitted
// and reset). Nothing may crash, leak or hang; every object placeholder in a block must
// stand for an object of that block, and no list or table may nest deeper than the model
// allows.
#include "gfx/headless.h"
#include "html/forms/form_controls.h"
#include "html/host/headless_controls.h"
#include "html/layout/layout_limits.h"
#include "html/layout/tables.h"
#include "html/parse/parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace qv::html;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void CheckCell(TCell& cell, int tableDepth) {
    Check(tableDepth <= kMaxNestingDepth, "tables nest deeper than the model allows");
    for (auto& s : cell) {
        if (auto* sec = dynamic_cast<TSection*>(s.get())) {
            Check(sec->NestLevel <= kMaxNestingDepth, "a list level deeper than the model allows");
            for (int i = 0; i < sec->Length(); ++i) {
                const char c = sec->Text[static_cast<std::size_t>(i)];
                if (c == kImagePlaceholder) Check(sec->ImageAt(i) != nullptr, "byte 4 without an image");
                if (c == kControlPlaceholder) Check(sec->ControlAt(i) != nullptr, "byte 2 without a control");
            }
        } else if (auto* t = dynamic_cast<ThtmlTable*>(s.get())) {
            if (t->CaptionCell()) CheckCell(*t->CaptionCell(), tableDepth + 1);
            for (auto& row : t->Rows)
                for (auto& slot : row)
                    if (slot->Cell) CheckCell(*slot->Cell, tableDepth + 1);
        }
    }
}

void LayOutAndPaint(TSectionList& doc, qv::gfx::HeadlessMetrics& metrics) {
    static const int kWidths[] = {37, 640};
    for (int width : kWidths) {
        int reported = 0;
        const int height = doc.LayoutDocument(metrics, 8, width, &reported);
        Check(height >= 0, "a negative document height");
        qv::gfx::HeadlessCanvas canvas(qv::gfx::Size{width, 64});
        doc.ScrollTo(height / 2);
        doc.Paint(canvas, qv::gfx::Rect{0, 0, width, 64}, 8, 0, width);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    qv::gfx::HeadlessMetrics metrics;
    HeadlessControlHost host;
    for (int text = 0; text < 2; ++text) {
        TSectionList doc(metrics);
        // The document's code page, which references and converted documents are written in.
        doc.TextCodePage = size % 3 == 0 ? 1252 : size % 3 == 1 ? 1251 : 932;
        doc.Host = &host;
        std::size_t scriptBytes = 0;
        doc.OnScript = [&scriptBytes](const std::string&, std::string script) { scriptBytes += script.size(); };
        doc.OnFormSubmit = [](FormSubmission) {};
        TNameList names;
        ParseResults results;
        try {
            if (text) ParseTextBuffer(doc, names, bytes, size, results);
            else ParseHtmlBuffer(doc, names, bytes, size, results);
        } catch (const EParseError&) {
            Check(!text, "plain text raised the comment error");
        }
        CheckCell(doc, 0);
        for (const auto& [name, section] : names) Check(section != nullptr, "an anchor without its section");
        LayOutAndPaint(doc, metrics);
        Check(scriptBytes <= 2 * size + 16, "a script longer than its document");
        for (std::size_t i = 0; i < doc.FormList.Count(); ++i) {
            auto& form = dynamic_cast<ThtmlForm&>(doc.FormList[i]);
            form.Submit();
            form.Reset();
        }
    }
    Check(host.Live().empty(), "a widget outlived its document");
    return 0;
}
