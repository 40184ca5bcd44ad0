// The source tree's own rules, run over src/ (QV_SOURCE_DIR), and the checks themselves
// over small made-up files, so a rule that stops catching its fault fails here first.
#include "source_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace qv::structure {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Describe(const std::vector<Finding>& found) {
    std::string out;
    for (const Finding& f : found) out += "src/" + f.file + ":" + std::to_string(f.line) + ": " + f.what + "\n";
    return out;
}

// --- the include rules over made-up files -------------------------------------------------

struct IncludeCase {
    // Relative to src/. It need not be in the made-up tree, since CheckIncludes asks only about
    // the files being included.
    const char* file;
    const char* text;
    int faults;  // how many findings the file must give
};

// Fixture for TEST_P only. Its cases run as the suite Cases/IncludeRules, while the plain TESTs
// named IncludeRules form a suite of their own and have no parameter.
class IncludeRules : public testing::TestWithParam<IncludeCase> {};

// Paths that exist in the made-up tree.
bool MadeUpTreeHas(std::string_view p) {
    // A case aimed at the dependency table needs its target in this set. A missing target is also
    // one finding, so the count would match for the wrong reason. std::less<> lets count() take a
    // string_view without building a string.
    static const std::set<std::string, std::less<>> files = {
        "base/text.h",
        "gfx/canvas.h",
        "codecs/gif_reader.h",
        "html/markup/symbols.h",
        "html/parse/parser.h",
        "html/layout/sections.h",
        "html/paint/draw_utils.h",
        "html/viewer/viewer_links.h",
        "html/win/viewer.h",
        "html/image/image_cache.h",
        "win/window.h",
        "app/core/dispatch.h",
        "html/layout/local.h",
    };
    return files.count(p) != 0;
}

// Only the number of findings is compared; the printed list shows which ones they were.
TEST_P(IncludeRules, FindsExactlyTheFaults) {
    const IncludeCase& c = GetParam();
    const auto found = CheckIncludes(c.file, c.text, MadeUpTreeHas);
    EXPECT_EQ(static_cast<int>(found.size()), c.faults) << c.file << "\n" << Describe(found);
}

// The texts run against the real dependency table, so a changed row can change these counts.
// "newlayer/thing.cpp" expects one fault from an empty text, because the lacking row is reported
// before any line is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRules,
    testing::Values(
        // Downwards is fine, and a folder includes itself.
        IncludeCase{"html/layout/tables.cpp", "#include \"html/layout/sections.h\"\n#include \"base/text.h\"\n", 0},
        IncludeCase{"html/paint/paint.cpp", "#include \"html/layout/sections.h\"\n#include \"gfx/canvas.h\"\n", 0},
        // Layout may not reach up into parsing, painting, the viewer or the controls.
        IncludeCase{"html/layout/tables.cpp", "#include \"html/paint/draw_utils.h\"\n", 1},
        IncludeCase{"html/layout/tables.cpp", "#include \"html/parse/parser.h\"\n", 1},
        IncludeCase{"html/layout/sections.h", "  #  include \"html/viewer/viewer_links.h\"\n", 1},
        IncludeCase{"html/layout/sections.h", "#include \"html/win/viewer.h\"\n#include \"win/window.h\"\n", 2},
        // Parsing builds the model but never paints.
        IncludeCase{"html/parse/parser.cpp",
                    "#include \"html/layout/sections.h\"\n#include \"html/paint/draw_utils.h\"\n", 1},
        // The platform's headers only outside the portable folders, whatever their case.
        IncludeCase{"html/image/image_cache.cpp", "#include <windows.h>\n", 1},
        IncludeCase{"html/markup/symbols.cpp", "#include <Windows.h>\n#include <commctrl.h>\n#include <vector>\n", 2},
        IncludeCase{"base/text.cpp", "#include <wincodec.h>\n", 1},
        IncludeCase{"html/win/viewer.cpp", "#include <windows.h>\n#include \"html/parse/parser.h\"\n", 0},
        IncludeCase{"app/core/dispatch.cpp", "#include <shellapi.h>\n", 1},
        // No view reaches into the shell; the views' own core is portable.
        IncludeCase{"views/detail_view.cpp", "#include \"app/core/dispatch.h\"\n#include \"win/window.h\"\n", 1},
        IncludeCase{"views/core/details_format.cpp", "#include <windows.h>\n#include \"base/text.h\"\n", 1},
        // The codecs sit below the engine; base and gfx below everything.
        IncludeCase{"codecs/gif_reader.cpp", "#include \"html/image/image_cache.h\"\n#include \"gfx/canvas.h\"\n", 1},
        IncludeCase{"base/text.cpp", "#include \"gfx/canvas.h\"\n", 1},
        IncludeCase{"gfx/canvas.cpp", "#include \"html/markup/symbols.h\"\n#include \"base/text.h\"\n", 1},
        // Includes in comments and strings are no includes; one beside its file is read there.
        IncludeCase{"html/layout/tables.cpp",
                    "// #include \"html/paint/draw_utils.h\"\n/*\n#include <windows.h>\n*/\n", 0},
        IncludeCase{"html/layout/tables.cpp", "const char* s = \"#include <windows.h>\";\n", 0},
        IncludeCase{"html/layout/tables.cpp", "#include \"local.h\"\n", 0},
        // An include that names nothing, and a folder the table does not know, are faults too.
        IncludeCase{"html/layout/tables.cpp", "#include \"html/layout/missing.h\"\n", 1},
        IncludeCase{"html/tables.cpp", "#include \"base/text.h\"\n", 1}, IncludeCase{"newlayer/thing.cpp", "", 1}));

// "html/parser.cpp" gives an empty area because the table has rows for folders below html/ but
// none for html itself.
TEST(IncludeRules, AFileTakesTheRulesOfItsDeepestFolder) {
    EXPECT_EQ(AreaOf("html/win/viewer.cpp"), "html/win");
    EXPECT_EQ(AreaOf("html/win/resources/engine_images.rc"), "html/win");
    EXPECT_EQ(AreaOf("win/gdi/gdi_canvas.cpp"), "win/gdi");
    EXPECT_EQ(AreaOf("app/core/dispatch.cpp"), "app/core");
    EXPECT_EQ(AreaOf("app/main_window.cpp"), "app");
    EXPECT_EQ(AreaOf("html/parser.cpp"), "");
    EXPECT_EQ(AreaOf("basement/x.h"), "");
}

// Covers both ways to match, the "win" beginning in either case and the list of other names.
// "sys/stat.h" is turned down for its slash.
TEST(IncludeRules, PlatformHeaders) {
    for (const char* h :
         {"windows.h", "WINDOWS.H", "winspool.h", "windowsx.h", "objbase.h", "shellapi.h", "mmsystem.h"})
        EXPECT_TRUE(IsWin32Header(h)) << h;
    for (const char* h : {"vector", "string_view", "sys/stat.h", "gtest/gtest.h", "cstdint"})
        EXPECT_FALSE(IsWin32Header(h)) << h;
}

// --- the function scan over made-up files -------------------------------------------------

std::string Lines(int n, const std::string& line = "    x = x + 1;\n") {
    // Each repeat is one line. With the opening and closing braces on lines of their own around
    // it, Lines(3) makes a function of 5 lines.
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

struct ScanCase {
    const char* what;
    // A std::string, unlike the text of IncludeCase, because the cases piece it together from
    // Lines() at run time.
    std::string text;
    std::vector<std::pair<std::string, int>> expected;  // name and lines of each function found
};

class FunctionScan : public testing::TestWithParam<ScanCase> {};

TEST_P(FunctionScan, FindsEachBodyWithItsLength) {
    const ScanCase& c = GetParam();
    std::string error;
    const auto spans = FindFunctions(c.text, &error);
    // Checked along with the spans, since an unbalanced text can still return some of them.
    EXPECT_EQ(error, "") << c.what;
    std::vector<std::pair<std::string, int>> got;
    for (const auto& s : spans) got.emplace_back(s.name, s.lines);
    // The order counts too. Recorded functions do not nest, so the order in which their bodies
    // close is their order in the text.
    EXPECT_EQ(got, c.expected) << c.what;
}

// Lengths run from the line of the opening brace to that of the closing one, so the "template"
// line above operator() is not counted and it has 3. ParseTable has 8: its header, the if, the
// lambda's first line, 2 filler lines and 3 closing lines. The lambda gives no span of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionScan,
    testing::Values(
        ScanCase{"a free function", "int f(int a) {\n" + Lines(3) + "}\n", {{"f", 5}}},
        ScanCase{"members inside a class and namespaces",
                 "namespace qv {\nnamespace {\nclass A : public B {\npublic:\n    void g() const {\n" + Lines(2) +
                     "    }\n    int h() noexcept { return 1; }\n};\n}\n}\n",
                 {{"g", 4}, {"h", 1}}},
        ScanCase{"a qualified name and a body holding blocks and a lambda",
                 "void HtmlParser::ParseTable(TCell& cell) {\n    if (a) {\n        auto l = [&] {\n" + Lines(2) +
                     "        };\n    }\n}\n",
                 {{"HtmlParser::ParseTable", 8}}},
        ScanCase{"braces in strings, characters and comments are not counted",
                 "void f() {\n    s = \"{{{\";\n    c = '{';\n    // }\n    /* } } */\n    r = R\"x({)x\";\n}\n",
                 {{"f", 7}}},
        ScanCase{"a constructor with brace initialisers",
                 "Foo::Foo(int a) : a_{a}, b_(2), c_{} {\n" + Lines(4) + "}\n",
                 {{"Foo::Foo", 6}}},
        ScanCase{"tables, enums and initialisers are no functions",
                 "constexpr Item kItems[] = {\n    {\"a\", f(1)},\n    {\"b\", 2},\n};\nenum class E { A, B };\n"
                 "int v{3};\nvoid g() {}\n",
                 {{"g", 1}}},
        ScanCase{"an operator and a template",
                 "template <class T>\nbool operator()(const T& a) const {\n" + Lines(1) +
                     "}\nstruct S {\n    S& operator=(const S&) {\n        return *this;\n    }\n};\n",
                 {{"operator()", 3}, {"operator=", 3}}},
        ScanCase{"preprocessor lines and digit separators",
                 "#define OPEN {\n#if 0\n#endif\nint f() {\n    return 1'000'000;\n}\n",
                 {{"f", 3}}},
        ScanCase{"extern blocks are transparent",
                 "extern \"C\" {\nint __stdcall rpng(int x) {\n" + Lines(150) + "}\n}\n",
                 {{"rpng", 152}}}));

// The first text ends inside an open block, the second closes a block that was never opened. Those
// are the two ways the scan reports an error.
TEST(FunctionScan, UnbalancedBracesAreReportedNotGuessed) {
    std::string error;
    FindFunctions("void f() {\n", &error);
    EXPECT_NE(error, "");
    FindFunctions("}\n", &error);
    EXPECT_NE(error, "");
}

// --- source lists over made-up files -----------------------------------------------------

TEST(SourceLists, ASourceIsNamedAsAWordOfItsOwn) {
    // Holds a path in each spelling that counts: bare, quoted, and behind
    // ${CMAKE_CURRENT_SOURCE_DIR}/. The commented one must be ignored.
    const char* cmake =
        "add_library(qv_html STATIC)\n"
        "target_sources(qv_html PRIVATE\n  layout/tables.cpp\n  \"paint/paint.cpp\"\n)\n"
        "# layout/removed.cpp\n"
        "add_library(x OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/resources/a.rc)\n";
    EXPECT_TRUE(ListsSource(cmake, "layout/tables.cpp"));
    EXPECT_TRUE(ListsSource(cmake, "paint/paint.cpp"));
    EXPECT_TRUE(ListsSource(cmake, "resources/a.rc"));
    EXPECT_FALSE(ListsSource(cmake, "tables.cpp"));          // a part of a path names nothing
    EXPECT_FALSE(ListsSource(cmake, "layout/removed.cpp"));  // nor does a comment
    EXPECT_FALSE(ListsSource(cmake, "layout/table_layout.cpp"));
}

// In the last case WRITE is the word after file, so the GLOB further on is a plain argument. The
// FILE case shows that the command may be in capitals.
TEST(SourceLists, PatternsAreFound) {
    EXPECT_TRUE(GlobsFiles("file(GLOB srcs CONFIGURE_DEPENDS *.cpp)\nadd_library(a ${srcs})\n"));
    EXPECT_TRUE(GlobsFiles("FILE( GLOB_RECURSE srcs *.cpp)\n"));
    EXPECT_FALSE(GlobsFiles("# file(GLOB srcs *.cpp) is not used here\nadd_library(a a.cpp)\n"));
    EXPECT_FALSE(GlobsFiles("file(WRITE out.txt GLOB)\n"));
}

// --- the tree --------------------------------------------------------------------------

struct SourceFile {
    // Written with "/" on every platform, the form AreaOf compares with the table.
    std::string underSrc;
    std::string text;
};

// Reads each header, source and resource script whole. If src/ does not exist the directory
// iterator throws, which ends the calling test as a failure.
std::vector<SourceFile> SourceTree() {
    std::vector<SourceFile> files;
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".rc") continue;
        files.push_back({fs::relative(entry.path(), src).generic_string(), ReadFile(entry.path())});
    }
    // Directory iteration has no specified order; sorting keeps the reports the same from run to
    // run.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.underSrc < b.underSrc; });
    return files;
}

TEST(SourceTree, EveryIncludeFollowsTheDependencyTable) {
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    // Does for the real tree what MadeUpTreeHas does for the made-up one.
    const auto exists = [&](std::string_view p) { return fs::is_regular_file(src / fs::path(std::string(p))); };
    const auto files = SourceTree();
    // No files would mean no faults, so without this an almost empty folder would pass.
    ASSERT_GT(files.size(), 100u) << "the source tree was not found at " << src;
    std::vector<Finding> faults;
    // Allowances that matched a finding. The pairs hold strings, so they compare by content and
    // not by pointer.
    std::set<std::pair<std::string, std::string>> knownSeen;
    for (const SourceFile& f : files) {
        // The returned vector lives until the loop ends, so a finding can be moved out of it into
        // faults.
        for (Finding& finding : CheckIncludes(f.underSrc, f.text, exists)) {
            const auto known =
                std::find_if(KnownIncludes().begin(), KnownIncludes().end(), [&](const KnownInclude& k) {
                    // The quotes make the whole name match: an entry for "text.h" does not cover a
                    // message about "base/text.h". Platform header findings show the name in angle
                    // brackets, so an entry here does not excuse them.
                    return f.underSrc == k.file &&
                           finding.what.find(std::string("\"") + k.include + "\"") != std::string::npos;
                });
            if (known != KnownIncludes().end()) knownSeen.insert({known->file, known->include});
            else faults.push_back(std::move(finding));
        }
    }
    EXPECT_TRUE(faults.empty()) << Describe(faults);
    // An allowance that matched nothing only prints a note; the test still passes.
    for (const KnownInclude& k : KnownIncludes())
        if (!knownSeen.count({k.file, k.include}))
            std::cout << "note: the allowance for src/" << k.file << " including " << k.include
                      << " is no longer needed; take it out of KnownIncludes\n";
}

// Walks the tree itself, because SourceTree leaves out CMakeLists.txt. Headers need not be listed.
TEST(SourceTree, EverySourceIsListedByNameWithoutPatterns) {
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        if (p.filename() == "CMakeLists.txt") {
            if (GlobsFiles(ReadFile(p)))
                faults.push_back("src/" + fs::relative(p, src).generic_string() + ": gathers files by pattern");
            continue;
        }
        const std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".c" && ext != ".rc") continue;
        // The nearest CMakeLists.txt at or above the file's folder lists it.
        bool listed = false;
        for (fs::path dir = p.parent_path(); !listed; dir = dir.parent_path()) {
            if (fs::is_regular_file(dir / "CMakeLists.txt")) {
                // With the nearest list in src/html, the file src/html/layout/tables.cpp must
                // appear there as "layout/tables.cpp". The first CMakeLists.txt met on the way up
                // decides, even if one above it names the file.
                listed = ListsSource(ReadFile(dir / "CMakeLists.txt"), fs::relative(p, dir).generic_string());
                break;
            }
            // Entry paths are built on src, so the climb reaches a path equal to it. Ending here
            // keeps a CMakeLists.txt above src/ from being asked.
            if (dir == src) break;
        }
        if (!listed) faults.push_back("src/" + fs::relative(p, src).generic_string() + ": not listed by name");
    }
    // Joined into one text, so that a single failure shows the whole list.
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(SourceTree, NoFunctionIsLongerThanTheLimit) {
    std::vector<std::string> faults;
    std::set<std::pair<std::string, std::string>> knownSeen;
    for (const SourceFile& f : SourceTree()) {
        // SourceTree includes resource scripts so that their includes get checked; the function
        // scan leaves them out.
        if (f.underSrc.size() > 3 && f.underSrc.substr(f.underSrc.size() - 3) == ".rc") continue;
        std::string error;
        const auto spans = FindFunctions(f.text, &error);
        // Unbalanced braces are a fault of their own. Spans found before the error are still
        // measured below.
        if (!error.empty()) faults.push_back("src/" + f.underSrc + ": cannot be scanned: " + error);
        for (const FunctionSpan& s : spans) {
            // A function of exactly 150 lines passes; 151 is the first length that does not.
            if (s.lines <= kMaxFunctionLines) continue;
            const auto known = std::find_if(
                KnownLongFunctions().begin(), KnownLongFunctions().end(), [&](const KnownLongFunction& k) {
                    // An entry "ParseTable" covers "HtmlParser::ParseTable" in its file but not
                    // "PreParseTable", because a longer name must have "::" just before the
                    // entry's name.
                    const std::string name = s.name;
                    return f.underSrc == k.file && (name == k.name || name.ends_with(std::string("::") + k.name));
                });
            if (known != KnownLongFunctions().end()) {
                knownSeen.insert({known->file, known->name});
                continue;
            }
            // firstLine is the line of the opening brace, which lies below the name when the
            // header takes several lines.
            faults.push_back("src/" + f.underSrc + ":" + std::to_string(s.firstLine) + ": " + s.name + " has " +
                             std::to_string(s.lines) + " lines (at most " + std::to_string(kMaxFunctionLines) + ")");
        }
    }
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    // An entry also ends up here when its function was renamed or moved to another file, not only
    // when it got shorter. This too prints a note without failing the test.
    for (const KnownLongFunction& k : KnownLongFunctions())
        if (!knownSeen.count({k.file, k.name}))
            std::cout << "note: " << k.name << " in src/" << k.file
                      << " is no longer over the limit; take it out of KnownLongFunctions\n";
}

}  // namespace
}  // namespace qv::structure
