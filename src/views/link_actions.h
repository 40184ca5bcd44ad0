// What the HTML page does with a clicked link that leaves the document: web and mail
// addresses go to the shell, sounds are played, programs and media files are started
// locally; every other link stays the viewer's to follow. The decisions are the engine's
// (html/viewer/frame_routing.h); this is where they are carried out.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qv::views {

// What carrying out a link needs from the view it was clicked in.
struct LinkSurroundings {
    HWND owner = nullptr;  // owns whatever the shell shows for the link
    // A link's file name as a full name, against the document's base or folder.
    std::function<std::string(const std::string&)> expandName;
    // The status bar's first panel (the link, or why it was not followed).
    std::function<void(const std::string&)> setStatusPanel;
};

// True when the link was dealt with here and the viewer must not follow it. Nothing that
// runs code is ever handed to the shell from a document: a link to a script or shortcut is
// refused (said on the status panel), and a program is started by its full name only.
// Failures of the shell, the sound or the program say nothing, as a browser's would not.
bool FollowLinkOutsideView(const std::string& url, const LinkSurroundings& surroundings);

}  // namespace qv::views
