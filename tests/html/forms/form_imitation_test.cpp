// Printing: each control draws an imitation of its state, recorded and compared with the
// reviewed recordings in expected/<name>.txt.
#include "form_fixture.h"

#include "expected_files.h"
#include "gfx/recording.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::html {
namespace {

using testing::FormDoc;

struct ImitationCase {
    const char* name;
    std::string html;
    std::function<void(FormDoc&)> act;  // what the user did before printing
    bool monochrome = false;
};

void Nothing(FormDoc&) {}

const ImitationCase kCases[] = {
    {"edit-typed", "<input value=abc size=6>", [](FormDoc& f) { f.Widget(0).Type("d"); }},
    // A password never reaches paper: each character is a star.
    {"password", "<input type=password value=secret size=8>", Nothing},
    // Text longer than the edit is clipped to its frame.
    {"edit-clipped", "<input value=\"a long text that does not fit\" size=4>", Nothing},
    {"buttons", "<input type=submit><input type=reset value=Again>", Nothing},
    {"check-boxes", "<input type=checkbox checked><input type=checkbox>", Nothing},
    {"check-box-clicked", "<input type=checkbox>", [](FormDoc& f) { f.Widget(0).Click(); }},
    {"radio-buttons", "<input type=radio name=r checked><input type=radio name=r>",
     [](FormDoc& f) { f.Widget(1).Click(); }},
    {"radio-monochrome", "<input type=radio checked>", Nothing, true},
    {"list-box", "<select size=2 multiple><option selected>one<option>two<option selected>three</select>", Nothing},
    {"drop-down", "<select><option>one<option selected>two</select>", Nothing},
    {"drop-down-empty", "<select></select>", Nothing},
    {"text-area", "<textarea rows=2 cols=8>first\nsecond\nthird</textarea>", Nothing},
    {"hidden-and-image", "<input type=hidden value=h><input type=image>", Nothing},
};

std::string ExpectedPath(const std::string& name) { return std::string(QV_FORMS_EXPECTED_DIR) + "/" + name + ".txt"; }

std::string PrintedRecording(const ImitationCase& c) {
    FormDoc f(c.html);
    f.Layout(400);
    c.act(f);
    gfx::DeviceCaps caps;
    if (c.monochrome) caps.bitsPerPixel = 1;
    caps.printing = true;
    gfx::HeadlessCanvas target({400, 200}, caps);
    gfx::RecordingCanvas canvas(target);
    f.host.ClearLog();
    f.doc.Printing = true;
    f.doc.Paint(canvas, {0, 0, 400, 200}, 0, 0, 400);
    f.doc.Printing = false;
    EXPECT_EQ(f.host.Log(), std::vector<std::string>{}) << "printing neither makes nor moves a widget";
    return canvas.dump();
}

TEST(PrintImitations, RecordingsMatchTheReviewedOnes) {
    std::vector<std::string> names;
    for (const ImitationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        names.push_back(c.name);
        EXPECT_TRUE(testing::MatchesExpectedFile(ExpectedPath(c.name), PrintedRecording(c))) << c.html;
    }
    EXPECT_EQ(testing::ExpectedFilesWithoutCase(QV_FORMS_EXPECTED_DIR, names), std::vector<std::string>{});
}

TEST(PrintImitations, ShowTheStateTheUserLeft) {
    // The same check box before and after a click prints differently: the tick only after.
    const ImitationCase unchecked{"", "<input type=checkbox>", Nothing};
    const ImitationCase clicked{"", "<input type=checkbox>", [](FormDoc& f) { f.Widget(0).Click(); }};
    const std::string before = PrintedRecording(unchecked), after = PrintedRecording(clicked);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_GT(after.size(), before.size());
}

}  // namespace
}  // namespace qv::html
