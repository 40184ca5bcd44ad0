// Link routing: the target that applies, the destination it names, frame names, and what
// the HTML view does with a link before the frame viewer sees it.
#include "html/viewer/frame_routing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

// Runs the three steps of a click in order: settle the target, look it up among the frame names,
// choose the destination. The link's own target beats any BASE TARGET, even when it leads nowhere:
// "elsewhere" opens a blank window instead of falling back to "main".
TEST(FrameRouting, ChoosesTheDestinationOfAClick) {
    struct Frame {};
    Frame main, menu;
    FrameNameRegistry<Frame> names;
    ASSERT_TRUE(names.Add("Main", &main));
    // Because a registered frame is preferred to the reserved meaning, the "_top" row must reach
    // menu and not the master set.
    ASSERT_TRUE(names.Add("_TOP", &menu));  // a frame may take a reserved name
    struct Case {
        const char* linkTarget;
        const char* viewerBase;         // the viewer's BASE TARGET
        std::vector<std::string> sets;  // BASE TARGETs from the frame's set up to the master
        bool inFrame;
        LinkDestination destination;
        Frame* frame;
    } cases[] = {
        {"", "", {}, true, LinkDestination::OwnFrame, nullptr},
        {"", "", {}, false, LinkDestination::None, nullptr},
        {"_SELF", "main", {}, true, LinkDestination::OwnFrame, nullptr},
        {"", "MAIN", {}, true, LinkDestination::NamedFrame, &main},
        {"", "", {"", "main", "other"}, true, LinkDestination::NamedFrame, &main},  // nearest set first
        {"", "", {"", "", "_parent"}, true, LinkDestination::Parent, nullptr},
        {"mAiN", "", {}, true, LinkDestination::NamedFrame, &main},
        {"_top", "", {}, true, LinkDestination::NamedFrame, &menu},
        {"_Parent", "", {}, true, LinkDestination::Parent, nullptr},
        {"elsewhere", "main", {}, true, LinkDestination::BlankWindow, nullptr},
        {"_blank", "", {}, true, LinkDestination::BlankWindow, nullptr},
    };
    for (const Case& c : cases) {
        const std::string target = EffectiveLinkTarget(c.linkTarget, c.viewerBase, c.sets);
        // An empty target must skip the lookup, since the registry accepts the empty name and
        // could return a frame for a link that names none.
        Frame* named = target.empty() ? nullptr : names.Find(target);
        EXPECT_EQ(ChooseLinkDestination(target, named != nullptr, c.inFrame), c.destination) << c.linkTarget;
        // The other destinations carry no frame, so the nullptr in their rows is not compared.
        if (c.destination == LinkDestination::NamedFrame) {
            EXPECT_EQ(named, c.frame) << c.linkTarget;
        }
    }
    // Without the frame of that name, "_top" is the master set.
    names.RemoveFrame(&menu);
    // RemoveFrame is given only the frame and drops the name it was registered under, so the same
    // target now gets its reserved meaning.
    EXPECT_EQ(ChooseLinkDestination("_top", names.Find("_top") != nullptr, true), LinkDestination::Top);
}

// Owners are listed from the innermost outwards, and the result is the index of the first one that
// is not a SubSet. In the third row index 0 is skipped and the Frame at 1 wins, although the
// Master follows at 3. With no Frame or Master in the list the result is -1.
TEST(FrameRouting, ParentIsTheNearestFrameOrMaster) {
    using K = FrameOwnerKind;
    struct Case {
        std::vector<K> owners;
        int index;
    } cases[] = {
        {{K::Master}, 0},
        {{K::SubSet, K::Master}, 1},                       // a nested FRAMESET of the same document
        {{K::SubSet, K::Frame, K::SubSet, K::Master}, 1},  // the frame that loaded the set
        {{}, -1},
        {{K::SubSet}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParentDestination(c.owners), c.index);
}

// The link replaces the set only if all four conditions hold: the flag is set, there is exactly
// one viewer, the link names a file, and that file differs from the current one with case ignored.
// Each refusal below breaks just one of them.
TEST(FrameRouting, SingleViewerSetsTakeNewFilesAsPages) {
    EXPECT_TRUE(LinkReplacesSingleViewerSet(true, 1, "C:\\b.htm", "C:\\a.htm"));
    EXPECT_FALSE(LinkReplacesSingleViewerSet(true, 1, "c:\\A.HTM", "C:\\a.htm"));  // same file: stays
    EXPECT_FALSE(LinkReplacesSingleViewerSet(true, 1, "", "C:\\a.htm"));           // an anchor only
    EXPECT_FALSE(LinkReplacesSingleViewerSet(true, 2, "C:\\b.htm", "C:\\a.htm"));
    EXPECT_FALSE(LinkReplacesSingleViewerSet(false, 1, "C:\\b.htm", "C:\\a.htm"));
}

// Names are compared without regard to case, and a second Add of a taken name is refused without
// disturbing its holder.
TEST(FrameRouting, FirstFrameKeepsItsName) {
    struct Frame {};
    Frame a, b;
    FrameNameRegistry<Frame> names;
    EXPECT_TRUE(names.Add("left", &a));
    EXPECT_FALSE(names.Add("LEFT", &b));
    EXPECT_EQ(names.Find("Left"), &a);
    // Removal needs both the name and its holder to match. Otherwise b, whose Add was refused
    // above, would take a's entry with it when it goes.
    names.Remove("left", &b);  // not b's: stays
    EXPECT_EQ(names.Find("left"), &a);
    EXPECT_TRUE(names.Add("right", &b));
    EXPECT_TRUE(names.Add("", &b));
    EXPECT_EQ(names.Find(""), &b);
    names.Remove("LEFT", &a);
    EXPECT_EQ(names.Find("left"), nullptr);
    // Counts names, not frames: "right" and the empty name both belong to b.
    EXPECT_EQ(names.Count(), 2u);
}

// A link passes through two stages. The scheme is judged on the raw text, and only a link that
// comes out as FollowInView is split into file and parameters and then judged by its extension. A
// drive letter such as "C:" is not taken for a scheme.
TEST(LinkSchemes, DecidesWhatTheViewDoesWithALink) {
    struct Case {
        const char* url;
        const char* expanded;  // the local file after expansion (for local links)
        LinkAction action;
        const char* file;
        const char* parameters;
    } cases[] = {
        {"http://example.org/a", "", LinkAction::Shell, "", ""},
        {"  HTTPS://example.org", "", LinkAction::Shell, "", ""},
        {"MailTo:me@example.org", "", LinkAction::Shell, "", ""},
        // The scheme is read at the start only: never to the shell.
        {"run.bat?http://x", "", LinkAction::OtherScheme, "", ""},
        {"page.htm#mailto:x", "", LinkAction::OtherScheme, "", ""},
        {"run.bat?x=1", "C:\\doc\\run.bat", LinkAction::Refused, "run.bat", "x=1"},
        {"ftp://example.org/f", "", LinkAction::OtherScheme, "", ""},
        {"news:comp.lang", "", LinkAction::OtherScheme, "", ""},
        {"file:///C:/doc/a.htm", "C:\\doc\\a.htm", LinkAction::FollowInView, "file:///C:/doc/a.htm", ""},
        {"C:\\doc\\b.htm", "C:\\doc\\b.htm", LinkAction::FollowInView, "C:\\doc\\b.htm", ""},
        {"tool.exe -v fast", "C:\\doc\\tool.exe", LinkAction::RunProgram, "tool.exe", "-v fast"},
        {"tool.exe?mode=1", "C:\\doc\\tool.exe", LinkAction::RunProgram, "tool.exe", "mode=1"},
        {"Ding.WaV", "C:\\doc\\Ding.WaV", LinkAction::PlaySound, "Ding.WaV", ""},
        {"tune.mid", "C:\\doc\\tune.mid", LinkAction::PlayMedia, "tune.mid", ""},
        {"clip.AVI", "C:\\doc\\clip.AVI", LinkAction::PlayMedia, "clip.AVI", ""},
        {"x.cmd", "C:\\doc\\x.cmd", LinkAction::Refused, "x.cmd", ""},
        {"x.COM", "C:\\doc\\x.COM", LinkAction::Refused, "x.COM", ""},
        {"saver.scr", "C:\\doc\\saver.scr", LinkAction::Refused, "saver.scr", ""},
        {"app.pif", "C:\\doc\\app.pif", LinkAction::Refused, "app.pif", ""},
        {"desk.lnk", "C:\\doc\\desk.lnk", LinkAction::Refused, "desk.lnk", ""},
        {"a.vbs", "C:\\doc\\a.vbs", LinkAction::Refused, "a.vbs", ""},
        {"a.JS", "C:\\doc\\a.JS", LinkAction::Refused, "a.JS", ""},
        {"a.hta", "C:\\doc\\a.hta", LinkAction::Refused, "a.hta", ""},
        {"run.bat.", "C:\\doc\\run.bat.", LinkAction::Refused, "run.bat.", ""},  // Windows drops the dot
        {"notes.json", "C:\\doc\\notes.json", LinkAction::FollowInView, "notes.json", ""},
        {"readme", "C:\\doc\\readme", LinkAction::FollowInView, "readme", ""},
    };
    for (const Case& c : cases) {
        const LinkAction first = ClassifyLinkScheme(c.url);
        // Links decided by their scheme end here, so the file and parameters in their rows are
        // left empty and not checked.
        if (first != LinkAction::FollowInView) {
            EXPECT_EQ(first, c.action) << c.url;
            continue;
        }
        // The cut falls at the first blank or question mark, and that character is dropped:
        // "tool.exe -v fast" gives "tool.exe" and "-v fast", with the later blank kept.
        const LocalLink link = SplitLocalLink(c.url);
        EXPECT_EQ(link.File, c.file) << c.url;
        EXPECT_EQ(link.Parameters, c.parameters) << c.url;
        // The action depends on the expanded path, not on the text of the link. The whole
        // extension has to match, so "notes.json" is followed although "a.JS" is refused.
        EXPECT_EQ(LocalFileAction(c.expanded), c.action) << c.url;
    }
}

TEST(LinkSchemes, CutsLongLinksAndQuotesCommandLines) {
    // The blank stands at index 300, beyond the cut at 255, so " b" is lost instead of becoming
    // the parameters.
    const LocalLink link = SplitLocalLink(std::string(300, 'a') + " b");
    EXPECT_EQ(link.File.size(), 255u);
    EXPECT_EQ(link.Parameters, "");

    // Backslashes are doubled only in front of a quote, including the closing one; those inside
    // "C:\Program Files\tool.exe" stay single. In the last row one backslash and a quote become
    // three backslashes and a quote. An empty argument still yields a pair of quotes, so it keeps
    // its place on the command line.
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"C:\\Program Files\\tool.exe", "\"C:\\Program Files\\tool.exe\""},
        {"", "\"\""},
        {"C:\\dir\\", "\"C:\\dir\\\\\""},  // a trailing backslash must not escape the quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::QuoteCommandArgument(c.argument), c.quoted) << c.argument;
    // Only the program is quoted. The parameters are appended as they are, so "-v fast" reaches
    // the program as two arguments; when they are empty, no trailing blank is added.
    EXPECT_EQ(ProgramCommandLine("C:\\My Tools\\t.exe", "-v fast"), "\"C:\\My Tools\\t.exe\" -v fast");
    EXPECT_EQ(ProgramCommandLine("C:\\t.exe", ""), "\"C:\\t.exe\"");
    // The player and the media file are quoted separately, so the blank in "My Music" does not
    // split the path.
    EXPECT_EQ(MediaPlayerCommandLine("C:\\windows\\system32", "C:\\My Music\\a.mid"),
              "\"C:\\windows\\system32\\MPlayer.exe\" /play /close \"C:\\My Music\\a.mid\"");
}

}  // namespace
