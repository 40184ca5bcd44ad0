#include "win/page_control.h"

namespace qv::win {

TabSheet::TabSheet(PageControl& owner, const std::string& caption) : owner_(owner), caption_(caption) {}

void TabSheet::Create(const RECT& area) {
    CreateOwn("QuorvalePage", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, owner_.Handle(),
              caption_, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

PageControl::PageControl(HWND parent, int x, int y, int width, int height, int id, bool tabsAtBottom) {
    CreateControl(WC_TABCONTROLA, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (tabsAtBottom ? TCS_BOTTOM : 0),
                  WS_EX_CONTROLPARENT, parent, "", x, y, width, height, id);
}

PageControl::~PageControl() {
    // The pages' windows are children of this one; let them go before it.
    pages_.clear();
    DestroyHandle();
}

// A new page's tab goes at the end, and the page is made where it shows; the others move
// only when the new tab changed the display area.
TabSheet& PageControl::AddPage(const std::string& caption, PageWindow window, Tab tab) {
    pages_.push_back(std::unique_ptr<TabSheet>(new TabSheet(*this, caption)));
    TabSheet* page = pages_.back().get();
    if (tab == Tab::Shown) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = page->caption_.data();
        ::SendMessageA(Handle(), TCM_INSERTITEMA, tabs_.size(), reinterpret_cast<LPARAM>(&item));
        tabs_.push_back(page);
    } else {
        page->tabVisible_ = false;
    }
    if (window == PageWindow::Now) page->Create(DisplayArea());
    LayoutPages();
    if (!active_ && tab == Tab::Shown) SetActivePage(page);
    return *page;
}

TabSheet& PageControl::EnsureWindow(TabSheet& page) {
    if (!page.HasWindow()) page.Create(DisplayArea());
    return page;
}

RECT PageControl::DisplayArea() const {
    RECT r{};
    ::GetClientRect(Handle(), &r);
    ::SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

TabSheet* PageControl::FindPage(const std::string& caption) const {
    for (auto& p : pages_)
        if (p->caption_ == caption) return p.get();
    return nullptr;
}

int PageControl::TabIndexOf(const TabSheet* page) const {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] == page) return static_cast<int>(i);
    return -1;
}

void PageControl::RebuildTabs() {
    ::SendMessageA(Handle(), TCM_DELETEALLITEMS, 0, 0);
    tabs_.clear();
    for (auto& p : pages_) {
        if (!p->tabVisible_) continue;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = p->caption_.data();
        ::SendMessageA(Handle(), TCM_INSERTITEMA, tabs_.size(), reinterpret_cast<LPARAM>(&item));
        tabs_.push_back(p.get());
    }
    ::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(active_)), 0);
}

// Only the one tab comes or goes; the pages move only when the tab rows changed the
// display area.
void PageControl::SetTabVisible(TabSheet& page, bool visible) {
    if (page.tabVisible_ == visible) return;
    page.tabVisible_ = visible;
    if (!visible) {
        int index = TabIndexOf(&page);
        if (index >= 0) {
            ::SendMessageA(Handle(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
            tabs_.erase(tabs_.begin() + index);
        }
    } else {
        std::size_t index = 0;
        for (auto& p : pages_) {
            if (p.get() == &page) break;
            if (p->tabVisible_) ++index;
        }
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = page.caption_.data();
        ::SendMessageA(Handle(), TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
        tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(index), &page);
    }
    ::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(active_)), 0);
    LayoutPages();
}

void PageControl::SetTabsVisible(const std::vector<std::pair<TabSheet*, bool>>& changes) {
    bool changed = false;
    for (const auto& [page, visible] : changes) {
        if (!page || page->tabVisible_ == visible) continue;
        page->tabVisible_ = visible;
        changed = true;
    }
    if (!changed) return;
    RebuildTabs();
    LayoutPages();
}

void PageControl::SetActivePage(TabSheet* page) {
    if (page) EnsureWindow(*page);
    if (active_ && active_ != page) active_->SetVisible(false);
    active_ = page;
    ::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(page)), 0);
    LayoutPages();
    if (page) {
        page->SetVisible(true);
        ::SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

std::vector<std::string> PageControl::VisibleTabs() const {
    std::vector<std::string> names;
    for (auto* p : tabs_) names.push_back(p->caption_);
    return names;
}

void PageControl::LayoutPages() {
    RECT r = DisplayArea();
    if (::EqualRect(&r, &displayArea_)) return;
    displayArea_ = r;
    for (auto& p : pages_)
        if (p->HasWindow()) ::MoveWindow(p->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, p.get() == active_);
}

bool PageControl::OnNotify(NMHDR& header, LRESULT& result) {
    if (header.code != TCN_SELCHANGE) return false;
    int index = static_cast<int>(::SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
    if (index >= 0 && index < static_cast<int>(tabs_.size())) {
        SetActivePage(tabs_[static_cast<std::size_t>(index)]);
        if (OnChange) OnChange();
    }
    result = 0;
    return true;
}

LRESULT PageControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefaultHandling(message, wParam, lParam);
    if (message == WM_SIZE) LayoutPages();
    return r;
}

}  // namespace qv::win
