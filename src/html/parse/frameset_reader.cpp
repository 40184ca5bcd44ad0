/*
 * Reads a frame-set document into a tree of sets and frames, or only probes whether a source is
 * one. Both entry points put a FrameSetReader on the source and finish it through a scope exit,
 * whatever happens in between. ReadDocument handles the top level and hands each FRAMESET to
 * ReadFrameSet and ReadChild, which call each other for nested sets. The tokenizer's current
 * symbol is the state they share, so each method depends on where the one before left it. A
 * running count in the document bounds what is added, and CompleteTree evens out sizes and
 * children at the end.
 */
#include "html/parse/frameset_reader.h"

#include "base/errors.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "html/markup/bounded_int.h"
#include "html/parse/reader_modes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace qv::html {

namespace {

// A bevel or margin wider than this is no frame any screen shows.
constexpr IntRange kFrameBorderRange{0, 100};
constexpr IntRange kFrameMarginRange{0, 1000};
// Digits beyond this value change nothing: every encoding caps far below it.
constexpr std::int64_t kDigitSaturation = 1000000;

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Probe and ReadDocument both stop at these symbols, so a change here alters what counts as a
// frame-set document and also where its reading ends. Plain text is not among them.
bool IsBodyContent(Symbol sym) noexcept {
    switch (sym) {
        case symBody:
        case symP:
        case symHeading:
        case symHR:
        case symOL:
        case symUL:
        case symDir:
        case symMenu:
        case symDL:
        case symAddress:
        case symBlockquote:
        case symPre:
        case symImg:
        case symTable:
        case symForm: return true;
        default: return false;
    }
}

// Reads one entry from i on and leaves the comma after it for the caller. "25%" gives -125, "2*"
// gives -2 and "abc" gives -1; in "12.5%" the digits stop at the point and the rest is passed over
// up to the sign, which gives -112.
std::int16_t ReadOneDimension(std::string_view v, std::size_t& i) {
    const std::size_t n = v.size();
    while (i < n && !IsDigit(v[i]) && v[i] != '*' && v[i] != ',') ++i;
    if (i < n && IsDigit(v[i])) {
        std::int64_t number = 0;
        // All digits are consumed even when they no longer count, so a long number is not split in
        // two: "99999999999" saturates at 1000000 and ends as 5000 pixels.
        for (int digits = 0; i < n && IsDigit(v[i]); ++i, ++digits)
            if (digits < 20) number = std::min(number * 10 + (v[i] - '0'), kDigitSaturation);
        number = std::max<std::int64_t>(number, 1);
        while (i < n && v[i] != '%' && v[i] != '*' && v[i] != ',') ++i;
        if (i < n && v[i] == '*') {
            ++i;
            // The cap of 99 keeps relative sizes clear of percentages, which start at -101, so a
            // negative value can be told apart by its range alone.
            return static_cast<std::int16_t>(-std::min<std::int64_t>(number, 99));
        }
        if (i < n && v[i] == '%') {
            ++i;
            return static_cast<std::int16_t>(-std::min<std::int64_t>(number + 100, 1000));
        }
        return static_cast<std::int16_t>(std::min<std::int64_t>(number, 5000));
    }
    if (i < n && v[i] == '*') ++i;
    return -1;
}

// Sizes and children are made to pair up: missing sizes are relative, missing frames are
// empty ones, as far as the document's bound allows; sizes no child can take are dropped.
void CompleteSet(FrameDocument& doc, FrameSetDescription& set) {
    // MayAdd holds the children to kMaxFrameSetChildren, the length of Dims, so the padding of
    // sizes cannot run past the array.
    FrameDimensions& d = set.Dimensions;
    while (static_cast<std::size_t>(d.Count) < set.Children.size()) d.Dims[static_cast<std::size_t>(d.Count++)] = -1;
    while (set.Children.size() < static_cast<std::size_t>(d.Count) && doc.DescribedItems < kMaxFramesPerDocument) {
        FrameDescription empty;
        empty.Empty = true;
        set.Children.emplace_back(std::move(empty));
        ++doc.DescribedItems;
    }
    // This matters when the document's bound ended the filling: with three sizes, one frame and
    // room for one more item, two children stand and the third size is dropped.
    d.Count = static_cast<int>(set.Children.size());
}

class FrameSetReader {
public:
    explicit FrameSetReader(const FrameScriptHandler* script) : script_(script) {}

    void Start(const FrameSource& source);
    void Finish() noexcept { reader_.Finish(); }
    bool Probe();
    void ReadDocument(FrameDocument& doc);

private:
    void ReadTitle(ParseResults& results);
    void ReadBase(ParseResults& results);
    void ReadFrameSet(FrameDocument& doc, FrameSetDescription& set, int depth);
    void ReadChild(FrameDocument& doc, FrameSetDescription& set, int depth);
    void SkipFrameSet();
    void SkipNoFrames();
    void ReadScript(bool deliver);
    void SetAttributes(FrameSetDescription& set);
    FrameDescription DescribeFrame(const ParseResults& results) const;
    static bool MayAdd(const FrameDocument& doc, const FrameSetDescription& set) noexcept {
        return set.Children.size() < kMaxFrameSetChildren && doc.DescribedItems < kMaxFramesPerDocument;
    }

    HtmlTokenizer reader_;
    // Borrowed from the caller. It is null when probing and may point to an empty function, so
    // ReadScript tests both.
    const FrameScriptHandler* script_;
};

void FrameSetReader::Start(const FrameSource& source) {
    switch (source.Kind) {
        case SourceKind::srcTextFile: reader_.StartTextFile(source.FileName); break;
        case SourceKind::srcBuffer: reader_.StartBuffer(source.Data, source.Length); break;
        case SourceKind::srcStrings: reader_.StartStrings(*source.Strings); break;
        case SourceKind::srcStream: reader_.StartStream(*source.Stream); break;
    }
}

// Scripts go through ReadScript even though nobody receives them, because a FRAMESET or P written
// inside script text would otherwise decide the answer.
bool FrameSetReader::Probe() {
    reader_.NextSymbol();
    while (reader_.Sym != symEof) {
        if (reader_.Sym == symFrameset) return true;
        if (IsBodyContent(reader_.Sym)) return false;
        // NOFRAMES is passed over as the reading passes over it, so a P inside it before
        // the FRAMESET does not make a frame-set document an ordinary one.
        if (reader_.Sym == symScript) ReadScript(false);
        else if (reader_.Sym == symNoframes) SkipNoFrames();
        reader_.NextSymbol();
    }
    return false;
}

void FrameSetReader::ReadDocument(FrameDocument& doc) {
    HtmlTokenizer& r = reader_;
    r.NextSymbol();
    while (r.Sym != symEof) {
        const Symbol sym = r.Sym;
        if (sym == symTitle) {
            ReadTitle(doc.Results);
            // ReadTitle and ReadBase already stand on the next unread symbol, so the NextSymbol at
            // the foot of the loop would lose one. The other readers stop on their last symbol and
            // need it.
            continue;
        }
        if (sym == symBase) {
            ReadBase(doc.Results);
            continue;
        }
        if (IsBodyContent(sym)) return;
        if (sym == symFrameset) {
            // Set before the reading, so that a set broken off by an error is still completed in
            // ReadFrameDocument.
            doc.IsFrameSet = true;
            ReadFrameSet(doc, doc.Master, 1);
        } else if (sym == symNoframes) {
            SkipNoFrames();
        } else if (sym == symScript) {
            ReadScript(true);
        }
        r.NextSymbol();
    }
}

// A later TITLE replaces an earlier one. The text may come in several symbols; the first symbol of
// another kind ends it and stays current for the caller.
void FrameSetReader::ReadTitle(ParseResults& results) {
    results.Title.clear();
    reader_.NextSymbol();
    while (reader_.Sym == symText) {
        results.Title += reader_.SymText;
        reader_.NextSymbol();
    }
}

// Only given attributes overwrite, so a BASE with just a TARGET keeps the earlier HREF. The new
// base reaches frames read after it, through DescribeFrame.
void FrameSetReader::ReadBase(ParseResults& results) {
    for (const TAttribute& a : reader_.Attributes) {
        if (a.Code == attrHref) results.Base = a.StrValue;
        else if (a.Code == attrTarget) results.BaseTarget = a.StrValue;
    }
    reader_.NextSymbol();
}

// With the FRAMESET tag current; returns with its end tag (or the end) current.
void FrameSetReader::ReadFrameSet(FrameDocument& doc, FrameSetDescription& set, int depth) {
    // The attributes belong to the current tag and have to be taken before the tokenizer moves on.
    SetAttributes(set);
    reader_.NextSymbol();
    while (reader_.Sym != symFramesetEnd && reader_.Sym != symEof) {
        ReadChild(doc, set, depth);
        reader_.NextSymbol();
    }
    CompleteSet(doc, set);
}

void FrameSetReader::ReadChild(FrameDocument& doc, FrameSetDescription& set, int depth) {
    switch (reader_.Sym) {
        case symFrameset:
            // The master set has depth 1, so sets down to depth kMaxFrameSetNesting are kept and a
            // deeper one is skipped with all it holds.
            if (depth < kMaxFrameSetNesting && MayAdd(doc, set)) {
                auto sub = std::make_unique<FrameSetDescription>();
                FrameSetDescription& inner = *sub;
                // The set is attached before it is read, so an error inside it keeps what was read
                // so far. It lives on the heap, which keeps the inner reference valid after the
                // pointer is moved.
                set.Children.emplace_back(std::move(sub));
                ++doc.DescribedItems;
                ReadFrameSet(doc, inner, depth + 1);
            } else {
                SkipFrameSet();
            }
            break;
        case symFrame:
            if (MayAdd(doc, set)) {
                set.Children.emplace_back(DescribeFrame(doc.Results));
                ++doc.DescribedItems;
            }
            break;
        case symNoframes: SkipNoFrames(); break;
        case symScript: ReadScript(true); break;
        default: break;
    }
}

// A set that is not kept is read past with a depth count instead of recursion, so its
// end tag, not an inner one, ends it.
void FrameSetReader::SkipFrameSet() {
    // The current tag counts as the first open set. With one set nested inside, the count goes 1,
    // 2, 1, 0 and the outer end tag stops the loop.
    int open = 1;
    reader_.NextSymbol();
    while (reader_.Sym != symEof) {
        if (reader_.Sym == symFrameset) ++open;
        else if (reader_.Sym == symFramesetEnd && --open == 0) return;
        else if (reader_.Sym == symScript) ReadScript(false);
        else if (reader_.Sym == symNoframes) SkipNoFrames();
        reader_.NextSymbol();
    }
}

// Leaves the NOFRAMES end (or the end) current.
void FrameSetReader::SkipNoFrames() {
    do reader_.NextSymbol();
    while (reader_.Sym != symNoframesEnd && reader_.Sym != symEof);
}

// With the SCRIPT tag current; leaves its end tag (or the end) current.
void FrameSetReader::ReadScript(bool deliver) {
    HtmlTokenizer& r = reader_;
    const bool handled = deliver && script_ && *script_;
    // Copied now because the attributes are those of the SCRIPT tag, which the reading below
    // leaves behind.
    const std::string language = handled ? r.Attributes.StringValue(attrLanguage) : std::string();
    // Script text is raw whether or not anyone takes it, so "<!--" in it never hides its
    // end tag and a document reads the same with and without a handler.
    ReaderModeScope modes(r);
    r.NoComments = true;
    std::string text;
    r.NextScriptSymbol();
    while (r.Sym != symScriptEnd && r.Sym != symEof) {
        if (handled) text += r.Sym == symEol ? std::string_view("\r\n") : std::string_view(r.SymText);
        r.NextScriptSymbol();
    }
    if (handled) (*script_)(language, std::move(text));
}

void FrameSetReader::SetAttributes(FrameSetDescription& set) {
    const TAttributeList& attributes = reader_.Attributes;
    if (const TAttribute* rows = attributes.Find(attrRows)) {
        set.Rows = true;
        set.Dimensions = ReadFrameDimensions(rows->StrValue);
    }
    // COLS is used when ROWS is absent or has a single size: ROWS="*" with COLS="50%,50%" gives
    // two columns of -150, while ROWS="100,*" stays in force whatever COLS says. With neither,
    // CompleteSet gives each child -1.
    if (const TAttribute* cols = attributes.Find(attrCols); cols && set.Dimensions.Count <= 1) {
        set.Rows = false;
        set.Dimensions = ReadFrameDimensions(cols->StrValue);
    }
    const TAttribute* border = attributes.Find(attrBorder);
    if (!border) border = attributes.Find(attrFrameborder);
    if (border) set.Border = BoundedInt(border->IntValue, kFrameBorderRange);
}

FrameDescription FrameSetReader::DescribeFrame(const ParseResults& results) const {
    FrameDescription frame;
    frame.BaseAtFrame = results.Base;
    for (const TAttribute& a : reader_.Attributes) {
        switch (a.Code) {
            case attrName:
                // The first NAME wins; for the other attributes a repeated one overwrites.
                if (!frame.FrameName) frame.FrameName = a.StrValue;
                break;
            case attrSrc: {
                const std::string source = qv::Trim(a.StrValue);
                const std::size_t hash = source.find('#');
                // "a.htm#top" gives the source "a.htm" and the anchor "#top". Without a "#", hash
                // is npos and substr takes the whole string.
                frame.Source = source.substr(0, hash);
                frame.Anchor = hash == std::string::npos ? std::string() : source.substr(hash);
                break;
            }
            case attrNoresize: frame.NoResize = true; break;
            case attrScrolling: frame.NoScroll = qv::SameText(qv::Trim(a.StrValue), "NO"); break;
            case attrMarginwidth: frame.MarginWidth = BoundedInt(a.IntValue, kFrameMarginRange); break;
            case attrMarginheight: frame.MarginHeight = BoundedInt(a.IntValue, kFrameMarginRange); break;
            default: break;
        }
    }
    return frame;
}

// After an error a set may have been left open; every set still pairs sizes with children.
void CompleteTree(FrameDocument& doc, FrameSetDescription& set) {
    // A set that is already complete passes through unchanged, so running this after a reading
    // without errors does no harm. Outer sets are filled first and so take what is left of the
    // document's bound before inner ones.
    CompleteSet(doc, set);
    for (FrameSetChild& child : set.Children)
        if (auto* sub = std::get_if<std::unique_ptr<FrameSetDescription>>(&child)) CompleteTree(doc, **sub);
}

}  // namespace

FrameDimensions ReadFrameDimensions(std::string_view value) {
    FrameDimensions d;
    std::size_t i = 0;
    while (d.Count < kMaxFrameSetChildren) {
        // An entry is read before the end is tested, which is how "" gives one -1 and "10," gives
        // 10 and -1.
        d.Dims[static_cast<std::size_t>(d.Count++)] = ReadOneDimension(value, i);
        while (i < value.size() && value[i] != ',') ++i;
        if (i >= value.size()) break;
        ++i;
    }
    return d;
}

FrameSource FrameSource::File(std::string fileName) {
    FrameSource s;
    s.Kind = SourceKind::srcTextFile;
    s.FileName = std::move(fileName);
    return s;
}

FrameSource FrameSource::Buffer(const char* data, std::size_t length) {
    FrameSource s;
    s.Kind = SourceKind::srcBuffer;
    s.Data = data;
    s.Length = length;
    return s;
}

FrameSource FrameSource::Lines(const qv::StringList& strings) {
    FrameSource s;
    s.Kind = SourceKind::srcStrings;
    s.Strings = &strings;
    return s;
}

FrameSource FrameSource::FromStream(qv::Stream& stream) {
    FrameSource s;
    s.Kind = SourceKind::srcStream;
    s.Stream = &stream;
    return s;
}

bool IsFrameDocument(const FrameSource& source) {
    FrameSetReader reader(nullptr);
    // Declared after the reader, so it runs before the reader is destroyed, on a return as well as
    // on a throw.
    qv::ScopeExit finish([&reader] { reader.Finish(); });
    const bool file = source.Kind == SourceKind::srcTextFile;
    try {
        reader.Start(source);
        return reader.Probe();
    } catch (const qv::EFOpenError&) {
        return false;
    } catch (const EParseError&) {
        return false;
    } catch (const std::exception&) {
        // Other errors while reading a file reach the caller; for the remaining kinds of source
        // they count as "not a frame set".
        if (file) throw;
        return false;
    }
}

FrameDocument ReadFrameDocument(const FrameSource& source, const FrameScriptHandler& script) {
    FrameDocument doc;
    FrameSetReader reader(&script);
    qv::ScopeExit finish([&reader] { reader.Finish(); });
    const bool file = source.Kind == SourceKind::srcTextFile;
    try {
        reader.Start(source);
        reader.ReadDocument(doc);
    } catch (const qv::EFOpenError&) {
        throw;
    } catch (const EParseError&) {
        // What came before the open comment stays.
    } catch (const std::exception&) {
        if (file) throw;
    }
    // An exception leaves ReadFrameSet before its own CompleteSet, so sets open at that moment are
    // evened out here.
    if (doc.IsFrameSet) CompleteTree(doc, doc.Master);
    return doc;
}

}  // namespace qv::html
