// The named anchors of one document: upper-cased NAME values, each with the section that
// holds the anchor. The parser fills it; the viewer scrolls to a section found here.
//
// Kept sorted; a name that is already present is not added again, so the first anchor of
// a name wins. Sections are borrowed: they belong to the document the parse built, and the
// list must be cleared whenever that document is cleared.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace qv::html {

class TSectionBase;

class TNameList {
public:
    // Names are compared after ASCII upper-casing.
    static std::string Key(std::string_view name);

    // False (and nothing changes) when the name is already there.
    bool AddObject(std::string_view name, TSectionBase* section);
    // The section of that anchor, or null.
    TSectionBase* Find(std::string_view name) const;
    // Every anchor that pointed at `from` points at `to` from now on.
    void Retarget(const TSectionBase* from, TSectionBase* to);

    std::size_t Count() const noexcept { return names_.size(); }
    bool Empty() const noexcept { return names_.empty(); }
    void Clear() noexcept { names_.clear(); }

    // In sorted order: pairs of the upper-cased name and its section.
    auto begin() const noexcept { return names_.begin(); }
    auto end() const noexcept { return names_.end(); }

private:
    std::map<std::string, TSectionBase*, std::less<>> names_;
};

}  // namespace qv::html
