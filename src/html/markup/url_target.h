// The link record: what an HREF and its TARGET become.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::html {

// A link: URL and target frame name, both empty when created.
struct TUrlTarget {
    std::string Url;
    std::string Target;

    // An absent argument leaves its field as it is.
    void Assign(std::optional<std::string_view> url, std::optional<std::string_view> target) {
        if (url) Url.assign(*url);
        if (target) Target.assign(*target);
    }
    void Clear() noexcept {
        Url.clear();
        Target.clear();
    }
};

}  // namespace qv::html
