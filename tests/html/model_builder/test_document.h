// A document on the headless backend for layout tests: a fixed-pitch face, so character
// counts translate into exact pixel positions.
#pragma once

#include "gfx/headless.h"
#include "gfx/recording.h"
#include "model_builder.h"

#include <string>
#include <vector>

namespace qv::html::testing {

struct TestDocument {
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};

    TestDocument() {
        doc.FontName = "Courier New";
        doc.PreFontName = "Courier New";
    }
    int Layout(int width, int y = 0) { return doc.LayoutDocument(metrics, y, width); }
    // The advance of one character of the document's base font.
    int CharWidth() { return metrics.textWidth(metrics.font(doc.BaseFont().Desc()), "x"); }
    int LineHeight() {
        const auto& m = metrics.font(doc.BaseFont().Desc()).metrics();
        return m.height + m.externalLeading;
    }
    template <class T = TSection>
    T& Section(std::size_t i) {
        return dynamic_cast<T&>(doc[i]);
    }
};

inline std::vector<std::string> LineTexts(const TSection& s) {
    std::vector<std::string> out;
    for (const auto& l : s.Lines)
        out.push_back(s.Text.substr(static_cast<std::size_t>(l.Start), static_cast<std::size_t>(l.Count)));
    return out;
}

// Paints the whole document onto a recording canvas over a headless canvas.
struct Painted {
    gfx::HeadlessCanvas target;
    gfx::RecordingCanvas canvas{target};
    explicit Painted(gfx::Size size, gfx::DeviceCaps caps = {}) : target(size, caps) {}
    std::vector<const gfx::DisplayEntry*> Texts() const {
        std::vector<const gfx::DisplayEntry*> out;
        for (const auto& e : canvas.list().entries())
            if (e.op == gfx::DisplayOp::Text) out.push_back(&e);
        return out;
    }
    std::vector<const gfx::DisplayEntry*> Of(gfx::DisplayOp op) const {
        std::vector<const gfx::DisplayEntry*> out;
        for (const auto& e : canvas.list().entries())
            if (e.op == op) out.push_back(&e);
        return out;
    }
};

}  // namespace qv::html::testing
