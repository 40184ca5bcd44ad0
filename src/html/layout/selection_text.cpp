/*
 * Counts selection characters with a sum that saturates; AddCharsCR goes through the virtual
 * AddChars, so an overriding buffer receives line ends too.
 */
#include "html/layout/selection_text.h"

#include "html/markup/bounded_int.h"

namespace qv::html {

void SelTextCount::AddChars(const char* text, int length) {
    int n = 0;
    for (int i = 0; i < length; ++i)
        if (text[i] != 2 && text[i] != 4) ++n;
    count_ = SaturatingAdd(count_, n);
}

void SelTextCount::AddCharsCR(const char* text, int length) {
    AddChars(text, length);
    AddChars("\r\n", 2);
}

}  // namespace qv::html
