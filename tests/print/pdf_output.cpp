/*
 * Runs Linux command line tools from a Windows test process under Wine to find, count, read and
 * measure the PDFs that a print queue wrote. Each query builds a shell script and hands it to
 * RunShell, which blocks until a marker file appears and then returns the script's output. A test
 * removes the old PDFs of its title, prints, waits for the new files and passes a returned path on
 * to the page count, text or dark run functions.
 */
#include "pdf_output.h"

#include "base/stream.h"
#include "unix_path.h"
#include "win/handle.h"

#include <windows.h>

#include <algorithm>
#include <sstream>

namespace qv::print::testing {

namespace {

// The process id keeps test processes apart; calls with the same stem in one process share the
// name.
std::string TempName(const char* stem) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + stem + std::to_string(::GetCurrentProcessId());
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// cups-pdf writes into PDF/ of the submitting user's home (Wine's HOME is another folder)
// and names each file after the job's title.
std::string PdfGlob(const std::string& title) {
    // Stays unquoted so that the shell expands the substitution and the wildcard; a title must
    // therefore hold no blanks.
    return "$(getent passwd $(id -u) | cut -d: -f6)/PDF/" + title + "*.pdf";
}

}  // namespace

std::string RunShell(const std::string& script, int timeoutMs) {
    const std::string out = TempName("qvsh-out"), done = TempName("qvsh-done");
    ::DeleteFileA(done.c_str());
    // The parentheses collect the output of all commands in the script, and the semicolon makes
    // touch run even when the script fails.
    const std::string command = "Z:\\bin\\sh -c \"(" + script + ") > " + Quoted(qv::win::testing::UnixPath(out)) +
                                " 2>&1; touch " + Quoted(qv::win::testing::UnixPath(done)) + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a non-const, null-terminated command line, hence the mutable copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        return "<not started>";
    }
    const qv::win::OwnedHandle thread(pi.hThread), process(pi.hProcess);
    // Wine cannot wait for a Unix process: the script marks its end with a file.
    for (int waited = 0; !qv::FileExists(done); waited += 50) {
        // Counts sleeps, not clock time: the default 60000 allows 1201 sleeps of 50 ms.
        if (waited > timeoutMs) return "<timeout>";
        ::Sleep(50);
    }
    std::string text = qv::ReadFileBytes(out);
    ::DeleteFileA(out.c_str());
    ::DeleteFileA(done.c_str());
    return text;
}

std::vector<std::string> WaitForPdfs(const std::string& title, std::size_t count, int timeoutMs) {
    std::vector<std::string> found;
    // A negative timeout counts as 0, which would otherwise wrap to a huge unsigned wait.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
    for (;;) {
        // A file still being written has no end-of-file marker yet.
        const std::string listing = RunShell("for f in $(ls -tr " + PdfGlob(title) +
                                             " 2>/dev/null); do tail -c 32 $f | grep -q EOF && echo $f; done");
        found.clear();
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) found.push_back(line);
        }
        // When the time is up the list may be shorter than count, so callers check its size.
        if (found.size() >= count || ::GetTickCount64() > deadline) return found;
        ::Sleep(500);
    }
}

void RemovePdfs(const std::string& title) { RunShell("rm -f " + PdfGlob(title)); }

int PdfPageCount(const std::string& pdf) {
    const std::string text = RunShell("pdfinfo " + Quoted(pdf) + " | sed -n 's/^Pages: *//p'");
    // Output without a leading number, such as an error text, gives 0 pages.
    return std::atoi(text.c_str());
}

std::string PdfText(const std::string& pdf, int page) {
    const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    // Line ends, form feeds and tabs become blanks and runs of them shrink to one; the loops below
    // trim both ends.
    const std::string raw = RunShell("pdftotext" + range + " " + Quoted(pdf) + " - | tr -s ' \\n\\f\\t' '    '");
    std::string text = raw;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

DarkRuns LongestDarkRuns(const std::string& pdf, int page) {
    const std::string pgm = TempName("qvpage") + ".pgm";
    const std::string p = std::to_string(page);
    // At 50 dots per inch a run of 50 pixels is one inch. The picture gets a file of its own
    // because RunShell mixes error text into its output.
    RunShell("pdftoppm -gray -r 50 -f " + p + " -l " + p + " " + Quoted(pdf) + " > " +
             Quoted(qv::win::testing::UnixPath(pgm)));
    const std::string bytes = qv::ReadFileBytes(pgm);
    ::DeleteFileA(pgm.c_str());
    // A binary grey map: "P5", width, height, maximum, one blank, then a byte a pixel.
    std::istringstream header(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // For "P5\n425 550\n255\n" reading stops at offset 14, so the pixels start at 15.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    DarkRuns runs;
    if (magic != "P5" || width <= 0 || height <= 0 || bytes.size() < start + std::size_t(width) * height) return runs;
    auto dark = [&](int x, int y) {
        // Without the cast, bytes from 128 up would be negative where char is signed and count as
        // dark.
        return static_cast<unsigned char>(bytes[start + std::size_t(y) * width + x]) < 96;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0, run = 0; x < width; ++x) {
            run = dark(x, y) ? run + 1 : 0;
            runs.horizontal = std::max(runs.horizontal, run);
        }
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0, run = 0; y < height; ++y) {
            run = dark(x, y) ? run + 1 : 0;
            runs.vertical = std::max(runs.vertical, run);
        }
    }
    return runs;
}

}  // namespace qv::print::testing
