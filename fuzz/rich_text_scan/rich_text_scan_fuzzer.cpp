// Rich text as the RTF page scans it before the rich-edit control reads it. Whatever the
// bytes, the scan is one pass that answers the same however the bytes are cut into
// chunks, and what it reports stays within its limits where it stopped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "views/core/rich_text_scan.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace qv::views;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const RichTextScan whole = ScanRichText(data);
    // Chunks cut at a place the input chooses.
    const std::size_t cut = size > 0 ? bytes[0] % 97 + 1 : 1;
    RichTextScanner scanner;
    for (std::size_t at = 0; at < size; at += cut) scanner.Feed(data.substr(at, cut));
    scanner.Finish();
    const RichTextScan pieces = scanner.Result();
    Check(pieces.verdict == whole.verdict);
    Check(pieces.groupDepth == whole.groupDepth);
    Check(pieces.tableDepth == whole.tableDepth);
    Check(whole.groupDepth <= kMaxRichTextGroupDepth + 1);
    Check((whole.groupDepth > kMaxRichTextGroupDepth) == (whole.verdict == RichTextVerdict::GroupsTooDeep));
    Check(RichTextRefusal(whole).empty() == (whole.verdict == RichTextVerdict::Readable));
    return 0;
}
