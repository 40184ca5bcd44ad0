#include "html/parse/tokenizer.h"

#include "base/stream.h"
#include "base/string_list.h"
#include "base/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace qv::html {
namespace {

// Byte classes for the window scanners. Every class leaves out the bytes that the
// character reader changes or acts on (9, 10, 13, "<", and 26 where it may end the input),
// so a byte that a scanner takes is exactly the character NextChar would have delivered.
enum : unsigned {
    kPlain = 1u << 0,      // text-run characters: 33..255 except & < >
    kSpace = 1u << 1,      // 32
    kLetter = 1u << 2,     // A-Z, a-z
    kUnquoted = 1u << 3,   // unquoted attribute value: all but blanks, line ends, < > and 26
    kQuotedDq = 1u << 4,   // inside "...": all but line ends, tab, 26, < & and "
    kQuotedSq = 1u << 5,   // inside '...': all but line ends, tab, 26, < & and '
    kSkipTag = 1u << 6,    // the rest of a tag: all but < > and 26
    kSkipDash = 1u << 7,   // a dash comment: all but - and 26
    kSkipDecl = 1u << 8,   // a declaration: all but > and 26
    kRawLine = 1u << 9,    // a plain-text line: all but 9, 10, 13
    kHtmlLine = 1u << 10,  // a line read in HTML mode: all but 9, 10, 13, 26 and <
    kSkipRaw = 1u << 11,   // raw content (STYLE): all but < and 26
    kSimple = kHtmlLine,   // a byte the character reader delivers as it is
};

constexpr std::size_t kClassCount = 257;  // the bytes and the end marker

constexpr std::array<std::uint16_t, kClassCount> BuildClasses() {
    std::array<std::uint16_t, kClassCount> t{};
    for (int b = 0; b < 256; ++b) {
        unsigned k = 0;
        const bool normalised = b == 9 || b == 10 || b == 13;
        const bool handled = normalised || b == 26 || b == '<';
        if (b >= 33 && b != '&' && b != '<' && b != '>') k |= kPlain;
        if (b == 32) k |= kSpace;
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) k |= kLetter;
        if (!handled && b != 32 && b != '>') k |= kUnquoted;
        if (!handled && b != '&' && b != '"') k |= kQuotedDq;
        if (!handled && b != '&' && b != '\'') k |= kQuotedSq;
        if (b != '<' && b != '>' && b != 26) k |= kSkipTag;
        if (b != '-' && b != 26) k |= kSkipDash;
        if (b != '>' && b != 26) k |= kSkipDecl;
        if (!normalised) k |= kRawLine;
        if (!handled) k |= kHtmlLine;
        if (b != '<' && b != 26) k |= kSkipRaw;
        t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(k);
    }
    return t;
}

constexpr std::array<char, kClassCount> BuildUpper() {
    std::array<char, kClassCount> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
    t[256] = 26;
    return t;
}

constexpr auto kClass = BuildClasses();
constexpr auto kUpper = BuildUpper();

inline bool IsDigit(int c) noexcept { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(int c) noexcept { return IsDigit(c) || ((c | 32) >= 'a' && (c | 32) <= 'f'); }
inline int HexValue(char c) noexcept { return IsDigit(c) ? c - '0' : (c | 32) - 'a' + 10; }

inline bool IsLetter(int c) noexcept { return (kClass[static_cast<std::size_t>(c)] & kLetter) != 0; }
inline bool IsUpperLetter(char c) noexcept { return c >= 'A' && c <= 'Z'; }

// The first byte above 127 from p on, or `end`: 32 bytes at a time, then eight.
const unsigned char* FirstNonAscii(const unsigned char* p, const unsigned char* end) noexcept {
    while (end - p >= 32) {
        std::uint64_t a, b, c, d;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        std::memcpy(&c, p + 16, 8);
        std::memcpy(&d, p + 24, 8);
        if ((a | b | c | d) & 0x8080808080808080ULL) break;
        p += 32;
    }
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL) break;
        p += 8;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// The line end a string list puts after each of its lines.
constexpr unsigned char kListLineEnd = 13;

// Text-run characters (33..255 but "&", "<", ">") from p up to `lim`: eight at a time where
// the byte order allows, one by one for the rest. A lane that holds one sets its high bit
// in PlainLanes (exactly: no carry crosses a lane).
inline std::uint64_t PlainLanes(std::uint64_t w) noexcept {
    constexpr std::uint64_t kLanes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7f * kLanes;
    const std::uint64_t atLeast33 = ((w & kLow7) + 0x5f * kLanes) | w;
    const std::uint64_t a = w ^ ('&' * kLanes);
    const std::uint64_t notAmpersand = ((a & kLow7) + kLow7) | a;
    const std::uint64_t g = (w | 0x02 * kLanes) ^ ('>' * kLanes);  // "<" and ">" both give 0
    const std::uint64_t notAngle = ((g & kLow7) + kLow7) | g;
    return atLeast33 & notAmpersand & notAngle & (0x80 * kLanes);
}

inline const unsigned char* SkipPlain(const unsigned char* p, const unsigned char* lim) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        while (lim - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t other = ~PlainLanes(w) & 0x8080808080808080ULL;
            if (other) return p + (std::countr_zero(other) >> 3);
            p += 8;
        }
    }
    while (p < lim && (kClass[*p] & kPlain)) ++p;
    return p;
}

// The bytes of a plain-text line up to the first tab, line feed or carriage return: eight
// at a time while none is below 14 (a lane below 14 sets its high bit, exactly), then one
// by one.
const unsigned char* SkipRawLine(const unsigned char* p, const unsigned char* end) noexcept {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kLanes = 0x0101010101010101ULL;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (~(((w & kLow7) + (0x80 - 14) * kLanes) | w) & kHigh) break;
        p += 8;
    }
    while (p < end && (kClass[*p] & kRawLine)) ++p;
    return p;
}

// Decimal only, with an optional sign; out of the 32-bit range or malformed: nothing.
std::optional<std::int32_t> ParseDecimal(std::string_view s) noexcept {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > 0x80000000LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

void TrimControls(std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    if (b > 0 || e < s.size()) s = s.substr(b, e - b);
}

}  // namespace

HtmlTokenizer::HtmlTokenizer() : codePage_(&CodePage::FindOrAscii(1252)) { SymText.reserve(kMaxSymText + 16); }
HtmlTokenizer::~HtmlTokenizer() = default;

void HtmlTokenizer::SetCodePage(int number) noexcept { codePage_ = &CodePage::FindOrAscii(number); }

void HtmlTokenizer::Reset(SourceKind kind, ReadMode mode) {
    Finish();
    kind_ = kind;
    mode_ = mode;
    NoComments = false;
    KeepBlanks = false;
    inComment_ = false;
    Sym = symEof;
    SymText.clear();
    HeadingLevel = 0;
    Attributes.Clear();
    lineIndex_ = 0;
    lineEndPending_ = false;
    atEnd_ = false;
    filling_ = Filling::Direct;
    decoderFlushed_ = false;
    rawCur_ = rawEnd_ = nullptr;
    rawEnded_ = false;
}

void HtmlTokenizer::Finish() noexcept {
    file_.reset();
    strings_ = nullptr;
    stream_ = nullptr;
    cur_ = end_ = nullptr;
    rawCur_ = rawEnd_ = nullptr;
    rawEnded_ = true;
    ahead_.clear();
    ahead_.shrink_to_fit();
    pushback_ = kNone;
    finished_ = true;
    atEnd_ = true;
    current_ = kEnd;
    CurChar = CurCharUpper = 26;
}

void HtmlTokenizer::StartTextFile(const std::string& fileName, ReadMode mode) {
    Reset(SourceKind::srcTextFile, mode);
    try {
        file_ = std::make_unique<qv::FileStream>(fileName, qv::FileMode::Read);
    } catch (...) {
        Finish();
        throw;
    }
    finished_ = false;
    ChooseEncoding();
    Advance();
}

void HtmlTokenizer::StartBuffer(const char* data, std::size_t length, ReadMode mode) {
    Reset(SourceKind::srcBuffer, mode);
    if (data && length > 0) {
        rawCur_ = reinterpret_cast<const unsigned char*>(data);
        rawEnd_ = rawCur_ + length;
    }
    rawEnded_ = true;  // the buffer is the one window
    finished_ = false;
    ChooseEncoding();
    Advance();
}

void HtmlTokenizer::StartStrings(const qv::StringList& strings, ReadMode mode) {
    Reset(SourceKind::srcStrings, mode);
    strings_ = &strings;
    finished_ = false;
    ChooseEncoding();
    Advance();
}

void HtmlTokenizer::StartStream(qv::Stream& stream, ReadMode mode) {
    Reset(SourceKind::srcStream, mode);
    try {
        stream.SetPosition(0);
    } catch (...) {
        Finish();
        throw;
    }
    stream_ = &stream;
    finished_ = false;
    ChooseEncoding();
    Advance();
}

// ---- encodings ------------------------------------------------------------------------

void HtmlTokenizer::ChooseEncoding() {
    EnsureRawAhead(mode_ == ReadMode::Html ? kMetaPrescanBytes : 3);
    const auto available = static_cast<std::size_t>(rawEnd_ - rawCur_);
    if (const auto mark = FindByteOrderMark(rawCur_, available)) {
        rawCur_ += mark->length;
        StartConverting(mark->encoding, nullptr);
        return;
    }
    if (mode_ == ReadMode::Html) {
        const std::string_view prefix(reinterpret_cast<const char*>(rawCur_), std::min(available, kMetaPrescanBytes));
        if (const auto page = FindMetaCharset(prefix)) {
            if (*page == kCodePageUtf8) {
                StartConverting(TextEncoding::Utf8, nullptr);
                return;
            }
            if (*page != codePage_->Number()) {
                StartConverting(TextEncoding::CodePage, CodePage::Find(*page));
                return;
            }
            // Declared in the document's own code page: read as it is.
            filling_ = Filling::Direct;
            cur_ = rawCur_;
            end_ = rawEnd_;
            rawCur_ = rawEnd_ = nullptr;
            return;
        }
    }
    // Nothing declared: read as it is up to the first byte above 127, which decides.
    filling_ = Filling::Checking;
    cur_ = end_ = rawCur_;
}

void HtmlTokenizer::StartConverting(TextEncoding from, const CodePage* fromPage) {
    filling_ = Filling::Converting;
    decoder_.Reset(from, fromPage, *codePage_, mode_ == ReadMode::Html);
    decoderFlushed_ = false;
    cur_ = end_ = nullptr;
}

bool HtmlTokenizer::NextRawWindow(const unsigned char*& begin, const unsigned char*& end) {
    if (rawEnded_) return false;
    switch (kind_) {
        case SourceKind::srcBuffer: break;
        case SourceKind::srcTextFile:
        case SourceKind::srcStream: {
            // A stream delivers chunks of 250 bytes; a short read is not the end, only 0 is.
            const std::size_t want = kind_ == SourceKind::srcTextFile ? buffer_.size() : 250;
            const std::size_t n = kind_ == SourceKind::srcTextFile ? file_->Read(buffer_.data(), want)
                                                                   : stream_->Read(buffer_.data(), want);
            if (n == 0) break;
            begin = buffer_.data();
            end = begin + n;
            return true;
        }
        case SourceKind::srcStrings: {
            if (lineEndPending_) {
                lineEndPending_ = false;
                begin = &kListLineEnd;
                end = begin + 1;
                return true;
            }
            if (!strings_ || lineIndex_ >= strings_->Count()) break;
            const std::string& line = (*strings_)[lineIndex_++];
            lineEndPending_ = true;
            begin = reinterpret_cast<const unsigned char*>(line.data());
            end = begin + line.size();
            return true;
        }
    }
    rawEnded_ = true;
    return false;
}

void HtmlTokenizer::EnsureRawAhead(std::size_t count) {
    if (static_cast<std::size_t>(rawEnd_ - rawCur_) >= count || rawEnded_) return;
    // What is left may lie in the file buffer, which the next read overwrites.
    std::vector<unsigned char> ahead(rawCur_, rawEnd_);
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;
    while (ahead.size() < count && NextRawWindow(begin, end)) ahead.insert(ahead.end(), begin, end);
    ahead_.swap(ahead);
    rawCur_ = ahead_.data();
    rawEnd_ = rawCur_ + ahead_.size();
}

// ---- raw bytes ------------------------------------------------------------------------

inline int HtmlTokenizer::RawByte() {
    if (cur_ != end_) {
        int b = *cur_++;
        if (b == 26 && mode_ == ReadMode::Html) return ReachEnd();
        return b;
    }
    return Refill();
}

int HtmlTokenizer::ReachEnd() noexcept {
    finished_ = true;
    cur_ = end_ = nullptr;
    rawCur_ = rawEnd_ = nullptr;
    return kEnd;
}

int HtmlTokenizer::Refill() {
    if (finished_) return kEnd;
    switch (filling_) {
        case Filling::Direct:
            while (NextRawWindow(cur_, end_))
                if (cur_ != end_) return RawByte();
            return ReachEnd();
        case Filling::Checking: return RefillChecking();
        case Filling::Converting: return RefillConverting();
    }
    return ReachEnd();
}

int HtmlTokenizer::RefillChecking() {
    for (;;) {
        if (rawCur_ == rawEnd_) {
            if (!NextRawWindow(rawCur_, rawEnd_)) return ReachEnd();
            continue;
        }
        if (*rawCur_ < 0x80) {
            cur_ = rawCur_;
            end_ = rawCur_ = FirstNonAscii(rawCur_, rawEnd_);
            return RawByte();
        }
        // The first byte above 127: UTF-8 if what follows it, as far as the check looks, is.
        // One byte more tells whether the document ends within the stretch, whatever the
        // source's windows.
        EnsureRawAhead(kUtf8CheckBytes + 1);
        const auto available = static_cast<std::size_t>(rawEnd_ - rawCur_);
        const std::size_t checked = std::min(available, kUtf8CheckBytes);
        if (IsValidUtf8(rawCur_, checked, available <= kUtf8CheckBytes)) {
            StartConverting(TextEncoding::Utf8, nullptr);
            return RefillConverting();
        }
        filling_ = Filling::Direct;
        cur_ = rawCur_;
        end_ = rawEnd_;
        rawCur_ = rawEnd_ = nullptr;
        return RawByte();
    }
}

int HtmlTokenizer::RefillConverting() {
    for (;;) {
        if (rawCur_ == rawEnd_) {
            if (NextRawWindow(rawCur_, rawEnd_)) continue;
            if (!decoderFlushed_) {
                decoderFlushed_ = true;
                const std::size_t n = decoder_.Finish(decoded_.data());
                if (n > 0) {
                    cur_ = decoded_.data();
                    end_ = cur_ + n;
                    return RawByte();
                }
            }
            return ReachEnd();
        }
        const std::size_t n = decoder_.Convert(rawCur_, rawEnd_, decoded_.data(), decoded_.size());
        if (n > 0) {
            cur_ = decoded_.data();
            end_ = cur_ + n;
            return RawByte();
        }
    }
}

// ---- characters -----------------------------------------------------------------------

inline void HtmlTokenizer::SetCurrent(int c) noexcept {
    current_ = c;
    CurChar = static_cast<char>(c);
    CurCharUpper = kUpper[static_cast<std::size_t>(c)];
    if (c == kEnd) {
        atEnd_ = true;
        CurChar = 26;
    }
}

void HtmlTokenizer::ReadChar() {
    int c;
    if (pushback_ != kNone) {
        c = pushback_;
        pushback_ = kNone;
    } else {
        c = RawByte();
    }
    if (c == 10 || c == 13) {
        int d = RawByte();
        if (!((c == 10 && d == 13) || (c == 13 && d == 10))) pushback_ = d;
        c = 13;
    }
    if (c == 9) {
        // A blank to the reader; the byte stays in CurChar for the text that keeps tabs.
        SetCurrent(32);
        CurChar = 9;
    } else {
        SetCurrent(c);
    }
    if (c == kEnd && inComment_) {
        inComment_ = false;
        throw EParseError(kOpenCommentMessage);
    }
}

inline void HtmlTokenizer::Advance() {
    // Most bytes need neither normalising nor a look for comments.
    if (pushback_ == kNone && cur_ != end_) {
        const unsigned b = *cur_;
        if (kClass[b] & kSimple) {
            ++cur_;
            current_ = static_cast<int>(b);
            CurChar = static_cast<char>(b);
            CurCharUpper = kUpper[b];
            return;
        }
    }
    for (;;) {
        ReadChar();
        if (current_ != '<' || NoComments || mode_ == ReadMode::PlainText) return;
        int next = RawByte();
        if (next != '!') {
            pushback_ = next;
            return;
        }
        SkipComment();
    }
}

void HtmlTokenizer::NextChar() { Advance(); }

void HtmlTokenizer::SkipBlanks() {
    while (current_ == ' ' || current_ == 13) Advance();
}

// "<!" has been read. A dash comment ends at two or more dashes, optional blanks and
// ">"; anything else (DOCTYPE and the like) ends at the next ">".
void HtmlTokenizer::SkipComment() {
    inComment_ = true;
    ReadChar();
    if (current_ == '-') {
        ReadChar();
        if (current_ == '-') {
            ReadChar();
            for (;;) {
                while (current_ != '-') {
                    if (pushback_ == kNone) SkipRun(kSkipDash);
                    ReadChar();
                }
                ReadChar();
                if (current_ == '-') {
                    while (current_ == '-') ReadChar();
                    while (current_ == ' ' || current_ == 13) ReadChar();
                    if (current_ == '>') break;
                }
            }
            inComment_ = false;
            return;
        }
    }
    while (current_ != '>') {
        if (pushback_ == kNone) SkipRun(kSkipDecl);
        ReadChar();
    }
    inComment_ = false;
}

std::size_t HtmlTokenizer::TakeRun(std::string& out, unsigned mask, std::size_t limit) {
    const unsigned char* p = cur_;
    const unsigned char* lim = static_cast<std::size_t>(end_ - p) > limit ? p + limit : end_;
    while (p < lim && (kClass[*p] & mask)) ++p;
    std::size_t n = static_cast<std::size_t>(p - cur_);
    out.append(reinterpret_cast<const char*>(cur_), n);
    cur_ = p;
    return n;
}

std::size_t HtmlTokenizer::SkipRun(unsigned mask) {
    const unsigned char* p = cur_;
    while (p < end_ && (kClass[*p] & mask)) ++p;
    std::size_t n = static_cast<std::size_t>(p - cur_);
    cur_ = p;
    return n;
}

bool HtmlTokenizer::ReadTextLine(std::string& line, bool* endedByLineEnd) {
    line.clear();
    if (endedByLineEnd) *endedByLineEnd = false;
    if (atEnd_) return false;
    const bool plain = mode_ == ReadMode::PlainText;
    while (!atEnd_ && current_ != 13) {
        if (CurChar == '\t') line.append("        ", kTabWidth - line.size() % kTabWidth);
        else line.push_back(CurChar);
        if (pushback_ == kNone) {
            if (plain) {
                const unsigned char* p = SkipRawLine(cur_, end_);
                line.append(reinterpret_cast<const char*>(cur_), static_cast<std::size_t>(p - cur_));
                cur_ = p;
            } else {
                TakeRun(line, kHtmlLine, std::numeric_limits<std::size_t>::max());
            }
        }
        Advance();
    }
    if (current_ == 13) {
        if (endedByLineEnd) *endedByLineEnd = true;
        Advance();
    }
    return true;
}

// ---- symbols --------------------------------------------------------------------------

void HtmlTokenizer::NextSymbol() {
    SymText.clear();
    if (atEnd_) {
        Sym = symEof;
        return;
    }
    if (current_ == '<') {
        ReadTag();
        return;
    }
    if (current_ == '&') {
        ReadReference(SymText);
        Sym = symText;
        return;
    }
    ReadTextRun();
    if (!SymText.empty()) {
        Sym = symText;
        return;
    }
    // Control characters and a stray ">": one character the parser ignores.
    Sym = symOtherChar;
    SymText.assign(1, CurChar);
    Advance();
}

void HtmlTokenizer::ReadTextRun() {
    // Collected on the stack and handed over once: a run is at most kMaxTextRun characters.
    char buf[kMaxTextRun];
    std::size_t n = 0;
    try {
        CollectTextRun(buf, n);
    } catch (const EParseError&) {
        // What was read before an unterminated comment is the document's last text.
        SymText.assign(buf, n);
        throw;
    }
    SymText.assign(buf, n);
}

// `n` is brought up to date before every step that may raise, so the caller sees what was
// collected; the loops themselves count in a local.
inline void HtmlTokenizer::CollectTextRun(char* buf, std::size_t& n) {
    const bool keep = KeepBlanks;
    const unsigned take = keep ? (kPlain | kSpace) : kPlain;
    std::size_t k = n;
    while (k < kMaxTextRun) {
        const int c = current_;
        if (kClass[static_cast<std::size_t>(c)] & take) {
            buf[k++] = CurChar;  // blanks come this way only when kept, and a tab stays a tab
            if (pushback_ == kNone) {
                // The bytes that follow in the window, as the character reader would deliver
                // them and the blank collapsing would leave them.
                const unsigned char* p = cur_;
                const unsigned char* const end = end_;
                const unsigned char* const lim =
                    static_cast<std::size_t>(end - p) > kMaxTextRun - k ? p + (kMaxTextRun - k) : end;
                if (keep) {
                    while (p < lim && (kClass[*p] & take)) ++p;
                } else {
                    for (;;) {
                        p = SkipPlain(p, lim);
                        // A space stays as it is only when a text character follows it; a run
                        // of blanks is the slow path's to collapse.
                        if (p < lim && *p == ' ' && p + 1 < end && (kClass[p[1]] & kPlain)) {
                            ++p;
                            continue;
                        }
                        break;
                    }
                }
                const auto taken = static_cast<std::size_t>(p - cur_);
                if (taken > 0) std::memcpy(buf + k, cur_, taken);
                k += taken;
                cur_ = p;
            }
            n = k;
            Advance();
        } else if (c == ' ' || c == 13) {
            buf[k++] = keep ? CurChar : ' ';
            n = k;
            if (keep) Advance();
            else SkipBlanks();
        } else {
            break;
        }
    }
    n = k;
}

void HtmlTokenizer::AppendReference(char32_t c, std::string& out) {
    // A character up to 255 is its byte, as the reader has always given it.
    if (c < 0x100) out.push_back(static_cast<char>(c));
    else codePage_->Append(c, out);
}

// The current character is "&". Appends the decoded character, or the reference's own
// text when it is not decoded.
void HtmlTokenizer::ReadReference(std::string& out) {
    Advance();
    if (current_ != '#' && current_ != ';' && !IsLetter(current_) && !IsDigit(current_)) {
        out.push_back('&');  // a lone "&", the most common of all
        return;
    }
    if (current_ == '#') {
        Advance();
        const bool hex = current_ == 'x' || current_ == 'X';
        const char marker = CurChar;
        if (hex) Advance();
        const int limit = hex ? kMaxHexDigits : kMaxDecimalDigits;
        char digits[kMaxDecimalDigits + 1];
        int n = 0;
        while (n <= limit && (hex ? IsHexDigit(current_) : IsDigit(current_))) {
            digits[n++] = CurChar;
            Advance();
        }
        auto literal = [&] {
            out.append("&#");
            if (hex) out.push_back(marker);
            out.append(digits, static_cast<std::size_t>(n));
        };
        if (n > limit) {
            // More digits than a reference may have: what follows is ordinary text.
            literal();
            return;
        }
        bool semicolon = false;
        if (current_ == ';') {
            semicolon = true;
            Advance();
        }
        if (n > 0) {
            char32_t v = 0;
            for (int i = 0; i < n; ++i)
                v = v * (hex ? 16 : 10) + static_cast<char32_t>(hex ? HexValue(digits[i]) : digits[i] - '0');
            if (v == 9) {
                out.push_back(' ');
                return;
            }
            const bool surrogate = v >= 0xD800 && v <= 0xDFFF;
            if (v == 10 || (v >= 32 && v <= 0x10FFFF && !surrogate)) {
                AppendReference(v, out);
                return;
            }
        }
        literal();
        if (semicolon) out.push_back(';');
        return;
    }
    char name[kMaxReferenceName + 1];
    std::size_t n = 0;
    while (n <= kMaxReferenceName && (IsLetter(current_) || IsDigit(current_))) {
        name[n++] = CurChar;
        Advance();
    }
    if (n > kMaxReferenceName) {
        out.push_back('&');
        out.append(name, n);
        return;
    }
    bool semicolon = false;
    if (current_ == ';') {
        semicolon = true;
        Advance();
    }
    const int ch = n > 0 ? LookupCharacterReference(std::string_view(name, n)) : -1;
    if (ch >= 0) {
        AppendReference(static_cast<char32_t>(ch), out);
        return;
    }
    out.push_back('&');
    out.append(name, n);
    if (semicolon) out.push_back(';');
}

void HtmlTokenizer::ReadTag() {
    Advance();  // past "<"
    bool endTag = false;
    if (current_ == '/') {
        endTag = true;
        Advance();
    }
    Sym = symUnknownTag;
    char name[kMaxSymText];
    std::size_t n = 0;
    while (IsUpperLetter(CurCharUpper)) {
        if (n < kMaxSymText) name[n++] = CurCharUpper;
        if (pushback_ == kNone) {
            const unsigned char* p = cur_;
            while (p < end_ && (kClass[*p] & kLetter)) {
                if (n < kMaxSymText) name[n++] = kUpper[*p];
                ++p;
            }
            cur_ = p;
        }
        Advance();
    }
    TagCodes codes{};
    bool keepsAttributes = false;
    if (LookupTag(std::string_view(name, n), codes)) {
        if (!endTag) {
            Sym = codes.start;
            keepsAttributes = codes.keepsAttributes;
        } else if (codes.hasEnd) {
            Sym = codes.end;
        }
    }
    SkipBlanks();
    HeadingLevel = 0;
    if ((Sym == symHeading || Sym == symHeadingEnd) && current_ >= '1' && current_ <= '6') {
        HeadingLevel = current_ - '0';
        Advance();
    }
    const bool keep = keepsAttributes;
    if (keep) Attributes.Clear();
    ReadAttributes(keep);
    // Whatever could not be read as attributes goes, up to and including the ">".
    while (!atEnd_ && current_ != '>') {
        if (pushback_ == kNone) SkipRun(kSkipTag);
        Advance();
    }
    if (!endTag && Sym == symUnknownTag && n == 5 && std::memcmp(name, "STYLE", 5) == 0) {
        SkipStyleContent();
        return;
    }
    if (current_ == '>') {
        const bool noComments = NoComments;
        if (!endTag && Sym == symScript && ScriptsRaw) NoComments = true;
        Advance();
        NoComments = noComments;
    }
}

// At the ">" of a STYLE start tag: everything up to "</style" (any case) and that tag's
// ">" goes. The content is raw from its first character: "<!" starts no comment there, so
// an unclosed one is no error.
void HtmlTokenizer::SkipStyleContent() {
    const bool noComments = NoComments;
    NoComments = true;
    static constexpr char kStyleName[] = "STYLE";
    if (current_ == '>') Advance();
    while (!atEnd_) {
        if (current_ != '<') {
            if (pushback_ == kNone) SkipRun(kSkipRaw);
            Advance();
            continue;
        }
        Advance();
        if (current_ != '/') continue;
        Advance();
        std::size_t matched = 0;
        while (matched < 5 && CurCharUpper == kStyleName[matched]) {
            ++matched;
            Advance();
        }
        if (matched == 5 && !IsLetter(current_)) break;
    }
    while (!atEnd_ && current_ != '>') Advance();
    NoComments = noComments;
    if (current_ == '>') Advance();
}

void HtmlTokenizer::ReadAttributes(bool keep) {
    for (;;) {
        SkipBlanks();
        if (!IsUpperLetter(CurCharUpper)) return;
        char name[13];
        std::size_t n = 0;
        bool tooLong = false;
        while (IsUpperLetter(CurCharUpper)) {
            if (n < sizeof name) name[n++] = CurCharUpper;
            else tooLong = true;
            if (pushback_ == kNone) {
                const unsigned char* p = cur_;
                for (; p < end_ && (kClass[*p] & kLetter); ++p) {
                    if (n < sizeof name) name[n++] = kUpper[*p];
                    else tooLong = true;
                }
                cur_ = p;
            }
            Advance();
        }
        const Symbol code = tooLong ? symUnknownAttr : LookupAttribute(std::string_view(name, n));
        SkipBlanks();
        TAttribute& a = keep ? Attributes.AddEmpty() : scratch_;
        a.StrValue.clear();
        a.Code = code;
        a.IntValue = code == attrBorder ? 1 : 0;
        if (current_ != '=') continue;
        Advance();
        SkipBlanks();
        if (current_ == '"' || current_ == '\'') ReadQuotedValue(a);
        else if (current_ == '+' || current_ == '-' || IsDigit(current_)) ReadNumericValue(a);
        else ReadUnquotedValue(a);
    }
}

void HtmlTokenizer::ReadQuotedValue(TAttribute& a) {
    const int quote = current_;
    const unsigned mask = quote == '"' ? kQuotedDq : kQuotedSq;
    std::string& s = a.StrValue;
    Advance();
    while (!atEnd_ && current_ != quote) {
        if (current_ == 13) {
            Advance();  // line ends inside a quoted value are dropped
        } else if (current_ == '&') {
            ReadReference(s);
        } else {
            s.push_back(static_cast<char>(current_));  // a tab as the space it is here
            if (pushback_ == kNone) TakeRun(s, mask, std::numeric_limits<std::size_t>::max());
            Advance();
        }
    }
    if (current_ == quote) Advance();
    TrimControls(s);
    // Most quoted values are words, URLs or colours: no number can start with their first
    // character, so they need no conversion.
    const char first = s.empty() ? '\0' : s[0];
    if (!IsDigit(static_cast<unsigned char>(first)) && first != '+' && first != '-' && first != '$') {
        a.IntValue = 0;
        return;
    }
    std::string_view number = s;
    std::size_t percent = number.find('%');
    if (percent != std::string_view::npos && percent + 1 == number.size()) number.remove_suffix(1);
    a.IntValue = qv::TryStrToInt(number).value_or(0);
}

void HtmlTokenizer::ReadNumericValue(TAttribute& a) {
    std::string& s = a.StrValue;
    if (current_ == '+' || current_ == '-') {
        s.push_back(CurChar);
        Advance();
    }
    while (!atEnd_ && current_ != ' ' && current_ != 13 && current_ != '%' && current_ != '>') {
        s.push_back(CurCharUpper);
        Advance();
    }
    SkipBlanks();
    a.IntValue = ParseDecimal(s).value_or(0);
    if (current_ == '%') {
        s.push_back('%');
        Advance();
    }
}

void HtmlTokenizer::ReadUnquotedValue(TAttribute& a) {
    std::string& s = a.StrValue;
    while (!atEnd_ && current_ != ' ' && current_ != 13 && current_ != '>') {
        s.push_back(CurChar);
        if (pushback_ == kNone) TakeRun(s, kUnquoted, std::numeric_limits<std::size_t>::max());
        Advance();
    }
}

// ---- raw content of TEXTAREA and SCRIPT -----------------------------------------------

// What both raw readers share: the end of input and a line end are symbols of their own,
// and text runs to the next line end or "<".
bool HtmlTokenizer::RawLineOrEnd() {
    SymText.clear();
    if (atEnd_) {
        Sym = symEof;
        return true;
    }
    if (current_ == 13) {
        Sym = symEol;
        Advance();
        return true;
    }
    return false;
}

void HtmlTokenizer::RawText() {
    Sym = symText;
    do {
        SymText.push_back(static_cast<char>(current_));  // a tab as the space it is here
        Advance();
    } while (SymText.size() < kMaxTextRun && !atEnd_ && current_ != 13 && current_ != '<');
}

void HtmlTokenizer::NextTextAreaSymbol() {
    if (RawLineOrEnd()) return;
    if (current_ == '<') {
        SymText.push_back('<');
        Advance();
        while (!atEnd_ && current_ != ' ' && current_ != 13 && current_ != '>' && SymText.size() < kMaxSymText) {
            SymText.push_back(CurChar);
            Advance();
        }
        Sym = qv::SameText(SymText, "</textarea") ? symTextAreaEnd : symUnknownTag;
        return;
    }
    RawText();
}

void HtmlTokenizer::NextScriptSymbol() {
    if (RawLineOrEnd()) return;
    if (current_ == '<') {
        SymText.push_back('<');
        Advance();
        for (int n = 0; n < 7 && (current_ == '/' || IsLetter(current_)); ++n) {
            SymText.push_back(CurChar);
            Advance();
        }
        if (current_ == '>') {
            SymText.push_back('>');
            Advance();
        }
        Sym = qv::SameText(SymText, "</script>") ? symScriptEnd : symUnknownTag;
        return;
    }
    RawText();
}

}  // namespace qv::html
