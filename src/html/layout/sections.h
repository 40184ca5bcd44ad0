// The document model: cells holding vertical sequences of sections, and the sections
// themselves (text blocks, pre-formatted text, list items, gaps, rules, page markers;
// tables are in tables.h).
//
// A document is a tree: the TSectionList (sections.h's root, in section_list.h) is a
// TCell; a table section holds rows of cells, each a TCell again. Every cell has its own
// indent manager. Sections own everything below them through unique_ptr, except the
// characters, runs and lines of text blocks, which live in the document's block arena and
// which each block gives back as it goes; DocList and the owner pointers only borrow. The
// text blocks and table slots themselves live in the arena too (still owned through
// unique_ptr: deleting one gives its room back to the arena).
//
// Coordinates: integer pixels of the layout device. Y recorded by layout is document Y;
// X recorded by layout is relative to the cell's content left. Painting adds the caller's
// X and subtracts the root's ScrollY. Every character of every text block has a document
// position, assigned anew by each layout pass in document order.
#pragma once

#include "gfx/canvas.h"
#include "html/layout/containers.h"
#include "html/layout/fonts.h"
#include "html/layout/indents.h"
#include "html/layout/inline_objects.h"
#include "html/layout/selection_text.h"
#include "html/markup/attributes.h"
#include "html/markup/url_target.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv::html {

class TSectionList;
class TSection;
class TCell;

// What a link hit test found: a link (caller's copy) or an image input.
struct LinkHit {
    std::optional<TUrlTarget> Link;
    InlineControl* Control = nullptr;
};

// What a caret hit test found, relative to the cell that was asked.
struct CaretInfo {
    int X = 0;
    bool XSet = false;  // false when the point lay left of the line (the caret X is the caller's)
    int Y = 0;
    int Height = 0;
    TCell* Cell = nullptr;  // the innermost cell that answered
};

class TSectionBase {
public:
    explicit TSectionBase(TSectionList& doc) : DocList(&doc) {}
    TSectionBase(const TSectionBase&) = delete;
    TSectionBase& operator=(const TSectionBase&) = delete;
    virtual ~TSectionBase() = default;
    // A section lives on the heap or, made by TSection::InArena (text blocks), in its
    // document's block arena: deleting it gives its room back to where it came from.
    static void operator delete(TSectionBase* section, std::destroying_delete_t) noexcept;
    // A section made with new is on the heap (the plain delete takes back the room of one
    // whose constructor threw).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* room) noexcept;
    // The bytes the section takes in its document's arena; 0 for a section on the heap.
    // Every kind that can be made in the arena answers this itself (InArena checks).
    virtual std::size_t ArenaBytes() const noexcept { return 0; }

    TSectionList* DocList;
    int BlockHeight = 0;  // vertical advance: the next section starts this far below
    int PaintHeight = 0;  // extent including floats hanging below (at least BlockHeight)
    int TopY = 0;
    int FirstPos = 0;
    int PosCount = 0;

    // The copy for a print copy of the document.
    virtual std::unique_ptr<TSectionBase> Clone(TSectionList& into) const;
    virtual void AppendSelection(SelTextCount& out) const {}
    // Lays the section out at document Y; answers BlockHeight; `width` receives the width
    // the section needs.
    virtual int Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width);
    // Paints at document Y and screen X of the cell's content left; answers Y + BlockHeight.
    virtual int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y);
    // Hit tests: Y relative to the section's top, screen X.
    virtual bool LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) { return false; }
    virtual int PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) { return -1; }
    virtual int FindText(int start, std::string_view text, bool matchCase) const { return -1; }
    // Every occurrence of text, in document order, each search going on behind the last
    // match (so matches never overlap), appended to `found`.
    virtual void FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const {}
    virtual bool PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const { return false; }
    virtual bool CharAt(int pos, char& ch, TSection*& block) { return false; }
    virtual void RefreshFonts() { ResolveHeight(); }
    virtual void ResolveHeight() {}
    virtual void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) { min = max = 0; }

    // Moves the results of the last layout down by dy and the positions on by dpos: a
    // section measured at one place is placed at another without being laid out again.
    virtual void MoveBy(int dy, int dpos);
    // The deepest table nesting inside this section (1 for a table holding no tables).
    virtual int TableHeight() const { return 0; }
    // Called as the section is added to a cell: it grows no more.
    virtual void FinishBuilding() {}

protected:
    void CopyBaseTo(TSectionBase& copy) const { copy.BlockHeight = BlockHeight; }
};

// One laid-out line of a text block. Where the last paint put it is the block's to answer
// (TSection::PaintedX): every line of a block is painted from the same X.
struct LineRec {
    int Start = 0;  // buffer index of the first character
    int Count = 0;
    int TextHeight = 0;  // tallest run line height; 0 for a line of only images and controls
    int Descent = 0;
    int GapAbove = 0;  // room for inline images and controls taller than the text
    int GapBelow = 0;
    int PaintHeight = 0;  // extent including floats that start on the line
    int LineLeft = 0;     // X of the first character relative to the cell's content left

    int Advance() const noexcept { return GapAbove + TextHeight + GapBelow; }
};

// The lines of a text block in 16 bytes, their room from the document's BlockArena (like
// ArenaVector: the arena is passed to every call that changes the room, and the owner gives
// the room back with Release). A block keeps all its lines in one of four forms, the
// smallest every one of its lines fits: 8 bytes for a line of text only in a block of at
// most 65535 characters (start, count and left in 16 bits, height and descent in 8, no
// gaps, painting no lower than its height), 16 bytes for the common line of text with
// gaps or floats (count, left, paint height and the taller heights in 16 bits, descent
// and gap below in 8), 24 for lines whose four heights fit 16 bits (the usual images), and
// whole LineRecs otherwise. No value is ever clamped: a line that does not fit the form
// held moves every line to a wider one. Reading answers LineRec values whichever way they
// are kept.
class LineList {
public:
    LineList() = default;
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;
    LineList(LineList&&) = delete;  // the room held would need its arena

    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    // How the lines are kept, narrowest first.
    enum class Form : std::uint8_t { Tiny, Small, Narrow, Whole };
    Form KeptAs() const noexcept { return static_cast<Form>(form_); }
    // Whether the lines are kept in less than a whole LineRec each.
    bool Narrow() const noexcept { return KeptAs() != Form::Whole; }
    // Bytes a line takes in the form held.
    std::size_t RecordSize() const noexcept { return SizeOf(KeptAs()); }
    LineRec operator[](std::size_t i) const noexcept { return Read(data_, KeptAs(), i); }
    LineRec at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("LineList::at");
        return (*this)[i];
    }

    class const_iterator {
    public:
        using value_type = LineRec;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const LineList* list, std::size_t i) noexcept : list_(list), i_(i) {}
        LineRec operator*() const noexcept { return (*list_)[i_]; }
        const_iterator& operator++() noexcept {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) noexcept {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.i_ == b.i_; }

    private:
        const LineList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_}; }

    void clear() noexcept { size_ = 0; }
    // Room for n lines of text (kept in the smallest form when nothing is held yet).
    void reserve(BlockArena& arena, std::size_t n);
    void push_back(BlockArena& arena, const LineRec& line);
    void shrink_to_fit(BlockArena& arena);
    // The lines of [first, last), in room of exactly their number unless the room held is
    // that already.
    void assign(BlockArena& arena, const LineRec* first, const LineRec* last);
    void Release(BlockArena& arena) noexcept;

private:
    template <class T>
    static bool In(int v) noexcept {
        return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
    }
    struct TinyLine {
        std::uint16_t Start, Count;
        std::int16_t LineLeft;
        std::uint8_t TextHeight;
        std::int8_t Descent;

        static bool Fits(const LineRec& l) noexcept {
            return l.GapAbove == 0 && l.GapBelow == 0 && l.PaintHeight == l.TextHeight &&
                   In<std::uint16_t>(l.Start) && In<std::uint16_t>(l.Count) && In<std::int16_t>(l.LineLeft) &&
                   In<std::uint8_t>(l.TextHeight) && In<std::int8_t>(l.Descent);
        }
        explicit TinyLine(const LineRec& l) noexcept
            : Start(static_cast<std::uint16_t>(l.Start)),
              Count(static_cast<std::uint16_t>(l.Count)),
              LineLeft(static_cast<std::int16_t>(l.LineLeft)),
              TextHeight(static_cast<std::uint8_t>(l.TextHeight)),
              Descent(static_cast<std::int8_t>(l.Descent)) {}
        LineRec Line() const noexcept { return {Start, Count, TextHeight, Descent, 0, 0, TextHeight, LineLeft}; }
    };
    static_assert(sizeof(TinyLine) == 8 && std::is_trivially_copyable_v<TinyLine>);

    struct SmallLine {
        std::int32_t Start;
        std::uint16_t Count;
        std::int16_t LineLeft, PaintHeight, TextHeight, GapAbove;
        std::int8_t Descent, GapBelow;

        static bool Fits(const LineRec& l) noexcept {
            return In<std::uint16_t>(l.Count) && In<std::int16_t>(l.LineLeft) && In<std::int16_t>(l.PaintHeight) &&
                   In<std::int16_t>(l.TextHeight) && In<std::int16_t>(l.GapAbove) && In<std::int8_t>(l.Descent) &&
                   In<std::int8_t>(l.GapBelow);
        }
        explicit SmallLine(const LineRec& l) noexcept
            : Start(l.Start),
              Count(static_cast<std::uint16_t>(l.Count)),
              LineLeft(static_cast<std::int16_t>(l.LineLeft)),
              PaintHeight(static_cast<std::int16_t>(l.PaintHeight)),
              TextHeight(static_cast<std::int16_t>(l.TextHeight)),
              GapAbove(static_cast<std::int16_t>(l.GapAbove)),
              Descent(static_cast<std::int8_t>(l.Descent)),
              GapBelow(static_cast<std::int8_t>(l.GapBelow)) {}
        LineRec Line() const noexcept {
            return {Start, Count, TextHeight, Descent, GapAbove, GapBelow, PaintHeight, LineLeft};
        }
    };
    static_assert(sizeof(SmallLine) == 16 && std::is_trivially_copyable_v<SmallLine>);

    struct NarrowLine {
        std::int32_t Start, Count, PaintHeight, LineLeft;
        std::int16_t TextHeight, Descent, GapAbove, GapBelow;

        static bool Fits(const LineRec& l) noexcept {
            return In<std::int16_t>(l.TextHeight) && In<std::int16_t>(l.Descent) && In<std::int16_t>(l.GapAbove) &&
                   In<std::int16_t>(l.GapBelow);
        }
        explicit NarrowLine(const LineRec& l) noexcept
            : Start(l.Start),
              Count(l.Count),
              PaintHeight(l.PaintHeight),
              LineLeft(l.LineLeft),
              TextHeight(static_cast<std::int16_t>(l.TextHeight)),
              Descent(static_cast<std::int16_t>(l.Descent)),
              GapAbove(static_cast<std::int16_t>(l.GapAbove)),
              GapBelow(static_cast<std::int16_t>(l.GapBelow)) {}
        LineRec Line() const noexcept {
            return {Start, Count, TextHeight, Descent, GapAbove, GapBelow, PaintHeight, LineLeft};
        }
    };
    static_assert(sizeof(NarrowLine) == 24 && std::is_trivially_copyable_v<NarrowLine>);

    // The narrowest form the line fits.
    static Form FormOf(const LineRec& l) noexcept {
        return TinyLine::Fits(l)     ? Form::Tiny
               : SmallLine::Fits(l)  ? Form::Small
               : NarrowLine::Fits(l) ? Form::Narrow
                                     : Form::Whole;
    }
    static constexpr std::size_t SizeOf(Form f) noexcept {
        return f == Form::Tiny     ? sizeof(TinyLine)
               : f == Form::Small  ? sizeof(SmallLine)
               : f == Form::Narrow ? sizeof(NarrowLine)
                                   : sizeof(LineRec);
    }
    static LineRec Read(const void* data, Form f, std::size_t i) noexcept {
        switch (f) {
            case Form::Tiny: return static_cast<const TinyLine*>(data)[i].Line();
            case Form::Small: return static_cast<const SmallLine*>(data)[i].Line();
            case Form::Narrow: return static_cast<const NarrowLine*>(data)[i].Line();
            default: return static_cast<const LineRec*>(data)[i];
        }
    }
    // Writes line i of the form held (room for it is there).
    void Put(std::size_t i, const LineRec& line) noexcept;
    // Room for n lines in form f, the lines held moved into it.
    void Reallocate(BlockArena& arena, std::size_t n, Form f);

    void* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ : 30 = 0;
    std::uint32_t form_ : 2 = 0;
};

// What few text blocks have: the images and controls placed in the text, and the buffer
// indexes at which a forced line starts (pre-formatted blocks holding several lines).
struct BlockObjects {
    TImageList Images;
    TFormControlList Controls;
    std::vector<int> HardBreaks;
};

// The BlockObjects of a document's blocks, by block: about one block in twenty has any,
// and a pointer in every block would cost more than the table. A block makes its entry on
// first use and erases it as it goes; a block without one never looks here.
class BlockObjectTable {
public:
    BlockObjectTable() = default;
    BlockObjectTable(const BlockObjectTable&) = delete;
    BlockObjectTable& operator=(const BlockObjectTable&) = delete;

    // The block's entry, which must be there.
    const BlockObjects& At(const TSection& block) const noexcept { return byBlock_.find(&block)->second; }
    // The block's entry, made empty when it has none.
    BlockObjects& Make(const TSection& block) { return byBlock_[&block]; }
    void Erase(const TSection& block) noexcept { byBlock_.erase(&block); }
    std::size_t Count() const noexcept { return byBlock_.size(); }

private:
    // Entries stay where they are as the table grows.
    std::unordered_map<const TSection*, BlockObjects> byBlock_;
};

enum class MarkerKind : std::uint8_t { None = 0, Number = 1, Bullet = 2, Definition = 3 };

// A cell: a vertical sequence of sections with its own indent manager.
class TCell : public TFreeList<TSectionBase> {
public:
    explicit TCell(TSectionList* doc) : DocList(doc) {}
    TCell(const TCell&) = delete;
    TCell& operator=(const TCell&) = delete;
    virtual ~TCell() = default;

    TSectionList* DocList;
    int TopY = 0;
    int FirstPos = 0;
    int PosCount = 0;

private:
    // The width range memo; its members are spread so that the cell packs without holes
    // (every table slot has a cell).
    unsigned rangePass_ = 0;

public:
    IndentManager Indents;
    bool HasBackground = false;
    gfx::Color BackgroundColor = 0;

    // Appends a finished section; nothing for none. An empty pre-formatted block gets one
    // space; a table nested deeper than the model allows is flattened into this cell.
    void Add(std::unique_ptr<TSectionBase> section);

    virtual int Layout(gfx::TextMetrics& metrics, int y, int width, int& pos, int& reportedWidth);
    // Memoised per layout pass of the document.
    virtual void WidthRange(gfx::TextMetrics& metrics, int& min, int& max);
    virtual int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth);
    // Paints from section `first` on, whose top is at document y; the sections before it
    // must lie wholly above the clip (a printed page skips what earlier pages took). With
    // `toClipBottom` it stops at the first section that starts below the clip and answers
    // that section's top: a page of a long document then costs what its own sections do.
    int PaintFrom(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int y, int x, int preClipWidth,
                  bool toClipBottom = false);
    virtual bool LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit);
    int PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret);
    bool PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const;
    int FindText(int start, std::string_view text, bool matchCase) const;
    void FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const;
    bool CharAt(int pos, char& ch, TSection*& block);
    void AppendSelection(SelTextCount& out) const;
    void RefreshFonts();

    // The section whose [top, top + BlockHeight) holds y (relative to the cell's top).
    TSectionBase* SectionAt(int y, int& top, std::size_t& index);

    void MoveBy(int dy, int dpos);
    int TableHeight() const;
    // Clones every section into `into`.
    void CloneSectionsInto(TCell& target, TSectionList& into) const;

private:
    int rangeMin_ = 0, rangeMax_ = 0;
};

// A text block: paragraph, heading, list item or cell text.
class TSection : public TSectionBase {
public:
    // Level: the list nesting level; Justification 1 left, 2 centre, 3 right.
    TSection(TSectionList& doc, int level, int justification, const TUrlTarget* link, const TMyFont& font);
    ~TSection() override;

    // A block of kind T in doc's arena: make(room) constructs it in room (so that a kind
    // may use its own protected constructors) and answers it. A document has a block for
    // every paragraph, cell text and list item: the arena keeps them without the C
    // allocator's header and rounding. (Defined in section_list.h.)
    template <class T, class Make>
    static std::unique_ptr<T> InArena(TSectionList& doc, Make&& make);
    std::size_t ArenaBytes() const noexcept override { return BytesIfInArena(sizeof(*this)); }

    // Members (the private and protected ones among them) are ordered for size: a document
    // has a block for every paragraph, cell text and list item, and the images, controls
    // and forced line starts most blocks never have cost one flag bit (they are kept in the
    // document's BlockObjectTable). The narrow fields come first so that they fill the room
    // the base class leaves at its end; the runs, text and lines find their document's arena
    // through DocList.
    std::uint8_t NestLevel = 0;  // at most kMaxNestingDepth
    MarkerKind Marker = MarkerKind::None;
    std::uint8_t Justification = 1;
    std::uint8_t ClearSide : 2 = 0;  // 0 none, 1 left, 2 right, 3 both

protected:
    // Lines break only where the text says so (pre-formatted text).
    bool preformatted_ : 1 = false;
    bool onlyFloatsSoFar_ : 1 = true;

private:
    bool painted_ : 1 = false;     // painted since the last layout
    bool inArena_ : 1 = false;     // made by InArena
    bool hasObjects_ : 1 = false;  // has an entry in the document's BlockObjectTable

protected:
    std::size_t BytesIfInArena(std::size_t bytes) const noexcept { return inArena_ ? bytes : 0; }

public:
    // The characters (in Blocks()); placeholders 2 and 4 stand for controls and images.
    // Where the text's pointer and size leave room, the X of the last paint fills it.
    [[no_unique_address]] BlockText Text;

private:
    int paintedX_ = 0;  // the X of the last paint since the last layout

public:
    TFontList Fonts;
    LineList Lines;  // in the document's blocks (Blocks())

    // The images and controls placed in the text, in text order.
    const TImageList& Images() const noexcept { return hasObjects_ ? HeldObjects().Images : kNoImages; }
    const TFormControlList& Controls() const noexcept { return hasObjects_ ? HeldObjects().Controls : kNoControls; }

private:
    static const TImageList kNoImages;
    static const TFormControlList kNoControls;
    static const std::vector<int> kNoBreaks;
    // The block's entry in its document's BlockObjectTable (hasObjects_ says there is one).
    const BlockObjects& HeldObjects() const noexcept;

protected:
    BlockObjects& Objects();
    const std::vector<int>& HardBreaks() const noexcept { return hasObjects_ ? HeldObjects().HardBreaks : kNoBreaks; }

public:
    // Screen X of the line's start at the last paint; 0 for a line not painted since layout.
    int PaintedX(const LineRec& line) const noexcept { return painted_ ? paintedX_ + line.LineLeft : 0; }
    // The indent of the block's list nesting level.
    int LevelIndent() const noexcept { return NestLevel * 35; }

public:
    // Building.
    virtual void AddText(std::string_view s);
    void ChangeFont(const TMyFont& font);
    void SetLink(Symbol sym, const TMyFont& font, const TUrlTarget* link);
    // Places an image at the end of the text (its placeholder is appended).
    InlineImage& AddImage(std::unique_ptr<InlineImage> image, TCell* cell);
    // Places a control at the end of the text (its placeholder is appended).
    void AddFormControl(InlineControl& control);
    void SetClear(const TAttributeList& attributes);
    int EnsureContent();

    int Length() const noexcept { return static_cast<int>(Text.size()); }
    // Releases spare room of the building buffers (called when the block is added to a cell).
    void ShrinkToFit();
    void FinishBuilding() override;
    bool IsPreformatted() const noexcept { return preformatted_; }

    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
    void AppendSelection(SelTextCount& out) const override;
    int Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) override;
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) override;
    bool LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) override;
    int PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) override;
    int FindText(int start, std::string_view text, bool matchCase) const override;
    void FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const override;
    bool PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const override;
    bool CharAt(int pos, char& ch, TSection*& block) override;
    void RefreshFonts() override;
    void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) override;

    // The object at a buffer index, when the byte there is its placeholder.
    InlineImage* ImageAt(int i) const;
    InlineControl* ControlAt(int i) const;
    bool IsObjectAt(int i) const { return ImageAt(i) || ControlAt(i); }

    // Width of the stretch [p, p + n): images, controls and text (extent minus overhang).
    int RunWidth(gfx::TextMetrics& metrics, int p, int n, bool ignoreTrailing) const;
    // How many characters from start (at most max) fit into w pixels.
    int CharsInWidth(gfx::TextMetrics& metrics, int w, int max, int start) const;

protected:
    TSection(TSectionList& doc, int level, int justification, const TUrlTarget* link, const TMyFont& font,
             bool preformatted);
    // The copy of src for a print copy.
    TSection(TSectionList& into, const TSection& src);

protected:
    // The fonts and links of the block's runs, and where its text, runs and lines live: the
    // document the block was made for (a block never moves to another document).
    // (Defined in section_list.h.)
    TFontTable& Table() const noexcept;
    BlockArena& Blocks() const noexcept;

private:
    struct FitState;
    int FitCount(gfx::TextMetrics& metrics, IndentManager& indents, int p, int max, int width, int y,
                 FitState& state);
    void FinishLine(gfx::TextMetrics& metrics, IndentManager& indents, int p, int n, int& y, FitState& state);
    int ClearDrop(const IndentManager& indents, int y) const;
    void PaintLine(gfx::Canvas& canvas, IndentManager& indents, const LineRec& line, bool first, int x, int ly);
    void PaintLineFloats(gfx::Canvas& canvas, IndentManager& indents, const LineRec& line, int ly);
    int LineEndLimit(int p) const;
    bool LayoutPreformattedLines(gfx::TextMetrics& metrics, IndentManager& indents, int y, int& widest);
};

// Pre-formatted text: lines never wrap. One block may hold several lines (StartLine), which
// keeps plain-text documents compact; positions and selection behave as if each line were
// a block of its own.
class TPreFormated : public TSection {
public:
    TPreFormated(TSectionList& doc, int level, int justification, const TUrlTarget* link, const TMyFont& font);

    std::size_t ArenaBytes() const noexcept override { return BytesIfInArena(sizeof(*this)); }
    void AddText(std::string_view s) override;
    // Ends the current line: text added from now on starts a new line. An empty line
    // keeps its height through one space.
    void StartLine();
    // Every line keeps its height: an empty last line gets one space (when added to a cell).
    void FinishLines();
    int LineCount() const noexcept { return static_cast<int>(HardBreaks().size()) + 1; }
    void FinishBuilding() override;

    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
    int Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) override;
    void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) override;
    int FindText(int start, std::string_view text, bool matchCase) const override;

protected:
    TPreFormated(TSectionList& into, const TPreFormated& src) : TSection(into, src) {}

private:
    // The block's forced line starts in the document's table, found once: a plain-text
    // document starts a line here for every line of the file. (Entries stay put in the
    // table until their block goes.)
    std::vector<int>& Breaks();
    std::vector<int>* breaks_ = nullptr;
};

class TUListItem : public TSection {
public:
    TUListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font);
    std::size_t ArenaBytes() const noexcept override { return BytesIfInArena(sizeof(*this)); }
    bool NoBullet = false;
    int LeftAtTop = 0;                        // the left indent at the item's top, where its marker goes
    const TSharedFont* MarkerFont = nullptr;  // the item's first font, for numbers
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
    void RefreshFonts() override;

protected:
    TUListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font, MarkerKind kind);
    TUListItem(TSectionList& into, const TUListItem& src);
};

class TDListItem : public TUListItem {
public:
    TDListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font);
    std::size_t ArenaBytes() const noexcept override { return BytesIfInArena(sizeof(*this)); }
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;

protected:
    TDListItem(TSectionList& into, const TDListItem& src) : TUListItem(into, src) {}
};

class TOListItem : public TUListItem {
public:
    TOListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font, char numberStyle,
               int number);
    std::size_t ArenaBytes() const noexcept override { return BytesIfInArena(sizeof(*this)); }
    char NumberStyle = '1';
    int ItemNumber = 0;
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;

protected:
    TOListItem(TSectionList& into, const TOListItem& src)
        : TUListItem(into, src), NumberStyle(src.NumberStyle), ItemNumber(src.ItemNumber) {}
};

// The marker text of a numbered item: letters, roman numerals or decimal digits, then a
// period when the text is shorter than 7 characters.
std::string ListMarkerText(char numberStyle, int number);

class TParagraphSpace : public TSectionBase {
public:
    explicit TParagraphSpace(TSectionList& doc) : TSectionBase(doc) {}
    void ResolveHeight() override;
    void AppendSelection(SelTextCount& out) const override;
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
};

class THeadingSpace : public TSectionBase {
public:
    THeadingSpace(TSectionList& doc, int level) : TSectionBase(doc), HeadingLevel(level) {}
    int HeadingLevel;
    void ResolveHeight() override;
    void AppendSelection(SelTextCount& out) const override;
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
};

class THorzLine : public TSectionBase {
public:
    THorzLine(TSectionList& doc, const TAttributeList& attributes);
    int Thickness = 2;
    int Width = -1;  // -1: full width
    bool Percent = false;
    bool HasColor = false;
    gfx::Color Color = 0;
    void ResolveHeight() override;
    void AppendSelection(SelTextCount& out) const override;
    int Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) override;
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) override;
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;

protected:
    explicit THorzLine(TSectionList& doc) : TSectionBase(doc) {}

private:
    // The indents at the rule's top, relative to the edges, recorded by layout.
    int leftOffset_ = 0;
    int rightOffset_ = 0;
};

// A forced page break: height 0.
class TPage : public TSectionBase {
public:
    explicit TPage(TSectionList& doc) : TSectionBase(doc) {}
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) override;
    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
};

}  // namespace qv::html
