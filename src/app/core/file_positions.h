// Where each document was left, so that it reopens there: the most recently left files
// first, at most kMaxFiles of them. Kept in one setting ("FilePositions") as text; a
// damaged value loses the entries it cannot read, never the others.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

inline constexpr const char* kFilePositionsValueName = "FilePositions";

// A place in a document as its viewer keeps it: the section at the top of the view and the
// distance into it (full width, so long plain-text files keep their place).
struct DocumentPlace {
    std::size_t section = 0;
    int offset = 0;
    bool operator==(const DocumentPlace&) const = default;
};

class FilePositions {
public:
    static constexpr std::size_t kMaxFiles = 100;

    struct Entry {
        std::string path;
        DocumentPlace place;
    };

    // The file becomes the most recent one. A file left at its very top needs no entry:
    // its entry goes, and the room is kept for files with a place worth coming back to.
    void Remember(const std::string& path, const DocumentPlace& place);
    // Paths compare as the platform's file names do, without regard to case.
    std::optional<DocumentPlace> PlaceOf(const std::string& path) const;
    const std::vector<Entry>& Entries() const noexcept { return entries_; }

    // One entry a line: "<section>,<offset>,<path>". Reading skips lines it cannot read,
    // a repeated path after its first line and everything past kMaxFiles entries.
    std::string Serialize() const;
    static FilePositions Parse(const std::string& stored);

private:
    std::vector<Entry> entries_;  // the most recent first
};

}  // namespace qv::app
