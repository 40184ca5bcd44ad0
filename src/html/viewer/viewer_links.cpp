/*
 * Resolves names and positions found in a document into something the viewer can act on. PlanLink
 * splits a link at its first "#", passes the file part through ExpandName and chooses the action
 * by extension. WordAt walks outwards from one position through a CharLookup, which DocumentChars
 * supplies for a section list.
 */
#include "html/viewer/viewer_links.h"

#include "base/text.h"
#include "html/layout/section_list.h"
#include "html/markup/url_path.h"
#include "html/viewer/viewer_geometry.h"

namespace qv::html {

std::string ExpandName(std::string_view name, const NameContext& context) {
    std::string s = UrlToDosPathRooted(TrimBlanks(name), context.ServerRoot);
    auto full = [&](const std::string& p) { return context.FullPath ? context.FullPath(p) : p; };
    if (!s.empty() && s[0] == '\\') return full(s);
    // A name with a drive letter, or one under the base "DosPath", skips both the folder and the
    // FullPath call and is returned as converted.
    if ((s.size() < 2 || s[1] != ':') && !SameText(context.Base, "DosPath")) {
        std::string folder;
        if (!context.Base.empty()) {
            folder = UrlToDosPath(context.Base);
            if (!folder.empty() && folder.back() != '\\' && folder.back() != ':') folder += '\\';
        } else {
            folder = ExtractFilePath(context.CurrentFile);
        }
        return full(folder + s);
    }
    return s;
}

std::string NormalizeServerRoot(std::string_view root) {
    std::string r = TrimBlanks(root);
    if (!r.empty() && r.back() == '\\') r.pop_back();
    return r;
}

LinkPlan PlanLink(std::string_view url, const NameContext& context) {
    LinkPlan plan;
    if (!url.empty() && url[0] == '#') {
        plan.What = LinkPlan::Action::Anchor;
        plan.Destination = std::string(url.substr(0, kMaxLinkPart + 1));
        return plan;
    }
    std::string_view file = url;
    std::size_t hash = url.find('#');
    if (hash != std::string_view::npos) {
        plan.Destination = std::string(url.substr(hash, kMaxLinkPart + 1));
        file = url.substr(0, hash);
    }
    plan.File = ExpandName(file, context);
    // Five characters hold the dot and the longest extensions compared, .HTML and .JPEG. Anything
    // unmatched keeps the default Ignore, though File is filled.
    const std::string ext = UpperCase(ExtractFileExt(plan.File)).substr(0, 5);
    if (ext == ".HTM" || ext == ".HTML") plan.What = LinkPlan::Action::Html;
    else if (ext == ".BMP" || ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG")
        plan.What = LinkPlan::Action::Picture;
    return plan;
}

bool IsWordChar(char ch) noexcept {
    // Where char is signed, 192-255 would be negative and fail the range tests below.
    const auto c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 192 && c != 215 && c != 247);
}

std::optional<WordRange> WordAt(int pos, const CharLookup& lookup) {
    const std::optional<CharInfo> at = lookup(pos);
    if (!at || !IsWordChar(at->Ch)) return std::nullopt;
    auto inWord = [&](int p) {
        if (p < 0) return false;
        std::optional<CharInfo> c = lookup(p);
        return c && c->Block == at->Block && IsWordChar(c->Ch);
    };
    int first = pos, last = pos;
    while (inWord(first - 1)) --first;
    while (inWord(last + 1)) ++last;
    // In "one two", position 5 widens to first 4 and last 6, giving 4..7 with the end excluded.
    return WordRange{first, last + 1};
}

CharLookup DocumentChars(TSectionList& doc) {
    // Holds the document by reference, so the lookup must not outlive it.
    return [&doc](int pos) -> std::optional<CharInfo> {
        char ch = 0;
        TSection* block = nullptr;
        if (pos < 0 || !doc.CharAt(pos, ch, block) || !block) return std::nullopt;
        return CharInfo{ch, block};
    };
}

std::optional<int> SearchScrollTarget(int y, int vPosition, int clientHeight) {
    // With a height of 400 and the view at 0, y 1000 is past 380 and gives 800. The result is not
    // clamped: y 50 with the view at 300 gives -150.
    if (y < vPosition || y > vPosition + clientHeight - kSearchBottomRoom) return y - clientHeight / 2;
    return std::nullopt;
}

}  // namespace qv::html
