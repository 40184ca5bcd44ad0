// The text of a selection, or only its length, as the sections hand it over.
#pragma once

namespace qv::html {

// Counts the characters of a selection instead of storing them: handed to the sections'
// selection copy when only the length is wanted. A text buffer derives from it and
// overrides AddChars to keep the characters as well.
class SelTextCount {
public:
    virtual ~SelTextCount() = default;
    // Adds the number of the first `length` characters that are not the object
    // placeholders 2 (form control) and 4 (image).
    virtual void AddChars(const char* text, int length);
    // The characters, then a carriage return and a line feed.
    void AddCharsCR(const char* text, int length);
    virtual int Count() const noexcept { return count_; }

protected:
    int count_ = 0;
};

}  // namespace qv::html
