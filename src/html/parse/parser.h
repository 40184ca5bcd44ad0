// The HTML parser: reads the reader's symbols and builds the document model directly
// (there is no element tree), and loads plain text as pre-formatted lines.
//
// It is a recursive-descent parser over a handful of current values: the cell receiving
// finished sections, the text block receiving text, a stack of up to 25 fonts, the
// alignment and the open link. Its routines return to their caller at a stop set of
// symbols, which is how lists, tables and alignment blocks end. It never rejects input:
// unknown or misplaced tags are skipped, missing end tags are implied by the next block,
// surplus end tags are ignored.
//
// Hostile nesting stays bounded: lists (BLOCKQUOTE included), alignment blocks (CENTER,
// DIV) and tables each open at most kMaxNestingDepth levels; deeper opening tags of that
// kind are ignored, so recursion never grows with the document.
//
// Text reaches the blocks only through one door that shows control bytes as
// kControlSubstitute, so the object placeholders 2 and 4 in a block's buffer always stand
// for an object of the block, and a binary file shows every byte.
//
// Failures: the one reader error, an unterminated comment (EParseError, "Open Comment at
// End of HTML File"), is kept by the file entry points and passed on by the others; a
// file that cannot be opened raises EFOpenError. Either way every section read so far
// stays in the document (a table being read is closed as the end of input would close
// it), and the results below are filled as far as the parse got.
#pragma once

#include "html/layout/name_list.h"
#include "html/layout/section_list.h"
#include "html/parse/tokenizer.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace qv {
class Stream;
class StringList;
}  // namespace qv

namespace qv::html {

class ThtmlTable;
class TCellList;
class TCellObj;
class TPreFormated;
class ThtmlForm;
class TListBoxFormControlObj;
class TTextAreaFormControlObj;

// What a parse leaves for the viewer besides the model.
struct ParseResults {
    std::string Title;       // TITLE, references decoded, blanks collapsed
    std::string Base;        // BASE HREF
    std::string BaseTarget;  // BASE TARGET
};

// Shown in place of a control byte (0-31 and 127) in a text block.
inline constexpr char kControlSubstitute = '?';

// The entry points. The caller has cleared the document and emptied the name list; both
// are filled, and `results` is emptied first. Sections are appended to `doc`; anchors go
// to `names`.
void ParseHtmlFile(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results);
void ParseHtmlStrings(TSectionList& doc, TNameList& names, const qv::StringList& strings, ParseResults& results);
void ParseHtmlBuffer(TSectionList& doc, TNameList& names, const char* data, std::size_t length,
                     ParseResults& results);
// From position 0 of the stream.
void ParseHtmlStream(TSectionList& doc, TNameList& names, qv::Stream& stream, ParseResults& results);

// Plain text: every line a pre-formatted line in the fixed-pitch font. Every byte is shown
// ("<", ">", "&" and "<!" are ordinary characters, a byte 26 does not end the text); a tab
// advances to the next multiple of 8 columns. A line end starts a new line, so a final line
// end leaves an empty last line. A file with a byte-order mark (UTF-8, UTF-16) or whose
// bytes are UTF-8 is converted into the document's code page.
void ParseTextFile(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results);
void ParseTextStrings(TSectionList& doc, TNameList& names, const qv::StringList& strings, ParseResults& results);
void ParseTextBuffer(TSectionList& doc, TNameList& names, const char* data, std::size_t length,
                     ParseResults& results);

// The document of one picture: one image whose SRC is the file name exactly as given (it
// never passes the reader, so no length limit, reference or comment applies to it).
void BuildPictureDocument(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results);

// Plain-text lines are kept in shared pre-formatted blocks of at most this many lines (or
// bytes, whichever comes first; a longer single line stays whole), so a large text file
// costs a fraction of a block per line and painting a page touches few blocks.
inline constexpr int kPlainLinesPerBlock = 64;
inline constexpr int kPlainBytesPerBlock = 16384;

// The parse context of one parse: the reader plus the parser's current values. The entry
// points above make one per parse; the readers of forms, image maps, scripts and frame
// sets work on the same context.
class HtmlParser {
public:
    HtmlParser(TSectionList& doc, TNameList& names, ParseResults& results);
    ~HtmlParser();
    HtmlParser(const HtmlParser&) = delete;
    HtmlParser& operator=(const HtmlParser&) = delete;

    HtmlTokenizer& Reader() noexcept { return reader_; }

    // With the reader started on its source: the whole document, then the release.
    void RunHtml();
    void RunText();
    void RunPicture(const std::string& fileName);
    // Hands the open text block to its cell and lets go of the fonts and the source; also
    // after an error. Runs once.
    void Release() noexcept;

    static constexpr int kFontStackSize = 25;

private:
    using Stop = SymbolSet;

    // Font stack.
    TMyFont& CurrentFont() { return fonts_[static_cast<std::size_t>(fontTop_ - 1)]; }
    bool PushFont();
    void PopFont();
    void PopFontsTo(int top);

    // Sections.
    void AddToCell(std::unique_ptr<TSectionBase> section);
    void FinishSection();  // the open text block goes to the current cell
    void NewSection(int level, int justification);
    TSection& EnsureSection(int level);
    void AddText(std::string_view text, bool preformatted);
    void AddImage();
    void ChangeFontIfSection();

    // The routines of the grammar.
    void ParseBody(int level, const Stop& stop);
    void ParseCommon(int level);
    void ParseAlignmentBlock(int level, const Stop& stop);
    void OpenList(int level, Symbol listSym, const Stop& stop);
    void ParseList(int level, Symbol listSym, const Stop& stop);
    void ParseTable(int level);
    // The steps of reading a table, each on the table being read. Inline, defined beside
    // ParseTable only: a table of 5,000 rows reads them 30,000 times.
    struct TableReading;
    inline void ParseTableSymbol(TableReading& t);
    inline void ParseTableCell(TableReading& t);
    inline void ParseTableCaption(TableReading& t);
    inline void ParseTableRowStart(TableReading& t);
    inline void ParseTextBetweenCells(TableReading& t);
    inline void ResetTableCellState(const TableReading& t);
    inline void FinishTableCell(TableReading& t);
    inline void FinishTableRow(TableReading& t);
    void KeepTableRead(TableReading& t);
    void ParsePre(int level);
    void ParseTitle();
    void ParseBase();
    void ParseBodyTag(int level);
    void ParseHorizontalRule();
    void ParseText();

    // Pieces shared by several routines.
    void ParseParagraph(int level);
    void ParseBreak(int level);
    void ParseHeading(int level);
    void ParseHeadingEnd();
    void ParseAnchor(int level);
    void EndLink();
    bool SetEmphasis(Symbol sym);
    bool FontTag(bool basefont, bool preformatted);
    bool SizeStep(bool bigger);
    void PushFixedPitchFont();
    int ParagraphAlignment() const;

    // Forms, their controls, image maps and scripts, each read by its own reader
    // (form_reader.cpp, map_reader.cpp, script_reader.cpp): the element's content goes to
    // its object, never into the text. Each ends past its element with the reader's modes
    // as it found them.
    void ParseLaterElement(int level);
    void ParseFormControl(int level);
    void ParseSelect(TListBoxFormControlObj& control);
    void ParseTextArea(TTextAreaFormControlObj& control);
    void ParseMap();
    void ParseScript();

    // Openings beyond the model's depth limit are skipped.
    bool MayOpen(int open) const;

    // The reader's NextSymbol; an unterminated comment keeps the text read before it.
    void NextSymbol();
    void KeepTextReadBeforeError() noexcept;
    void AddPreText(std::string_view text);
    void AddPreLineText(std::string_view text);
    void NewPreLine();

    TSectionList& doc_;
    TNameList& names_;
    ParseResults& results_;
    HtmlTokenizer reader_;

    TCell* currentCell_ = nullptr;
    std::unique_ptr<TSection> currentSection_;
    std::array<TMyFont, kFontStackSize> fonts_;
    int fontTop_ = 1;  // 1..25; entry 1 is the base font
    TUrlTarget currentLink_;
    bool inLink_ = false;
    int baseFontSize_ = 3;
    int justification_ = 1;
    bool released_ = false;

    int lastLevel_ = 0;                       // the list level of the last block made
    const TSection* lastAnchored_ = nullptr;  // the block the last NAME marked
    int preLevel_ = -1;                       // while pre-formatted text is read: its level

    int openLists_ = 0;
    int openAlignBlocks_ = 0;
    int openTables_ = 0;

    ThtmlForm* currentForm_ = nullptr;  // the form new controls join; none outside FORM
};

}  // namespace qv::html
