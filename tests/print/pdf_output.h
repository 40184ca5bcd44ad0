// What the test bed's PDF print queue wrote: the PDF files of the jobs with a given title,
// their page count, text and pictures, read with the poppler tools on the Linux side.
#pragma once

#include <string>
#include <vector>

namespace qv::print::testing {

// Runs a /bin/sh script (no double quotes in it) and answers what it wrote; "<timeout>"
// when it did not finish in time.
std::string RunShell(const std::string& script, int timeoutMs = 60000);

// The Unix paths of the queue's PDFs for jobs titled `title`, oldest first, once at least
// `count` of them are complete (or the time is up).
std::vector<std::string> WaitForPdfs(const std::string& title, std::size_t count, int timeoutMs = 60000);
// Removes every PDF of jobs with this title (left by an earlier run).
void RemovePdfs(const std::string& title);

int PdfPageCount(const std::string& pdf);
// The text of one page (1-based), or of all pages for 0, words separated by single blanks.
std::string PdfText(const std::string& pdf, int page = 0);

// The longest unbroken horizontal and vertical runs of dark pixels on a page: the side
// lengths of the largest solid square printed there.
struct DarkRuns {
    int horizontal = 0;
    int vertical = 0;
};
DarkRuns LongestDarkRuns(const std::string& pdf, int page);

}  // namespace qv::print::testing
