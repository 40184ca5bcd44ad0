// The rules the source tree keeps that no compiler checks: which folder may include which,
// where platform headers may appear, and how long a function may grow. The tables are here
// once; source_rules.cpp applies them to the text of one file at a time, so the test can run
// them over the tree and over small made-up files alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::structure {

// A fault in one file, with the line it was found at (1-based), for the test's message.
struct Finding {
    std::string file;
    int line = 0;
    std::string what;
};

// The folder under src/ that decides a file's rules: the longest one named in the table
// ("html/layout" for "html/layout/tables.cpp", "app" for "app/main_window.cpp"). Empty when
// no row covers the file.
std::string AreaOf(std::string_view pathUnderSrc);

// Whether a header in angle brackets is one of the platform's (windows.h and its kin).
bool IsWin32Header(std::string_view name);

// The include faults of one file: a quoted include of a folder its area may not use, of a
// path no row covers, or a platform header in a portable area. `pathUnderSrc` is the file's
// path relative to src/ with "/" separators; `exists` answers whether a path under src/
// names a file, so an include relative to the including folder can be told from one
// relative to src/.
using ExistsUnderSrc = std::function<bool(std::string_view pathUnderSrc)>;
std::vector<Finding> CheckIncludes(std::string_view pathUnderSrc, std::string_view text,
                                   const ExistsUnderSrc& exists);

// A function body found in a file: its name as written before the parameter list, and the
// lines from its opening brace to its closing one, both counted.
struct FunctionSpan {
    std::string name;
    int firstLine = 0;
    int lines = 0;
};

// The function bodies of a file, found by counting braces over the text with comments,
// literals and preprocessor lines blanked out. A body is a brace block at namespace or class
// level whose header holds a parameter list; lambdas and local classes count with the
// function they stand in. `error` is set when the braces do not balance, since then the
// spans cannot be trusted.
std::vector<FunctionSpan> FindFunctions(std::string_view text, std::string* error);

// The text with comments, string and character literals (raw ones too) and preprocessor
// lines replaced by blanks; line breaks stay, so positions keep their line numbers.
std::string BlankOutNonCode(std::string_view text);

// Whether a CMakeLists.txt names `relativePath` (relative to its own folder) as a word of its
// own, outside comments: "viewer.cpp" is not named by "html/viewer.cpp".
bool ListsSource(std::string_view cmakeText, std::string_view relativePath);
// Whether a CMakeLists.txt gathers files by pattern (file(GLOB ...)) outside comments.
bool GlobsFiles(std::string_view cmakeText);

inline constexpr int kMaxFunctionLines = 150;

// Functions allowed past the limit for now, each with the reason; an entry that no longer
// matches a long function is reported, so the list only shrinks.
struct KnownLongFunction {
    const char* file;
    const char* name;
    const char* reason;
};
const std::vector<KnownLongFunction>& KnownLongFunctions();

// Single includes allowed against the table for now, each with the reason.
struct KnownInclude {
    const char* file;
    const char* include;
    const char* reason;
};
const std::vector<KnownInclude>& KnownIncludes();

}  // namespace qv::structure
