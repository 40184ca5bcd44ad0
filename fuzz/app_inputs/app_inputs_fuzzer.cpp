// Outside input that reaches the shell's portable decisions: stored settings values, open
// requests from other programs and drops, command lines, and the first bytes of files.
// Each decision must hold its own promises for any input, not only not crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dispatch.h"
#include "app/core/file_positions.h"
#include "app/core/startup.h"
#include "base/errors.h"
#include "base/stream.h"

namespace {

// Splits at each '\n' and keeps empty pieces, so "a\n" gives "a" and "", and empty input gives one
// empty string. A '\r' stays in its line.
std::vector<std::string> Lines(std::string_view data) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The index runs one past the last byte so that the final piece is stored too; the size test
    // comes first, so data[size] is never read.
    for (std::size_t i = 0; i <= data.size(); ++i)
        if (i == data.size() || data[i] == '\n') {
            out.emplace_back(data.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    auto lines = Lines(data);

    std::string path = qv::app::NormalizeOpenPath(data);
    Check(path.find("%20") == std::string::npos);
    Check(path.size() <= data.size());

    while (lines.size() < 5) lines.emplace_back();
    auto g = qv::app::ParseStoredGeometry(lines[0], lines[1], lines[2], lines[3]);
    if (g) {
        Check(g->Width() > 0 && g->Height() > 0);
        std::vector<qv::app::ScreenRect> areas = {{0, 0, 1280, 994}, {1280, 0, 2560, 1024}};
        // A rectangle off both goes to the primary, either of the two (or one past them).
        const std::size_t primary = size % 3;
        auto placed = qv::app::PlaceOnWorkArea(*g, areas, primary);
        bool overlaps = false;
        for (auto& a : areas)
            overlaps = overlaps || (placed.left < a.right && a.left < placed.right && placed.top < a.bottom &&
                                    a.top < placed.bottom);
        Check(overlaps);
    }

    std::string box = qv::app::StoredFontSizeOrDefault(lines[4]);
    Check(!box.empty());
    try {
        auto change = qv::app::DecideFontSizeChange(lines[4]);
        if (change.apply) Check(change.viewerSize >= 6 && change.viewerSize <= 30);
    } catch (const qv::EConvertError&) {
    }

    // The stored places: whatever the value holds, what is read keeps the limit, has no
    // repeated file, and reads back the same after it is written again.
    auto positions = qv::app::FilePositions::Parse(std::string(data));
    Check(positions.Entries().size() <= qv::app::FilePositions::kMaxFiles);
    auto again = qv::app::FilePositions::Parse(positions.Serialize());
    Check(again.Serialize() == positions.Serialize());
    for (const auto& e : positions.Entries()) Check(again.PlaceOf(e.path) == e.place);

    auto cl = qv::app::ParseCommandLine(Lines(data));
    Check(cl.printFiles.size() <= Lines(data).size());

    qv::MemoryStream stream{std::string(data)};
    bool seven = qv::app::HasOnlySevenBitBytes(stream);
    bool expected = true;
    for (std::size_t i = 0; i < size && i < qv::app::kTextProbeBytes; ++i)
        if (bytes[i] > 0x7F) expected = false;
    Check(seven == expected);
    (void)qv::app::TargetOfExtension(qv::app::UpperExtension(data));
    return 0;
}
