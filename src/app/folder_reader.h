// The platform's side of the folder rules (app/core/folder_files): whether a name is a
// folder, and the files directly inside one.
#pragma once

#include "app/core/folder_files.h"

namespace qv::app {

FolderReader DiskFolders();

}  // namespace qv::app
