// Arbitrary bytes through the HTML reader in every source kind. The first byte picks the
// mode, the symbol reader and the document's code page; the rest is the document (marks,
// META charsets and UTF-8 decide how it is converted). Every kind must deliver the same
// symbols (a buffer, a stream handing out odd-sized chunks, a text file; a string list
// against the buffer of its lines), every symbol must stay within its bounds, and the
// reader must reach the end within one symbol per character.
#include "base/errors.h"
#include "base/stream.h"
#include "base/string_list.h"
#include "html/parse/tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace qv::html;

struct Options {
    int codePage;
    ReadMode mode;
    bool keepBlanks;
    bool noComments;
    int reader;  // 0 symbols, 1 TEXTAREA, 2 SCRIPT, 3 switching by the document's bytes
};

class ChunkStream final : public qv::Stream {
public:
    explicit ChunkStream(const std::string& data) : data_(data) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // Chunk sizes 1..13, cycling: short reads everywhere.
        std::size_t n = std::min({count, data_.size() - pos_, std::size_t{1} + (calls_++ % 13)});
        std::copy_n(data_.data() + pos_, n, static_cast<char*>(buffer));
        pos_ += n;
        return n;
    }
    void Write(const void*, std::size_t) override {}
    std::int64_t Seek(std::int64_t offset, qv::SeekOrigin origin) override {
        if (origin == qv::SeekOrigin::Begin) pos_ = static_cast<std::size_t>(offset);
        return static_cast<std::int64_t>(pos_);
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

private:
    const std::string& data_;
    std::size_t pos_ = 0;
    std::size_t calls_ = 0;
};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Starts the reader, reads every symbol and returns a transcript of them.
template <class Start>
std::string Transcript(HtmlTokenizer& t, const Options& o, const std::string& doc, Start start) {
    std::string out;
    try {
        t.SetCodePage(o.codePage);
        start();
        t.KeepBlanks = o.keepBlanks;
        t.NoComments = o.noComments;
        // A converted character may be written as up to three (a best fit) from two bytes.
        const std::size_t limit = doc.size() * 3 / 2 + 2;
        for (std::size_t i = 0;; ++i) {
            Check(i <= limit, "more symbols than characters");
            int reader = o.reader == 3 ? (doc.empty() ? 0 : static_cast<unsigned char>(doc[i % doc.size()]) % 3)
                                       : o.reader;
            if (reader == 0) t.NextSymbol();
            else if (reader == 1) t.NextTextAreaSymbol();
            else t.NextScriptSymbol();
            Check(t.SymText.size() <= HtmlTokenizer::kMaxSymText, "SymText too long");
            Check(t.HeadingLevel >= 0 && t.HeadingLevel <= 6, "heading level");
            out += std::to_string(t.Sym);
            out += ':';
            out += t.SymText;
            out += ':';
            out += std::to_string(t.HeadingLevel);
            if (reader == 0 && KeepsAttributes(t.Sym)) {
                for (const auto& a : t.Attributes) {
                    out += '[';
                    out += std::to_string(a.Code);
                    out += ',';
                    out += std::to_string(a.IntValue);
                    out += ',';
                    out += a.StrValue;
                    out += ']';
                }
            }
            out += '\n';
            if (t.Sym == symEof) {
                Check(t.AtEnd(), "end symbol before the end");
                break;
            }
        }
    } catch (const EParseError& e) {
        Check(o.mode == ReadMode::Html, "comment error outside HTML mode");
        out += "ERR ";
        out += e.what();
    }
    return out;
}

std::string TempFile() {
    static std::string path = [] {
        std::string p = "/tmp/qv_tokenizer_fuzz_" + std::to_string(getpid()) + ".htm";
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    static constexpr int kCodePages[] = {1252, 1251, 1253, 932};  // 932: none of ours, ASCII
    Options o{kCodePages[flags >> 6], (flags & 1) ? ReadMode::PlainText : ReadMode::Html, (flags & 2) != 0,
              (flags & 4) != 0, static_cast<int>((flags >> 3) & 3)};
    const std::string doc(reinterpret_cast<const char*>(data) + 1, size - 1);

    HtmlTokenizer t;
    const std::string fromBuffer = Transcript(t, o, doc, [&] { t.StartBuffer(doc.data(), doc.size(), o.mode); });

    ChunkStream stream(doc);
    Check(Transcript(t, o, doc, [&] { t.StartStream(stream, o.mode); }) == fromBuffer, "stream differs from buffer");

    if (flags & 0x20) {
        qv::WriteFileBytes(TempFile(), doc);
        Check(Transcript(t, o, doc, [&] { t.StartTextFile(TempFile(), o.mode); }) == fromBuffer,
              "text file differs from buffer");
        std::remove(TempFile().c_str());
    }

    qv::StringList lines;
    lines.SetText(doc);
    std::string joined;
    for (const auto& line : lines) joined += line + "\r";
    const std::string fromStrings = Transcript(t, o, joined, [&] { t.StartStrings(lines, o.mode); });
    Check(Transcript(t, o, joined, [&] { t.StartBuffer(joined.data(), joined.size(), o.mode); }) == fromStrings,
          "string list differs from its lines");

    if (o.mode == ReadMode::PlainText) {
        // Lines read whole agree with the character reader, tabs expanded by the columns.
        t.SetCodePage(o.codePage);
        t.StartBuffer(doc.data(), doc.size(), o.mode);
        std::string line, viaLines;
        while (t.ReadTextLine(line)) viaLines += line + "\r";
        HtmlTokenizer c;
        c.SetCodePage(o.codePage);
        c.StartBuffer(doc.data(), doc.size(), o.mode);
        std::string viaChars;
        bool open = false;
        std::size_t column = 0;
        while (!c.AtEnd()) {
            if (c.CurrentIsTab()) {
                const std::size_t blanks = HtmlTokenizer::kTabWidth - column % HtmlTokenizer::kTabWidth;
                viaChars.append(blanks, ' ');
                column += blanks;
            } else {
                viaChars += c.CurChar;
                column = c.CurChar == 13 ? 0 : column + 1;
            }
            open = c.CurChar != 13;
            c.NextChar();
        }
        if (open) viaChars += '\r';
        Check(viaLines == viaChars, "lines differ from characters");
    }
    return 0;
}
