// Texts a document holds once however many of its objects name them.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qv::html {

// A text kept once in its document however many objects hold it (a page names the same
// pictures and ALT texts over and over): a pointer into the document's TextPool, which
// must outlive it. Reads like a const std::string; the empty text needs no pool.
class PooledText {
public:
    PooledText() noexcept : text_(&kEmpty) {}

    const std::string& str() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }
    operator std::string_view() const noexcept { return *text_; }
    std::string_view view() const noexcept { return *text_; }
    bool empty() const noexcept { return text_->empty(); }
    std::size_t size() const noexcept { return text_->size(); }
    friend bool operator==(const PooledText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const PooledText& t) { return out << t.str(); }

private:
    friend class TextPool;
    explicit PooledText(const std::string* text) noexcept : text_(text) {}
    inline static const std::string kEmpty;
    const std::string* text_;
};

// The distinct texts of a document's PooledTexts; kept until cleared with the sections.
class TextPool {
public:
    PooledText Intern(std::string_view text) {
        if (text.empty()) return {};
        // Most texts are there already: found without making a string of them.
        if (auto it = texts_.find(text); it != texts_.end()) return PooledText(&*it);
        return PooledText(&*texts_.emplace(text).first);
    }
    std::size_t Count() const noexcept { return texts_.size(); }
    void Clear() noexcept { texts_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Elements stay where they are as the set grows.
    std::unordered_set<std::string, Hash, std::equal_to<>> texts_;
};

}  // namespace qv::html
