/*
 * Fills documents for the layout benchmarks without the real parser. The HTML feeds pull one
 * symbol at a time from the tokenizer and turn it into calls on a ModelBuilder bound to the
 * document, ending with Finish. Plain text bypasses the builder: its lines are gathered into
 * pre-formatted blocks that are handed to the document. What a symbol alone cannot tell, such as
 * being inside a table, is kept in local flags or read from the builder's depth.
 */
#include "bench_feeder.h"

#include "html/parse/tokenizer.h"
#include "model_builder.h"

namespace qvbench {

using namespace qv::html;
using qv::html::testing::ModelBuilder;

void FeedHtml(TSectionList& doc, const std::string& html) {
    HtmlTokenizer t;
    t.StartBuffer(html.data(), html.size());
    ModelBuilder b(doc);
    bool inPre = false;
    // The try encloses the whole loop, so a parse error ends the feed instead of skipping a
    // symbol, and Finish still runs on the partial document.
    try {
        t.NextSymbol();
        while (t.Sym != symEof) {
            switch (t.Sym) {
                case symText:
                    if (inPre) {
                        std::size_t start = 0;
                        // Runs one past the last character to flush the tail: "a\nb" gives Text a,
                        // Break, Text b.
                        for (std::size_t i = 0; i <= t.SymText.size(); ++i)
                            if (i == t.SymText.size() || t.SymText[i] == '\n') {
                                b.Text(std::string_view(t.SymText).substr(start, i - start));
                                if (i < t.SymText.size()) b.Break();
                                start = i + 1;
                            }
                    } else {
                        b.Text(t.SymText);
                    }
                    break;
                case symP:
                case symPEnd: b.Paragraph(); break;
                case symBR: b.Break(); break;
                case symHeading: b.Paragraph().Font(doc.FontName, 18, qv::gfx::StyleBold); break;
                case symHeadingEnd: b.Font(doc.FontName, 12).Paragraph(); break;
                case symUL:
                case symOL:
                case symDL: b.OpenList(t.Sym == symOL ? '1' : t.Sym == symDL ? 'd' : '*'); break;
                case symULEnd:
                case symOLEnd:
                case symDLEnd: b.CloseList(); break;
                case symLI:
                case symDT:
                case symDD: b.Item(); break;
                case symA:
                    // An anchor without HREF opens no link, yet its end tag still calls EndLink.
                    if (t.Attributes.Find(attrHref)) b.Link(t.Attributes.StringValue(attrHref));
                    break;
                case symAEnd: b.EndLink(); break;
                case symB:
                case symStrong: b.Font(doc.FontName, 12, qv::gfx::StyleBold); break;
                // Fonts are set outright, not stacked: ending bold inside a heading also drops its
                // 18 points to 12.
                case symBEnd:
                case symStrongEnd: b.Font(doc.FontName, 12); break;
                case symHR: b.Rule(t.Attributes); break;
                // A fixed size, whatever the tag's attributes say.
                case symImg: b.Image(32, 32); break;
                case symPre:
                    inPre = true;
                    // Set before the NextSymbol call below, so it is in force when the text after
                    // the tag is read.
                    t.KeepBlanks = true;
                    b.Paragraph().Font(doc.PreFontName, 10);
                    break;
                case symPreEnd:
                    inPre = false;
                    t.KeepBlanks = false;
                    b.Font(doc.FontName, 12).Paragraph();
                    break;
                case symTable: b.Table(t.Attributes); break;
                case symTableEnd:
                    // Table symbols outside an open table are ignored, here and in the cases
                    // below.
                    if (b.Depth() > 0) b.EndTable();
                    break;
                case symTR:
                    if (b.Depth() > 0) b.Row(t.Attributes);
                    break;
                case symTD:
                case symTH:
                    if (b.Depth() > 0) b.Cell(t.Attributes);
                    break;
                case symCaption:
                    if (b.Depth() > 0) b.Caption();
                    break;
                case symPage: b.PageBreak(); break;
                default: break;
            }
            t.NextSymbol();
        }
    } catch (const EParseError&) {
        // The document keeps what was built.
    }
    b.Finish();
}

// With 1000 lines to a block, 2500 lines become blocks of 1000, 1000 and 500.
void FeedPlainText(TSectionList& doc, const std::string& text, int linesPerBlock) {
    HtmlTokenizer t;
    t.StartBuffer(text.data(), text.size(), ReadMode::PlainText);
    TMyFont font = doc.BaseFont();
    font.SetName(doc.PreFontName);
    std::string line;
    std::unique_ptr<TPreFormated> block;
    int lines = 0;
    while (t.ReadTextLine(line)) {
        // A null block means the last one was handed over. A new block takes its first line
        // directly; StartLine is needed just for later ones.
        if (!block) {
            block = std::make_unique<TPreFormated>(doc, 0, 1, nullptr, font);
            lines = 0;
        } else {
            block->StartLine();
        }
        block->AddText(line);
        if (++lines == linesPerBlock) doc.Add(std::move(block));
    }
    // Hands over the partly filled block. The pointer is null here if the text had no lines or
    // their number is a multiple of linesPerBlock.
    doc.Add(std::move(block));
}

// Both forms drop whatever lies outside the source's tables, so they hold the same texts and
// differ only in structure.
void FeedTableCells(TSectionList& doc, const std::string& html, bool asTable) {
    HtmlTokenizer t;
    t.StartBuffer(html.data(), html.size());
    ModelBuilder b(doc);
    // A flag, not a depth: the first table end clears it, even after nested starts.
    bool inTable = false;
    // One table takes the cells of every source table; its attributes are fixed here, not read
    // from the source.
    if (asTable)
        b.Table(qv::html::testing::Attrs({{attrBorder, "1"}, {attrCellpadding, "3"}, {attrCellspacing, "0"}}));
    t.NextSymbol();
    while (t.Sym != symEof) {
        switch (t.Sym) {
            case symTable: inTable = true; break;
            case symTableEnd: inTable = false; break;
            case symTR:
                if (inTable && asTable) b.Row();
                break;
            case symTD:
            case symTH:
                if (inTable) {
                    if (asTable) b.Cell(t.Attributes);
                    else b.Paragraph();
                }
                break;
            case symA:
                if (inTable && t.Attributes.Find(attrHref)) b.Link(t.Attributes.StringValue(attrHref));
                break;
            case symAEnd:
                if (inTable) b.EndLink();
                break;
            case symText:
                if (inTable) b.Text(t.SymText);
                break;
            default: break;
        }
        t.NextSymbol();
    }
    // A table end in the source just clears the flag, so the table opened above is still open when
    // Finish is called.
    b.Finish();
}

// The first loop goes inward, the second comes back out. At depth 2, table 1 sits in the second
// cell of table 0, gets its second row and is closed before table 0 gets its own.
void FeedNestedTables(TSectionList& doc, int depth) {
    ModelBuilder b(doc);
    for (int d = 0; d < depth; ++d) {
        b.Table(qv::html::testing::Attrs({{attrBorder, "1"}})).Row();
        b.Cell().Text("level " + std::to_string(d) + " with a few words of text in the first cell");
        // Left open so that the next pass puts its table inside; in the innermost table it stays
        // empty.
        b.Cell();
    }
    for (int d = 0; d < depth; ++d) {
        b.Row().Cell().Text("second row, first cell").Cell().Text("second row, second cell");
        b.EndTable();
    }
    b.Finish();
}

}  // namespace qvbench
