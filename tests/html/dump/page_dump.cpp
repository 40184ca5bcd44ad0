/*
 * Writes a paged render as text: a summary line, then for each page box the metafile loaded back
 * from the factory by the box's file name, with its recorded calls indented.
 */
#include "page_dump.h"

#include "dump_format.h"

namespace qv::html::testing {

std::string DumpPages(const PagedResult& result, gfx::HeadlessMetafileFactory& pages) {
    std::string out = "pages " + std::to_string(result.PageCount()) + " last=" + std::to_string(result.LastPage) +
                      " height=" + std::to_string(result.DocumentHeight);
    if (result.Stopped) out += " stopped";
    if (result.Truncated) out += " truncated";
    out += "\n";
    for (const PageBox& box : result.Pages) {
        // The line stays open here; either the frame size or "missing" ends it below.
        out += "page " + std::to_string(box.Page) + " " + Quoted(box.File) + " y=" + std::to_string(box.Top) + ".." +
               std::to_string(box.Bottom);
        std::unique_ptr<gfx::Metafile> page = pages.load(box.File);
        // The cast gives null for an empty page as well as for another metafile type, so both
        // print as missing. The pointer borrows from page, which must outlive the loop over
        // entries.
        const auto* recorded = dynamic_cast<const gfx::HeadlessMetafile*>(page.get());
        if (!recorded) {
            out += " missing\n";
            continue;
        }
        const gfx::Size frame = recorded->frameSize();
        out += " " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + "\n";
        out += IndentOf(1) + Quoted(recorded->creator()) + " " + Quoted(recorded->description()) + "\n";
        for (const gfx::DisplayEntry& e : recorded->list().entries()) out += IndentOf(1) + gfx::DumpEntry(e) + "\n";
    }
    return out;
}

}  // namespace qv::html::testing
