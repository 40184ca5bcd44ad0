// SCRIPT with a handler: what it receives, and that the reader's modes come back.
#include "model_dump.h"

#include "gfx/headless.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::html {
namespace {

struct Script {
    std::string language;
    std::string text;
    friend bool operator==(const Script&, const Script&) = default;
    friend void PrintTo(const Script& s, std::ostream* os) {
        *os << "[" << s.language << "] " << ::testing::PrintToString(s.text);
    }
};

struct Scripted {
    explicit Scripted(const std::string& html) {
        doc.OnScript = [this](const std::string& language, std::string text) {
            scripts.push_back({language, std::move(text)});
        };
        try {
            ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Only the first line: the sections' text.
        dump = testing::DumpModel(doc, names, results);
    }
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;
    std::vector<Script> scripts;
    std::string dump;
    std::string error;
};

TEST(ScriptReader, HandsTheContentToTheHandler) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<Script> scripts;
        std::string dump;
    };
    const Case cases[] = {
        {"two lines joined by CR LF",
         "a<script language=JavaScript>x = 1;\ny = 2;</script>b",
         {{"JavaScript", "x = 1;\r\ny = 2;"}},
         "text L0 left: {}\"ab\"\n"},
        // Tags and references in a script are its text; only its own end tag ends it.
        {"markup stays script text",
         "<script>w(\"<b>&amp;</b>\");</script >;</SCRIPT>c",
         {{"", "w(\"<b>&amp;</b>\");</script >;"}},
         "text L0 left: {}\"c\"\n"},
        // Comment marks are script text, and comments after the script are removed again.
        {"comments inside and after",
         "<script><!-- hide\nx --></script>d<!-- gone -->e",
         {{"", "<!-- hide\r\nx -->"}},
         "text L0 left: {}\"de\"\n"},
        {"unclosed script is still delivered",
         "f<script>never closed\n",
         {{"", "never closed\r\n"}},
         "text L0 left: {}\"f\"\n"},
        {"inside PRE",
         "<pre>g<script>s</script>h  i</pre>",
         {{"", "s"}},
         "text L0 left: {}\npre L0: {n10 pre}\"gh  i\"\n"},
        {"two scripts",
         "<script>1</script><script language=vbs>2</script>",
         {{"", "1"}, {"vbs", "2"}},
         "text L0 left: {}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s(c.html);
        EXPECT_EQ(s.error, "");
        EXPECT_EQ(s.scripts, c.scripts);
        EXPECT_EQ(s.dump, c.dump);
    }
}

TEST(ScriptReader, LongScriptsArriveWhole) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += "line " + std::to_string(i) + " <p>\n";
    Scripted s("<script>" + body + "</script>");
    ASSERT_EQ(s.scripts.size(), 1u);
    std::string expected;
    for (int i = 0; i < 5000; ++i) expected += "line " + std::to_string(i) + " <p>\r\n";
    EXPECT_EQ(s.scripts[0].text, expected);
}

TEST(FormReaders, ModesComeBackOnEveryExit) {
    // A comment left open inside an option ends the parse; the reader's modes are as the
    // document had them, and the controls read so far stay.
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;
    HtmlParser parser(doc, names, results);
    const std::string html = "<pre>a <select><option>x<!-- never";
    parser.Reader().StartBuffer(html.data(), html.size());
    EXPECT_THROW(parser.RunHtml(), EParseError);
    EXPECT_TRUE(parser.Reader().KeepBlanks) << "PRE's mode, as the select found it";
    EXPECT_FALSE(parser.Reader().NoComments);
    parser.Release();
    EXPECT_EQ(doc.ControlList.size(), 1u);
}

}  // namespace
}  // namespace qv::html
