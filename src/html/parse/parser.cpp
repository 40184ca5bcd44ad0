#include "html/parse/parser.h"

#include "base/string_list.h"
#include "base/text.h"
#include "html/layout/image_obj.h"
#include "html/layout/layout_limits.h"
#include "html/layout/tables.h"
#include "html/markup/colors.h"
#include "html/markup/url_path.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace qv::html {

namespace {

SymbolSet MakeSet(std::initializer_list<Symbol> symbols) {
    SymbolSet s;
    for (Symbol sym : symbols) s.set(sym);
    return s;
}

const SymbolSet kListEnds = MakeSet({symOLEnd, symULEnd, symDirEnd, symMenuEnd, symDLEnd, symBlockquoteEnd});
const SymbolSet kCellStop =
    MakeSet({symTableEnd, symTD, symTDEnd, symTR, symTREnd, symTH, symTHEnd, symCaption, symCaptionEnd});
const SymbolSet kAlignEnds = MakeSet({symCenterEnd, symDivEnd});

// Everything ParseCommon handles (TABLE included).
const SymbolSet kCommon = MakeSet({
    symText,        symP,         symPEnd,     symBR,      symHeading,    symHeadingEnd, symB,        symBEnd,
    symStrong,      symStrongEnd, symI,        symIEnd,    symEm,         symEmEnd,      symCite,     symCiteEnd,
    symVar,         symVarEnd,    symU,        symUEnd,    symS,          symSEnd,       symStrike,   symStrikeEnd,
    symSub,         symSubEnd,    symSup,      symSupEnd,  symTT,         symTTEnd,      symCode,     symCodeEnd,
    symKbd,         symKbdEnd,    symSamp,     symSampEnd, symFont,       symFontEnd,    symBasefont, symBig,
    symBigEnd,      symSmall,     symSmallEnd, symAddress, symAddressEnd, symA,          symAEnd,     symImg,
    symPre,         symTable,     symPage,     symForm,    symFormEnd,    symInput,      symSelect,   symTextArea,
    symTextAreaEnd, symMap,       symScript,
});

// Forms and their controls, image maps and scripts: read by readers of their own.
const SymbolSet kLaterElements =
    MakeSet({symForm, symFormEnd, symInput, symSelect, symTextArea, symTextAreaEnd, symMap, symScript});

const SymbolSet kListItems = MakeSet({symLI, symDT, symDD});

bool IsListEnd(Symbol sym) { return kListEnds.test(sym); }

// The place of the attribute's value among `words`, counted from `first`; `otherwise` when
// the attribute is absent or its value is none of them.
int KeywordValue(const TAttributeList& attributes, Symbol code, std::initializer_list<std::string_view> words,
                 int first, int otherwise) {
    const TAttribute* a = attributes.Find(code);
    if (!a) return otherwise;
    const std::optional<int> k = KeywordIndex(a->StrValue, words);
    return k ? first + *k : otherwise;
}

// ALIGN "left", "center", "right" as 1, 2, 3.
int AlignValue(const TAttributeList& attributes, int otherwise) {
    return KeywordValue(attributes, attrAlign, {"left", "center", "right"}, 1, otherwise);
}

// VALIGN "top", "middle", "bottom" as 0, 1, 2.
int VAlignValue(const TAttributeList& attributes, int otherwise) {
    return KeywordValue(attributes, attrValign, {"top", "middle", "bottom"}, 0, otherwise);
}

bool IsControlByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
}

// A lane of `w` below 32 or equal to 127 sets the high bit of that lane (exactly, without
// carries between lanes).
template <class Word>
Word ControlLanes(Word w) noexcept {
    constexpr Word kLanes = static_cast<Word>(~Word{0}) / 0xff;
    constexpr Word kLow7 = 0x7f * kLanes;
    constexpr Word kHigh = 0x80 * kLanes;
    const Word below32 = static_cast<Word>(~(((w & kLow7) + 0x60 * kLanes) | w));
    const Word x = w ^ kLow7;
    const Word is127 = static_cast<Word>(~(((x & kLow7) + kLow7) | x));
    return (below32 | is127) & kHigh;
}

template <class Word>
Word LoadWord(const char* p) noexcept {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Nearly every text has none, so the test looks at several bytes at a time; the last
// word overlaps what was seen rather than going byte by byte.
bool HasControlByte(std::string_view text) noexcept {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (ControlLanes(LoadWord<std::uint64_t>(p + i))) return true;
        return ControlLanes(LoadWord<std::uint64_t>(p + n - 8)) != 0;
    }
    if (n >= 4)
        return (ControlLanes(LoadWord<std::uint32_t>(p)) | ControlLanes(LoadWord<std::uint32_t>(p + n - 4))) != 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 32 || b == 127) return true;
    }
    return false;
}

bool ReadColor(const TAttribute& a, gfx::Color& color) {
    std::uint32_t c = 0;
    if (!ParseColor(a.StrValue, c)) return false;
    color = c | kPaletteRelative;
    return true;
}

// Relative FONT SIZE values are small numbers; anything beyond this range says the same.
constexpr IntRange kFontSizeRange{-100, 100};

}  // namespace

// ---- context ----------------------------------------------------------------------------

HtmlParser::HtmlParser(TSectionList& doc, TNameList& names, ParseResults& results)
    : doc_(doc), names_(names), results_(results) {
    reader_.ScriptsRaw = static_cast<bool>(doc_.OnScript);
    currentCell_ = &doc_;
    fonts_[0] = doc_.BaseFont();
    fontTop_ = 1;
    results_ = ParseResults{};
    doc_.EmphasisFlags = 0;
    doc_.VerticalShift = kShiftNormal;
    reader_.SetCodePage(doc_.TextCodePage);
    currentSection_ = MakeBlock<TSection>(doc_, 0, 1, nullptr, fonts_[0]);
}

HtmlParser::~HtmlParser() { Release(); }

void HtmlParser::Release() noexcept {
    if (released_) return;
    released_ = true;
    if (currentSection_) {
        TSection* open = currentSection_.get();
        try {
            (currentCell_ ? currentCell_ : &doc_)->Add(std::move(currentSection_));
        } catch (...) {
            // Out of memory while closing: the block is gone, so no anchor may point at it.
            names_.Retarget(open, nullptr);
        }
        currentSection_.reset();
    }
    reader_.KeepBlanks = false;
    reader_.Finish();
}

bool HtmlParser::MayOpen(int open) const { return NestingAllowed(open + 1); }

void HtmlParser::NextSymbol() {
    try {
        reader_.NextSymbol();
    } catch (const EParseError&) {
        // The text run the reader was collecting when it met the unterminated comment is
        // the document's last text: it stays, in the block it was going to.
        KeepTextReadBeforeError();
        throw;
    }
}

void HtmlParser::KeepTextReadBeforeError() noexcept {
    try {
        const std::string text = std::move(reader_.SymText);
        reader_.SymText.clear();
        if (text.empty()) return;
        if (preLevel_ >= 0 && currentSection_) {
            AddPreText(text);
        } else {
            EnsureSection(lastLevel_);
            AddText(text, false);
        }
    } catch (...) {
        // Out of memory on the way out: the error that ends the parse is the one to report.
    }
}

void HtmlParser::AddPreText(std::string_view text) {
    // Line ends stay in the text while blanks are kept: each one starts a line.
    for (;;) {
        const std::size_t eol = text.find('\r');
        AddPreLineText(text.substr(0, eol));
        if (eol == std::string_view::npos) return;
        NewPreLine();
        text.remove_prefix(eol + 1);
    }
}

// A tab advances to the next multiple of the tab width, counted from the line's start:
// every line of pre-formatted text is a block of its own.
void HtmlParser::AddPreLineText(std::string_view text) {
    if (text.find('\t') == std::string_view::npos) {
        AddText(text, true);
        return;
    }
    std::string expanded;
    auto column = static_cast<std::size_t>(currentSection_->Length());
    for (char c : text) {
        if (c == '\t') {
            const std::size_t blanks = HtmlTokenizer::kTabWidth - column % HtmlTokenizer::kTabWidth;
            expanded.append(blanks, ' ');
            column += blanks;
        } else {
            expanded.push_back(c);
            ++column;
        }
    }
    AddText(expanded, true);
}

void HtmlParser::NewPreLine() {
    FinishSection();
    currentSection_ = MakeBlock<TPreFormated>(doc_, preLevel_, 1, &currentLink_, CurrentFont());
}

// ---- fonts ------------------------------------------------------------------------------

bool HtmlParser::PushFont() {
    if (fontTop_ >= kFontStackSize) return false;
    fonts_[static_cast<std::size_t>(fontTop_)].Assign(fonts_[static_cast<std::size_t>(fontTop_ - 1)]);
    ++fontTop_;
    return true;
}

void HtmlParser::PopFont() {
    if (fontTop_ > 1) --fontTop_;
}

void HtmlParser::PopFontsTo(int top) {
    while (fontTop_ > top && fontTop_ > 1) PopFont();
}

void HtmlParser::PushFixedPitchFont() {
    TMyFont& f = CurrentFont();
    f.SetName(doc_.PreFontName);
    f.SetNominalSize(doc_, kFixedPitchNominalSize);
    f.SetFixedPitch(true);
}

void HtmlParser::ChangeFontIfSection() {
    if (currentSection_) currentSection_->ChangeFont(CurrentFont());
}

// ---- sections ---------------------------------------------------------------------------

void HtmlParser::AddToCell(std::unique_ptr<TSectionBase> section) { currentCell_->Add(std::move(section)); }

void HtmlParser::FinishSection() {
    if (currentSection_) AddToCell(std::move(currentSection_));
}

void HtmlParser::NewSection(int level, int justification) {
    FinishSection();
    lastLevel_ = level;
    currentSection_ = MakeBlock<TSection>(doc_, level, justification, &currentLink_, CurrentFont());
}

TSection& HtmlParser::EnsureSection(int level) {
    if (!currentSection_) NewSection(level, justification_);
    return *currentSection_;
}

void HtmlParser::AddText(std::string_view text, bool preformatted) {
    TSection& section = *currentSection_;
    if (!HasControlByte(text)) {
        section.AddText(text);
        return;
    }
    std::string visible(text);
    for (char& c : visible) {
        if (!IsControlByte(c)) continue;
        // A decoded line feed in flowing text is white space; every other control byte
        // would be invisible or taken for an object, so it shows as the substitute.
        c = !preformatted && c == 10 ? ' ' : kControlSubstitute;
    }
    section.AddText(visible);
}

void HtmlParser::AddImage() { html::AddImage(*currentSection_, reader_.Attributes, currentCell_); }

int HtmlParser::ParagraphAlignment() const {
    if (reader_.Sym == symP || reader_.Sym == symHeading) return AlignValue(reader_.Attributes, justification_);
    return justification_;
}

// ---- the grammar ------------------------------------------------------------------------

void HtmlParser::RunHtml() {
    NextSymbol();
    ParseBody(0, Stop{});
}

void HtmlParser::RunText() { ParseText(); }

void HtmlParser::RunPicture(const std::string& fileName) {
    TAttributeList attributes;
    attributes.Add(attrSrc, fileName, 0);
    html::AddImage(EnsureSection(0), attributes, currentCell_);
}

void HtmlParser::ParseBody(int level, const Stop& stop) {
    HtmlTokenizer& r = reader_;
    while (r.Sym != symEof && r.Sym != symBodyEnd) {
        const Symbol sym = r.Sym;
        switch (sym) {
            case symTitle: ParseTitle(); break;
            case symBase: ParseBase(); break;
            case symBody: ParseBodyTag(level); break;
            case symHR: ParseHorizontalRule(); break;
            case symOL:
            case symUL:
            case symDir:
            case symMenu:
            case symDL:
            case symBlockquote: OpenList(1, sym, stop); break;
            case symCenter:
            case symDiv:
                if (MayOpen(openAlignBlocks_)) ParseAlignmentBlock(level, stop);
                else NextSymbol();
                break;
            default:
                if (kCommon.test(sym)) {
                    ParseCommon(level);
                } else if (stop.test(sym)) {
                    return;
                } else {
                    NextSymbol();  // HTML, HEAD, stray items and list ends, unknown tags, ...
                }
                break;
        }
    }
    NextSymbol();
}

void HtmlParser::ParseAlignmentBlock(int level, const Stop& stop) {
    HtmlTokenizer& r = reader_;
    FinishSection();
    const int saved = justification_;
    if (r.Sym == symCenter) justification_ = 2;
    else justification_ = AlignValue(r.Attributes, justification_);
    NewSection(level, justification_);
    NextSymbol();
    ++openAlignBlocks_;
    ParseBody(level, stop | kAlignEnds);
    --openAlignBlocks_;
    FinishSection();
    justification_ = saved;
    NewSection(level, justification_);
    // Either end closes either kind of block.
    if (r.Sym == symCenterEnd || r.Sym == symDivEnd) NextSymbol();
}

void HtmlParser::ParseBodyTag(int level) {
    HtmlTokenizer& r = reader_;
    // Only before the first finished block; a later BODY tag is ignored.
    if (currentCell_->Empty()) {
        std::unique_ptr<TSection> dropped = std::move(currentSection_);
        for (const TAttribute& a : r.Attributes) {
            gfx::Color c = 0;
            switch (a.Code) {
                case attrText:
                    if (ReadColor(a, c)) {
                        CurrentFont().SetColor(c);
                        doc_.FontColor = c;
                    }
                    break;
                case attrLink:
                    if (ReadColor(a, c)) doc_.HotSpotColor = c;
                    break;
                case attrBgcolor:
                    if (ReadColor(a, c)) doc_.SetBackground(c);
                    break;
                case attrBackground: doc_.SetBackgroundBitmap(a.StrValue); break;
                default: break;
            }
        }
        currentSection_ = MakeBlock<TSection>(doc_, level, justification_, nullptr, fonts_[0]);
        // Text read before BODY goes; anchors set there now mark the body's top.
        if (dropped) names_.Retarget(dropped.get(), currentSection_.get());
    }
    NextSymbol();
}

void HtmlParser::ParseHorizontalRule() {
    FinishSection();
    AddToCell(std::make_unique<THorzLine>(doc_, reader_.Attributes));
    NextSymbol();
}

void HtmlParser::ParseTitle() {
    HtmlTokenizer& r = reader_;
    results_.Title.clear();
    NextSymbol();
    while (r.Sym == symText) {
        results_.Title += r.SymText;
        NextSymbol();
    }
}

void HtmlParser::ParseBase() {
    for (const TAttribute& a : reader_.Attributes) {
        if (a.Code == attrHref) results_.Base = a.StrValue;
        else if (a.Code == attrTarget) results_.BaseTarget = a.StrValue;
    }
    NextSymbol();
}

void HtmlParser::ParseCommon(int level) {
    HtmlTokenizer& r = reader_;
    const Symbol sym = r.Sym;
    switch (sym) {
        case symText:
            EnsureSection(level);
            AddText(r.SymText, false);
            NextSymbol();
            return;
        case symP:
        case symPEnd: ParseParagraph(level); return;
        case symBR: ParseBreak(level); return;
        case symHeading: ParseHeading(level); return;
        case symHeadingEnd: ParseHeadingEnd(); return;
        case symTT:
        case symCode:
        case symKbd:
        case symSamp:
            if (PushFont()) {
                PushFixedPitchFont();
                ChangeFontIfSection();
            }
            NextSymbol();
            return;
        case symTTEnd:
        case symCodeEnd:
        case symKbdEnd:
        case symSampEnd:
        case symFontEnd:
        case symBigEnd:
        case symSmallEnd:
            PopFont();
            ChangeFontIfSection();
            NextSymbol();
            return;
        case symFont:
        case symBasefont:
            if (FontTag(sym == symBasefont, false)) ChangeFontIfSection();
            NextSymbol();
            return;
        case symBig:
        case symSmall:
            if (SizeStep(sym == symBig)) ChangeFontIfSection();
            NextSymbol();
            return;
        case symAddress:
            FinishSection();
            PushFont();  // with a full stack the change goes to the top font
            CurrentFont().AddStyle(kEmphasisItalic);
            NewSection(level, justification_);
            NextSymbol();
            return;
        case symAddressEnd:
            FinishSection();
            PopFont();
            NextSymbol();
            return;
        case symA:
            ParseAnchor(level);
            NextSymbol();
            return;
        case symAEnd:
            EndLink();
            NextSymbol();
            return;
        case symImg:
            EnsureSection(level);
            AddImage();
            NextSymbol();
            return;
        case symPre: ParsePre(level); return;
        case symTable:
            if (MayOpen(openTables_)) ParseTable(level);
            else NextSymbol();
            return;
        case symPage:
            FinishSection();
            AddToCell(std::make_unique<TPage>(doc_));
            NextSymbol();
            return;
        default:
            if (kLaterElements.test(sym)) {
                ParseLaterElement(level);
                return;
            }
            if (SetEmphasis(sym)) {
                ChangeFontIfSection();
                NextSymbol();
                return;
            }
            NextSymbol();
            return;
    }
}

bool HtmlParser::SetEmphasis(Symbol sym) {
    std::uint8_t& flags = doc_.EmphasisFlags;
    auto set = [&flags](std::uint8_t bit, bool on) {
        flags = static_cast<std::uint8_t>(on ? flags | bit : flags & ~bit);
        return true;
    };
    switch (sym) {
        case symB:
        case symStrong: return set(kEmphasisBold, true);
        case symBEnd:
        case symStrongEnd: return set(kEmphasisBold, false);
        case symI:
        case symEm:
        case symCite:
        case symVar: return set(kEmphasisItalic, true);
        case symIEnd:
        case symEmEnd:
        case symCiteEnd:
        case symVarEnd: return set(kEmphasisItalic, false);
        case symU: return set(kEmphasisUnderline, true);
        case symUEnd: return set(kEmphasisUnderline, false);
        case symS:
        case symStrike: return set(kEmphasisStrikeOut, true);
        case symSEnd:
        case symStrikeEnd: return set(kEmphasisStrikeOut, false);
        case symSub: doc_.VerticalShift = kShiftSubscript; return true;
        case symSup: doc_.VerticalShift = kShiftSuperscript; return true;
        case symSubEnd:
        case symSupEnd: doc_.VerticalShift = kShiftNormal; return true;
        default: return false;
    }
}

void HtmlParser::ParseParagraph(int level) {
    HtmlTokenizer& r = reader_;
    FinishSection();
    AddToCell(std::make_unique<TParagraphSpace>(doc_));
    r.SkipBlanks();
    int j = ParagraphAlignment();
    NextSymbol();
    // A run of P and P end tags makes one gap. The last ALIGN of the run's P tags wins; an
    // end tag keeps what the run had (so '<p align=right></p>Text' is right-aligned).
    while (r.Sym == symP || r.Sym == symPEnd) {
        if (r.Sym == symP) j = ParagraphAlignment();
        r.SkipBlanks();
        NextSymbol();
    }
    NewSection(level, j);
}

void HtmlParser::ParseBreak(int level) {
    HtmlTokenizer& r = reader_;
    // An empty line keeps its height through one space.
    const int j = currentSection_ ? currentSection_->EnsureContent() : justification_;
    NewSection(level, j);
    currentSection_->SetClear(r.Attributes);
    NextSymbol();
}

void HtmlParser::ParseHeading(int level) {
    HtmlTokenizer& r = reader_;
    // With a full font stack the heading is skipped altogether.
    if (fontTop_ < kFontStackSize) {
        FinishSection();
        const int headingLevel = r.HeadingLevel;
        PushFont();
        TMyFont& f = CurrentFont();
        f.SetNominalSize(doc_, HeadingNominal(headingLevel));
        if (headingLevel >= 1 && headingLevel <= 6) f.AddStyle(kEmphasisBold);
        AddToCell(std::make_unique<THeadingSpace>(doc_, headingLevel));
        NewSection(level, ParagraphAlignment());
    }
    NextSymbol();
}

void HtmlParser::ParseHeadingEnd() {
    HtmlTokenizer& r = reader_;
    if (fontTop_ > 1) {
        FinishSection();
        AddToCell(std::make_unique<THeadingSpace>(doc_, r.HeadingLevel));
        PopFont();
    }
    NextSymbol();
}

void HtmlParser::ParseAnchor(int level) {
    HtmlTokenizer& r = reader_;
    for (const TAttribute& a : r.Attributes) {
        if (a.Code == attrHref) {
            if (inLink_) EndLink();
            currentLink_.Url = a.StrValue;
            currentLink_.Target = r.Attributes.StringValue(attrTarget);
            inLink_ = true;
            PushFont();  // with a full stack the link look goes to the top font
            TMyFont& f = CurrentFont();
            f.AddStyle(kEmphasisUnderline);
            f.SetColor(doc_.HotSpotColor);
            if (currentSection_) currentSection_->SetLink(attrHref, f, &currentLink_);
        } else if (a.Code == attrName) {
            TSection& marked = EnsureSection(level);
            names_.AddObject(a.StrValue, &marked);
            lastAnchored_ = &marked;
        }
    }
}

void HtmlParser::EndLink() {
    if (inLink_) {
        currentLink_.Clear();
        inLink_ = false;
        PopFont();
    }
    if (currentSection_) currentSection_->SetLink(symAEnd, CurrentFont(), nullptr);
}

bool HtmlParser::FontTag(bool basefont, bool preformatted) {
    HtmlTokenizer& r = reader_;
    int step = 0;
    bool sizeChange = false, colorChange = false, faceChange = false;
    gfx::Color color = 0;
    std::string face;
    for (const TAttribute& a : r.Attributes) {
        if (a.Code == attrSize) {
            // Clamped before the arithmetic, so no value can overflow it.
            int v = BoundedInt(a.IntValue, kFontSizeRange);
            if (a.StrValue.size() > 1 && (a.StrValue[0] == '+' || a.StrValue[0] == '-')) v += baseFontSize_;
            step = std::clamp(v, 1, 7);
            if (basefont) baseFontSize_ = step;
            sizeChange = true;
        } else if (basefont) {
            continue;
        } else if (a.Code == attrColor) {
            if (ReadColor(a, color)) colorChange = true;
        } else if (a.Code == attrFace) {
            std::string_view v(a.StrValue);
            v = v.substr(0, 50);
            v = v.substr(0, v.find(','));
            std::string trimmed = TrimBlanks(v);
            if (!trimmed.empty()) {
                face = std::move(trimmed);
                faceChange = true;
            }
        }
    }
    // BASEFONT shapes the document's font only before its first block; its base size for
    // relative sizes stands in any case.
    if (basefont && !(currentCell_ == &doc_ && doc_.Empty())) return false;
    if (!PushFont()) return false;
    // Without a change the pushed copy stays, so the FONT end still pops the right entry.
    if (!sizeChange && !colorChange && !faceChange) return false;
    TMyFont& f = CurrentFont();
    if (colorChange) f.SetColor(color);
    if (sizeChange) f.SetNominalSize(doc_, SizeStepNominal(step, preformatted));
    if (faceChange) f.SetName(face);
    return true;
}

bool HtmlParser::SizeStep(bool bigger) {
    int step = ProportionalStepOf(CurrentFont().NominalSize());
    if (step == 0) return false;
    if (bigger) {
        if (step >= 7) return false;
        ++step;
    } else {
        if (step <= 1) return false;
        --step;
    }
    if (!PushFont()) return false;
    CurrentFont().SetNominalSize(doc_, SizeStepNominal(step, false));
    return true;
}

// A list (or BLOCKQUOTE) at `level`, unless the nesting limit is reached: then the tag is
// passed over. Only the list's own end is consumed: a stop symbol (a cell tag, say) that
// closed the list belongs to the routine that set it.
void HtmlParser::OpenList(int level, Symbol listSym, const Stop& stop) {
    if (!MayOpen(openLists_)) {
        NextSymbol();
        return;
    }
    if (listSym == symBlockquote) FinishSection();
    ParseList(level, listSym, stop);
    if (IsListEnd(reader_.Sym)) NextSymbol();
}

void HtmlParser::ParseList(int level, Symbol listSym, const Stop& stop) {
    HtmlTokenizer& r = reader_;
    int number = 1;
    char typeChar = '1';
    bool plain = false;
    if (listSym == symOL) {
        if (const TAttribute* a = r.Attributes.Find(attrStart); a && a->IntValue >= 0)
            number = BoundedInt(a->IntValue, kCountRange);
        if (const TAttribute* a = r.Attributes.Find(attrType); a && !a->StrValue.empty()) typeChar = a->StrValue[0];
    } else if (listSym == symUL) {
        plain = r.Attributes.Find(attrPlain) != nullptr;
    }
    FinishSection();
    NextSymbol();
    if (IsListEnd(r.Sym)) return;  // an empty list

    ++openLists_;
    int lineLevel = level;
    while (!IsListEnd(r.Sym) && r.Sym != symEof) {
        const Symbol sym = r.Sym;
        switch (sym) {
            case symLI:
                FinishSection();
                if (listSym == symOL) {
                    currentSection_ = MakeBlock<TOListItem>(doc_, level, &currentLink_, CurrentFont(), typeChar,
                                                            number);
                    if (number < std::numeric_limits<int>::max()) ++number;
                } else {
                    auto item = MakeBlock<TUListItem>(doc_, level, &currentLink_, CurrentFont());
                    item->NoBullet = plain;
                    currentSection_ = std::move(item);
                }
                lastLevel_ = level;
                r.SkipBlanks();
                NextSymbol();
                if (r.Sym == symP) NextSymbol();  // a paragraph right after LI is dropped
                lineLevel = level;
                break;
            case symDT:
            case symDD:
                FinishSection();
                lineLevel = sym == symDT ? level - 1 : level;
                currentSection_ = MakeBlock<TDListItem>(doc_, lineLevel, &currentLink_, CurrentFont());
                lastLevel_ = lineLevel;
                NextSymbol();
                break;
            case symOL:
            case symUL:
            case symDir:
            case symMenu:
            case symDL:
            case symBlockquote: OpenList(level + 1, sym, stop); break;
            case symCenter:
            case symDiv:
                if (!MayOpen(openAlignBlocks_)) {
                    NextSymbol();
                    break;
                }
                // The block ends at its own end tag, at the list's end or at the next item,
                // and the list goes on after it.
                ParseAlignmentBlock(lineLevel, stop | kListEnds | kListItems);
                break;
            case symHR: ParseHorizontalRule(); break;
            case symTable:
                // An item that starts with a table keeps its marker line.
                if (currentSection_) currentSection_->EnsureContent();
                if (MayOpen(openTables_)) ParseTable(lineLevel);
                else NextSymbol();
                break;
            default:
                if (kCommon.test(sym)) {
                    ParseCommon(lineLevel);
                } else if (stop.test(sym)) {
                    --openLists_;
                    return;  // the open item stays open for the routine that stops here
                } else {
                    NextSymbol();
                }
                break;
        }
    }
    --openLists_;
    FinishSection();
}

// The table being read: where it stands, what to restore after it, its open row and cell.
struct HtmlParser::TableReading {
    TCell* outer;           // the cell the table stands in
    int fontTop;            // the font stack before the table
    int justification;      // the alignment in force before the table
    std::uint8_t emphasis;  // the emphasis in force before the table
    std::unique_ptr<ThtmlTable> table;
    std::unique_ptr<TCellList> row;
    std::unique_ptr<TCellObj> cell;  // the cell being read, until it is finished
    int rowJust = 0;                 // none
    int rowVAlign = 1;               // middle
};

void HtmlParser::ParseTable(int level) {
    HtmlTokenizer& r = reader_;
    if (inLink_) EndLink();
    const int fontTop = fontTop_;
    FinishSection();
    TableReading t{currentCell_, fontTop, justification_, doc_.EmphasisFlags, nullptr, nullptr, nullptr};
    currentCell_ = nullptr;
    t.table = std::make_unique<ThtmlTable>(doc_, level, t.outer, t.justification, r.Attributes);

    ++openTables_;
    try {
        NextSymbol();
        while (r.Sym != symTableEnd && r.Sym != symEof) ParseTableSymbol(t);
        if (inLink_) EndLink();
        PopFontsTo(t.fontTop);
        FinishTableRow(t);
        currentCell_ = t.outer;
        t.outer->Add(std::move(t.table));
    } catch (...) {
        --openTables_;
        KeepTableRead(t);
        throw;
    }
    --openTables_;
    doc_.EmphasisFlags = t.emphasis;
    justification_ = t.justification;
    NextSymbol();
}

inline void HtmlParser::ParseTableSymbol(TableReading& t) {
    HtmlTokenizer& r = reader_;
    switch (r.Sym) {
        case symTD:
        case symTH: ParseTableCell(t); break;
        case symCaption: ParseTableCaption(t); break;
        case symTREnd:
            if (inLink_) EndLink();
            if (t.row) FinishTableRow(t);
            NextSymbol();
            break;
        case symTR: ParseTableRowStart(t); break;
        case symTDEnd:
        case symTHEnd:
            FinishTableCell(t);
            NextSymbol();
            break;
        case symText: ParseTextBetweenCells(t); break;
        default:
            NextSymbol();  // FORM, FONT, B, a nested TABLE ... between rows and cells
            break;
    }
}

inline void HtmlParser::ParseTableCell(TableReading& t) {
    HtmlTokenizer& r = reader_;
    ResetTableCellState(t);
    if (!t.row) {
        t.row = std::make_unique<TCellList>();  // a cell without TR opens a row
        t.rowJust = 0;
        t.rowVAlign = 1;
    } else {
        FinishTableCell(t);
    }
    if (r.Sym == symTH) {
        justification_ = t.rowJust ? t.rowJust : 2;
        doc_.EmphasisFlags |= kEmphasisBold;
    } else {
        justification_ = t.rowJust ? t.rowJust : 1;
        doc_.EmphasisFlags &= static_cast<std::uint8_t>(~kEmphasisBold);
    }
    justification_ = AlignValue(r.Attributes, justification_);
    t.cell = TCellObj::Make(doc_, r.Attributes, VAlignValue(r.Attributes, t.rowVAlign));
    currentCell_ = t.cell->Cell.get();
    r.SkipBlanks();
    NextSymbol();
    if (r.Sym == symP) {
        // Aligns the cell without a paragraph gap.
        justification_ = AlignValue(r.Attributes, justification_);
        NextSymbol();
    }
    ParseBody(0, kCellStop);
}

inline void HtmlParser::ParseTableCaption(TableReading& t) {
    HtmlTokenizer& r = reader_;
    ResetTableCellState(t);
    FinishTableCell(t);
    if (const TAttribute* a = r.Attributes.Find(attrAlign)) t.table->CaptionOnTop = !SameText(a->StrValue, "bottom");
    currentCell_ = t.table->CaptionSlot().Cell.get();
    justification_ = 2;
    NextSymbol();
    ParseBody(0, kCellStop);
    FinishSection();
    currentCell_ = nullptr;
    if (r.Sym == symCaptionEnd) NextSymbol();
}

inline void HtmlParser::ParseTableRowStart(TableReading& t) {
    HtmlTokenizer& r = reader_;
    if (inLink_) EndLink();
    if (t.row) FinishTableRow(t);
    t.row = std::make_unique<TCellList>();
    t.rowJust = AlignValue(r.Attributes, 0);
    t.rowVAlign = VAlignValue(r.Attributes, 1);
    t.row->ReadRowAttributes(r.Attributes);
    NextSymbol();
}

inline void HtmlParser::ParseTextBetweenCells(TableReading& t) {
    // Text between cells lands in the enclosing cell, in front of the table.
    currentCell_ = t.outer;
    ParseBody(0, kCellStop);
    // White space between table tags leaves an empty block: no need to keep it
    // (unless an anchor marks it).
    if (currentSection_ && currentSection_.get() != lastAnchored_ && currentSection_->Text.empty() &&
        currentSection_->Images().Empty() && currentSection_->Controls().Empty() && currentSection_->ClearSide == 0 &&
        currentSection_->Marker == MarkerKind::None) {
        currentSection_.reset();
    }
    FinishSection();
    currentCell_ = nullptr;
}

inline void HtmlParser::ResetTableCellState(const TableReading& t) {
    if (inLink_) EndLink();
    PopFontsTo(t.fontTop);
    doc_.EmphasisFlags = t.emphasis;
}

inline void HtmlParser::FinishTableCell(TableReading& t) {
    if (!currentCell_) return;
    FinishSection();
    if (t.cell) {
        if (!t.row) t.row = std::make_unique<TCellList>();
        t.row->Add(std::move(t.cell));
    }
    currentCell_ = nullptr;
}

inline void HtmlParser::FinishTableRow(TableReading& t) {
    FinishTableCell(t);
    if (t.row) t.table->Rows.Add(std::move(t.row));
}

void HtmlParser::KeepTableRead(TableReading& t) {
    // Keep what was read: the table is closed as the end of input would close it.
    if (currentSection_ && currentCell_) currentCell_->Add(std::move(currentSection_));
    if (t.cell) {
        if (!t.row) t.row = std::make_unique<TCellList>();
        t.row->Add(std::move(t.cell));
    }
    if (t.row) t.table->Rows.Add(std::move(t.row));
    currentCell_ = t.outer;
    t.outer->Add(std::move(t.table));
}

void HtmlParser::ParsePre(int level) {
    HtmlTokenizer& r = reader_;
    FinishSection();
    PushFont();  // with a full stack the fixed-pitch look goes to the top font
    PushFixedPitchFont();
    preLevel_ = level;
    NewPreLine();
    r.KeepBlanks = true;
    NextSymbol();
    bool done = false;
    while (!done) {
        const Symbol sym = r.Sym;
        switch (sym) {
            case symEof:
            case symPreEnd:
            case symTDEnd:
            case symTHEnd: done = true; break;
            case symText:
                AddPreText(r.SymText);
                NextSymbol();
                break;
            case symOtherChar:  // a control byte or a ">": ordinary characters here
                AddText(r.SymText, true);
                NextSymbol();
                break;
            case symP:
            case symBR:
                NewPreLine();
                // A break at the end of a line gives no extra empty line.
                if (r.CurChar == 13 && !r.AtEnd()) r.NextChar();
                NextSymbol();
                break;
            case symFont:
            case symBasefont:
                if (FontTag(sym == symBasefont, true)) currentSection_->ChangeFont(CurrentFont());
                NextSymbol();
                break;
            case symFontEnd:
                PopFont();
                currentSection_->ChangeFont(CurrentFont());
                NextSymbol();
                break;
            case symA:
                ParseAnchor(level);
                NextSymbol();
                break;
            case symAEnd:
                EndLink();
                NextSymbol();
                break;
            case symImg:
                AddImage();
                NextSymbol();
                break;
            case symPage:
                FinishSection();
                AddToCell(std::make_unique<TPage>(doc_));
                NewPreLine();
                NextSymbol();
                break;
            case symSub:
            case symSup:
            case symSubEnd:
            case symSupEnd:
                NextSymbol();  // no shifts inside pre-formatted text
                break;
            default:
                if (kLaterElements.test(sym)) {
                    ParseLaterElement(level);
                } else if (SetEmphasis(sym)) {
                    currentSection_->ChangeFont(CurrentFont());
                    NextSymbol();
                } else {
                    NextSymbol();  // headings, lists, tables, CENTER, TT, BIG, SMALL, ...
                }
                break;
        }
    }
    FinishSection();
    preLevel_ = -1;
    r.KeepBlanks = false;
    PopFont();
    NextSymbol();  // a TD or TH end that closed the block is consumed here
}

void HtmlParser::ParseText() {
    HtmlTokenizer& r = reader_;
    FinishSection();
    PushFont();
    PushFixedPitchFont();
    r.KeepBlanks = true;
    auto newBlock = [&] {
        FinishSection();
        currentSection_ = MakeBlock<TPreFormated>(doc_, 0, 1, &currentLink_, CurrentFont());
    };
    newBlock();
    int linesInBlock = 0;
    // Starts a line; an empty one is one space, as an empty line of a block would be.
    auto addLine = [&](std::string_view line) {
        auto& block = static_cast<TPreFormated&>(*currentSection_);
        if (linesInBlock >= kPlainLinesPerBlock || block.Length() >= kPlainBytesPerBlock) {
            newBlock();
            linesInBlock = 0;
        } else if (linesInBlock > 0) {
            block.StartLine();
        }
        if (line.empty()) currentSection_->AddText(" ");
        else AddText(line, true);
        ++linesInBlock;
    };
    std::string line;
    bool ended = false, lastEnded = false;
    int lines = 0;
    while (r.ReadTextLine(line, &ended)) {
        addLine(line);
        lastEnded = ended;
        ++lines;
    }
    // Every line end starts a line: after a final one, an empty last line.
    if (lines == 0 || lastEnded) addLine({});
    FinishSection();
    r.KeepBlanks = false;
    PopFont();
}

// ---- entry points -----------------------------------------------------------------------

namespace {

enum class CommentError { Keep, PassOn };

template <class Start, class Run>
void RunParse(TSectionList& doc, TNameList& names, ParseResults& results, CommentError commentError, Start start,
              Run run) {
    HtmlParser parser(doc, names, results);
    try {
        start(parser.Reader());
        run(parser);
    } catch (const EParseError&) {
        parser.Release();
        if (commentError == CommentError::Keep) return;
        throw;
    } catch (...) {
        parser.Release();
        throw;
    }
    parser.Release();
}

void Html(HtmlParser& p) { p.RunHtml(); }
void Text(HtmlParser& p) { p.RunText(); }

}  // namespace

void ParseHtmlFile(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::Keep, [&](HtmlTokenizer& t) { t.StartTextFile(fileName); }, Html);
}

void ParseHtmlStrings(TSectionList& doc, TNameList& names, const qv::StringList& strings, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn, [&](HtmlTokenizer& t) { t.StartStrings(strings); }, Html);
}

void ParseHtmlBuffer(TSectionList& doc, TNameList& names, const char* data, std::size_t length,
                     ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn, [&](HtmlTokenizer& t) { t.StartBuffer(data, length); }, Html);
}

void ParseHtmlStream(TSectionList& doc, TNameList& names, qv::Stream& stream, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn, [&](HtmlTokenizer& t) { t.StartStream(stream); }, Html);
}

void ParseTextFile(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::Keep,
        [&](HtmlTokenizer& t) { t.StartTextFile(fileName, ReadMode::PlainText); }, Text);
}

void ParseTextStrings(TSectionList& doc, TNameList& names, const qv::StringList& strings, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn,
        [&](HtmlTokenizer& t) { t.StartStrings(strings, ReadMode::PlainText); }, Text);
}

void ParseTextBuffer(TSectionList& doc, TNameList& names, const char* data, std::size_t length,
                     ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn,
        [&](HtmlTokenizer& t) { t.StartBuffer(data, length, ReadMode::PlainText); }, Text);
}

void BuildPictureDocument(TSectionList& doc, TNameList& names, const std::string& fileName, ParseResults& results) {
    RunParse(
        doc, names, results, CommentError::PassOn, [](HtmlTokenizer&) {},
        [&](HtmlParser& p) { p.RunPicture(fileName); });
}

}  // namespace qv::html
