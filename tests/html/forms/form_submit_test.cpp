// Small forms, what the user does to them, and the pairs each submission hands over.
#include "form_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::html {
namespace {

using testing::FormDoc;
using Pairs = std::vector<std::string>;

// One small form, what the user does to it, and the pairs that must come out. The callback has to
// cause exactly one submission, because the loop below asserts that count. The pairs are compared
// as an ordered list, so a case also fixes where each control's pair stands among the others.
struct SubmitCase {
    const char* name;
    std::string html;
    std::function<void(FormDoc&)> act;  // ends in whatever submits
    Pairs expected;
};

// Submits through the form itself and not through a button, so no button adds its pair. It also
// serves markup without a FORM tag, where the loose controls are gathered in a form of their own.
void SubmitFirstForm(FormDoc& f) { f.Form().Submit(); }

// Expected pairs are plain "name=value" strings in submission order. A control that contributes
// nothing, such as an unchecked box, simply has no entry, and an empty list still requires that a
// submission took place.
const SubmitCase kSubmitCases[] = {
    {"edit keeps its value", "<form><input name=a value=1></form>", SubmitFirstForm, {"a=1"}},
    {"typed text is read from the widget",
     "<form><input name=a value=1></form>",
     [](FormDoc& f) {
         // Typing appends to the initial text, so "1" becomes "12". A result of "a=1" would mean
         // the submission used the VALUE attribute instead of the widget's current text.
         f.Widget(0).Type("2");
         SubmitFirstForm(f);
     },
     {"a=12"}},
    {"typed text survives the widget going away",
     "<form><input name=a></form>",
     [](FormDoc& f) {
         // The text has to be copied back to the control before its widget is destroyed. The check
         // for zero live widgets proves that the submission which follows can't be reading "kept"
         // from a widget.
         f.Widget(0).Type("kept");
         f.Control(0).Hide();
         EXPECT_EQ(f.host.Live().size(), 0u);
         SubmitFirstForm(f);
     },
     {"a=kept"}},
    {"MAXLENGTH bounds the value",
     "<form><input name=a value=abcdef maxlength=3></form>",
     SubmitFirstForm,
     {"a=abc"}},
    {"check box without VALUE submits On when checked",
     "<form><input type=checkbox name=c checked><input type=checkbox name=d></form>",
     SubmitFirstForm,
     {"c=On"}},
    {"clicking toggles a check box",
     "<form><input type=checkbox name=c checked value=x><input type=checkbox name=d value=y></form>",
     [](FormDoc& f) {
         // The first box starts checked and the click turns it off, so c disappears from the
         // result. The second goes from off to on and sends its VALUE, which leaves only "d=y".
         f.Widget(0).Click();
         f.Widget(1).Click();
         SubmitFirstForm(f);
     },
     {"d=y"}},
    {"hidden inputs submit in their place",
     "<form><input type=hidden name=h value=v><input name=a value=1></form>",
     SubmitFirstForm,
     {"h=v", "a=1"}},
    {"a text area submits a pair per line",
     "<form><textarea name=t>one\ntwo</textarea></form>",
     SubmitFirstForm,
     {"t=one", "t=two"}},
    {"a text area's typed lines",
     "<form><textarea name=t></textarea></form>",
     [](FormDoc& f) {
         // Lines set in the widget are separated by CR LF, and neither character may end up in a
         // value: "x\r\ny\r\nz" gives exactly three pairs.
         f.Widget(0).SetText("x\r\ny\r\nz");
         SubmitFirstForm(f);
     },
     {"t=x", "t=y", "t=z"}},
    {"drop-down submits the value, else the text",
     "<form><select name=s><option value=1>A<option selected>B</select></form>",
     SubmitFirstForm,
     {"s=B"}},
    {"drop-down without selection submits its first item",
     "<form><select name=s><option value=1>A<option>B</select></form>",
     SubmitFirstForm,
     {"s=1"}},
    {"a list box with multiple selection submits every selected item",
     "<form><select name=m multiple><option selected>a<option>b<option selected value=C>c</select></form>",
     SubmitFirstForm,
     {"m=a", "m=C"}},
    {"a multiple list without initial selection submits nothing",
     "<form><select name=m multiple><option>a<option>b</select></form>",
     SubmitFirstForm,
     {}},
    {"choosing in a list box",
     "<form><select name=s size=3><option>a<option>b<option>c</select></form>",
     [](FormDoc& f) {
         // Item indexes count from zero, so 2 picks the third option. It has no VALUE, and its
         // text "c" is sent instead.
         f.Widget(0).Choose(2);
         SubmitFirstForm(f);
     },
     {"s=c"}},
    {"a named submit button adds its pair last",
     "<form><input type=submit name=go value=Go><input name=a value=1></form>",
     [](FormDoc& f) { f.Widget(0).Click(); },
     {"a=1", "go=Go"}},
    {"an unnamed submit button adds nothing",
     "<form><input name=a value=1><input type=submit></form>",
     [](FormDoc& f) { f.Widget(1).Click(); },
     {"a=1"}},
    {"an image input submits the click point after the other pairs",
     "<form><input name=a value=1><input type=image name=map src=x.gif><input type=hidden name=h value=2></form>",
     [](FormDoc& f) {
         // An image input has no widget, so the test drives the control object directly. The point
         // must be set before Click, which submits it. Its two pairs stand between a and h, the
         // input's own place in the form, unlike the pair of a named submit button, which comes
         // last.
         auto& image = f.Control<TImageFormControlObj>(1);
         image.SetClickPoint(5, 7);
         image.Click();
         EXPECT_EQ(image.ClickX, -1) << "the click is spent";
     },
     {"a=1", "map.x=5", "map.y=7", "h=2"}},
    {"an unnamed image input",
     "<form><input type=image src=x.gif></form>",
     [](FormDoc& f) {
         // Without a name the pairs are called plain x and y, with no leading dot. Zero is a real
         // coordinate and must be sent; only -1 stands for no click.
         f.Control<TImageFormControlObj>(0).SetClickPoint(0, 3);
         f.Control<TImageFormControlObj>(0).Click();
     },
     {"x=0", "y=3"}},
    {"no encoding of names or values",
     "<form><input name=\"a b\" value=\"x&amp;y=z\"></form>",
     SubmitFirstForm,
     {"a b=x&y=z"}},
    {"controls outside FORM submit together",
     "<input name=a value=1><p><input name=b value=2>",
     SubmitFirstForm,
     {"a=1", "b=2"}},
    {"Enter in the only control submits",
     "<form><input name=a value=1><input type=hidden name=h value=2></form>",
     [](FormDoc& f) { EXPECT_TRUE(f.Widget(0).PressKey(WidgetKey::Enter)); },
     {"a=1", "h=2"}},
};

// Runs each row in a fresh document, so no state passes from one case to the next. The trace adds
// the case name to any failure message.
TEST(FormSubmission, PairsOfSmallForms) {
    for (const SubmitCase& c : kSubmitCases) {
        SCOPED_TRACE(c.name);
        FormDoc f(c.html);
        f.Layout();
        c.act(f);
        // This has to be an ASSERT, since the next line indexes the first submission. A failure
        // here ends the whole test, so the rows after it are not run.
        ASSERT_EQ(f.submissions.size(), 1u);
        EXPECT_EQ(f.submissions[0].Results, c.expected);
    }
}

// The first form checks that its attributes are passed on as written, the second what is used when
// they are absent: an empty action and the method "Get". An edit without a value still submits, as
// "b=".
TEST(FormSubmission, MethodAndActionGoWithTheResults) {
    FormDoc f(
        "<form method=post action=\"/cgi/go\"><input name=a value=1></form>"
        "<form><input name=b></form>");
    f.Form(0).Submit();
    f.Form(1).Submit();
    ASSERT_EQ(f.submissions.size(), 2u);
    EXPECT_EQ(f.submissions[0].Action, "/cgi/go");
    EXPECT_EQ(f.submissions[0].Method, "post");
    EXPECT_EQ(f.submissions[1].Action, "");
    EXPECT_EQ(f.submissions[1].Method, "Get");
    EXPECT_EQ(f.submissions[1].Results, Pairs{"b="});
}

// The false argument leaves the document without a submission handler. Both clicks must then be
// harmless, and the image must still go back to -1, so that an old point is not left over for a
// later submission.
TEST(FormSubmission, NothingWithoutAHandler) {
    FormDoc f("<form><input type=submit name=s><input type=image src=x.gif></form>", false);
    f.Widget(0).Click();
    auto& image = f.Control<TImageFormControlObj>(1);
    image.SetClickPoint(1, 1);
    image.Click();
    EXPECT_EQ(image.ClickX, -1);
    EXPECT_TRUE(f.submissions.empty());
}

// The counterpart of the last table row: there the second control is hidden and doesn't count, so
// Enter submits. Here both are visible, and PressKey returns false to say that the key was not
// consumed.
TEST(FormSubmission, EnterWithTwoVisibleControlsDoesNotSubmit) {
    FormDoc f("<form><input name=a><input name=b></form>");
    EXPECT_FALSE(f.Widget(0).PressKey(WidgetKey::Enter));
    EXPECT_TRUE(f.submissions.empty());
}

TEST(FormSubmission, PageKeysInEditsScrollTheDocument) {
    FormDoc f("<form><input name=a><textarea name=t></textarea></form>");
    EXPECT_TRUE(f.Widget(0).PressKey(WidgetKey::PageDown));
    EXPECT_TRUE(f.Widget(1).PressKey(WidgetKey::Home));
    EXPECT_FALSE(f.Widget(1).PressKey(WidgetKey::Enter)) << "Enter makes a new line in a text area";
    const std::vector<std::string>& log = f.host.Log();
    // The host logs the key as its numeric enum value, so the expected line is built from the
    // enum. A count of exactly one also catches a key press that scrolls twice.
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "scroll key " + std::to_string(static_cast<int>(WidgetKey::PageDown))), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "scroll key " + std::to_string(static_cast<int>(WidgetKey::Home))),
              1);
    EXPECT_TRUE(f.submissions.empty());
}

// Controls 0 to 3 belong to the first form and control 4 to the second. Clicking control 1 may
// uncheck only control 0, which shares both its form and, apart from case, its name.
TEST(RadioButtons, ExcludeOthersOfTheirNameIgnoringCase) {
    FormDoc f(
        "<form><input type=radio name=a value=1 checked><input type=radio name=A value=2>"
        "<input type=radio name=b value=3 checked><input type=radio value=4 checked></form>"
        "<form><input type=radio name=a value=5 checked></form>");
    f.Widget(1).Click();
    EXPECT_FALSE(f.Control<TRadioButtonFormControlObj>(0).Checked()) << "\"a\" and \"A\" are one group";
    EXPECT_TRUE(f.Control<TRadioButtonFormControlObj>(2).Checked()) << "another name";
    EXPECT_TRUE(f.Control<TRadioButtonFormControlObj>(4).Checked()) << "another form";
    // Results called with no value gathers the pairs without submitting. Each pair keeps its
    // control's own spelling, hence "A=2", and a checked radio button without a name still yields
    // "=4".
    EXPECT_EQ(f.Form(0).Results(std::nullopt), (Pairs{"A=2", "b=3", "=4"}));
    // A radio button without a name changes nothing.
    f.Widget(3).Click();
    EXPECT_TRUE(f.Control<TRadioButtonFormControlObj>(1).Checked());
    EXPECT_TRUE(f.Control<TRadioButtonFormControlObj>(2).Checked());
}

TEST(RadioButtons, ExclusionReachesControlsWithoutAWidget) {
    // Only the clicked one is on the screen; the one it unchecks has no widget.
    FormDoc f("<form><input type=radio name=g value=1 checked><input type=radio name=g value=2></form>");
    // Asking for widget 1 makes only that control's widget. Exclusion therefore has to work on the
    // state kept in the controls, and the next check shows that unchecking the other one didn't
    // create a widget for it.
    f.Widget(1).Click();
    EXPECT_EQ(f.Control(0).Widget(), nullptr);
    EXPECT_EQ(f.Form().Results(std::nullopt), Pairs{"g=2"});
}

TEST(Reset, RestoresTextsChecksAndSelections) {
    FormDoc f(
        "<form><input name=a value=init><input type=checkbox name=c checked>"
        "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
        "<select name=s><option>x<option selected>y</select>"
        "<select name=m multiple><option selected>p<option>q</select>"
        "<textarea name=t>l1</textarea><input type=reset></form>");
    // Taken before any widget exists, so it holds the state that came from the markup alone. The
    // literal list at the end checks this snapshot itself; comparing two equally wrong results
    // would otherwise pass.
    const Pairs initial = f.Form().Results(std::nullopt);
    f.Widget(0).Type("more");
    f.Widget(1).Click();
    f.Widget(3).Click();
    f.Widget(4).Choose(0);
    f.Widget(5).Choose(1);
    f.Widget(6).SetText("changed");
    // Guards the final comparison: if none of the edits above had taken effect, the reset would
    // appear to work without doing anything.
    EXPECT_NE(f.Form().Results(std::nullopt), initial);
    // The widgets changed above still exist at this point, so the reset has to reach what they
    // show as well as the state stored in the controls.
    f.Widget(7).Click();
    EXPECT_EQ(f.Form().Results(std::nullopt), initial);
    EXPECT_EQ(initial, (Pairs{"a=init", "c=On", "r=1", "s=y", "m=p", "t=l1"}));
    EXPECT_TRUE(f.submissions.empty()) << "reset submits nothing";
}

}  // namespace
}  // namespace qv::html
