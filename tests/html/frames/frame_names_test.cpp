// Names in the frame viewer: kinds of sources, FRAME sources and link names as files, and
// the error page.
#include "html/viewer/frame_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

// The two answers are independent: a picture name also counts as plain, while names with the htm,
// html, asp, htx and htr kinds of extension are neither. An overlong extension is judged by its
// start, so "htmlx" is still HTML. The dot in "dir.htm\notes" belongs to the folder, which leaves
// that name without an extension and therefore plain.
TEST(FrameNames, TellsPicturesAndPlainTextFromHtml) {
    struct Case {
        const char* name;
        bool picture, plain;
    } cases[] = {
        {"a.GIF", true, true},   {"a.jpeg", true, true},   {"a.jpegx", true, true},  // five characters count
        {"a.htm", false, false}, {"A.HTML", false, false}, {"a.asp", false, false},
        {"a.htx", false, false}, {"a.htr", false, false},  {"a.htmlx", false, false},
        {"readme", false, true}, {"a.txt", false, true},   {"dir.htm\\notes", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFramePictureName(c.name), c.picture) << c.name;
        EXPECT_EQ(IsFramePlainName(c.name), c.plain) << c.name;
    }
}

TEST(FrameNames, ResolvesFrameSources) {
    // The D: prefix marks results made full from the current folder. It is expected only in the
    // "dospath" row, where the base supplies no folder of its own.
    auto full = [](const std::string& s) { return "D:\\cwd\\" + s; };
    struct Case {
        const char* source;
        const char* base;
        const char* root;
        const char* file;
    } cases[] = {
        {"left.htm", "", "", "C:\\site\\left.htm"},  // the document's folder
        {"sub/left.htm", "", "", "C:\\site\\sub\\left.htm"},
        {"left.htm", "file:///e|/other/index.htm", "", "e:\\other\\left.htm"},  // the base's folder
        {"left.htm", "E:\\base\\", "", "E:\\base\\left.htm"},
        {"left.htm", "dospath", "", "D:\\cwd\\left.htm"},   // the current folder
        {"F:\\abs.htm", "E:\\base\\", "", "F:\\abs.htm"},   // a drive is kept
        {"/top.htm", "", "R:\\root", "R:\\root\\top.htm"},  // rooted at the server root
    };
    for (const Case& c : cases) {
        const FrameSourceContext context{c.root, c.base, "C:\\site\\frames.htm", full};
        EXPECT_EQ(ResolveFrameSource(c.source, context), c.file) << c.source << " with " << c.base;
    }
}

// A drive in the name wins, then the nearest base that is not empty, then the focused viewer, and
// last the folder of the document. "DosPath" counts as a base: it ends the search before "E:\set\"
// and leaves the name relative.
TEST(FrameNames, ExpandsNamesAgainstTheFrameTree) {
    const std::function<std::string(const std::string&)> viewer = [](const std::string& s) {
        return "V:\\viewer\\" + s;
    };
    struct Case {
        const char* name;
        std::vector<std::string> bases;
        bool focusedViewer;
        const char* expanded;
    } cases[] = {
        {"C:\\x.htm", {"E:\\base\\"}, true, "C:\\x.htm"},
        {"x.htm", {"", "E:\\set\\", "E:\\master\\"}, true, "E:\\set\\x.htm"},  // the nearest base
        {"x.htm", {"DosPath", "E:\\set\\"}, true, "x.htm"},
        {"x.htm", {"", ""}, true, "V:\\viewer\\x.htm"},
        {"x.htm", {}, false, "C:\\site\\x.htm"},
        {"  x.htm ", {}, false, "C:\\site\\x.htm"},
    };
    for (const Case& c : cases) {
        // An empty std::function means that no viewer has the focus, so the last two rows fall
        // through to the folder of frames.htm.
        FrameExpandContext context{"", c.bases,
                                   c.focusedViewer ? viewer : std::function<std::string(const std::string&)>(),
                                   "C:\\site\\frames.htm"};
        EXPECT_EQ(ExpandFrameName(c.name, context), c.expanded) << c.name;
    }
}

TEST(FrameNames, ErrorPageShowsTheNameAsText) {
    const std::string head = "<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load ";
    EXPECT_EQ(FrameErrorPage("C:\\a.htm"), head + "C:\\a.htm");
    EXPECT_EQ(FrameErrorPage("<script>x</script>\"&"), head + "&lt;script&gt;x&lt;/script&gt;&quot;&amp;");

    // Cut at the length, and never inside an escape.
    const std::string longName(300, 'a');
    // The limit covers the fixed head as well as the name.
    EXPECT_EQ(FrameErrorPage(longName).size(), kFrameErrorPageLength);
    // Leaves exactly two characters free. "<" needs four as "&lt;", so it is dropped whole and the
    // page ends two short of the limit; in the last check "x" still takes one of the two.
    const std::string room(kFrameErrorPageLength - head.size() - 2, 'b');
    EXPECT_EQ(FrameErrorPage(room + "<<"), head + room);
    EXPECT_EQ(FrameErrorPage(room + "x<"), head + room + "x");
}

}  // namespace
