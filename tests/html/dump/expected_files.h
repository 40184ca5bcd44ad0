// Reviewed expectations kept as text files beside a test, and the one switch that
// rewrites them: with QV_REWRITE_EXPECTED=1 in the environment a test writes what it found
// instead of comparing, and `git diff` shows the change for review.
//
// A case folder holds input/<name><extension> and expected/<name>.txt: adding a case is
// adding an input file and reviewing the expected file the switch writes for it. An
// expected file whose input is gone fails the test, so a renamed case leaves no stale
// expectation behind (the switch never deletes; remove it with git rm).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::html::testing {

bool RewritingExpected();

std::optional<std::string> ReadTextFile(const std::string& path);

// Compares `actual` with the file at `path`; when rewriting, writes it there and succeeds.
::testing::AssertionResult MatchesExpectedFile(const std::string& path, const std::string& actual);

// The names (without ".txt") of the expected files in `folder` that are not in `cases`.
std::vector<std::string> ExpectedFilesWithoutCase(const std::string& folder, const std::vector<std::string>& cases);

struct CaseInput {
    std::string Name;  // the file name without its extension
    std::string Text;
};

// The inputs of a case folder in name order.
std::vector<CaseInput> ReadCaseInputs(const std::string& folder, const std::string& extension);

// Runs every input of the folder through `dump` and checks it against its expected file.
// A folder without inputs fails: a wrong path must not pass as "nothing to check".
void CheckCaseFolder(const std::string& folder, const std::string& extension,
                     const std::function<std::string(const CaseInput&)>& dump);

}  // namespace qv::html::testing
