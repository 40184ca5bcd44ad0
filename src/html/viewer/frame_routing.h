// Where a clicked link goes: which target applies, which frame or set of the frame viewer
// takes it, and the register of frame names that named targets are looked up in. Also
// what the HTML view does with a link before the frame viewer sees it: web and mail
// addresses to the shell, sounds, programs and media started locally, scripts and
// shortcuts refused, everything else followed in the view.
//
// Pure decisions over names and kinds; the frame viewer applies them to its panels.
#pragma once

#include "base/text.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::html {

// The target of a click: the link's own, else the viewer's BASE TARGET, else the first
// non-empty BASE TARGET of the sets from the viewer's frame's parent up to the master.
std::string EffectiveLinkTarget(std::string_view linkTarget, std::string_view viewerDefault,
                                std::span<const std::string> setDefaultsUpward);

enum class LinkDestination {
    None,         // the click loads nothing (a viewer outside any frame)
    OwnFrame,     // empty target or "_self"
    NamedFrame,   // a frame registered under the target's name
    Top,          // "_top": the master set
    Parent,       // "_parent": see ParentDestination
    BlankWindow,  // any other name: the application is told, nothing loads
};

// Names are compared ignoring case; a registered frame wins over the reserved names, as a
// frame may be called "_top".
LinkDestination ChooseLinkDestination(std::string_view target, bool targetNamesFrame, bool viewerHasFrame);

// The owners above a frame, nearest first, as "_parent" looks for them.
enum class FrameOwnerKind { Frame, SubSet, Master };
// The index in `ownersUpward` of the nearest owner that is a frame or the master set, or
// -1 when there is none.
int ParentDestination(std::span<const FrameOwnerKind> ownersUpward);

// A link into a frame of a set that shows a single viewer loads as a new page (a whole
// set) when it names another file than the set's.
bool LinkReplacesSingleViewerSet(bool destinationIsFrame, int viewerCount, std::string_view file,
                                 std::string_view currentFile);

// Frame names, upper-cased and sorted; the first frame given a name keeps it.
template <class Frame>
class FrameNameRegistry {
public:
    // False when the name was taken (by this or another frame).
    bool Add(std::string_view name, Frame* frame) {
        std::string key = qv::UpperCase(name);
        auto it = LowerBound(key);
        if (it != names_.end() && it->first == key) return false;
        names_.insert(it, {std::move(key), frame});
        return true;
    }
    Frame* Find(std::string_view name) const {
        const std::string key = qv::UpperCase(name);
        auto it = LowerBound(key);
        return it != names_.end() && it->first == key ? it->second : nullptr;
    }
    // Takes the name away only when it names `frame`.
    void Remove(std::string_view name, const Frame* frame) {
        const std::string key = qv::UpperCase(name);
        auto it = LowerBound(key);
        if (it != names_.end() && it->first == key && it->second == frame) names_.erase(it);
    }
    // Every name of a frame that goes away.
    void RemoveFrame(const Frame* frame) {
        std::erase_if(names_, [frame](const auto& n) { return n.second == frame; });
    }
    void Clear() noexcept { names_.clear(); }
    std::size_t Count() const noexcept { return names_.size(); }

private:
    using Names = std::vector<std::pair<std::string, Frame*>>;
    typename Names::const_iterator LowerBound(const std::string& key) const {
        return std::lower_bound(names_.begin(), names_.end(), key,
                                [](const auto& n, const std::string& k) { return n.first < k; });
    }
    typename Names::iterator LowerBound(const std::string& key) {
        return std::lower_bound(names_.begin(), names_.end(), key,
                                [](const auto& n, const std::string& k) { return n.first < k; });
    }
    Names names_;
};

// What the HTML view does with a clicked link.
enum class LinkAction {
    Shell,         // a web or mail address: the shell opens it
    OtherScheme,   // a scheme of its own (ftp:, news:...): shown on the status line, left to the view
    FollowInView,  // a local file the frame viewer shows
    PlaySound,     // .wav
    RunProgram,    // .exe: started by its full name with the link's parameters
    PlayMedia,     // .mid, .avi: the system's media player
    Refused,       // a script or shortcut: never run or handed to the shell from a document
};

// A local link split into the file and its parameters: after the first blank, else after
// the first "?". The URL is cut to 255 characters first, as the file is.
struct LocalLink {
    std::string File;
    std::string Parameters;
};

// The first step, on the URL as clicked: its scheme is read only at the start of the
// trimmed address, so "x.bat?http:" is a local file, not a web address. Answers Shell,
// OtherScheme or FollowInView (a local file: then split it with SplitLocalLink, expand
// it, and ask LocalFileAction).
LinkAction ClassifyLinkScheme(std::string_view url);
LocalLink SplitLocalLink(std::string_view url);
// The second step, on the expanded file name: by its extension.
LinkAction LocalFileAction(std::string_view expandedFile);

// Extensions that run code when the shell opens them.
bool IsScriptOrShortcut(std::string_view file);

// A program started from a link: its full name quoted, then the link's parameters as
// written (they are the program's own arguments).
std::string ProgramCommandLine(std::string_view programPath, std::string_view parameters);
// The media player, by its full path in the system folder, with the file quoted.
std::string MediaPlayerCommandLine(std::string_view systemFolder, std::string_view file);
// The full path of the media player in the system folder.
std::string MediaPlayerPath(std::string_view systemFolder);

}  // namespace qv::html
