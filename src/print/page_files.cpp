#include "print/page_files.h"

#include <cstdio>

namespace qv::print {

std::string PageFileName(const RenderedPages& pages, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.5d.EMF", number);
    std::string name = pages.folder;
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    name += pages.prefix.empty() ? "PRN" : pages.prefix;
    name += digits;
    return name;
}

std::unique_ptr<qv::win::gdi::GdiMetafile> LoadPageFile(const RenderedPages& pages, int number) {
    if (number < 1 || number > pages.count) return nullptr;
    const std::string name = PageFileName(pages, number);
    return qv::win::gdi::GdiMetafile::adopt(qv::win::OwnedMetafile(::GetEnhMetaFileA(name.c_str())));
}

bool HasPicture(const qv::win::gdi::GdiMetafile* page) noexcept {
    return page && page->frameSize().width > 0 && page->frameSize().height > 0;
}

}  // namespace qv::print
