/*
 * Applies the tree's rules to texts handed in by the caller, without opening a file itself. The
 * include check blanks comments, finds the row of the file's folder in the dependency table and
 * holds each include against it. The function scan blanks literals and directives as well, then
 * walks the braces and sorts each block by the header text before it. Blanking keeps the length
 * and the line breaks, so line numbers in the results refer to the caller's text. The CMake checks
 * stand apart and work on a text split into words.
 */
#include "source_rules.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qv::structure {

namespace {

// Every folder of src/ with the folders it may include besides itself. Lower layers first;
// a folder not named here is a fault of its own, so a new folder gets its row before its
// first file. "Portable" folders build natively and may not see a platform header.
struct AreaRule {
    const char* area;
    bool portable;
    const char* mayInclude;  // folders under src/, separated by blanks
};

// The blank that starts each added piece matters: without it "html/image" and "html/layout" would
// join into one word, and MayInclude would grant neither.
#define QV_ENGINE_BELOW_LAYOUT "base gfx codecs html/markup html/host html/image"
#define QV_ENGINE_CORE QV_ENGINE_BELOW_LAYOUT " html/layout html/paint html/forms html/parse html/viewer"

// A row grants only what it names; nothing is inherited from the folders it lists. html/parse may
// include html/forms, and html/forms may include html/paint, yet html/parse may not include
// html/paint. Row order does not affect a lookup.
constexpr AreaRule kAreas[] = {
    {"base", true, ""},
    {"gfx", true, "base"},
    {"codecs", true, "base gfx"},
    {"html/markup", true, "base"},
    {"html/host", true, "base gfx codecs"},
    {"html/image", true, "base gfx codecs html/markup html/host"},
    {"html/layout", true, QV_ENGINE_BELOW_LAYOUT},
    {"html/paint", true, QV_ENGINE_BELOW_LAYOUT " html/layout"},
    {"html/forms", true, QV_ENGINE_BELOW_LAYOUT " html/layout html/paint"},
    {"html/parse", true, QV_ENGINE_BELOW_LAYOUT " html/layout html/forms"},
    {"html/viewer", true, QV_ENGINE_BELOW_LAYOUT " html/layout html/paint html/forms html/parse"},
    {"app/core", true, "base"},
    {"print/core", true, "base"},
    {"views/core", true, "base"},
    {"win", false, "base gfx"},
    {"win/gdi", false, "base gfx win"},
    {"html/win", false, QV_ENGINE_CORE " win win/gdi ilda32"},
    {"ilda32", false, "base gfx codecs win"},
    {"print", false, QV_ENGINE_CORE " win win/gdi print/core"},
    {"companion", false, "base gfx win win/gdi"},
    {"views", false, QV_ENGINE_CORE " html/win win win/gdi print views/core"},
    {"app", false, QV_ENGINE_CORE " html/win win win/gdi print views views/core companion app/core ilda32"},
};

#undef QV_ENGINE_CORE
#undef QV_ENGINE_BELOW_LAYOUT

// Gives null for the empty area of an uncovered path, so callers must test the result.
const AreaRule* RuleOf(std::string_view area) {
    for (const AreaRule& r : kAreas)
        if (area == r.area) return &r;
    return nullptr;
}

// Compares whole words, so "win" alone does not grant "win/gdi". An empty target, from a path no
// row covers, is refused.
bool MayInclude(const AreaRule& rule, std::string_view target) {
    if (target == rule.area) return true;
    std::istringstream words{std::string(rule.mayInclude)};
    for (std::string w; words >> w;)
        if (w == target) return true;
    return false;
}

// The platform's headers that do not begin with "win" (those all count).
constexpr std::string_view kOtherWin32Headers[] = {
    "commctrl.h", "commdlg.h",  "dbghelp.h", "digitalv.h", "dwmapi.h",   "imm.h",     "mmsystem.h",
    "objbase.h",  "objidl.h",   "ole2.h",    "oleauto.h",  "olectl.h",   "propidl.h", "psapi.h",
    "richedit.h", "shellapi.h", "shlobj.h",  "shlwapi.h",  "tlhelp32.h", "unknwn.h",  "uxtheme.h",
    "vfw.h",      "wtypes.h",   "direct.h",  "io.h",       "process.h",  "tchar.h",   "mmreg.h",
};

// The cast keeps bytes above 127 from reaching isalnum as negative values, for which its behaviour
// is undefined.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A hit counts only when no identifier character touches it: "enum" is not found in "enumerate".
bool HasWord(std::string_view s, std::string_view word) {
    for (std::size_t p = s.find(word); p != std::string_view::npos; p = s.find(word, p + 1)) {
        const bool startOk = p == 0 || !IsIdentChar(s[p - 1]);
        const bool endOk = p + word.size() == s.size() || !IsIdentChar(s[p + word.size()]);
        if (startOk && endOk) return true;
    }
    return false;
}

// The text blanked as BlankOutNonCode does, with the preprocessor lines either blanked too
// or kept as they stand (the include check reads them).
std::string Blank(std::string_view in, bool keepDirectives) {
    // The scan reads `in` and writes only to this copy, so tests that look back are not misled by
    // blanks already written.
    std::string out(in);
    const std::size_t n = in.size();
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool lineStart = true;  // only blanks since the last line break
    std::size_t i = 0;
    while (i < n) {
        const char c = in[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        // Directives are taken before literals, so that with keepDirectives the quoted name of an
        // include survives for CheckIncludes.
        if (lineStart && c == '#') {
            std::size_t e = i;
            while (e < n && in[e] != '\n') {
                if (in[e] == '\\' && e + 1 < n && in[e + 1] == '\n') ++e;
                ++e;
            }
            if (!keepDirectives) blank(i, e);
            i = e;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
        if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            std::size_t e = in.find('\n', i);
            if (e == std::string_view::npos) e = n;
            blank(i, e);
            i = e;
            continue;
        }
        if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            std::size_t e = in.find("*/", i + 2);
            e = e == std::string_view::npos ? n : e + 2;
            blank(i, e);
            i = e;
            continue;
        }
        // The character before R must end a prefix (u8R, LR, uR, UR) or be no identifier
        // character; otherwise the R belongs to a longer name. For R"x({)x" the closing mark built
        // below is )x", so quotes inside the literal do not end it.
        if (c == '"' && i > 0 && in[i - 1] == 'R' &&
            (i < 2 || !IsIdentChar(in[i - 2]) || in[i - 2] == '8' || in[i - 2] == 'L' || in[i - 2] == 'u' ||
             in[i - 2] == 'U')) {
            const std::size_t open = in.find('(', i);
            if (open == std::string_view::npos) {
                blank(i, n);
                break;
            }
            std::string close = ")";
            close.append(in.substr(i + 1, open - i - 1));
            close.push_back('"');
            std::size_t e = in.find(close, open);
            e = e == std::string_view::npos ? n : e + close.size();
            blank(i, e);
            i = e;
            continue;
        }
        if (c == '\'') {
            // A digit separator (1'000) is no literal: the token it stands in starts with a digit.
            std::size_t t = i;
            while (t > 0 && (IsIdentChar(in[t - 1]) || in[t - 1] == '\'' || in[t - 1] == '.')) --t;
            // In 1'000'000 the walk back from either quote ends at the 1, so the quote is stepped
            // over. In u8'{' it ends at the u, and the quote opens a literal.
            if (t < i && std::isdigit(static_cast<unsigned char>(in[t]))) {
                ++i;
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            std::size_t e = i + 1;
            while (e < n && in[e] != c && in[e] != '\n') e += in[e] == '\\' ? 2 : 1;
            // An escape steps two characters and can land past the end of the text, hence the min.
            e = std::min(n, e + 1);
            blank(i, e);
            i = e;
            continue;
        }
        ++i;
    }
    return out;
}

// The name a function header gives: the words just before its parameter list.
std::string FunctionName(std::string_view header) {
    // "void HtmlParser::ParseTable(TCell& cell)" gives "HtmlParser::ParseTable": the walk back
    // from the parenthesis passes colons and stops at the blank. It also stops at "*", "&" and
    // ">", so "T *Next()" gives "Next".
    std::size_t paren = header.find('(');
    const std::size_t op = header.find("operator");
    if (op != std::string_view::npos && op < paren) {
        // "operator()(...)": the symbol's own parentheses are part of the name.
        std::size_t after = op + 8;
        while (after < header.size() && std::isspace(static_cast<unsigned char>(header[after]))) ++after;
        if (header.substr(after, 2) == "()") paren = header.find('(', after + 2);
        else paren = header.find('(', after);
    }
    if (paren == std::string_view::npos) paren = header.size();
    std::size_t b = paren;
    while (b > 0 && std::isspace(static_cast<unsigned char>(header[b - 1]))) --b;
    std::size_t e = b;
    while (b > 0 && !std::isspace(static_cast<unsigned char>(header[b - 1])) && header[b - 1] != '*' &&
           header[b - 1] != '&' && header[b - 1] != '>' && header[b - 1] != ';')
        --b;
    return std::string(header.substr(b, e - b));
}

// Tells FindFunctions what to do with a block. It looks inside a Transparent one and skips the
// others to their closing brace; a Function is then recorded, an Opaque one forgotten, and after
// an Initializer the same header goes on.
enum class BlockKind { Transparent, Function, Initializer, Opaque };

// What a brace opens at namespace or class level, from the text since the last ";", "{" or
// "}" there.
BlockKind Classify(std::string_view rawHeader) {
    const std::string_view header = Trimmed(rawHeader);
    // The literal of extern "C" is already blanked, so only the word extern is left.
    if (HasWord(header, "namespace") || header == "extern") return BlockKind::Transparent;
    // Must come before the class test, because "enum class E" holds both words.
    if (HasWord(header, "enum")) return BlockKind::Opaque;
    // The parameter list is looked for before the class words, since "template <class T> bool f(T
    // a)" holds one of them and is still a function.
    const std::size_t paren = header.find('(');
    if (paren != std::string_view::npos && !header.empty()) {
        const char last = header.back();
        if (last == '=' || last == ',' || last == '(' || last == '[') return BlockKind::Opaque;
        // "Foo() : a_{1}, b_{2} {": a member's brace initialiser ends with the member's name.
        const std::size_t close = header.find(')');
        bool initList = false;
        // Looks for a single colon after the parameter list. Starting at the ")" leaves out a
        // label such as "public:" at the front of the same header; the neighbour tests leave out
        // "::".
        for (std::size_t k = close; k != std::string_view::npos && k + 1 < header.size(); ++k) {
            if (header[k] == ':' && header[k + 1] != ':' && (k == 0 || header[k - 1] != ':')) {
                initList = true;
                break;
            }
        }
        // In "Foo(int a) : a_{a}, c_{} {" the first two braces follow a name and open
        // initialisers; the last follows "}" and opens the body.
        if (initList && (IsIdentChar(last) || last == '>')) return BlockKind::Initializer;
        return BlockKind::Function;
    }
    if (HasWord(header, "class") || HasWord(header, "struct") || HasWord(header, "union"))
        return BlockKind::Transparent;
    return BlockKind::Opaque;
}

}  // namespace

// The "/" after the name is required, so "basement/x.h" does not fall under "base". For
// "win/gdi/gdi_canvas.cpp" both "win" and "win/gdi" match, and the longer one wins.
std::string AreaOf(std::string_view path) {
    std::string best;
    for (const AreaRule& r : kAreas) {
        const std::string_view area = r.area;
        if (path.size() > area.size() && path.substr(0, area.size()) == area && path[area.size()] == '/' &&
            area.size() > best.size())
            best = area;
    }
    return best;
}

bool IsWin32Header(std::string_view name) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.find('/') != std::string::npos) return false;
    if (lower.rfind("win", 0) == 0) return true;
    return std::find(std::begin(kOtherWin32Headers), std::end(kOtherWin32Headers), lower) !=
           std::end(kOtherWin32Headers);
}

std::string BlankOutNonCode(std::string_view text) { return Blank(text, false); }

std::vector<Finding> CheckIncludes(std::string_view path, std::string_view text, const ExistsUnderSrc& exists) {
    std::vector<Finding> found;
    const std::string file(path);
    const std::string area = AreaOf(path);
    const AreaRule* rule = RuleOf(area);
    if (!rule) {
        found.push_back({file, 0, "no row of the dependency table covers this folder"});
        return found;
    }
    const std::string code = Blank(text, true);
    const std::string folder(path.substr(0, path.rfind('/') + 1));
    std::istringstream lines(code);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        std::string_view l = Trimmed(line);
        if (l.empty() || l[0] != '#') continue;
        l = Trimmed(l.substr(1));
        if (l.substr(0, 7) != "include") continue;
        l = Trimmed(l.substr(7));
        // An include whose operand is a macro has neither mark and is passed over.
        if (l.empty() || (l[0] != '"' && l[0] != '<')) continue;
        const char closer = l[0] == '"' ? '"' : '>';
        const std::size_t end = l.find(closer, 1);
        if (end == std::string_view::npos) continue;
        const std::string name(l.substr(1, end - 1));
        if (closer == '>') {
            if (rule->portable && IsWin32Header(name))
                found.push_back(
                    {file, lineNo, "portable folder " + area + "/ includes the platform header <" + name + ">"});
            continue;
        }
        std::string target = name;
        // Tried from src/ first, then beside the including file: "local.h" in
        // html/layout/tables.cpp becomes "html/layout/local.h".
        if (!exists(target)) {
            target = folder + name;
            if (!exists(target)) {
                found.push_back({file, lineNo, "\"" + name + "\" is no file under src/"});
                continue;
            }
        }
        const std::string targetArea = AreaOf(target);
        if (!MayInclude(*rule, targetArea))
            found.push_back({file, lineNo,
                             area + "/ may not include " + (targetArea.empty() ? target : targetArea + "/") + " (\"" +
                                 name + "\")"});
    }
    return found;
}

std::vector<FunctionSpan> FindFunctions(std::string_view text, std::string* error) {
    std::vector<FunctionSpan> spans;
    const std::string code = Blank(text, false);
    struct Open {
        BlockKind kind;
        int line;
        std::string name;
    };
    std::vector<Open> open;  // namespace and class levels, then at most one block being skipped
    int skipDepth = 0;       // braces open inside a function or an initialiser
    // Start of the header text for the next brace. It moves past each ";" and past the braces of
    // other blocks, but stays put over an Initializer, so that Classify sees the whole constructor
    // header again at the next brace.
    std::size_t headerBegin = 0;
    int line = 1;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " at line " + std::to_string(line);
    };
    if (error) error->clear();
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\n') ++line;
        if (skipDepth > 0) {
            if (c == '{') ++skipDepth;
            if (c == '}' && --skipDepth == 0) {
                const Open block = open.back();
                open.pop_back();
                // Name and line were taken at the opening brace. Both end lines count, so a body
                // on one line has length 1.
                if (block.kind == BlockKind::Function)
                    spans.push_back({block.name, block.line, line - block.line + 1});
                // An initialiser's braces belong to the header that goes on after them.
                if (block.kind != BlockKind::Initializer) headerBegin = i + 1;
            }
            continue;
        }
        if (c == ';') {
            headerBegin = i + 1;
        } else if (c == '{') {
            const std::string_view header(code.data() + headerBegin, i - headerBegin);
            const BlockKind kind = Classify(header);
            open.push_back({kind, line, kind == BlockKind::Function ? FunctionName(Trimmed(header)) : std::string()});
            if (kind == BlockKind::Transparent) headerBegin = i + 1;
            else skipDepth = 1;
        } else if (c == '}') {
            // The levels can no longer be matched, so the scan stops; spans found so far are
            // returned along with the error.
            if (open.empty()) {
                fail("a closing brace without an opening one");
                return spans;
            }
            open.pop_back();
            headerBegin = i + 1;
        }
    }
    if (!open.empty()) fail("braces still open at the end");
    return spans;
}

namespace {

// The words of a CMake text outside its comments; quotes, parentheses and blanks part them.
std::vector<std::string> CMakeWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool comment = false;
    const auto end = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        // A moved-from string has unspecified content, so it is cleared before the next word.
        word.clear();
    };
    for (char c : text) {
        if (comment) {
            if (c == '\n') comment = false;
            continue;
        }
        if (c == '#') {
            end();
            comment = true;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == '"') {
            end();
        } else {
            word.push_back(c);
        }
    }
    end();
    return words;
}

}  // namespace

// Besides the bare path, only this one spelling with the variable in front is accepted.
bool ListsSource(std::string_view cmakeText, std::string_view relativePath) {
    for (const std::string& w : CMakeWords(cmakeText))
        if (w == relativePath || w == "${CMAKE_CURRENT_SOURCE_DIR}/" + std::string(relativePath)) return true;
    return false;
}

bool GlobsFiles(std::string_view cmakeText) {
    const auto words = CMakeWords(cmakeText);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        std::string lower;
        for (char c : words[i]) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        // CMake command names ignore case, hence the lowered copy; the keyword must follow
        // directly and is compared as written.
        if (lower == "file" && (words[i + 1] == "GLOB" || words[i + 1] == "GLOB_RECURSE")) return true;
    }
    return false;
}

// Callers take begin() and end() from separate calls, which works because each call returns the
// same static vector.
const std::vector<KnownLongFunction>& KnownLongFunctions() {
    static const std::vector<KnownLongFunction> known = {};
    return known;
}

const std::vector<KnownInclude>& KnownIncludes() {
    static const std::vector<KnownInclude> known = {};
    return known;
}

}  // namespace qv::structure
