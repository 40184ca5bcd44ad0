/*
 * Checks the decisions behind starting other programs without starting any: where a program is
 * registered, how its command line is quoted, what a launch result means and which help is shown.
 * The functions take plain values, such as folder names, result codes and existence flags, or a
 * RegistryReader, which FakeRegistry replaces with a map. Results feed one another in places:
 * OfficeViewerFor gives a viewer at its fixed place, LocateOfficeViewer may move it, and
 * OfficeViewerStart builds the command line from what comes out. HelpFilePath likewise returns the
 * kind of path that ChooseHelp takes.
 */
#include "app/core/external_programs.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using namespace qv::app;

// The registry as a test says it is: keys with their values.
class FakeRegistry : public RegistryReader {
public:
    // Key path to value name to data; the empty name stands for a key's default value. The map
    // compares exactly, whereas Windows ignores case in key names, so code under test has to ask
    // with the very spelling stored here.
    std::map<std::string, std::map<std::string, std::string>> keys;
    // Set before the look-up, so it holds the key asked for even when nothing is found.
    std::string lastKey;
    // A missing key and a missing value both give nullopt. A value that exists but is empty gives
    // an empty string, so the two situations stay distinct for the caller.
    std::optional<std::string> LocalMachineString(const std::string& key, const std::string& name) override {
        lastKey = key;
        auto k = keys.find(key);
        if (k == keys.end()) return std::nullopt;
        auto v = k->second.find(name);
        if (v == k->second.end()) return std::nullopt;
        return v->second;
    }
};

// Ends in a backslash so that a program's file name can be appended directly.
const std::string kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(ExternalPrograms, AppPathsLookUp) {
    const struct {
        const char* name;
        std::map<std::string, std::map<std::string, std::string>> keys;
        const char* exe;
        const char* path;
    } cases[] = {
        {"registered", {{kAppPaths + "PELLIM.EXE", {{"Path", "C:\\Quorvale"}}}}, "Pellim.exe", "C:\\Quorvale"},
        {"key without a Path value",
         {{kAppPaths + "PELLIM.EXE", {{"", "C:\\Quorvale\\Pellim.exe"}}}},
         "pellim.exe",
         ""},
        {"no key", {}, "Pellim.exe", ""},
        {"another program's key", {{kAppPaths + "OTHER.EXE", {{"Path", "C:\\Other"}}}}, "Pellim.exe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry reg;
        reg.keys = c.keys;
        // The folder comes from the value named "Path". A key that has only its default value, the
        // program's full name, therefore yields an empty string, the same answer as no key at all.
        EXPECT_EQ(GetAppPath(reg, c.exe), c.path);
        EXPECT_EQ(reg.lastKey, kAppPaths + "PELLIM.EXE");  // looked up in upper case
    }
}

// What the C runtime's parser must read back from each quoted argument is in the comment.
TEST(ExternalPrograms, QuotesEachArgumentForTheRuntimeParser) {
    // Backslashes are doubled only in front of a quote, including the closing one. For a\"b the
    // single backslash becomes two and one more escapes the quote, which makes three before it;
    // the pair in a\\b has no quote after it and stays a pair. An empty argument still needs its
    // two quotes, or it would vanish from the command line.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"C:\\Docs\\a b.txt", "\"C:\\Docs\\a b.txt\""},
        {"", "\"\""},
        {"C:\\Docs\\", "\"C:\\Docs\\\\\""},                      // C:\Docs\ (else \" ends in a quote)
        {"a\"b", "\"a\\\"b\""},                                  // a"b
        {"a\\\"b", "\"a\\\\\\\"b\""},                            // a\"b
        {"a\\\\b", "\"a\\\\b\""},                                // a\\b: not before a quote, kept
        {"x\" & calc.exe & \"", "\"x\\\" & calc.exe & \\\"\""},  // stays one argument
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(qv::QuoteCommandArgument(c.argument), c.quoted);
    }
}

TEST(ExternalPrograms, LaunchReportsAGoneFileAndAMissingAssociation) {
    // The results follow ShellExecute's convention, where values above 32 mean success. A file
    // that no longer exists is reported before the code is looked at: with exists false, both 42
    // and 31 give the "Can't locate file" text. Codes 2 and 3 give it even though the file was
    // seen.
    const struct {
        bool exists;
        long result;
        std::optional<std::string> message;
    } cases[] = {
        {true, 42, std::nullopt},
        {true, 33, std::nullopt},
        {false, 42, "Can't locate file: C:\\a.xyz"},  // gone between the check and the launch
        {true, 2, "Can't locate file: C:\\a.xyz"},
        {true, 3, "Can't locate file: C:\\a.xyz"},
        {true, 31, "No program is associated with C:\\a.xyz"},
        {false, 31, "Can't locate file: C:\\a.xyz"},
        {true, 5, std::nullopt},  // access denied: the shell says so itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.exists) + "/" + std::to_string(c.result));
        EXPECT_EQ(LaunchFailureMessage("C:\\a.xyz", c.exists, c.result), c.message);
    }
}

// Reload is the general answer, Notepad belongs to code 31 alone, and the codes with a name of
// their own give a message. The message texts begin with a blank, which the exact comparison
// requires.
TEST(ExternalPrograms, EditorButtonFallsBackToNotepadNeverToOpen) {
    using A = EditorOutcome::Action;
    const struct {
        long result;
        EditorOutcome outcome;
    } cases[] = {
        {32, {A::Reload, ""}},
        {33, {A::Reload, ""}},
        {42, {A::Reload, ""}},
        {31, {A::Notepad, ""}},  // no "Edit" verb: Notepad, not the file's own "Open"
        {2, {A::Message, " ERROR_FILE_NOT_FOUND"}},
        {3, {A::Message, " ERROR_PATH_NOT_FOUND"}},
        {5, {A::Message, " SE_ERR_ACCESSDENIED"}},
        {8, {A::Message, " SE_ERR_OOM"}},
        {11, {A::Message, " ERROR_BAD_FORMAT"}},
        {26, {A::Message, " SE_ERR_SHARE"}},
        {27, {A::Message, " SE_ERR_ASSOCINCOMPLETE"}},
        {28, {A::Message, " SE_ERR_DDETIMEOUT"}},
        {29, {A::Message, " SE_ERR_DDEFAIL"}},
        {30, {A::Message, " SE_ERR_DDEBUSY"}},
        {0, {A::Reload, ""}},
        {1, {A::Reload, ""}},
        {4, {A::Reload, ""}},
        {12, {A::Reload, ""}},
        {25, {A::Reload, ""}},
        {-1, {A::Reload, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(EditorOutcomeOf(c.result), c.outcome);
    }
}

TEST(ExternalPrograms, ProgramsStartByFullPathWithTheFileQuoted) {
    // ProgramStart holds the program's path and then the whole command line, which repeats the
    // program as its first word. Notepad and WinHelp have that word quoted, while the viewer's
    // documented form leaves it bare and quotes only the document. A folder given with a trailing
    // backslash must not lead to a doubled one.
    const struct {
        const char* name;
        // Computed while the table is being built, before the loop starts, so the optionals
        // dereferenced in the rows must hold a value at that point.
        ProgramStart got;
        ProgramStart expected;
    } cases[] = {
        {"Notepad from the system folder",
         NotepadFor("C:\\windows\\system32", "C:\\My Docs\\a.txt"),
         {"C:\\windows\\system32\\notepad.exe", "\"C:\\windows\\system32\\notepad.exe\" \"C:\\My Docs\\a.txt\""}},
        {"a trailing backslash on the folder",
         NotepadFor("C:\\windows\\system32\\", "a.txt"),
         {"C:\\windows\\system32\\notepad.exe", "\"C:\\windows\\system32\\notepad.exe\" \"a.txt\""}},
        {"WinHelp from the Windows folder",
         *ChooseHelp("C:\\windows", "C:\\Quorvale\\tolmar.hlp", true, "C:\\Quorvale\\document\\Index.htm").winHelp,
         {"C:\\windows\\winhlp32.exe", "\"C:\\windows\\winhlp32.exe\" \"C:\\Quorvale\\tolmar.hlp\""}},
        {"the Word viewer's documented command line",
         OfficeViewerStart(*OfficeViewerFor(".DOC"), "C:\\My Docs\\a.doc"),
         {"c:\\program files\\WordView\\WordView.exe",
          "c:\\program files\\WordView\\WordView.exe \"C:\\My Docs\\a.doc\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(ExternalPrograms, OfficeViewerByExtension) {
    const std::string word = "c:\\program files\\WordView\\WordView.exe";
    const std::string excel = "c:\\program files\\xlview\\xlview.exe";
    const std::string powerPoint = "d:\\program files\\Microsoft Office\\Office\\ppview32.exe";
    const struct {
        const char* ext;
        // Both the program and the window class are compared; extensions that share a viewer have
        // to agree in the two.
        std::optional<OfficeViewer> viewer;
    } cases[] = {
        {".DOC", OfficeViewer{word, "WrdVwrApp"}},
        {".DOT", OfficeViewer{word, "WrdVwrApp"}},
        {".WZS", OfficeViewer{word, "WrdVwrApp"}},
        {".XLS", OfficeViewer{excel, "XLVIEWER"}},
        {".XLT", OfficeViewer{excel, "XLVIEWER"}},
        {".XLM", OfficeViewer{excel, "XLVIEWER"}},
        {".XLC", OfficeViewer{excel, "XLVIEWER"}},
        {".PPT", OfficeViewer{powerPoint, "screenClass"}},
        {".doc", std::nullopt},  // the caller gives the upper-case extension
        {".DOCX", std::nullopt},
        {".PPS", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(OfficeViewerFor(c.ext), c.viewer);
    }
}

TEST(ExternalPrograms, OfficeViewerFoundThroughItsAppPathsEntryElseAtItsFixedPlace) {
    // Dereferenced without a check, which relies on .DOC and .PPT having a viewer, as the test
    // above establishes.
    const OfficeViewer word = *OfficeViewerFor(".DOC");
    const OfficeViewer powerPoint = *OfficeViewerFor(".PPT");
    const struct {
        const char* name;
        OfficeViewer viewer;
        const char* key;  // the App Paths key written, null for none
        // Written as the key's default value, which names the program file itself, unlike the
        // "Path" folder read by GetAppPath. Surrounding quotes are taken off, and a value of
        // blanks counts as no entry.
        const char* value;
        std::string expected;
    } cases[] = {
        {"not registered", word, nullptr, "", word.program},
        {"registered", word, "WORDVIEW.EXE", "C:\\Viewers\\WordView.exe", "C:\\Viewers\\WordView.exe"},
        {"registered quoted", word, "WORDVIEW.EXE", "\"C:\\My Viewers\\WordView.exe\"",
         "C:\\My Viewers\\WordView.exe"},
        {"an empty entry keeps the fixed place", word, "WORDVIEW.EXE", "  ", word.program},
        {"another viewer's entry is not this one's", word, "PPVIEW32.EXE", "C:\\p.exe", word.program},
        {"PowerPoint's own entry", powerPoint, "PPVIEW32.EXE", "C:\\p.exe", "C:\\p.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        // With a null key the registry stays empty, which is the unregistered case.
        if (c.key) registry.keys[kAppPaths + c.key][""] = c.value;
        OfficeViewer located = LocateOfficeViewer(registry, c.viewer);
        EXPECT_EQ(located.program, c.expected);
        // Only the place may change. The class has to survive because IsStartedViewerWindow later
        // recognises the viewer's window by it.
        EXPECT_EQ(located.windowClass, c.viewer.windowClass);
    }
    // The command line follows the place found, in the documented form.
    FakeRegistry registry;
    registry.keys[kAppPaths + "WORDVIEW.EXE"][""] = "C:\\Viewers\\WordView.exe";
    EXPECT_EQ(OfficeViewerStart(LocateOfficeViewer(registry, word), "C:\\a b.doc"),
              (ProgramStart{"C:\\Viewers\\WordView.exe", "C:\\Viewers\\WordView.exe \"C:\\a b.doc\""}));
}

// Class and process must both match: the class alone could belong to a copy the user started, and
// the process alone to some other window of the viewer. Process 0 stands for nothing started and
// must not match, even when both sides are 0.
TEST(ExternalPrograms, OnlyTheStartedViewersOwnWindowIsAdopted) {
    const OfficeViewer word = *OfficeViewerFor(".DOC");
    const struct {
        const char* name;
        const char* windowClass;
        unsigned long windowProcess;
        unsigned long startedProcess;
        bool adopted;
    } cases[] = {
        {"ours, of its class", "WrdVwrApp", 40, 40, true},
        {"class names compare without case", "WRDVWRAPP", 40, 40, true},
        {"the class in another program", "WrdVwrApp", 41, 40, false},
        {"another class of ours", "WrdVwrSplash", 40, 40, false},
        {"no process started", "WrdVwrApp", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsStartedViewerWindow(c.windowClass, c.windowProcess, word, c.startedProcess), c.adopted);
    }
}

// A registered folder wins over the program's own, with or without a trailing backslash. Without
// one, the folder is cut from the program's path: "C:\build\bin\Pellim.exe" leads to
// "C:\build\bin\tolmar.hlp". A bare program name has no folder, so the answer is empty.
TEST(ExternalPrograms, HelpFileBesideTheProgramWithoutAnAppPathsEntry) {
    const struct {
        const char* appPath;
        const char* program;
        const char* help;
    } cases[] = {
        {"C:\\Quorvale", "C:\\build\\Pellim.exe", "C:\\Quorvale\\tolmar.hlp"},
        {"C:\\Quorvale\\", "C:\\build\\Pellim.exe", "C:\\Quorvale\\tolmar.hlp"},
        {"", "C:\\build\\bin\\Pellim.exe", "C:\\build\\bin\\tolmar.hlp"},
        {"", "Pellim.exe", ""},  // never "\tolmar.hlp" on the current drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appPath) + " | " + c.program);
        EXPECT_EQ(HelpFilePath(c.appPath, c.program), c.help);
    }
}

TEST(ExternalPrograms, HelpOpensTheManualWhenThereIsNoHelpFile) {
    const std::string manual = "C:\\Quorvale\\document\\Index.htm";
    HelpChoice missing = ChooseHelp("C:\\windows", "C:\\Quorvale\\tolmar.hlp", false, manual);
    EXPECT_FALSE(missing.winHelp);
    EXPECT_EQ(missing.manual, manual);
    // An empty help path means the place is unknown, so the manual is chosen although the
    // existence flag says true.
    HelpChoice unknown = ChooseHelp("C:\\windows", "", true, manual);
    EXPECT_FALSE(unknown.winHelp);
    EXPECT_EQ(unknown.manual, manual);
    HelpChoice present = ChooseHelp("C:\\windows", "C:\\Quorvale\\tolmar.hlp", true, manual);
    // Just one of the two choices is filled in: with winHelp set the manual is empty, and the
    // other way round above.
    ASSERT_TRUE(present.winHelp);
    EXPECT_EQ(present.manual, "");
}

}  // namespace
