#include "html/viewer/frame_routing.h"

#include <array>

namespace qv::html {

namespace {

constexpr std::size_t kMaxLinkLength = 255;

bool StartsWithText(std::string_view s, std::string_view prefix) noexcept {
    return s.size() >= prefix.size() && qv::SameText(s.substr(0, prefix.size()), prefix);
}

// Windows drops trailing dots and blanks from a file name, so "run.bat. " opens run.bat.
std::string_view WithoutTrailingDotsAndBlanks(std::string_view file) noexcept {
    while (!file.empty() && (file.back() == '.' || file.back() == ' ')) file.remove_suffix(1);
    return file;
}

}  // namespace

std::string EffectiveLinkTarget(std::string_view linkTarget, std::string_view viewerDefault,
                                std::span<const std::string> setDefaultsUpward) {
    if (!linkTarget.empty()) return std::string(linkTarget);
    if (!viewerDefault.empty()) return std::string(viewerDefault);
    for (const std::string& d : setDefaultsUpward)
        if (!d.empty()) return d;
    return {};
}

LinkDestination ChooseLinkDestination(std::string_view target, bool targetNamesFrame, bool viewerHasFrame) {
    if (target.empty() || qv::SameText(target, "_self"))
        return viewerHasFrame ? LinkDestination::OwnFrame : LinkDestination::None;
    if (targetNamesFrame) return LinkDestination::NamedFrame;
    if (qv::SameText(target, "_top")) return LinkDestination::Top;
    if (qv::SameText(target, "_parent")) return LinkDestination::Parent;
    return LinkDestination::BlankWindow;
}

int ParentDestination(std::span<const FrameOwnerKind> ownersUpward) {
    for (std::size_t i = 0; i < ownersUpward.size(); ++i)
        if (ownersUpward[i] != FrameOwnerKind::SubSet) return static_cast<int>(i);
    return -1;
}

bool LinkReplacesSingleViewerSet(bool destinationIsFrame, int viewerCount, std::string_view file,
                                 std::string_view currentFile) {
    return destinationIsFrame && viewerCount == 1 && !file.empty() && !qv::SameText(file, currentFile);
}

LinkAction ClassifyLinkScheme(std::string_view url) {
    const std::string address = qv::Trim(url);
    if (StartsWithText(address, "http:") || StartsWithText(address, "https:") || StartsWithText(address, "mailto:"))
        return LinkAction::Shell;
    const std::size_t colon = address.find(':');
    if (colon != std::string::npos && colon + 1 > 2 && !StartsWithText(address, "file:"))
        return LinkAction::OtherScheme;
    return LinkAction::FollowInView;
}

LocalLink SplitLocalLink(std::string_view url) {
    std::string s = qv::Trim(url);
    if (s.size() > kMaxLinkLength) s.resize(kMaxLinkLength);
    std::size_t k = s.find(' ');
    if (k == std::string::npos) k = s.find('?');
    LocalLink link;
    if (k != std::string::npos) {
        link.Parameters = s.substr(k + 1, kMaxLinkLength);
        s.resize(k);
    }
    link.File = std::move(s);
    return link;
}

bool IsScriptOrShortcut(std::string_view file) {
    static constexpr std::array<std::string_view, 9> kRunnable = {".bat", ".cmd", ".com", ".scr", ".pif",
                                                                  ".lnk", ".vbs", ".js",  ".hta"};
    const std::string ext = qv::ExtractFileExt(WithoutTrailingDotsAndBlanks(file));
    return std::any_of(kRunnable.begin(), kRunnable.end(), [&](std::string_view e) { return qv::SameText(ext, e); });
}

LinkAction LocalFileAction(std::string_view expandedFile) {
    if (IsScriptOrShortcut(expandedFile)) return LinkAction::Refused;
    std::string ext = qv::UpperCase(qv::ExtractFileExt(WithoutTrailingDotsAndBlanks(expandedFile)));
    if (ext.size() > 5) ext.resize(5);
    if (ext == ".WAV") return LinkAction::PlaySound;
    if (ext == ".EXE") return LinkAction::RunProgram;
    if (ext == ".MID" || ext == ".AVI") return LinkAction::PlayMedia;
    return LinkAction::FollowInView;
}

std::string ProgramCommandLine(std::string_view programPath, std::string_view parameters) {
    std::string line = QuoteCommandArgument(programPath);
    if (!parameters.empty()) {
        line.push_back(' ');
        line.append(parameters);
    }
    return line;
}

std::string MediaPlayerPath(std::string_view systemFolder) {
    return qv::IncludeTrailingBackslash(systemFolder) + "MPlayer.exe";
}

std::string MediaPlayerCommandLine(std::string_view systemFolder, std::string_view file) {
    return QuoteCommandArgument(MediaPlayerPath(systemFolder)) + " /play /close " + QuoteCommandArgument(file);
}

}  // namespace qv::html
