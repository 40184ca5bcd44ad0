// A bounded look at rich text before the platform's rich-edit control reads it. Under
// Wine (8.0) the control ends the program on some files that are valid as far as RTF
// goes and on some that are merely damaged, so the RTF page asks this scanner first and
// shows its answer in place of the page when the file is one of them.
//
// What the control was measured to survive, file by file in a process of its own:
// - groups nested 32 deep (the document's own group counted); 33 end the process inside
//   the control (ME_ReleaseStyle), whatever the groups hold: formatting, destinations,
//   fields (two groups a level), table cells. We take 24.
// - tables nested through \itap as word processors write them: 10,000 levels load. We take
//   64, beyond any document a word processor writes.
// - a row begun (\trowd) inside a cell whose text has not ended (no \cell yet): two such
//   rows already end the process (in ME_PrepareParagraphForWrapping), and so do a hundred
//   or more (in the line wrapping), so none is taken.
// - a row that was defined before its cells and then holds more cells than its \cellx
//   definitions plus one: the control never returns. None is taken.
// One pass, constant memory: the group stack is cut off at the limit, the table state is
// kept for at most 64 levels, and the file is read in chunks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {
class Stream;
}

namespace qv::views {

inline constexpr int kMaxRichTextGroupDepth = 24;
inline constexpr int kMaxRichTextTableDepth = 64;

enum class RichTextVerdict {
    Readable,
    GroupsTooDeep,      // groups nested beyond kMaxRichTextGroupDepth
    TablesTooDeep,      // \itap beyond kMaxRichTextTableDepth
    RowInsideOpenCell,  // a row definition inside a cell whose text has not ended
    CellsBeyondRow,     // more cells than the row's definition allows
};

struct RichTextScan {
    RichTextVerdict verdict = RichTextVerdict::Readable;
    int groupDepth = 0;  // the deepest group nesting seen (up to where the scan stopped)
    int tableDepth = 0;  // the deepest table level seen
};

class RichTextScanner {
public:
    // Bytes in order, in pieces of any size; a verdict other than Readable is final.
    void Feed(std::string_view bytes);
    // The end of the bytes (a control word may end with them).
    void Finish();
    RichTextScan Result() const { return result_; }

private:
    void ControlWord();
    void Text();
    void OpenGroup();
    void CloseGroup();
    void Refuse(RichTextVerdict verdict);
    int Level() const;  // the table level of the current paragraph

    enum class State : std::uint8_t { Text, Backslash, Word, Parameter, Binary };
    struct Group {
        bool destination = false;  // text in it is not document text (\*, font table, pictures...)
        bool intbl = false;
        int itap = 0;
    };
    struct Row {
        bool definedFirst = false;  // a \trowd came before the row's first cell
        bool cellHasText = false;
        int definitions = 0;
        int cells = 0;
    };

    RichTextScan result_;
    State state_ = State::Text;
    std::string word_;
    std::int64_t parameter_ = 0;
    bool negative_ = false;
    bool groupStart_ = false;  // the next control word is the first of its group
    std::int64_t binaryLeft_ = 0;
    int depth_ = 0;
    int definitionLevel_ = 1;  // the level of the last \trowd, which \cellx extends
    Group current_;
    std::array<Group, kMaxRichTextGroupDepth + 1> saved_{};
    std::array<Row, kMaxRichTextTableDepth + 1> rows_{};
};

// Scans a whole stream from its current position, in chunks.
RichTextScan ScanRichText(Stream& stream);
RichTextScan ScanRichText(std::string_view bytes);

// What the page shows in place of a file the scan refused.
std::string RichTextRefusal(const RichTextScan& scan);

}  // namespace qv::views
