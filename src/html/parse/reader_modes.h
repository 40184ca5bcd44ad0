// The reader's modes as an element's reader found them, put back however it leaves
// (its end tag, the end of input, an error).
#pragma once

#include "html/parse/tokenizer.h"

namespace qv::html {

class ReaderModeScope {
public:
    explicit ReaderModeScope(HtmlTokenizer& reader)
        : reader_(reader), noComments_(reader.NoComments), keepBlanks_(reader.KeepBlanks) {}
    ReaderModeScope(const ReaderModeScope&) = delete;
    ReaderModeScope& operator=(const ReaderModeScope&) = delete;
    ~ReaderModeScope() {
        reader_.NoComments = noComments_;
        reader_.KeepBlanks = keepBlanks_;
    }

private:
    HtmlTokenizer& reader_;
    bool noComments_;
    bool keepBlanks_;
};

}  // namespace qv::html
