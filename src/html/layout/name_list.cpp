#include "html/layout/name_list.h"

namespace qv::html {

std::string TNameList::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return key;
}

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
