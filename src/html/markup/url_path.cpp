/*
 * Prepares attribute strings for use; UrlToDosPathRooted runs UrlToDosPath first and only then
 * looks at the leading character.
 */
#include "html/markup/url_path.h"

#include "base/text.h"

namespace qv::html {

std::string TrimBlanks(std::string_view s) { return Trim(s); }

std::string UrlToDosPath(std::string_view s) {
    if (s.find('/') == std::string_view::npos) return std::string(s);
    std::string r = LowerCase(s);
    std::size_t p = r.find("file:///");
    if (p != std::string::npos) {
        r.erase(p, 8);
    } else if ((p = r.find("file://")) != std::string::npos) {
        r.erase(p, 7);
    }
    for (char& c : r) {
        if (c == '|') c = ':';
        else if (c == '/') c = '\\';
    }
    return r;
}

std::string UrlToDosPathRooted(std::string_view s, std::string_view root) {
    std::string r = UrlToDosPath(s);
    if (!r.empty() && r[0] == '\\') r.insert(0, root);
    return r;
}

}  // namespace qv::html
