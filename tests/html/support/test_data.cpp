/*
 * Locates test suites under a directory fixed at compile time, and lists and reads their files.
 */
#include "test_data.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::test {

std::string TestDataDir() { return QV_TESTDATA_DIR; }

std::string SuitePath(const std::string& relative) { return TestDataDir() + "/" + relative; }

bool SuitePresent(const std::string& relative) {
    std::error_code ec;
    // With an error code, a path that can't be examined gives false instead of an exception.
    return std::filesystem::exists(SuitePath(relative), ec);
}

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    // An empty CI variable counts as not set.
    return ci != nullptr && *ci != '\0';
}

std::vector<std::string> SuiteFiles(const std::string& relativeDir, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder only sets the error code and leaves nothing to iterate, so the list is
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(SuitePath(relativeDir), ec)) {
        const std::string name = entry.path().filename().string();
        // The strict comparison leaves out a file named just like the extension; case matters.
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps runs comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace qv::test
