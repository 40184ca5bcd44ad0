// The program's installation folder (its App Paths entry) and the other programs the main
// window hands work to.
#pragma once

#include <windows.h>

#include <string>

#include "app/core/external_programs.h"

namespace qv::app {

// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\<exeName>, value
// "Path"; empty when the key or the value is absent.
std::string GetAppPath(const std::string& exeName);

// The shell's verb on a file, shown normally, owned by `owner`: ShellExecute's result
// (32 and above when it started).
long ShellVerb(HWND owner, const char* verb, const std::string& file);

// Starts `start.program` by its full path (never through a search), with no handles
// inherited; false when it could not be started.
bool StartProgram(const ProgramStart& start);

// The Windows folder and the system folder, without a trailing backslash.
std::string WindowsFolder();
std::string SystemFolder();

// The bundled manual: "<App Paths folder>\document\Index.htm", or beside the program when
// it has no App Paths entry (never at the root of the current drive).
std::string DocumentationPagePath();

// The local machine's registry for the portable choices (each read opens and closes its key).
RegistryReader& LocalMachineRegistry();

}  // namespace qv::app
