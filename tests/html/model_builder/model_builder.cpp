/*
 * Turns a sequence of calls into layout objects placed in the current cell, which starts as the
 * document itself. Text, images and controls collect in one open block; calls that start something
 * else close that block first, so objects stand in a cell in call order. A new block takes the
 * level, link and font in force when it is made. Open tables and lists are kept on stacks: a table
 * saves the enclosing cell, level and alignment, its cells and caption redirect the content, and
 * EndTable restores the saved state and adds the table. Finish closes whatever is still open.
 */
#include "model_builder.h"

#include "html/layout/layout_limits.h"

#include <cctype>
#include <cstdlib>

namespace qv::html::testing {

TAttributeList Attrs(std::initializer_list<std::pair<Symbol, std::string>> attributes) {
    TAttributeList list;
    for (const auto& [code, value] : attributes) {
        // Reads the leading number, so "50%" gives 50 and text without digits gives 0. On overflow
        // strtoll returns its extreme value, which the bounds below then turn into 0; -2147483648
        // becomes 0 as well.
        long long n = std::strtoll(value.c_str(), nullptr, 10);
        if (n > 2147483647LL) n = 0;  // like the reader: no valid integer
        if (n < -2147483647LL) n = 0;
        list.Add(code, value, static_cast<std::int32_t>(n));
    }
    return list;
}

// ---- objects ----

BoxImage::BoxImage(int width, int height, ImagePlacement placement) : PicWidth(width), PicHeight(height) {
    Placement = placement;
    BoxWidth = width;
    BoxHeight = height;
}

void BoxImage::SizeFor(TSectionList&, gfx::TextMetrics&, int referenceWidth, const TRun& run) {
    AskPercent = PercentWidth > 0;
    int w = AskPercent ? referenceWidth * PercentWidth / 100 : PicWidth;
    // A picture in a link gets one pixel of frame on each side: 100 by 50 becomes a box of 102 by
    // 52.
    Framed = run.IsLink();
    BoxWidth = w + (Framed ? 2 : 0);
    BoxHeight = PicHeight + (Framed ? 2 : 0);
}

void BoxImage::Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TRun&) {
    ++Paints;
    int top = Placement == ImagePlacement::Bottom ? baseRef - BoxHeight : topRef;
    // The canvas gets the scrolled position, while PaintedY has ScrollY added back and so does not
    // change with scrolling.
    top -= doc.ScrollY;
    int f = Framed ? 1 : 0;
    PaintedX = x + f;
    PaintedY = top + f + doc.ScrollY;
    canvas.fillRect({x + f, top + f, x + f + BoxWidth - 2 * f, top + f + BoxHeight - 2 * f}, Fill);
}

std::unique_ptr<InlineImage> BoxImage::Clone(TSectionList&) const {
    // The constructor takes over size and placement; the lines below carry what was set
    // afterwards. The paint count is left out, so a copy starts at 0.
    auto copy = std::make_unique<BoxImage>(PicWidth, PicHeight, Placement);
    copy->PercentWidth = PercentWidth;
    copy->SideSpace = SideSpace;
    copy->ServerMap = ServerMap;
    copy->Fill = Fill;
    return copy;
}

void BoxControl::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    canvas.drawRectangle({x, top, x + width_, top + height_}, gfx::Pen{}, gfx::Brush::solid(gfx::colors::Silver));
}

void BoxControl::ShowAt(int x, int top, gfx::Color panel) {
    Visible = true;
    ShownAt = {x, top};
    ShownPanel = panel;
}

std::vector<InlineControl*> BoxForm::Controls() {
    std::vector<InlineControl*> out;
    for (auto& c : Owned) out.push_back(c.get());
    return out;
}

// ---- builder ----

ModelBuilder::ModelBuilder(TSectionList& doc) : doc_(doc), cell_(&doc) {
    // The document's font settings are read once, here, so they have to be set before the builder
    // is made.
    font_.Name = doc.FontName;
    font_.Size = doc.FontSize;
    font_.Color = doc.FontColor;
    font_.Charset = doc.Charset;
}

ModelBuilder::~ModelBuilder() { Finish(); }

TMyFont ModelBuilder::CurrentFont() const {
    TMyFont f(font_);
    // The link's look is put on a copy. font_ stays as it was, so after EndLink the same call
    // gives the plain look again.
    if (inLink_) {
        f.AddStyle(gfx::StyleUnderline);
        f.SetColor(doc_.HotSpotColor);
    }
    return f;
}

void ModelBuilder::NewBlock(std::unique_ptr<TSection> block) {
    EndBlock();
    block_ = std::move(block);
}

void ModelBuilder::EndBlock() {
    // The move leaves block_ null, so a second call adds nothing and callers need not check for an
    // open block.
    if (block_) cell_->Add(std::move(block_));
}

TSection& ModelBuilder::Block() {
    if (!block_)
        block_ = MakeBlock<TSection>(doc_, level_, justification_, inLink_ ? &link_ : nullptr, CurrentFont());
    return *block_;
}

ModelBuilder& ModelBuilder::Font(const std::string& face, int points, std::uint8_t style) {
    font_.Name = face;
    font_.Size = points;
    font_.Style = style;
    if (block_) block_->ChangeFont(CurrentFont());
    return *this;
}

ModelBuilder& ModelBuilder::Text(std::string_view text) {
    Block().AddText(text);
    return *this;
}

ModelBuilder& ModelBuilder::Link(const std::string& url, const std::string& target) {
    link_.Url = url;
    link_.Target = target;
    inLink_ = true;
    // inLink_ has to be set before this, because CurrentFont reads it. With no open block, Block()
    // picks the link up when text arrives.
    if (block_) block_->SetLink(attrHref, CurrentFont(), &link_);
    return *this;
}

ModelBuilder& ModelBuilder::EndLink() {
    inLink_ = false;
    link_.Clear();
    if (block_) block_->SetLink(symAEnd, CurrentFont(), nullptr);
    return *this;
}

ModelBuilder& ModelBuilder::Paragraph(int justification) {
    EndBlock();
    cell_->Add(std::make_unique<TParagraphSpace>(doc_));
    justification_ = justification;
    return *this;
}

ModelBuilder& ModelBuilder::Break(const std::string& clear) {
    // Read before EndBlock gives the block away, so that the new line keeps the alignment of the
    // one it breaks.
    int j = block_ ? block_->EnsureContent() : justification_;
    EndBlock();
    block_ = MakeBlock<TSection>(doc_, level_, j, inLink_ ? &link_ : nullptr, CurrentFont());
    if (!clear.empty()) block_->SetClear(Attrs({{attrClear, clear}}));
    return *this;
}

ModelBuilder& ModelBuilder::Heading(int level, std::string_view text) {
    EndBlock();
    cell_->Add(std::make_unique<THeadingSpace>(doc_, level));
    TFontProps saved = font_;
    font_.Style |= gfx::StyleBold;
    // The size doubles whatever the level is (10 points become 20); the level goes only to the
    // spaces above and below. The saved font is put back whole afterwards.
    font_.Size = font_.Size * 2;
    Block().AddText(text);
    EndBlock();
    font_ = saved;
    cell_->Add(std::make_unique<THeadingSpace>(doc_, level));
    return *this;
}

ModelBuilder& ModelBuilder::Rule(const TAttributeList& attributes) {
    EndBlock();
    cell_->Add(std::make_unique<THorzLine>(doc_, attributes));
    return *this;
}

ModelBuilder& ModelBuilder::PageBreak() {
    EndBlock();
    cell_->Add(std::make_unique<TPage>(doc_));
    return *this;
}

ModelBuilder& ModelBuilder::Pre(const std::vector<std::string>& lines) {
    EndBlock();
    TFontProps saved = font_;
    font_.Name = doc_.PreFontName;
    auto pre = MakeBlock<TPreFormated>(doc_, level_, justification_, inLink_ ? &link_ : nullptr, CurrentFont());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) pre->StartLine();
        pre->AddText(lines[i]);
    }
    cell_->Add(std::move(pre));
    font_ = saved;
    return *this;
}

ModelBuilder& ModelBuilder::OpenList(char kind, int start, bool plain) {
    EndBlock();
    lists_.push_back({kind, start, plain});
    ++level_;
    return *this;
}

ModelBuilder& ModelBuilder::Item() {
    EndBlock();
    if (lists_.empty()) return *this;
    // A reference, so that next++ below counts on in the stack's own frame: a list opened with
    // start 3 numbers its items 3, 4, 5, even when an inner list is opened and closed between
    // them.
    ListFrame& list = lists_.back();
    const TUrlTarget* link = inLink_ ? &link_ : nullptr;
    if (list.kind == '*') {
        auto item = MakeBlock<TUListItem>(doc_, level_, link, CurrentFont());
        item->NoBullet = list.plain;
        block_ = std::move(item);
    } else if (list.kind == 'd') {
        block_ = MakeBlock<TDListItem>(doc_, level_, link, CurrentFont());
    } else {
        block_ = MakeBlock<TOListItem>(doc_, level_, link, CurrentFont(), list.kind, list.next++);
    }
    return *this;
}

ModelBuilder& ModelBuilder::CloseList() {
    EndBlock();
    if (!lists_.empty()) {
        lists_.pop_back();
        --level_;
    }
    return *this;
}

BoxImage& ModelBuilder::Image(int width, int height, ImagePlacement placement) {
    auto image = std::make_unique<BoxImage>(width, height, placement);
    BoxImage& placed = *image;
    Block().AddImage(std::move(image), cell_);
    return placed;
}

BoxControl& ModelBuilder::Control(int width, int height, bool baseline) {
    if (!form_) {
        auto form = std::make_unique<BoxForm>();
        form_ = form.get();
        doc_.FormList.Add(std::move(form));
    }
    form_->Owned.push_back(std::make_unique<BoxControl>(width, height, baseline));
    BoxControl& control = *form_->Owned.back();
    doc_.ControlList.push_back(&control);
    Block().AddFormControl(control);
    return control;
}

ModelBuilder& ModelBuilder::Table(const TAttributeList& attributes) {
    EndBlock();
    // Tables that were not made do not count: with two real tables open, the new one would be at
    // depth 3.
    int depth = 1;
    for (const auto& frame : tables_)
        if (frame.table) ++depth;
    if (!NestingAllowed(depth)) {
        // This frame without a table lets the matching EndTable pop its own entry and not that of
        // the enclosing table.
        tables_.push_back({nullptr, cell_, level_, justification_});
        return *this;
    }
    auto table = std::make_unique<ThtmlTable>(doc_, level_, cell_, justification_, attributes);
    tables_.push_back({std::move(table), cell_, level_, justification_});
    level_ = 0;
    justification_ = 1;
    return *this;
}

ThtmlTable& ModelBuilder::CurrentTable() { return *tables_.back().table; }

ModelBuilder& ModelBuilder::Row(const TAttributeList& attributes) {
    EndBlock();
    if (!tables_.back().table) return *this;
    ThtmlTable& table = CurrentTable();
    auto row = std::make_unique<TCellList>();
    row->ReadRowAttributes(attributes);
    table.Rows.Add(std::move(row));
    return *this;
}

ModelBuilder& ModelBuilder::Cell(const TAttributeList& attributes, int vAlign) {
    EndBlock();
    if (!tables_.back().table) return *this;
    ThtmlTable& table = CurrentTable();
    if (table.Rows.Empty()) Row();
    TCellObj& slot = table.Rows.Last().Add(TCellObj::Make(doc_, attributes, vAlign));
    cell_ = slot.Cell.get();
    return *this;
}

ModelBuilder& ModelBuilder::Caption(bool onTop) {
    EndBlock();
    if (!tables_.back().table) return *this;
    ThtmlTable& table = CurrentTable();
    table.CaptionOnTop = onTop;
    cell_ = table.CaptionSlot().Cell.get();
    return *this;
}

ModelBuilder& ModelBuilder::EndTable() {
    EndBlock();
    if (tables_.empty()) return *this;
    TableFrame frame = std::move(tables_.back());
    tables_.pop_back();
    if (!frame.table) return *this;
    // The enclosing cell has to be current again before the Add below, or the table would be added
    // to a cell of its own.
    cell_ = frame.outerCell;
    level_ = frame.outerLevel;
    justification_ = frame.outerJustification;
    cell_->Add(std::move(frame.table));
    return *this;
}

void ModelBuilder::Finish() {
    // Tables are closed before lists because EndTable restores level_: a list around a table needs
    // its level 1 back before CloseList lowers it to 0.
    EndBlock();
    while (!tables_.empty()) EndTable();
    while (!lists_.empty()) CloseList();
}

}  // namespace qv::html::testing
