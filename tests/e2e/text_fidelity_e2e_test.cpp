// Text fidelity on real documentation pages (text_fidelity/, see its README): Pellim opens
// each page, the whole document is selected and copied as a user would (Ctrl+A, Ctrl+C:
// here EM_SETSEL and WM_COPY, which the viewer takes the same way), and the copy is
// compared with `w3m -dump` of the same file, made when the tests are built.
//
// Words are runs of letters and digits (punctuation, bullets and table rules are not
// compared: quotes and dashes may be drawn differently without a word changing). Two
// figures per page: the share of w3m's words that the copy holds in the same order (the
// longest common subsequence), at least 98%; and every paragraph of w3m's (a block of
// lines between blank lines) found whole, in order, in the copy. List numbers that w3m
// or letters that w3m writes before an item are not words of it: the viewer draws its
// markers beside the text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/stream.h"
#include "harness.h"

namespace {

using qv::e2e::ClipboardText;
using qv::e2e::EmptyTheClipboard;
using qv::e2e::FindByClass;
using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::WaitUntil;

const char* const kPages[] = {
    "bash-doc\\bash.html",
    "bash-doc\\bashref.html",
    "debian-faq\\basic-defs.en.html",
    "debian-faq\\choosing.en.html",
    "debian-faq\\compatibility.en.html",
    "debian-faq\\customizing.en.html",
    "debian-faq\\pkg-basics.en.html",
    "debian-faq\\support.en.html",
    "debian-policy\\README.html",
    "debian-policy\\autopkgtest.html",
    "debian-policy\\copyright-format-1.0.html",
    "debian-policy\\menu-policy-1.html",
    "debian-policy\\perl-policy-1.html",
    "debian-reference\\ch08.en.html",
    "debian-reference\\pr01.en.html",
    "git-doc\\giteveryday.html",
    "git-doc\\git-mv.html",
    "git-doc\\git-prune.html",
    "git-doc\\separating-topic-branches.html",
    "libxml2-doc\\guidelines.html",
    "libxml2-doc\\xmllint.html",
    "libxml2-doc\\xmlreader.html",
};

using Word = std::u32string;

// Code page 1252 (the viewer's text under Wine's default) to code points; its five
// undefined bytes stand for themselves.
char32_t FromCodePage1252(unsigned char c) {
    static constexpr char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c;
}

std::u32string DecodeCodePage(const std::string& s) {
    std::u32string out;
    for (unsigned char c : s) out.push_back(FromCodePage1252(c));
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

bool IsWordChar(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7 || c == 0xFFFD) return false;
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F);
}

void AppendWords(const std::u32string& text, std::vector<Word>& out) {
    Word w;
    for (char32_t c : text) {
        if (IsWordChar(c)) {
            w.push_back(c);
        } else if (!w.empty()) {
            out.push_back(std::move(w));
            w.clear();
        }
    }
    if (!w.empty()) out.push_back(std::move(w));
}

// w3m's paragraphs: runs of non-blank lines, each line without a leading list marker (up
// to four letters or digits and a full stop).
std::vector<std::vector<Word>> Paragraphs(const std::u32string& dump) {
    std::vector<std::vector<Word>> out(1);
    std::size_t start = 0;
    while (start <= dump.size()) {
        std::size_t end = dump.find(U'\n', start);
        if (end == std::u32string::npos) end = dump.size();
        std::u32string line = dump.substr(start, end - start);
        start = end + 1;
        std::size_t i = line.find_first_not_of(U" \t\r");
        if (i == std::u32string::npos) {
            if (!out.back().empty()) out.emplace_back();
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] < 0x80 && IsWordChar(line[j])) ++j;
        if (j > i && j - i <= 4 && j + 1 < line.size() && line[j] == U'.' && line[j + 1] == U' ')
            line.erase(0, j + 1);
        AppendWords(line, out.back());
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

// The longest common subsequence of a and b through Myers' shortest edit script: only its
// length D is needed (LCS = (N + M - D) / 2), in O((N + M) D) time and linear room.
std::size_t CommonSubsequence(const std::vector<Word>& a, const std::vector<Word>& b) {
    const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
    const long max = n + m;
    std::vector<long> v(static_cast<std::size_t>(2 * max + 2), 0);
    auto at = [&](long k) -> long& { return v[static_cast<std::size_t>(k + max + 1)]; };
    for (long d = 0; d <= max; ++d) {
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m) return static_cast<std::size_t>((n + m - d) / 2);
        }
    }
    return 0;
}

// Whether the paragraph's words stand in order in `words` from `cursor` on, within a
// stretch a few times its length (so common words far apart do not make a match); on
// success the cursor moves past it.
bool FindInOrder(const std::vector<Word>& paragraph, const std::vector<Word>& words, std::size_t& cursor) {
    if (paragraph.empty()) return true;
    const std::size_t span = 3 * paragraph.size() + 50;
    const std::size_t reach = std::min(words.size(), cursor + span + 5000);
    for (std::size_t first = cursor; first < reach; ++first) {
        if (words[first] != paragraph[0]) continue;
        std::size_t j = first, k = 0;
        while (j < words.size() && j < first + span && k < paragraph.size()) {
            if (words[j] == paragraph[k]) ++k;
            ++j;
        }
        if (k == paragraph.size()) {
            cursor = j;
            return true;
        }
    }
    return false;
}

std::string Narrow(const Word& w) {
    std::string s;
    for (char32_t c : w) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
}

TEST(TextFidelity, TheViewersTextOfRealPagesHoldsTheWordsW3mShows) {
    PellimProcess p;
    ASSERT_TRUE(p.WaitForMainWindow(30000));
    int passed = 0;
    for (const char* page : kPages) {
        SCOPED_TRACE(page);
        const std::string path = std::string(QV_FIDELITY_PAGES) + "\\" + page;
        std::string dumpName = page;
        std::replace(dumpName.begin(), dumpName.end(), '\\', '_');
        const std::string dumpPath = std::string(QV_FIDELITY_DUMPS) + "\\" + dumpName + ".txt";
        ASSERT_TRUE(qv::FileExists(dumpPath))
            << "no w3m dump at " << dumpPath << " (w3m is installed by scripts/setup.sh)";

        SendOpenFile(p.MainWindow(), path);
        ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == path; }, 20000)) << p.StatusText();
        HWND viewer = FindByClass(p.PageWindow("HTML"), "QuorvaleHTMLViewer");
        ASSERT_TRUE(viewer);
        EmptyTheClipboard();
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutA(viewer, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 20000, &ignored);
        ::SendMessageTimeoutA(viewer, WM_COPY, 0, 0, SMTO_ABORTIFHUNG, 20000, &ignored);
        const std::string copied = ClipboardText();
        ASSERT_FALSE(copied.empty());
        // Kept beside the dump, for a look when a page falls short.
        qv::WriteFileBytes(dumpPath.substr(0, dumpPath.size() - 4) + ".copy.txt", copied);

        std::vector<Word> shown;
        AppendWords(DecodeCodePage(copied), shown);
        const auto paragraphs = Paragraphs(DecodeUtf8(qv::ReadFileBytes(dumpPath)));
        std::vector<Word> expected;
        for (const auto& para : paragraphs) expected.insert(expected.end(), para.begin(), para.end());
        ASSERT_GT(expected.size(), 100u);

        const std::size_t common = CommonSubsequence(expected, shown);
        const double share = 100.0 * static_cast<double>(common) / static_cast<double>(expected.size());
        std::size_t cursor = 0, lost = 0;
        std::string firstLost;
        for (const auto& para : paragraphs) {
            std::size_t at = cursor;
            if (FindInOrder(para, shown, at)) {
                cursor = at;
            } else if (++lost <= 5) {
                firstLost += "\n  ";
                for (std::size_t i = 0; i < std::min<std::size_t>(para.size(), 12); ++i)
                    firstLost += Narrow(para[i]) + " ";
            }
        }
        std::printf("fidelity %-45s %6zu words, %6.2f%% in order, %zu of %zu paragraphs not whole\n", page,
                    expected.size(), share, lost, paragraphs.size());
        EXPECT_GE(share, 98.0);
        EXPECT_EQ(lost, 0u) << "the first of them:" << firstLost;
        if (share >= 98.0 && lost == 0) ++passed;
    }
    std::printf("fidelity: %d of %zu pages pass\n", passed, std::size(kPages));
    p.Close();
}

}  // namespace
