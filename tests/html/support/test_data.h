// Where the public decoder suites are (a CMake option, ../shared/testdata by default).
// A test that needs a suite starts with QV_REQUIRE_SUITE: when the suite is missing the
// test is skipped with the reason, except under CI (the CI variable set), where a missing
// suite fails the run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {

std::string TestDataDir();                           // without a trailing separator
std::string SuitePath(const std::string& relative);  // TestDataDir() + "/" + relative
bool SuitePresent(const std::string& relative);
bool RunningUnderCi();
// File names (not paths) in a suite folder ending in `extension`, sorted.
std::vector<std::string> SuiteFiles(const std::string& relativeDir, const std::string& extension);
std::string ReadBytes(const std::string& path);  // empty when missing

}  // namespace qv::test

#define QV_REQUIRE_SUITE(relative)                                                                                 \
    do {                                                                                                           \
        if (!::qv::test::SuitePresent(relative)) {                                                                 \
            if (::qv::test::RunningUnderCi()) FAIL() << "test suite missing: " << ::qv::test::SuitePath(relative); \
            GTEST_SKIP() << "test suite missing: " << ::qv::test::SuitePath(relative);                             \
        }                                                                                                          \
    } while (0)
