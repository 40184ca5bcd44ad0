/*
 * Walks rich text byte by byte and stops at the first construct it must refuse. Feed splits the
 * bytes into text, braces, control words and binary data, and its state lives in members, so a
 * chunk may end anywhere, even inside a word. Paragraph and destination settings are saved and
 * restored with the groups, while the row records are kept per table level and outlive them.
 * Finish must follow the last Feed, or a control word ending the input goes unseen.
 */
#include "views/core/rich_text_scan.h"

#include <algorithm>

#include "base/stream.h"

namespace qv::views {

namespace {

// Plain ASCII ranges do not depend on the locale and are well defined for negative char values,
// unlike isalpha.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Groups whose content is no text of the document: a cell holding only a picture or a
// field's instruction still has no text that a row definition could be nested in.
bool IsDestination(std::string_view word) {
    static constexpr std::string_view kWords[] = {"fonttbl",
                                                  "colortbl",
                                                  "stylesheet",
                                                  "info",
                                                  "pict",
                                                  "object",
                                                  "objdata",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "revtbl",
                                                  "rsidtbl",
                                                  "generator",
                                                  "themedata",
                                                  "fldinst",
                                                  "datastore",
                                                  "latentstyles",
                                                  "xmlnstbl",
                                                  "filetbl",
                                                  "colorschememapping",
                                                  "nonshppict",
                                                  "shpinst"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// Longer words are cut, not refused. The words compared here are all shorter than 32 letters, so a
// cut word cannot match one by mistake.
constexpr std::size_t kMaxWordLength = 32;
// Small enough for an int, which ControlWord converts to, and for ten times itself plus a digit in
// 64 bits.
constexpr std::int64_t kParameterCap = 1'000'000'000;

}  // namespace

int RichTextScanner::Level() const {
    // A positive \itap decides the level even without \intbl; \intbl alone means level 1.
    if (current_.itap > 0) return current_.itap;
    return current_.intbl ? 1 : 0;
}

void RichTextScanner::Refuse(RichTextVerdict verdict) {
    // The first refusal stands; later ones do not replace it.
    if (result_.verdict == RichTextVerdict::Readable) result_.verdict = verdict;
}

void RichTextScanner::OpenGroup() {
    // The 24th group is still accepted and the 25th is refused, before anything is written to
    // saved_.
    if (depth_ >= kMaxRichTextGroupDepth) {
        result_.groupDepth = depth_ + 1;
        Refuse(RichTextVerdict::GroupsTooDeep);
        return;
    }
    // current_ is not reset, so the inner group inherits the table level and the destination mark
    // of the outer one.
    saved_[static_cast<std::size_t>(depth_)] = current_;
    ++depth_;
    result_.groupDepth = std::max(result_.groupDepth, depth_);
    groupStart_ = true;
}

void RichTextScanner::CloseGroup() {
    groupStart_ = false;
    if (depth_ == 0) return;  // a stray brace: the control ignores it too
    --depth_;
    current_ = saved_[static_cast<std::size_t>(depth_)];
}

void RichTextScanner::Text() {
    groupStart_ = false;
    if (current_.destination) return;
    // Text outside tables is at level 0 and is not recorded. The level never exceeds 64, since
    // \itap is checked before it is stored, so the index stays within rows_.
    if (int level = Level(); level > 0) rows_[static_cast<std::size_t>(level)].cellHasText = true;
}

void RichTextScanner::ControlWord() {
    const std::string_view w = word_;
    const int n = static_cast<int>(negative_ ? -parameter_ : parameter_);
    if (groupStart_ && IsDestination(w)) current_.destination = true;
    groupStart_ = false;
    // A \trowd often comes before the \intbl of its paragraph, when the level is still 0; it then
    // counts for level 1.
    const auto level = static_cast<std::size_t>(std::max(1, Level()));
    if (w == "pard") {
        current_.intbl = false;
        current_.itap = 0;
    } else if (w == "intbl") {
        current_.intbl = true;
        result_.tableDepth = std::max(result_.tableDepth, Level());
    } else if (w == "itap") {
        // Recorded before the limit is tested, so that the refusal text can name the depth that
        // was asked for.
        result_.tableDepth = std::max(result_.tableDepth, n);
        if (n > kMaxRichTextTableDepth) {
            Refuse(RichTextVerdict::TablesTooDeep);
            return;
        }
        current_.itap = std::max(0, n);
    } else if (w == "trowd") {
        Row& row = rows_[level];
        if (row.cellHasText) {
            // The cell's text has not ended, so this row would stand inside it.
            result_.tableDepth = std::max(result_.tableDepth, static_cast<int>(level) + 1);
            Refuse(RichTextVerdict::RowInsideOpenCell);
            return;
        }
        // Only a definition ahead of the first cell turns on the cell count check; one that
        // follows cells leaves the mark as it was. The count of \cellx starts again with each
        // \trowd.
        if (row.cells == 0) row.definedFirst = true;
        row.definitions = 0;
        definitionLevel_ = static_cast<int>(level);
    } else if (w == "cellx") {
        ++rows_[static_cast<std::size_t>(definitionLevel_)].definitions;
    } else if (w == "cell" || w == "nestcell") {
        Row& row = rows_[level];
        ++row.cells;
        row.cellHasText = false;
        // With two \cellx definitions three cells pass, and the fourth is refused because 4 > 2 +
        // 1.
        if (row.definedFirst && row.cells > row.definitions + 1) Refuse(RichTextVerdict::CellsBeyondRow);
    } else if (w == "row" || w == "nestrow") {
        // Ending a row clears its own level and the deeper ones; the rows around it keep their
        // cells and text marks.
        std::fill(rows_.begin() + static_cast<std::ptrdiff_t>(level), rows_.end(), Row{});
    } else if (w == "bin" && n > 0) {
        binaryLeft_ = n;
    }
}

void RichTextScanner::Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && result_.verdict == RichTextVerdict::Readable) {
        const char c = bytes[i];
        switch (state_) {
            case State::Binary: {
                // Binary bytes are skipped uninterpreted, so braces and backslashes among them do
                // not count. A run longer than this piece continues in the next Feed through
                // binaryLeft_.
                const auto take = static_cast<std::size_t>(
                    std::min<std::int64_t>(binaryLeft_, static_cast<std::int64_t>(bytes.size() - i)));
                i += take;
                binaryLeft_ -= static_cast<std::int64_t>(take);
                if (binaryLeft_ == 0) state_ = State::Text;
                continue;
            }
            case State::Text:
                if (c == '\\') state_ = State::Backslash;
                else if (c == '{') OpenGroup();
                else if (c == '}') CloseGroup();
                else if (c != '\r' && c != '\n' && c != ' ' && c != '\t') Text();
                ++i;
                continue;
            case State::Backslash:
                if (IsLetter(c)) {
                    word_.assign(1, c);
                    parameter_ = 0;
                    negative_ = false;
                    state_ = State::Word;
                } else {
                    state_ = State::Text;
                    if (c == '*') current_.destination = true;  // the group's first word stays its first
                    else if (c != '\r' && c != '\n' && c != '-' && c != ':') Text();
                }
                ++i;
                continue;
            case State::Word:
            case State::Parameter:
                if (state_ == State::Word && IsLetter(c)) {
                    if (word_.size() < kMaxWordLength) word_.push_back(c);
                    ++i;
                    continue;
                }
                if (state_ == State::Word && c == '-' && !negative_) {
                    negative_ = true;
                    state_ = State::Parameter;
                    ++i;
                    continue;
                }
                if (IsDigit(c)) {
                    // The cap holds at every digit, so an endless number cannot overflow.
                    parameter_ = std::min(parameter_ * 10 + (c - '0'), kParameterCap);
                    state_ = State::Parameter;
                    ++i;
                    continue;
                }
                // The byte that ends a word is not part of it. Unless it is a space it is not
                // consumed, and the next turn of the loop reads it again: in \pard{ the brace
                // still opens a group.
                ControlWord();
                state_ = binaryLeft_ > 0 ? State::Binary : State::Text;
                if (c == ' ') ++i;  // the word's delimiter
                continue;
        }
    }
}

void RichTextScanner::Finish() {
    if (result_.verdict != RichTextVerdict::Readable) return;
    // In the input "\itap65" no byte follows the number, so the word is carried out only here and
    // the refusal would otherwise be missed.
    if (state_ == State::Word || state_ == State::Parameter) ControlWord();
    state_ = State::Text;
}

RichTextScan ScanRichText(std::string_view bytes) {
    RichTextScanner scanner;
    scanner.Feed(bytes);
    scanner.Finish();
    return scanner.Result();
}

RichTextScan ScanRichText(Stream& stream) {
    RichTextScanner scanner;
    char chunk[16384];
    // Reading ends with the first refusal or at the end of the stream. Either way the stream's
    // position has moved, so a caller that goes on to load the text must go back first.
    while (scanner.Result().verdict == RichTextVerdict::Readable) {
        const std::size_t n = stream.Read(chunk, sizeof chunk);
        if (n == 0) break;
        scanner.Feed(std::string_view(chunk, n));
    }
    scanner.Finish();
    return scanner.Result();
}

std::string RichTextRefusal(const RichTextScan& scan) {
    const std::string lead = "This rich text file is not shown: ";
    // A readable scan gives an empty string. The group message names only the limit, because the
    // scan stops at the first group beyond it and does not know how deep the file really goes.
    switch (scan.verdict) {
        case RichTextVerdict::Readable: return {};
        case RichTextVerdict::GroupsTooDeep:
            return lead + "its groups are nested deeper than " + std::to_string(kMaxRichTextGroupDepth) +
                   " levels, more than the rich-edit control can read.";
        case RichTextVerdict::TablesTooDeep:
            return lead + "its tables are nested " + std::to_string(scan.tableDepth) + " levels deep, more than " +
                   std::to_string(kMaxRichTextTableDepth) + ".";
        case RichTextVerdict::RowInsideOpenCell:
            return lead +
                   "a table row begins inside a cell that has not ended, which the rich-edit control "
                   "cannot read.";
        case RichTextVerdict::CellsBeyondRow:
            return lead + "a table row holds more cells than it defines, which the rich-edit control cannot read.";
    }
    return {};
}

}  // namespace qv::views
