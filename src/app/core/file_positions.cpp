#include "app/core/file_positions.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "base/text.h"

namespace qv::app {

namespace {

template <class T>
std::optional<T> Number(std::string_view s) {
    T value{};
    if (s.empty()) return std::nullopt;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<FilePositions::Entry> ParseLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = line.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto section = Number<std::size_t>(line.substr(0, first));
    auto offset = Number<int>(line.substr(first + 1, second - first - 1));
    std::string_view path = line.substr(second + 1);
    // A file name holds no control character; one that does is damage, not a file.
    if (!section || !offset || *offset < 0 || path.empty()) return std::nullopt;
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
        return std::nullopt;
    return FilePositions::Entry{std::string(path), {*section, *offset}};
}

}  // namespace

void FilePositions::Remember(const std::string& path, const DocumentPlace& place) {
    if (path.empty()) return;
    std::erase_if(entries_, [&](const Entry& e) { return qv::SameText(e.path, path); });
    if (place == DocumentPlace{}) return;
    entries_.insert(entries_.begin(), Entry{path, place});
    if (entries_.size() > kMaxFiles) entries_.resize(kMaxFiles);
}

std::optional<DocumentPlace> FilePositions::PlaceOf(const std::string& path) const {
    for (const auto& e : entries_)
        if (qv::SameText(e.path, path)) return e.place;
    return std::nullopt;
}

std::string FilePositions::Serialize() const {
    std::string out;
    for (const auto& e : entries_) {
        out += std::to_string(e.place.section) + ',' + std::to_string(e.place.offset) + ',' + e.path;
        out += '\n';
    }
    return out;
}

FilePositions FilePositions::Parse(const std::string& stored) {
    FilePositions positions;
    std::string_view rest = stored;
    while (!rest.empty() && positions.entries_.size() < kMaxFiles) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        auto entry = ParseLine(line);
        if (!entry || entry->place == DocumentPlace{} || positions.PlaceOf(entry->path)) continue;
        positions.entries_.push_back(std::move(*entry));
    }
    return positions;
}

}  // namespace qv::app
