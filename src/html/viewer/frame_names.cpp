#include "html/viewer/frame_names.h"

#include "base/text.h"
#include "html/markup/url_path.h"

#include <array>

namespace qv::html {

namespace {

std::string ExtensionPrefix(std::string_view name) {
    std::string ext = qv::LowerCase(qv::ExtractFileExt(name));
    if (ext.size() > 5) ext.resize(5);
    return ext;
}

template <std::size_t N>
bool OneOf(const std::string& s, const std::array<std::string_view, N>& list) {
    for (std::string_view e : list)
        if (s == e) return true;
    return false;
}

std::string_view EscapeOf(char c) noexcept {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        default: return {};
    }
}

}  // namespace

bool IsFramePictureName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kPictures = {".gif", ".jpg", ".jpeg", ".bmp", ".png"};
    return OneOf(ExtensionPrefix(name), kPictures);
}

bool IsFramePlainName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kHtml = {".htm", ".html", ".asp", ".htx", ".htr"};
    return !OneOf(ExtensionPrefix(name), kHtml);
}

std::string ResolveFrameSource(std::string_view source, const FrameSourceContext& context) {
    std::string s = UrlToDosPathRooted(source, context.ServerRoot);
    if (s.find(':') != std::string::npos) return s;
    if (context.Base.empty()) return qv::ExtractFilePath(context.DocumentFile) + s;
    if (qv::SameText(context.Base, "DosPath")) return context.FullPath ? context.FullPath(s) : s;
    return qv::ExtractFilePath(UrlToDosPath(context.Base)) + s;
}

std::string ExpandFrameName(std::string_view name, const FrameExpandContext& context) {
    std::string s = UrlToDosPathRooted(TrimBlanks(name), context.ServerRoot);
    if (s.size() >= 2 && s[1] == ':') return s;
    for (const std::string& base : context.BasesUpward) {
        if (base.empty()) continue;
        if (qv::SameText(base, "DosPath")) return s;
        return UrlToDosPath(base) + s;
    }
    if (context.ViewerExpand) return context.ViewerExpand(s);
    return qv::ExtractFilePath(context.CurrentFile) + s;
}

std::string FrameErrorPage(std::string_view name) {
    std::string page = "<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load ";
    for (char c : name) {
        const std::string_view escape = EscapeOf(c);
        const std::size_t need = escape.empty() ? 1 : escape.size();
        if (page.size() + need > kFrameErrorPageLength) break;
        if (escape.empty()) page.push_back(c);
        else page.append(escape);
    }
    return page;
}

}  // namespace qv::html
