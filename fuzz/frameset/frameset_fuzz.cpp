// Arbitrary bytes read as a frame-set document, then every set laid out at a few extents
// and its borders dragged. Nothing may crash or hang; the description stays within its
// bounds (children, sizes, nesting, total) and every set pairs one size with each child.
#include "html/parse/frameset_reader.h"
#include "html/viewer/frame_layout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace qv::html;

// Aborting turns a broken rule into a crash, which the fuzzer reports together with the input that
// caused it.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Returns the number of children in this set and in all sets below it. A nested set counts once as
// a child, and then its own children are added: two children, one of them a set of three, give 2 +
// 3 = 5.
int CheckSet(const FrameSetDescription& set, int depth) {
    Check(depth <= kMaxFrameSetNesting, "frame sets nest deeper than the bound");
    Check(set.Children.size() <= static_cast<std::size_t>(kMaxFrameSetChildren), "a set with too many children");
    Check(set.Dimensions.Count == static_cast<int>(set.Children.size()), "sizes and children differ in number");
    // Sizes are computed afresh for each extent, so drags made at one extent do not carry over to
    // the next.
    for (const int extent : {0, 1, 333, 32767}) {
        FrameSizes sizes = ComputeFrameSizes(set.Dimensions, extent);
        Check(sizes.Total >= 0, "a negative total");
        std::vector<int> lines = PlaceFrameLines(sizes, extent);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            Check(lines[i] >= lines[i - 1], "lines out of order");
            Check(lines[i] <= extent, "a child placed past the set");
        }
        // Only inner lines are dragged; the first and last stay put, and with fewer than three
        // lines nothing moves. Each drag starts from the lines the earlier ones left, and aims at
        // the middle: 166 for an extent of 333.
        for (int k = 1; k + 1 < static_cast<int>(lines.size()); ++k) {
            lines[static_cast<std::size_t>(k)] = ClampDraggedLine(lines, k, extent / 2);
            SizesFromLines(sizes, lines);
        }
    }
    int items = 0;
    for (const FrameSetChild& c : set.Children) {
        ++items;
        if (const auto* sub = std::get_if<std::unique_ptr<FrameSetDescription>>(&c))
            items += CheckSet(**sub, depth + 1);
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const FrameSource source = FrameSource::Buffer(bytes, size);
    const bool frames = IsFrameDocument(source);
    std::size_t scriptBytes = 0;
    const FrameDocument doc = ReadFrameDocument(source,
                                                [&](const std::string&, std::string s) { scriptBytes += s.size(); });
    Check(scriptBytes <= 2 * size + 2, "scripts longer than the document");
    if (doc.IsFrameSet) {
        // Checked one way only: a document may be recognised and still not be read as a frame set.
        Check(frames, "read as a frame set but not recognised as one");
        const int items = CheckSet(doc.Master, 1);
        Check(items == doc.DescribedItems && items <= kMaxFramesPerDocument, "more frames than the document bound");
    }
    return 0;
}
