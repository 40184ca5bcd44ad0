// Page files as a render writes them, for the preview and the job to read: each page shows
// "PAGE <n>" in large letters at its top and a black square below, so a printout says by
// its text which page went where and by the square whether the page kept its shape.
#pragma once

#include <windows.h>

#include <string>

#include "print/print_job.h"
#include "print/print_preview.h"

namespace qv::print::testing {

class PageFiles {
public:
    // count pages of width x height screen pixels with this description, in the temporary
    // folder under a prefix of the test's own.
    PageFiles(const std::string& prefix, int count, const std::string& description, int width = 620,
              int height = 877);
    ~PageFiles();
    PageFiles(const PageFiles&) = delete;
    PageFiles& operator=(const PageFiles&) = delete;

    const RenderedPages& Pages() const noexcept { return pages_; }
    // Writes one more page file, numbered `number`, that the render did not report.
    void WriteStray(int number);
    // Writes page `number` again with another description.
    void Rewrite(int number, const std::string& description);

    static constexpr int kSquare = 300;  // the square's side in frame pixels

private:
    void Write(int number, const std::string& description);
    RenderedPages pages_;
    std::string description_;
    int width_, height_, highest_ = 0;
};

// The system's default printer (the test bed's PDF queue), portrait or landscape.
class DefaultPrinter final : public PrintTarget {
public:
    explicit DefaultPrinter(bool landscape = false) : landscape_(landscape) {}
    std::string Name() const override;
    qv::win::OwnedMemoryDC CreateDeviceContext() const override;

private:
    bool landscape_;
};

// A printer whose device cannot be opened.
class MissingPrinter final : public PrintTarget {
public:
    std::string Name() const override { return "No such printer"; }
    qv::win::OwnedMemoryDC CreateDeviceContext() const override { return {}; }
};

}  // namespace qv::print::testing
