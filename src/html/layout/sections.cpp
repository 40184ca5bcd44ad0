// Building the model: cells, text blocks, list items and the fixed-height sections.
#include "html/layout/sections.h"

#include "base/muldiv.h"
#include "base/text.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/tables.h"
#include "html/markup/colors.h"

#include <algorithm>
#include <cassert>

namespace qv::html {

// ---- TSectionBase ----

void* TSectionBase::operator new(std::size_t bytes) { return ::operator new(bytes); }
// Serves a new-expression whose constructor throws; a delete-expression prefers the destroying
// form below.
void TSectionBase::operator delete(void* room) noexcept { ::operator delete(room); }

// Destroys the section and gives its room back to where it came from. The size and the document
// are read first because neither may be read once the destructor has run. A nonzero ArenaBytes()
// means the room belongs to the document's arena, so the document must still be alive here.
void TSectionBase::operator delete(TSectionBase* section, std::destroying_delete_t) noexcept {
    const std::size_t bytes = section->ArenaBytes();
    TSectionList* doc = section->DocList;
    section->~TSectionBase();
    if (bytes) doc->FontTable.Blocks().Free(section, bytes);
    else ::operator delete(section);
}

// Sections of this kind are made on the heap; text blocks go to the arena through
// TSection::InArena instead.
std::unique_ptr<TSectionBase> TSectionBase::Clone(TSectionList& into) const {
    auto copy = std::make_unique<TSectionBase>(into);
    CopyBaseTo(*copy);
    return copy;
}

// A fixed-height section computes nothing here: BlockHeight was settled earlier by ResolveHeight,
// which TCell::Add calls. It takes the full content width and leaves pos as it is, so it occupies
// no character positions.
int TSectionBase::Layout(gfx::TextMetrics&, int y, IndentManager& indents, int& pos, int& width) {
    TopY = y;
    FirstPos = pos;
    PaintHeight = BlockHeight;
    width = indents.ContentWidth;
    return BlockHeight;
}

int TSectionBase::Paint(gfx::Canvas&, const gfx::Rect&, IndentManager&, int, int y) {
    TopY = y;
    return AddY(y, BlockHeight);
}

void TSectionBase::MoveBy(int dy, int dpos) {
    TopY += dy;
    FirstPos += dpos;
}

// ---- LineList ----

void LineList::Put(std::size_t i, const LineRec& line) noexcept {
    // Builds the record in raw room and leaves size_ alone. The caller makes sure that slot i
    // exists and that the line fits the form in force.
    switch (KeptAs()) {
        case Form::Tiny: ::new (static_cast<TinyLine*>(data_) + i) TinyLine(line); break;
        case Form::Small: ::new (static_cast<SmallLine*>(data_) + i) SmallLine(line); break;
        case Form::Narrow: ::new (static_cast<NarrowLine*>(data_) + i) NarrowLine(line); break;
        case Form::Whole: ::new (static_cast<LineRec*>(data_) + i) LineRec(line); break;
    }
}

void LineList::Reallocate(BlockArena& arena, std::size_t n, Form f) {
    // Checked before any member changes, so a refused length leaves the list as it was.
    if (n >= (std::size_t{1} << 30) || n > std::numeric_limits<std::uint32_t>::max() / sizeof(LineRec))
        throw std::length_error("LineList: too long");
    void* fresh = arena.Allocate(n * SizeOf(f));
    // n is never below size_, and a form is asked for only when every line held fits it;
    // the lines are read in the old form and written in the new one.
    const void* old = data_;
    // Taken before form_ is overwritten: reading the old records and giving back their room both
    // depend on the form they were written in.
    const Form oldForm = KeptAs();
    data_ = fresh;
    form_ = static_cast<std::uint32_t>(f);
    for (std::size_t i = 0; i < size_ && fresh; ++i) Put(i, Read(old, oldForm, i));
    // The arena keeps no header, so it has to be told the size it gave out: the old capacity times
    // the old record size.
    arena.Free(const_cast<void*>(old), std::size_t{capacity_} * SizeOf(oldForm));
    capacity_ = static_cast<std::uint32_t>(n);
}

void LineList::reserve(BlockArena& arena, std::size_t n) {
    // Nothing held: the room may as well be the smallest.
    if (size_ == 0 && KeptAs() != Form::Tiny) Release(arena);
    // Only ever grows; a smaller n keeps the room there is.
    if (n > capacity_) Reallocate(arena, n, KeptAs());
}

void LineList::push_back(BlockArena& arena, const LineRec& line) {
    // A plain-text document lays out a line of the file this way each: the room is there
    // and the line fits the smallest form, which the block keeps.
    if (size_ < capacity_ && KeptAs() == Form::Tiny && TinyLine::Fits(line)) {
        ::new (static_cast<TinyLine*>(data_) + size_++) TinyLine(line);
        return;
    }
    // The list keeps all its lines in one form, so a line that needs a wider one widens every
    // record, and adding never narrows them again. Only an empty list takes the form of the new
    // line alone.
    const Form needs = FormOf(line);
    const Form f = size_ == 0 ? needs : std::max(KeptAs(), needs);
    // Room doubles from 1: 1, 2, 4, 8. A wider form with room to spare keeps the capacity: with 3
    // Tiny lines in room for 4, a line needing Narrow moves all three into room for 4 Narrow
    // records before it is put fourth.
    if (size_ == capacity_) Reallocate(arena, capacity_ ? std::size_t{capacity_} * 2 : 1, f);
    else if (f != KeptAs()) Reallocate(arena, capacity_, f);
    Put(size_, line);
    ++size_;
}

void LineList::shrink_to_fit(BlockArena& arena) {
    if (capacity_ > size_) Reallocate(arena, size_, KeptAs());
}

// Replaces the contents with exactly n lines in the narrowest form that holds them all. Room that
// already matches in both count and form is written over. Otherwise Release comes first, which
// sets size_ to 0, so Reallocate copies none of the old lines.
void LineList::assign(BlockArena& arena, const LineRec* first, const LineRec* last) {
    const std::size_t n = static_cast<std::size_t>(last - first);
    Form f = Form::Tiny;
    for (const LineRec* l = first; l != last && f != Form::Whole; ++l) f = std::max(f, FormOf(*l));
    if (n != capacity_ || f != KeptAs()) {
        Release(arena);
        Reallocate(arena, n, f);
    }
    for (std::size_t i = 0; i < n; ++i) Put(i, first[i]);
    size_ = static_cast<std::uint32_t>(n);
}

void LineList::Release(BlockArena& arena) noexcept {
    // Must come before the resets below, since the size given back is worked out from capacity_
    // and the current form.
    arena.Free(data_, std::size_t{capacity_} * RecordSize());
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    form_ = 0;
}

// ---- TCell ----

void TCell::Add(std::unique_ptr<TSectionBase> section) {
    if (!section) return;
    // Runs before the section is stored or taken apart, so whatever it adds, such as the space
    // that closes an empty last line of preformatted text, is in place by then.
    section->FinishBuilding();
    // Only tables have a height.
    if (!NestingAllowed(section->TableHeight())) {
        // Deeper than the model allows: keep the content, lose the grid.
        static_cast<ThtmlTable&>(*section).TakeSections(*this);
        // The table itself, now without its sections, is destroyed on return.
        return;
    }
    // A block's text, runs and lines live in its document's arena: sections never move
    // between documents.
    assert(section->DocList == DocList);
    TSectionBase& added = TFreeList<TSectionBase>::Add(std::move(section));
    // Fixed heights follow the document's FontSize, so they are settled once the section is in
    // place and before any layout reads them.
    added.ResolveHeight();
}

// The deepest table nesting among the sections; 0 for a cell without tables.
int TCell::TableHeight() const {
    int h = 0;
    for (const auto& s : *this) h = std::max(h, s->TableHeight());
    return h;
}

// Shifts a finished layout without redoing it. The indents are moved too, as they hold document y
// values; they know nothing of character positions, so dpos does not concern them.
void TCell::MoveBy(int dy, int dpos) {
    TopY += dy;
    FirstPos += dpos;
    Indents.MoveBy(dy);
    for (auto& s : *this) s->MoveBy(dy, dpos);
}

// Copies go through Add, so each is finished and gets its height from the settings of `into`.
// Those settings must be copied beforehand, and `into` must be the document that target belongs
// to.
void TCell::CloneSectionsInto(TCell& target, TSectionList& into) const {
    for (const auto& s : *this) target.Add(s->Clone(into));
}

// Here y counts from the cell's own top, and each section covers its top but not its bottom. With
// heights 20, 0 and 30, y = 20 finds the third section with top 20; a section of height 0 is never
// found. Outside all sections the answer is null, and top and index stay untouched.
TSectionBase* TCell::SectionAt(int y, int& top, std::size_t& index) {
    int t = 0;
    for (std::size_t i = 0; i < Count(); ++i) {
        TSectionBase& s = (*this)[i];
        if (y >= t && y < t + s.BlockHeight) {
            top = t;
            index = i;
            return &s;
        }
        t = AddY(t, s.BlockHeight);
    }
    return nullptr;
}

void TCell::RefreshFonts() {
    for (auto& s : *this) s->RefreshFonts();
}

// ---- TSection ----

// A document has a block for every paragraph, list item and cell text, each taking its
// size in its document's arena (8-byte steps, no header).
static_assert(sizeof(void*) != 8 || sizeof(TSection) <= 88, "a text block grew past 88 bytes");

TSection::TSection(TSectionList& doc, int level, int justification, const TUrlTarget* link, const TMyFont& font)
    : TSection(doc, level, justification, link, font, false) {}

TSection::TSection(TSectionList& doc, int level, int justification, const TUrlTarget* link, const TMyFont& font,
                   bool preformatted)
    : TSectionBase(doc), preformatted_(preformatted) {
    // The shift is a document-wide value that a previous block may have left raised or lowered; a
    // new block starts on the normal line. EmphasisFlags, by contrast, carry over into the first
    // run.
    doc.VerticalShift = kShiftNormal;
    Fonts.AddFirstRun(doc.FontTable, font, doc.EmphasisFlags, link ? *link : TUrlTarget{});
    // Clamped before narrowing: a level of -1 would otherwise wrap to 255.
    NestLevel = static_cast<std::uint8_t>(std::clamp(level, 0, kMaxNestingDepth));
    Justification = static_cast<std::uint8_t>(justification);
}

void TSection::AddText(std::string_view s) {
    if (s.empty()) return;
    // Only the seam between two pieces is collapsed: "a " followed by " b" gives "a b", while
    // spaces inside s stay. A block also drops a space at its start, and the flag extends that to
    // a block holding nothing but floating images, whose placeholders are not spaces.
    if (s.front() == ' ' && (Text.empty() || Text.back() == ' ' || onlyFloatsSoFar_)) s.remove_prefix(1);
    if (s.empty()) return;
    Text.append(Blocks(), s);
    onlyFloatsSoFar_ = false;
}

void TSection::ChangeFont(const TMyFont& font) {
    const TSectionList& doc = *DocList;
    // The same font again after some text: a new run would change nothing but memory.
    if (!Fonts.Empty() && Fonts.Last().Pos < Length() &&
        Fonts.LastHas(Table(), doc, font, doc.EmphasisFlags, doc.VerticalShift))
        return;
    // The new run starts at the current length, so it applies from the next character added.
    Fonts.ChangeFont(Table(), doc, font, Length(), doc.EmphasisFlags, doc.VerticalShift);
}

void TSection::SetLink(Symbol sym, const TMyFont& font, const TUrlTarget* link) {
    Fonts.SetLink(Table(), sym, *DocList, font, link, Length(), DocList->EmphasisFlags, DocList->VerticalShift);
}

InlineImage& TSection::AddImage(std::unique_ptr<InlineImage> image, TCell* cell) {
    // The entry is filed under the length before the placeholder is appended, which is the index
    // the placeholder then gets. After the text "ab" both are 2, and ImageAt(2) relies on that
    // match.
    InlineImage& added = Objects().Images.Add(Length(), std::move(image));
    added.OwnerCell = cell;
    onlyFloatsSoFar_ = onlyFloatsSoFar_ && added.Floating();
    Text.push_back(Blocks(), kImagePlaceholder);
    return added;
}

// Files the control like an image, under the index of its placeholder. The control is borrowed,
// and unlike a floating image it always counts as content.
void TSection::AddFormControl(InlineControl& control) {
    Objects().Controls.Add(Length(), control);
    onlyFloatsSoFar_ = false;
    Text.push_back(Blocks(), kControlPlaceholder);
}

void TSection::SetClear(const TAttributeList& attributes) {
    const TAttribute* a = attributes.Find(attrClear);
    if (!a) return;
    const std::optional<int> side = KeywordIndex(a->StrValue, {"left", "right"});
    // LEFT gives 1 and RIGHT gives 2; any other value, such as ALL, gives 3. Without the attribute
    // ClearSide keeps its value.
    ClearSide = side ? *side + 1 : 3;
}

int TSection::EnsureContent() {
    if (Text.empty()) {
        // Appended directly, because AddText would drop a space at the start of a block.
        Text.push_back(Blocks(), ' ');
        onlyFloatsSoFar_ = false;
    }
    return Justification;
}

const TImageList TSection::kNoImages;
const TFormControlList TSection::kNoControls;
const std::vector<int> TSection::kNoBreaks;

// Makes the block's entry when it has none, so code that only reads must not come through here.
// The flag is set after Make has succeeded; the destructor erases an entry only when it is set.
BlockObjects& TSection::Objects() {
    BlockObjects& objects = DocList->ObjectTable.Make(*this);
    hasObjects_ = true;
    return objects;
}

const BlockObjects& TSection::HeldObjects() const noexcept { return DocList->ObjectTable.At(*this); }

InlineImage* TSection::ImageAt(int i) const {
    if (i < 0 || i >= Length() || Text[static_cast<std::size_t>(i)] != kImagePlaceholder) return nullptr;
    return Images().At(i);
}

InlineControl* TSection::ControlAt(int i) const {
    if (i < 0 || i >= Length() || Text[static_cast<std::size_t>(i)] != kControlPlaceholder) return nullptr;
    return Controls().At(i);
}

// Text, Fonts and Lines are handed their arena or table on each call, so their room is given back
// here by hand. The document must therefore outlive its blocks.
TSection::~TSection() {
    if (hasObjects_) DocList->ObjectTable.Erase(*this);
    Text.Release(Blocks());
    Fonts.Release(Table());
    Lines.Release(Blocks());
}

// Copies a block into another document. Font runs are carried over from one font table to the
// other and images are cloned, but controls are shared with the source. Lines are not copied, so
// the copy has to be laid out before it can be painted.
TSection::TSection(TSectionList& into, const TSection& src)
    : TSectionBase(into), preformatted_(src.preformatted_), Fonts(src.Fonts.Clone(src.Table(), into.FontTable)) {
    src.CopyBaseTo(*this);
    Text.assign(Blocks(), src.Text);
    for (const auto& e : src.Images()) Objects().Images.Add(e.Pos, e.Image->Clone(into));
    for (const auto& e : src.Controls()) Objects().Controls.Add(e.Pos, *e.Control);
    NestLevel = src.NestLevel;
    Marker = src.Marker;
    Justification = src.Justification;
    ClearSide = src.ClearSide;
    // Tested first, since Objects() would make an entry even for a block that has nothing to keep
    // there.
    if (!src.HardBreaks().empty()) Objects().HardBreaks = src.HardBreaks();
    onlyFloatsSoFar_ = src.onlyFloatsSoFar_;
}

// Every block kind has its own Clone, because the room taken in the target's arena must match the
// exact type.
std::unique_ptr<TSectionBase> TSection::Clone(TSectionList& into) const {
    return InArena<TSection>(into, [&](void* room) { return ::new (room) TSection(into, *this); });
}

void TSection::RefreshFonts() {
    Fonts.RefreshFonts(Table(), *DocList);
    ResolveHeight();
}

void TSection::FinishBuilding() {
    // A finished block grows no more: give back what geometric growth reserved.
    Text.shrink_to_fit(Blocks());
    ShrinkToFit();
}

void TPreFormated::FinishBuilding() {
    // Comes first because it may append a space, and the base version then trims the text to its
    // final length.
    FinishLines();
    TSection::FinishBuilding();
}

void TSection::ShrinkToFit() {
    // The test keeps Objects() from making an entry for a block without one.
    if (hasObjects_) {
        BlockObjects& objects = Objects();
        objects.HardBreaks.shrink_to_fit();
        objects.Images.ShrinkToFit();
        objects.Controls.ShrinkToFit();
    }
    Fonts.ShrinkToFit(Table());
}

// ---- TPreFormated ----

TPreFormated::TPreFormated(TSectionList& doc, int level, int justification, const TUrlTarget* link,
                           const TMyFont& font)
    : TSection(doc, level, justification, link, font, true) {}

// Keeps every space as written, unlike TSection::AddText.
void TPreFormated::AddText(std::string_view s) {
    if (s.empty()) return;
    Text.append(Blocks(), s);
    onlyFloatsSoFar_ = false;
}

std::vector<int>& TPreFormated::Breaks() {
    // Remembered so that a long text does not look up the table for each line; this holds only as
    // long as the table leaves the entry where it is.
    if (!breaks_) breaks_ = &Objects().HardBreaks;
    return *breaks_;
}

// Ends the current line and records where the next one starts. An empty line gets a space, so each
// line holds at least one character and no two starts coincide: "ab", two line starts, then "c"
// gives the text "ab c" with breaks at 2 and 3.
void TPreFormated::StartLine() {
    std::vector<int>& breaks = Breaks();
    const int lineStart = breaks.empty() ? 0 : breaks.back();
    if (Length() == lineStart) Text.push_back(Blocks(), ' ');
    breaks.push_back(Length());
}

void TPreFormated::FinishLines() {
    // Read through HardBreaks(), not Breaks(), so a block of a single line makes no table entry
    // just for this check.
    const std::vector<int>& breaks = HardBreaks();
    const int lineStart = breaks.empty() ? 0 : breaks.back();
    if (Length() == lineStart) Text.push_back(Blocks(), ' ');
}

std::unique_ptr<TSectionBase> TPreFormated::Clone(TSectionList& into) const {
    return InArena<TPreFormated>(into, [&](void* room) { return ::new (room) TPreFormated(into, *this); });
}

// ---- list items ----

TUListItem::TUListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font)
    : TUListItem(doc, level, link, font, MarkerKind::Bullet) {}

TUListItem::TUListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font, MarkerKind kind)
    : TSection(doc, level, 1, link, font) {
    Marker = kind;
    // The marker uses the font of the block's first run, as the document's font table holds it.
    MarkerFont = &Table().Run(Fonts[0]).Shared();
}

TUListItem::TUListItem(TSectionList& into, const TUListItem& src) : TSection(into, src), NoBullet(src.NoBullet) {
    // The source's pointer leads into its own document's table, so the font is interned again in
    // the table of the copy.
    if (src.MarkerFont) MarkerFont = into.FontTable.Intern(src.MarkerFont->Font());
}

void TUListItem::RefreshFonts() {
    if (MarkerFont) {
        // Changes a copy and interns the result, since the table's entry may be shared with other
        // runs.
        TMyFont f = MarkerFont->Font();
        f.ApplyDefaults(*DocList, DocList->FontColor);
        MarkerFont = DocList->FontTable.Intern(f);
    }
    TSection::RefreshFonts();
}

std::unique_ptr<TSectionBase> TUListItem::Clone(TSectionList& into) const {
    return InArena<TUListItem>(into, [&](void* room) { return ::new (room) TUListItem(into, *this); });
}

TDListItem::TDListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font)
    : TUListItem(doc, level, link, font, MarkerKind::Definition) {}

std::unique_ptr<TSectionBase> TDListItem::Clone(TSectionList& into) const {
    return InArena<TDListItem>(into, [&](void* room) { return ::new (room) TDListItem(into, *this); });
}

TOListItem::TOListItem(TSectionList& doc, int level, const TUrlTarget* link, const TMyFont& font, char numberStyle,
                       int number)
    : TUListItem(doc, level, link, font, MarkerKind::Number), NumberStyle(numberStyle) {
    ItemNumber = number;
}

std::unique_ptr<TSectionBase> TOListItem::Clone(TSectionList& into) const {
    return InArena<TOListItem>(into, [&](void* room) { return ::new (room) TOListItem(into, *this); });
}

// The marker has at most 7 characters, and the dot is added only where it fits: 123456 gives
// "123456.", 1234567 has no dot, and 12345678 is cut to "1234567".
std::string ListMarkerText(char numberStyle, int number) {
    static const char* const kRoman[20] = {"I",  "II",  "III",  "IV",  "V",  "VI",  "VII",  "VIII",  "IX",  "X",
                                           "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};
    std::string s;
    // Letters and numerals have no form for numbers below 1: those are written in digits.
    if (number >= 1 && (numberStyle == 'A' || numberStyle == 'a')) {
        // Letters stop at the 26th: 3 gives "C." and 27 still gives "Z.".
        s.push_back(static_cast<char>(numberStyle + std::min(number - 1, 25)));
    } else if (number >= 1 && (numberStyle == 'I' || numberStyle == 'i')) {
        // Numerals stop at the end of the table, so 25 gives "XX.".
        s.assign(kRoman[std::min(number, 20) - 1]);
        if (numberStyle == 'i') s = LowerCase(s);
    } else {
        s = std::to_string(number);
        if (s.size() > 7) s.resize(7);
    }
    if (s.size() < 7) s.push_back('.');
    return s;
}

// ---- fixed-height sections ----

void TParagraphSpace::ResolveHeight() { BlockHeight = MulDiv(14, DocList->FontSize, 12); }

void TParagraphSpace::AppendSelection(SelTextCount& out) const { out.AddCharsCR("", 0); }

std::unique_ptr<TSectionBase> TParagraphSpace::Clone(TSectionList& into) const {
    auto copy = std::make_unique<TParagraphSpace>(into);
    CopyBaseTo(*copy);
    return copy;
}

// The heights are meant for font size 12 and scale with the document's: level 1 at size 18 gives
// 16 * 18 / 12 = 24. Level 4 and any level outside 1 to 6 use 8.
void THeadingSpace::ResolveHeight() {
    int v = 8;
    switch (HeadingLevel) {
        case 1: v = 16; break;
        case 2: v = 12; break;
        case 3: v = 10; break;
        case 5: v = 6; break;
        case 6: v = 4; break;
        default: break;
    }
    BlockHeight = MulDiv(v, DocList->FontSize, 12);
}

void THeadingSpace::AppendSelection(SelTextCount& out) const { out.AddCharsCR("", 0); }

std::unique_ptr<TSectionBase> THeadingSpace::Clone(TSectionList& into) const {
    auto copy = std::make_unique<THeadingSpace>(into, HeadingLevel);
    CopyBaseTo(*copy);
    return copy;
}

THorzLine::THorzLine(TSectionList& doc, const TAttributeList& attributes) : TSectionBase(doc) {
    // A SIZE outside 1 to 20 is ignored, not clamped, and leaves the default thickness.
    if (const TAttribute* a = attributes.Find(attrSize); a && a->IntValue >= 1 && a->IntValue <= 20)
        Thickness = a->IntValue;
    if (const TAttribute* a = attributes.Find(attrWidth); a && a->IntValue > 0) {
        if (IsPercentage(*a)) {
            Percent = true;
            // A percentage above 100 still marks the width as a percentage but keeps the default
            // number.
            if (a->IntValue <= 100) Width = a->IntValue;
        } else {
            Width = BoundedInt(a->IntValue, kSizeRange);
        }
    }
    if (const TAttribute* a = attributes.Find(attrColor)) {
        std::uint32_t c = 0;
        // A colour that cannot be parsed leaves HasColor unset.
        if (ParseColor(a->StrValue, c)) {
            HasColor = true;
            Color = c;
        }
    }
}

// At font size 12 a rule of thickness 2 takes 20, and one of thickness 5 takes 23.
void THorzLine::ResolveHeight() { BlockHeight = MulDiv(20, DocList->FontSize, 12) + Thickness - 2; }

int THorzLine::Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) {
    // The margins at this y, narrowed by floating images, are kept relative to the content edges:
    // with the left edge at 10 and the indent at 130, the offset is 120.
    leftOffset_ = indents.LeftIndent(y) - indents.LeftEdge;
    rightOffset_ = indents.RightIndent(y) - indents.RightEdge;
    return TSectionBase::Layout(metrics, y, indents, pos, width);
}

void THorzLine::AppendSelection(SelTextCount& out) const { out.AddCharsCR("", 0); }

// Thickness has to be copied here, before TCell::Add resolves the height that depends on it.
std::unique_ptr<TSectionBase> THorzLine::Clone(TSectionList& into) const {
    auto copy = std::unique_ptr<THorzLine>(new THorzLine(into));
    CopyBaseTo(*copy);
    copy->Thickness = Thickness;
    copy->Width = Width;
    copy->Percent = Percent;
    copy->HasColor = HasColor;
    copy->Color = Color;
    return copy;
}

// Each kind clones itself; the inherited version would answer a plain TSectionBase.
std::unique_ptr<TSectionBase> TPage::Clone(TSectionList& into) const {
    auto copy = std::make_unique<TPage>(into);
    CopyBaseTo(*copy);
    return copy;
}

}  // namespace qv::html
