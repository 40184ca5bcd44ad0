#include "views/link_actions.h"

#include <mmsystem.h>

#include "base/errors.h"
#include "base/text.h"
#include "html/viewer/frame_routing.h"
#include "win/handle.h"
#include "win/module.h"

namespace qv::views {

namespace {

using qv::html::LinkAction;

void ShellOpen(HWND owner, const std::string& address) {
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    try {
        auto shellExecute = qv::win::LateBound<ShellExecuteFn>("shell32.dll", "ShellExecuteA");
        shellExecute(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } catch (const qv::Exception&) {
        // No shell to hand it to: the address is not followed, as when no program handles it.
    }
}

void PlaySoundFile(const std::string& file) {
    using PlaySoundFn = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
    try {
        auto playSound = qv::win::LateBound<PlaySoundFn>("winmm.dll", "PlaySoundA");
        // No default beep in place of a sound that cannot be played.
        playSound(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    } catch (const qv::Exception&) {
    }
}

// By the program's full name as the program to run, so neither the search path nor the
// document's folder can put another program in its place; nothing is inherited.
void StartProcess(const std::string& program, const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::string line = commandLine;  // CreateProcessA may write into it
    if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info))
        return;
    qv::win::OwnedHandle process(info.hProcess), thread(info.hThread);
}

std::string SystemFolder() {
    char buffer[MAX_PATH + 1] = {};
    UINT n = ::GetSystemDirectoryA(buffer, MAX_PATH);
    return std::string(buffer, n > 0 && n <= MAX_PATH ? n : 0);
}

}  // namespace

bool FollowLinkOutsideView(const std::string& url, const LinkSurroundings& surroundings) {
    const auto status = [&](const std::string& text) {
        if (surroundings.setStatusPanel) surroundings.setStatusPanel(text);
    };
    switch (qv::html::ClassifyLinkScheme(url)) {
        case LinkAction::Shell: ShellOpen(surroundings.owner, qv::Trim(url)); return true;
        case LinkAction::OtherScheme: status(url); return false;
        default: break;
    }
    const qv::html::LocalLink link = qv::html::SplitLocalLink(url);
    const std::string file = surroundings.expandName ? surroundings.expandName(link.File) : link.File;
    bool handled = true;
    switch (qv::html::LocalFileAction(file)) {
        case LinkAction::Refused: status("Not run from a document: " + file); return true;
        case LinkAction::PlaySound: PlaySoundFile(file); break;
        case LinkAction::RunProgram: StartProcess(file, qv::html::ProgramCommandLine(file, link.Parameters)); break;
        case LinkAction::PlayMedia: {
            const std::string folder = SystemFolder();
            StartProcess(qv::html::MediaPlayerPath(folder), qv::html::MediaPlayerCommandLine(folder, file));
            break;
        }
        default: handled = false; break;
    }
    status(url);
    return handled;
}

}  // namespace qv::views
