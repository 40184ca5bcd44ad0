// Strings and paths of attribute values: blank trimming, and links to local files written as
// URLs ("file:///C|/...") made into paths.
#pragma once

#include <string>
#include <string_view>

namespace qv::html {

// S without characters of codes 0..32 at either end.
std::string TrimBlanks(std::string_view s);

// "file:///C|/Dir/Page.htm" -> "c:\dir\page.htm". Only a string holding "/" is changed:
// lower-cased, the first "file:///" (else the first "file://") removed, "|" -> ":",
// "/" -> "\".
std::string UrlToDosPath(std::string_view s);
// As UrlToDosPath; a result starting with "\" gets `root` in front of it.
std::string UrlToDosPathRooted(std::string_view s, std::string_view root);

}  // namespace qv::html
