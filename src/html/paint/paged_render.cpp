#include "html/paint/paged_render.h"

#include "base/errors.h"
#include "base/scope_exit.h"
#include "gfx/headless.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace qv::html {

std::string PageFileName(const std::string& folder, const std::string& prefix, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.5d.EMF", number);
    std::string name = folder;
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    name += prefix.empty() ? "PRN" : prefix;
    name += digits;
    return name;
}

void CheckPageSetup(const PageSetup& setup) {
    if (setup.Width < kMinPageWidth || setup.Height < kMinPageHeight) throw Exception(kPageTooSmall);
    if (setup.Folder.empty()) throw Exception(kNoPageFolder);
    if (setup.FromPage < 1 || setup.ToPage < setup.FromPage || setup.FirstFileNumber < 1 ||
        setup.FirstFileNumber > kMaxPageFileNumber)
        throw Exception(kNoPageInRange);
}

namespace {

// One run over the print copy: the page loop and the state it keeps between pages.
class PageRun {
public:
    PageRun(gfx::MetafileFactory& pages, TSectionList& copy, const PageSetup& setup, const PageEvents& events)
        : pages_(pages), copy_(copy), setup_(setup), events_(events) {}

    PagedResult Run();

private:
    void LayOut();
    // A length on paper in document units: grown by the page's factor, grow_ over paper_.
    int Grown(int length) const {
        const long long grown = static_cast<long long>(length) * grow_ / paper_;
        return static_cast<int>(std::min<long long>(grown, kMaxDocumentY));
    }
    void Pump() const {
        if (events_.ProcessMessages) events_.ProcessMessages();
    }
    // The page whose document top is y: written to its file, or only cut (before FromPage).
    void WritePage(int page, int y, const gfx::Rect& content);
    void CutPage(const gfx::Rect& content);
    void Decorate(gfx::Canvas& canvas, int page);
    // Steps the first section to paint past those that lie wholly above the page top.
    void SkipSectionsAbove(int pageTop);

    gfx::MetafileFactory& pages_;
    TSectionList& copy_;
    const PageSetup& setup_;
    const PageEvents& events_;
    PagedResult result_;
    std::unique_ptr<gfx::HeadlessCanvas> offPage_;  // where pages before FromPage are cut
    std::size_t first_ = 0;                         // first section a page paints, and its top
    int firstTop_ = 0;
    int fileNumber_ = 0;
    // The page in document units: the width laid out at, the height and left margin.
    int width_ = 0;
    int height_ = 0;
    int left_ = 0;
    int grow_ = 1;
    int paper_ = 1;
};

// Laid out wider, a table may ask for more again (columns given their widest), so a few
// rounds are allowed; what still reaches past the last width is cut as without the option.
constexpr int kShrinkRounds = 3;

void PageRun::LayOut() {
    int reported = 0;
    width_ = setup_.Width;
    result_.DocumentHeight = copy_.LayoutDocument(copy_.Screen, 0, width_, &reported);
    for (int round = 0; setup_.ShrinkToWidth && round < kShrinkRounds && reported > width_; ++round) {
        width_ = std::min(reported, kMaxDocumentY);
        result_.DocumentHeight = copy_.LayoutDocument(copy_.Screen, 0, width_, &reported);
    }
    if (width_ > setup_.Width) {
        // The page frame, not the content width, is what reaches the paper: the widest part
        // must end inside it past the left margin, which a frame barely wider than the
        // content leaves less room for than the content width.
        const int frame = std::max(setup_.Width, kMinFrameWidth);
        grow_ = width_;
        paper_ = setup_.Width;
        const int widest = std::max(width_, reported);
        if (frame > setup_.Left &&
            static_cast<long long>(widest) * paper_ > static_cast<long long>(grow_) * (frame - setup_.Left)) {
            grow_ = widest;
            paper_ = frame - setup_.Left;
        }
    }
    height_ = Grown(setup_.Height);
    left_ = Grown(setup_.Left);
    result_.Scale = static_cast<double>(paper_) / grow_;
}

PagedResult PageRun::Run() {
    LayOut();
    fileNumber_ = setup_.FirstFileNumber;
    int y = 0;
    for (int page = 1;; ++page) {
        if (page > setup_.ToPage || (page >= setup_.FromPage && fileNumber_ > kMaxPageFileNumber)) {
            result_.Truncated = true;
            break;
        }
        result_.LastPage = page;
        if (events_.OnPrintPage) events_.OnPrintPage(page);
        Pump();
        SkipSectionsAbove(y);
        const gfx::Rect content{left_, y, left_ + width_, AddY(y, height_)};
        if (page >= setup_.FromPage) WritePage(page, y, content);
        else CutPage(content);
        // Painting only ever lowers the page bottom; one that did not move past the page
        // top (nothing on the page could be kept whole) still leaves a full page behind.
        int next = copy_.PageBottom;
        if (next <= y) next = content.bottom;
        if (page >= setup_.FromPage) result_.Pages.back().Bottom = std::min(next, result_.DocumentHeight);
        y = next;
        // Floats hang below the last line: the document ends at its laid-out height.
        if (y >= result_.DocumentHeight || result_.Stopped) break;
        // Asked only with pages left: a stop after the last page changes nothing.
        if (events_.StopRequested && events_.StopRequested()) {
            result_.Stopped = true;
            break;
        }
    }
    return std::move(result_);
}

void PageRun::SkipSectionsAbove(int pageTop) {
    while (first_ < copy_.Count()) {
        const TSectionBase& s = copy_[first_];
        const int reach = std::max(s.BlockHeight, s.PaintHeight);
        if (AddY(firstTop_, reach) >= pageTop) break;
        firstTop_ = AddY(firstTop_, s.BlockHeight);
        ++first_;
    }
}

void PageRun::WritePage(int page, int y, const gfx::Rect& content) {
    const std::string file = PageFileName(setup_.Folder, setup_.Prefix, fileNumber_);
    const gfx::Size frame{Grown(std::max(setup_.Width, kMinFrameWidth)), height_};
    std::unique_ptr<gfx::MetafileRecorder> recorder = pages_.record(frame, setup_.Creator, setup_.Description, file);
    gfx::Canvas& canvas = recorder->canvas();
    canvas.setOrigin({0, y});
    {
        // The page's own area: a line taller than a page is cut here.
        gfx::ClipScope clip(canvas, gfx::Rect{0, y, frame.width, content.bottom});
        copy_.PaintPage(canvas, content, first_, firstTop_, left_, width_);
    }
    Decorate(canvas, page);
    recorder->finish();
    result_.Pages.push_back(PageBox{page, file, y, content.bottom});
    ++fileNumber_;
    Pump();
}

void PageRun::CutPage(const gfx::Rect& content) {
    if (!offPage_) offPage_ = gfx::HeadlessCanvas::measuring({1, 1});
    copy_.PaintPage(*offPage_, content, first_, firstTop_, left_, width_);
}

void PageRun::Decorate(gfx::Canvas& canvas, int page) {
    if (events_.OnPrintHeader) {
        canvas.setOrigin({0, 0});
        events_.OnPrintHeader(canvas, page, Grown(setup_.FullWidth), 0, result_.Stopped);
    }
    if (events_.OnPrintFooter) {
        canvas.setOrigin({0, -height_});
        events_.OnPrintFooter(canvas, page, Grown(setup_.FullWidth), Grown(setup_.FullHeight) - height_,
                              result_.Stopped);
    }
}

}  // namespace

PagedResult PagedRenderer::Render(const TSectionList& document, const PageSetup& setup, const PageEvents& events) {
    if (busy_) throw Exception(kAlreadyRendering);
    CheckPageSetup(setup);
    if (document.Count() == 0) return {};
    busy_ = true;
    ScopeExit idle([this] { busy_ = false; });
    // The copy holds its own runs, pictures and control state for the whole run.
    auto copy = std::make_unique<TSectionList>(document, PrintCopyTag{});
    copy->ScrollTo(0);
    copy->SelStart = copy->SelEnd = 0;
    copy->Printing = true;
    copy->SetBackground(gfx::colors::White);
    PageRun run(pages_, *copy, setup, events);
    return run.Run();
}

}  // namespace qv::html
