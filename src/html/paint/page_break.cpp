/*
 * Cuts printed pages by only ever lowering the document's PageBottom, once for blocks that must
 * stay whole and once for markers.
 */
#include "html/paint/page_break.h"

#include "html/layout/section_list.h"

#include <algorithm>

namespace qv::html {

namespace {

// How far below the page top a marker must stand to break.
constexpr int kMarkerSlack = 5;

}  // namespace

bool MovesToNextPage(TSectionList& doc, const gfx::Rect& clip, int top, int height) {
    if (!doc.Printing) return false;
    const int screenTop = top - doc.ScrollY;
    if (screenTop <= clip.top || height >= clip.height()) return false;
    if (static_cast<long long>(top) + height <= doc.PageBottom) return false;
    // The minimum matters for a block below an earlier break: it still moves, but must not push
    // the bottom back down.
    doc.PageBottom = std::min(doc.PageBottom, top);
    return true;
}

void BreakPageAt(TSectionList& doc, const gfx::Rect& clip, int y) {
    if (!doc.Printing) return;
    const int screenY = y - doc.ScrollY;
    if (clip.top + kMarkerSlack < screenY && screenY < clip.bottom && y < doc.PageBottom) doc.PageBottom = y;
}

}  // namespace qv::html
