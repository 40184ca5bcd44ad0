/*
 * Maps anchor names to borrowed sections. Adding and finding both pass the name through Key, so
 * lookups ignore ASCII case, while Retarget scans every entry because it matches by section.
 */
#include "html/layout/name_list.h"

#include "base/text.h"

namespace qv::html {

std::string TNameList::Key(std::string_view name) { return UpperCase(name); }

bool TNameList::AddObject(std::string_view name, TSectionBase* section) {
    return names_.emplace(Key(name), section).second;
}

TSectionBase* TNameList::Find(std::string_view name) const {
    auto it = names_.find(Key(name));
    return it == names_.end() ? nullptr : it->second;
}

void TNameList::Retarget(const TSectionBase* from, TSectionBase* to) {
    for (auto& entry : names_)
        if (entry.second == from) entry.second = to;
}

}  // namespace qv::html
