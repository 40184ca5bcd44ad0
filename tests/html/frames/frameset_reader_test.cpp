// The frame-set reader: what a FRAMESET document describes, the bounds a hostile one
// meets, and whether a source counts as a frame-set document.
#include "html/parse/frameset_reader.h"
#include "base/stream.h"
#include "base/string_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

std::string DumpDims(const FrameDimensions& d) {
    std::string s;
    for (int i = 0; i < d.Count; ++i) {
        if (i) s += ',';
        s += std::to_string(d.Dims[static_cast<std::size_t>(i)]);
    }
    return s;
}

// A set as one line: "rows[100,-1]{frame a=x.htm#b, set cols[-1]{...}}".
std::string Dump(const FrameSetDescription& set) {
    std::string s = std::string(set.Rows ? "rows[" : "cols[") + DumpDims(set.Dimensions) + "]{";
    bool first = true;
    for (const FrameSetChild& c : set.Children) {
        s += first ? "" : " ";
        first = false;
        if (const auto* f = std::get_if<FrameDescription>(&c)) {
            s += f->Empty ? "empty" : "frame";
            if (f->FrameName) s += " " + *f->FrameName;
            if (!f->Source.empty() || !f->Anchor.empty()) s += "=" + f->Source + f->Anchor;
        } else {
            s += Dump(*std::get<std::unique_ptr<FrameSetDescription>>(c));
        }
    }
    return s + "}";
}

FrameDocument Read(const std::string& html, const FrameScriptHandler& script = {}) {
    return ReadFrameDocument(FrameSource::Buffer(html.data(), html.size()), script);
}

TEST(FrameDimensions, EncodesEveryKindOfEntry) {
    struct Case {
        const char* value;
        const char* dims;
    } cases[] = {
        {"100,*,2*", "100,-1,-2"},
        {"50%,*", "-150,-1"},
        {"", "-1"},
        {"10,", "10,-1"},
        {" 0 , 0% , 0* ", "1,-101,-1"},              // zero counts as one
        {"6000,950%,150*", "5000,-1000,-99"},        // each kind capped
        {"99999999999999999999999999,1", "5000,1"},  // digits saturate, never wrap
        {"px20,abc", "20,-1"},                       // junk before a number is skipped
        {"20 px %,3 *", "-120,-3"},                  // the mark may follow after junk
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
    };
    for (const Case& c : cases) EXPECT_EQ(DumpDims(ReadFrameDimensions(c.value)), c.dims) << c.value;
}

TEST(FrameSetReader, DescribesSetsAndFrames) {
    struct Case {
        const char* html;
        const char* dump;  // empty when no frame set is read
    } cases[] = {
        {"<frameset rows='100,*'><frame name=top src=' a.htm#x '><frame src=b.htm></frameset>",
         "rows[100,-1]{frame top=a.htm#x frame=b.htm}"},
        // ROWS with two entries wins over COLS; ROWS with one gives way.
        {"<frameset rows='1,2' cols='3,4'><frame><frame></frameset>", "rows[1,2]{frame frame}"},
        {"<frameset rows='*' cols='1,2'><frame><frame></frameset>", "cols[1,2]{frame frame}"},
        // More frames than sizes: relative sizes; fewer: empty frames fill the set.
        {"<frameset cols='10'><frame><frame><frame></frameset>", "cols[10,-1,-1]{frame frame frame}"},
        {"<frameset cols='10,20,30'><frame></frameset>", "cols[10,20,30]{frame empty empty}"},
        {"<frameset rows='50%,*'><frame><frameset cols='*,*'><frame><frame></frameset></frameset>",
         "rows[-150,-1]{frame cols[-1,-1]{frame frame}}"},
        // NOFRAMES content, frames inside it included, is dropped; scripts leave FRAME tags be.
        {"<frameset rows='*'><noframes><frame src=no.htm></noframes><script>x</frame><frame src=s.htm>"
         "</script><frame src=yes.htm></frameset>",
         "rows[-1]{frame=yes.htm}"},
        // Text before FRAMESET is no body content; an unclosed set is closed by the end.
        {"hello<frameset cols='*,*'><frame src=a", "cols[-1,-1]{frame=a empty}"},
        {"<p><frameset cols='*'><frame></frameset>", ""},
        // A second set at the top adds to the first, its ROWS starting the count afresh.
        {"<frameset rows='1,2'><frame></frameset><frameset rows='3,4,5'><frame></frameset>",
         "rows[3,4,5]{frame empty frame}"},
    };
    for (const Case& c : cases) {
        const FrameDocument doc = Read(c.html);
        EXPECT_EQ(doc.IsFrameSet ? Dump(doc.Master) : std::string(), c.dump) << c.html;
    }
}

TEST(FrameSetReader, KeepsTitleBaseAndTheBaseEachFrameSaw) {
    const FrameDocument doc = Read(
        "<title>Two  frames</title><frameset cols='*' border=0><frame src=a.htm>"
        "<base href='C:\\ignored\\'></frameset><base href='C:\\docs\\' target=main>"
        "<frameset><frame src=b.htm scrolling=' no ' noresize marginwidth=99999 marginheight=-3></frameset>");
    EXPECT_EQ(doc.Results.Title, "Two frames");
    EXPECT_EQ(doc.Results.Base, "C:\\docs\\");
    EXPECT_EQ(doc.Results.BaseTarget, "main");
    ASSERT_EQ(doc.Master.Border, 0);
    ASSERT_EQ(doc.Master.Children.size(), 2u);
    const auto& a = std::get<FrameDescription>(doc.Master.Children[0]);
    const auto& b = std::get<FrameDescription>(doc.Master.Children[1]);
    EXPECT_EQ(a.BaseAtFrame, "");
    EXPECT_FALSE(a.NoResize || a.NoScroll);
    EXPECT_EQ(a.MarginWidth, 10);
    EXPECT_EQ(a.MarginHeight, 5);
    EXPECT_EQ(b.BaseAtFrame, "C:\\docs\\");
    EXPECT_TRUE(b.NoResize && b.NoScroll);
    EXPECT_EQ(b.MarginWidth, 1000);  // clamped
    EXPECT_EQ(b.MarginHeight, 0);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(FrameSetReader, StaysBoundedWhateverTheDocument) {
    // Twenty-five frames: twenty kept, the rest read past.
    FrameDocument many = Read("<frameset cols='*'>" + Repeat("<frame>", 25) + "</frameset>");
    EXPECT_EQ(many.Master.Children.size(), 20u);
    EXPECT_EQ(many.Master.Dimensions.Count, 20);

    // A set that arrives when its parent is full is read past whole: its end tag, not the
    // inner one, closes it, so the frame after the full set belongs to the master again.
    FrameDocument full = Read("<frameset rows='*,*'><frameset>" + Repeat("<frame>", 20) +
                              "<frameset><frameset><frame></frameset></frameset><frame src=dropped.htm>"
                              "</frameset><frame src=outer.htm></frameset>");
    ASSERT_EQ(full.Master.Children.size(), 2u);
    EXPECT_EQ(std::get<std::unique_ptr<FrameSetDescription>>(full.Master.Children[0])->Children.size(), 20u);
    EXPECT_EQ(std::get<FrameDescription>(full.Master.Children[1]).Source, "outer.htm");

    // Nesting: ten thousand levels read without recursion past the limit.
    const int deep = 10000;
    FrameDocument nested = Read(Repeat("<frameset>", deep) + "<frame src=inner.htm>" + Repeat("</frameset>", deep) +
                                "<frameset><frame src=after.htm></frameset>");
    int levels = 0;
    const FrameSetDescription* set = &nested.Master;
    while (!set->Children.empty()) {
        const auto* sub = std::get_if<std::unique_ptr<FrameSetDescription>>(&set->Children[0]);
        if (!sub) break;
        set = sub->get();
        ++levels;
    }
    EXPECT_EQ(levels, kMaxFrameSetNesting - 1);
    EXPECT_TRUE(set->Children.empty());  // the innermost frame was beyond the limit
    ASSERT_EQ(nested.Master.Children.size(), 2u);
    EXPECT_EQ(std::get<FrameDescription>(nested.Master.Children[1]).Source, "after.htm");

    // Twenty sets of twenty frames each: the document stops at its total.
    FrameDocument wide =
        Read("<frameset>" + Repeat("<frameset>" + Repeat("<frame>", 20) + "</frameset>", 20) + "</frameset>");
    EXPECT_EQ(wide.DescribedItems, kMaxFramesPerDocument);
    int counted = 0;
    for (const FrameSetChild& c : wide.Master.Children) {
        const auto& sub = *std::get<std::unique_ptr<FrameSetDescription>>(c);
        EXPECT_EQ(sub.Dimensions.Count, static_cast<int>(sub.Children.size()));
        counted += 1 + static_cast<int>(sub.Children.size());
    }
    EXPECT_EQ(counted, kMaxFramesPerDocument);
}

TEST(FrameSetReader, HandsScriptsOverAndRestoresTheReader) {
    std::vector<std::string> scripts;
    FrameScriptHandler handler = [&](const std::string& language, std::string text) {
        scripts.push_back(language + ":" + text);
    };
    // Inside the script "<!--" is script text; after it, a comment hides the FRAME again.
    const FrameDocument doc = Read(
        "<script language=JS>a <!-- b\nc</script>"
        "<frameset cols='*'><!-- a > <frame src=hidden.htm> --><frame src=shown.htm>"
        "<script>d</script ></frameset>",
        handler);
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], "JS:a <!-- b\r\nc");
    EXPECT_EQ(scripts[1], ":d</script ></frameset>");  // "</script >" ends nothing
    EXPECT_EQ(Dump(doc.Master), "cols[-1]{frame=shown.htm}");

    // An unterminated script is still delivered.
    scripts.clear();
    Read("<frameset><script>open", handler);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], ":open");
}

TEST(FrameSetReader, TellsFrameDocumentsFromOthers) {
    struct Case {
        const char* html;
        bool frames;
    } cases[] = {
        {"<html><head><title>t</title></head><frameset><frame></frameset>", true},
        {"some text <frameset>", true},
        {"<body><frameset>", false},
        {"<img src=a.gif><frameset>", false},
        {"<script><p></script><frameset>", true},          // script content is no body
        {"<noframes><p>none</noframes><frameset>", true},  // nor is NOFRAMES content
        {"<!-- <frameset> -->", false},
        {"<!-- open comment <frameset>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string html = c.html;
        EXPECT_EQ(IsFrameDocument(FrameSource::Buffer(html.data(), html.size())), c.frames) << html;
        qv::StringList lines;
        lines.Add(html);
        EXPECT_EQ(IsFrameDocument(FrameSource::Lines(lines)), c.frames) << html;
    }
}

TEST(FrameSetReader, ReadsFilesAndRefusesMissingOnes) {
    const std::string name = ::testing::TempDir() + "qv_frames_test.htm";
    {
        std::ofstream out(name, std::ios::binary);
        out << "<frameset rows='*,*'><frame src=a.htm><frame src=b.htm></frameset><!-- open";
    }
    EXPECT_TRUE(IsFrameDocument(FrameSource::File(name)));
    EXPECT_EQ(Dump(ReadFrameDocument(FrameSource::File(name)).Master), "rows[-1,-1]{frame=a.htm frame=b.htm}");
    std::remove(name.c_str());
    EXPECT_FALSE(IsFrameDocument(FrameSource::File(name)));
    EXPECT_THROW(ReadFrameDocument(FrameSource::File(name)), qv::EFOpenError);
}

}  // namespace
