// Names as the frame viewer reads them: which sources are pictures or plain text, a
// FRAME's SRC as a file name, a link or source name expanded against the bases of the
// frame tree, and the page a frame shows when its source cannot be loaded.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qv::html {

// By the first five characters of the lower-case extension: ".gif", ".jpg", ".jpeg",
// ".bmp", ".png".
bool IsFramePictureName(std::string_view name);
// None of ".htm", ".html", ".asp", ".htx", ".htr" (a name without extension is plain).
// Pictures are plain too by this test; ask IsFramePictureName first.
bool IsFramePlainName(std::string_view name);

// A FRAME's SRC (trimmed, anchor cut off) as a file name, when no request event is there
// to take it as written: from URL form, rooted at the server root when it starts with "\";
// then, without any ":" in it, put in the folder of the BASE read before the FRAME tag, or
// made full against the current folder for the BASE "DosPath", or put in the folder of
// the frame-set document when there is no BASE.
struct FrameSourceContext {
    std::string ServerRoot;
    std::string Base;                                         // the BASE HREF read before the FRAME tag, or empty
    std::string DocumentFile;                                 // the frame-set document
    std::function<std::string(const std::string&)> FullPath;  // against the current folder
};
std::string ResolveFrameSource(std::string_view source, const FrameSourceContext& context);

// The frame viewer's ExpandName: from URL form and rooted as above; a name with a drive
// is final; otherwise the first non-empty base decides ("DosPath": the name as it is;
// else the base in path form in front); without a base the focused viewer expands it,
// and without a viewer the folder of the current set's file goes in front.
struct FrameExpandContext {
    std::string ServerRoot;
    std::span<const std::string> BasesUpward;  // the focused viewer's, then its sets' up to the master
    std::function<std::string(const std::string&)> ViewerExpand;  // empty without a focused viewer
    std::string CurrentFile;                                      // of the current master set
};
std::string ExpandFrameName(std::string_view name, const FrameExpandContext& context);

// The HTML a frame shows when its source cannot be loaded: a broken picture with the
// alternative text "Error" and "Can't load " with the name as text (its markup characters
// escaped), the whole at most kFrameErrorPageLength characters and never cut inside an
// escape.
inline constexpr std::size_t kFrameErrorPageLength = 255;
std::string FrameErrorPage(std::string_view name);

}  // namespace qv::html
