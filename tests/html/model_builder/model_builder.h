// Builds documents in code, the way the parser builds them from HTML: text with a font,
// paragraphs, breaks, headings, list levels, pre-formatted lines, rules, page breaks,
// images and controls in text, and tables with rows, cells and captions. Tests and
// benchmarks use it so that layout, painting and hit tests are exercised without a parser.
//
// Images and controls are simple real objects: a BoxImage is a picture of a fixed size
// that paints a filled rectangle, a BoxControl a widget of a fixed size that records where
// it was shown.
#pragma once

#include "html/layout/section_list.h"
#include "html/layout/tables.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv::html::testing {

// An attribute list from (code, value) pairs; numbers are read from the value's digits.
TAttributeList Attrs(std::initializer_list<std::pair<Symbol, std::string>> attributes);

class BoxImage final : public InlineImage {
public:
    BoxImage(int width, int height, ImagePlacement placement = ImagePlacement::Bottom);
    int PicWidth, PicHeight;
    int PercentWidth = 0;  // > 0: the width is this percentage of the line
    gfx::Color Fill = gfx::Rgb(0x20, 0x80, 0x20);
    int Paints = 0;

    void SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth, const TRun& run) override;
    void Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TRun& run) override;
    std::unique_ptr<InlineImage> Clone(TSectionList& into) const override;
};

class BoxControl final : public InlineControl {
public:
    BoxControl(int width, int height, bool baseline = false) : width_(width), height_(height), baseline_(baseline) {}
    bool HasWidget() const override { return true; }
    int WidgetWidth() const override { return width_; }
    int WidgetHeight() const override { return height_; }
    bool BaselineAligned() const override { return baseline_; }
    void SizeToContent(gfx::TextMetrics&) override { ++Sized; }
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void ShowAt(int x, int top, gfx::Color panel) override;
    void Hide() override { Visible = false; }

    int Sized = 0;
    bool Visible = false;
    gfx::Point ShownAt{};
    gfx::Color ShownPanel = 0;  // the background it was shown on

private:
    int width_, height_;
    bool baseline_;
};

// Owns the controls the builder places, as a form would.
class BoxForm final : public TFormBase {
public:
    std::vector<InlineControl*> Controls() override;
    std::vector<std::unique_ptr<BoxControl>> Owned;
};

class ModelBuilder {
public:
    explicit ModelBuilder(TSectionList& doc);
    ModelBuilder(const ModelBuilder&) = delete;
    ModelBuilder& operator=(const ModelBuilder&) = delete;
    ~ModelBuilder();

    TSectionList& Doc() { return doc_; }
    // The text block receiving text (made when there is none).
    TSection& Block();

    // Fonts: what follows uses this face, size (points) and style.
    ModelBuilder& Font(const std::string& face, int points, std::uint8_t style = gfx::StyleNone);
    ModelBuilder& Text(std::string_view text);
    ModelBuilder& Link(const std::string& url, const std::string& target = "");
    ModelBuilder& EndLink();

    // Ends the current block and starts a new one with this alignment (1, 2, 3).
    ModelBuilder& Paragraph(int justification = 1);
    ModelBuilder& Break(const std::string& clear = "");
    ModelBuilder& Heading(int level, std::string_view text);
    ModelBuilder& Rule(const TAttributeList& attributes = {});
    ModelBuilder& PageBreak();
    // Pre-formatted lines in one block (each line keeps its height even when empty).
    ModelBuilder& Pre(const std::vector<std::string>& lines);

    // Lists: bullets ('*'), definitions ('d') or numbers ('1', 'a', 'A', 'i', 'I').
    ModelBuilder& OpenList(char kind, int start = 1, bool plain = false);
    ModelBuilder& Item();
    ModelBuilder& CloseList();

    BoxImage& Image(int width, int height, ImagePlacement placement = ImagePlacement::Bottom);
    BoxControl& Control(int width, int height, bool baseline = false);

    ModelBuilder& Table(const TAttributeList& attributes = {});
    ModelBuilder& Row(const TAttributeList& attributes = {});
    ModelBuilder& Cell(const TAttributeList& attributes = {}, int vAlign = 0);
    ModelBuilder& Caption(bool onTop = true);
    ModelBuilder& EndTable();
    ThtmlTable& CurrentTable();

    // Ends the open block and every open table and list.
    void Finish();

    int Depth() const { return static_cast<int>(tables_.size()); }

private:
    void EndBlock();
    void NewBlock(std::unique_ptr<TSection> block);
    TMyFont CurrentFont() const;

    // A table opened deeper than the model allows is not made, as the parser does: its
    // rows and cells are ignored and their content goes on in the enclosing cell.
    struct TableFrame {
        std::unique_ptr<ThtmlTable> table;  // null for such a table
        TCell* outerCell;
        int outerLevel;
        int outerJustification;
    };
    struct ListFrame {
        char kind;
        int next;
        bool plain;
    };

    TSectionList& doc_;
    TCell* cell_;
    std::unique_ptr<TSection> block_;
    int level_ = 0;
    int justification_ = 1;
    TFontProps font_;
    bool inLink_ = false;
    TUrlTarget link_;
    std::vector<TableFrame> tables_;
    std::vector<ListFrame> lists_;
    BoxForm* form_ = nullptr;
};

}  // namespace qv::html::testing
