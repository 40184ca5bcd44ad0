/*
 * Compares dumps with text files on disk and runs whole folders of such cases. CheckCaseFolder
 * reads the inputs, passes each to the caller's dump function, checks the result against the file
 * of the same name, and finally looks for expected files that no input claims. The environment
 * switch is read at each comparison and turns it into a write, while the check for leftover files
 * still runs.
 */
#include "expected_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::html::testing {

namespace fs = std::filesystem;

bool RewritingExpected() {
    const char* v = std::getenv("QV_REWRITE_EXPECTED");
    // Unset, empty and "0" mean off; any other value, even "false", turns rewriting on.
    return v && *v && std::string(v) != "0";
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    // Binary mode here and in the writer keeps line ends untranslated, so the comparison is byte
    // for byte on every platform.
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

::testing::AssertionResult MatchesExpectedFile(const std::string& path, const std::string& actual) {
    if (RewritingExpected()) {
        std::ofstream out(path, std::ios::binary);
        out << actual;
        // Output is buffered, so a failed write may show only at the flush; a file that could not
        // be opened is caught here too.
        if (!out.flush()) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const std::optional<std::string> expected = ReadTextFile(path);
    if (!expected)
        return ::testing::AssertionFailure()
               << "no expected file " << path << " (QV_REWRITE_EXPECTED=1 writes it for review); found:\n"
               << actual;
    if (*expected == actual) return ::testing::AssertionSuccess();
    // The first differing line leads, so a long dump's fault is found without a diff tool.
    std::istringstream e(*expected), a(actual);
    std::string el, al;
    int line = 1;
    while (true) {
        // Both streams are read before either result is tested, so they stay on the same line
        // number and the shorter one shows up as "<end>".
        const bool moreE = static_cast<bool>(std::getline(e, el));
        const bool moreA = static_cast<bool>(std::getline(a, al));
        if (!moreE && !moreA) break;
        if (!moreE || !moreA || el != al) {
            return ::testing::AssertionFailure()
                   << path << ": line " << line << " differs\n  expected: " << (moreE ? el : "<end>")
                   << "\n  found:    " << (moreA ? al : "<end>") << "\nwhole dump found:\n"
                   << actual;
        }
        ++line;
    }
    // Same lines, different bytes: a missing or extra final line end.
    return ::testing::AssertionFailure() << path << ": differs only in its last line end; found:\n" << actual;
}

std::vector<std::string> ExpectedFilesWithoutCase(const std::string& folder, const std::vector<std::string>& cases) {
    std::vector<std::string> stale;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so nothing is reported as stale.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".txt") continue;
        const std::string name = p.stem().string();
        if (std::find(cases.begin(), cases.end(), name) == cases.end()) stale.push_back(name);
    }
    std::sort(stale.begin(), stale.end());
    return stale;
}

std::vector<CaseInput> ReadCaseInputs(const std::string& folder, const std::string& extension) {
    std::vector<CaseInput> inputs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "input", ec)) {
        const fs::path& p = entry.path();
        // The extension is compared with its dot, so callers pass it in that form.
        if (p.extension() != extension) continue;
        if (std::optional<std::string> text = ReadTextFile(p.string()))
            inputs.push_back({p.stem().string(), std::move(*text)});
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(inputs.begin(), inputs.end(), [](const CaseInput& a, const CaseInput& b) { return a.Name < b.Name; });
    return inputs;
}

void CheckCaseFolder(const std::string& folder, const std::string& extension,
                     const std::function<std::string(const CaseInput&)>& dump) {
    const std::vector<CaseInput> inputs = ReadCaseInputs(folder, extension);
    ASSERT_FALSE(inputs.empty()) << "no " << extension << " inputs in " << folder << "/input";
    const std::string expected = (fs::path(folder) / "expected").string();
    std::vector<std::string> names;
    for (const CaseInput& c : inputs) {
        SCOPED_TRACE(c.Name);
        names.push_back(c.Name);
        // EXPECT lets the remaining cases run after a mismatch, and in rewriting mode lets one run
        // write every file.
        EXPECT_TRUE(MatchesExpectedFile((fs::path(expected) / (c.Name + ".txt")).string(), dump(c)));
    }
    EXPECT_EQ(ExpectedFilesWithoutCase(expected, names), std::vector<std::string>{})
        << "expected files in " << expected << " without an input";
}

}  // namespace qv::html::testing
