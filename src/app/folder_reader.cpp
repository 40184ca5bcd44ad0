#include "app/folder_reader.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace qv::app {

namespace {

// FindFirstFileA answers INVALID_HANDLE_VALUE, not null, when it finds nothing, so the
// toolkit's owned handle (null meaning none) does not fit; this scope closes a search.
class FileSearch {
public:
    FileSearch(const std::string& pattern, WIN32_FIND_DATAA& data)
        : handle_(::FindFirstFileA(pattern.c_str(), &data)) {}
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    ~FileSearch() {
        if (Found()) ::FindClose(handle_);
    }
    bool Found() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAA& data) const { return ::FindNextFileA(handle_, &data) != FALSE; }

private:
    HANDLE handle_;
};

bool IsFolder(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    FileSearch search(qv::IncludeTrailingBackslash(folder) + "*", data);
    if (!search.Found()) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (search.Next(data));
    return names;
}

}  // namespace

FolderReader DiskFolders() { return {&IsFolder, &FilesIn}; }

}  // namespace qv::app
