// A small form parsed into a document whose widgets live on the headless control host.
#pragma once

#include "gfx/headless.h"
#include "html/forms/form_controls.h"
#include "html/host/headless_controls.h"
#include "html/parse/parser.h"

#include <string>
#include <vector>

namespace qv::html::testing {

struct FormDoc {
    explicit FormDoc(const std::string& html, bool takeSubmissions = true) : doc(metrics) {
        doc.Host = &host;
        if (takeSubmissions) doc.OnFormSubmit = [this](FormSubmission s) { submissions.push_back(std::move(s)); };
        ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    }

    ThtmlForm& Form(std::size_t i = 0) { return dynamic_cast<ThtmlForm&>(doc.FormList[i]); }
    // The control number i among every control of the document, in order.
    TFormControlObj& Control(std::size_t i) { return dynamic_cast<TFormControlObj&>(*doc.ControlList.at(i)); }
    template <class T>
    T& Control(std::size_t i) {
        return dynamic_cast<T&>(Control(i));
    }
    void Layout(int width = 600) { doc.LayoutDocument(metrics, 0, width); }
    void PaintScreen(int width, int height) {
        gfx::HeadlessCanvas canvas({width, height});
        doc.Paint(canvas, {0, 0, width, height}, 0, 0, width);
    }
    // Makes the widget of control i, as the first paint reaching it would.
    HeadlessWidget& Widget(std::size_t i) {
        TFormControlObj& c = Control(i);
        if (!c.Widget()) c.ShowAt(0, 0, gfx::colors::White);
        return dynamic_cast<HeadlessWidget&>(*c.Widget());
    }

    gfx::HeadlessMetrics metrics;
    HeadlessControlHost host;
    TSectionList doc;
    TNameList names;
    ParseResults results;
    std::vector<FormSubmission> submissions;
};

}  // namespace qv::html::testing
