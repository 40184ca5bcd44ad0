#include "win/page_control.h"

#include "base/scope_exit.h"

namespace qv::win {

TabSheet::TabSheet(PageControl& owner, const std::string& caption) : owner_(owner), caption_(caption) {}

void TabSheet::Create(const RECT& area) {
    CreateOwn("QuorvalePage", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, owner_.Handle(),
              caption_, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

PageControl::PageControl(HWND parent, int x, int y, int width, int height, int id, bool tabsAtBottom) {
    CreateControl(WC_TABCONTROLA,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (tabsAtBottom ? TCS_BOTTOM : 0),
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
    page->tabVisible_ = tab == Tab::Shown;
    if (page->tabVisible_) {
        tabs_.push_back(page);
        SyncTabs();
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

void PageControl::ModelChanged() {
    tabs_.clear();
    for (auto& p : pages_)
        if (p->tabVisible_) tabs_.push_back(p.get());
    SyncTabs();
}

// While the control is not on the screen (the program's window is still being built) its
// tab items wait: under Wine each item made or taken away costs about 0.3 ms, and start-up
// would make nine tabs only to take eight of them away again. What waits is done before
// the control paints or answers anything about its tabs (HandleMessage). Whether there is
// a tab row at all is never deferred: it decides the display area.
void PageControl::SyncTabs(bool force) {
    if (syncing_) return;
    if (!force && !::IsWindowVisible(Handle()) && tabs_.empty() == native_.empty()) {
        stale_ = native_ != tabs_ || nativeSelection_ != TabIndexOf(active_);
        return;
    }
    syncing_ = true;
    qv::ScopeExit synced([this] { syncing_ = false; });
    // Both lists follow the page order, so taking away what the model lacks leaves a
    // subsequence of it, and what is missing is put in at its place.
    for (std::size_t i = native_.size(); i-- > 0;) {
        if (native_[i]->tabVisible_) continue;
        ::SendMessageA(Handle(), TCM_DELETEITEM, i, 0);
        native_.erase(native_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (i < native_.size() && native_[i] == tabs_[i]) continue;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = tabs_[i]->caption_.data();
        ::SendMessageA(Handle(), TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        native_.insert(native_.begin() + static_cast<std::ptrdiff_t>(i), tabs_[i]);
    }
    const int selection = TabIndexOf(active_);
    ::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(selection), 0);
    nativeSelection_ = selection;
    stale_ = false;
}

// Only the tabs that change come or go; the pages move only when the tab rows changed
// the display area.
void PageControl::SetTabVisible(TabSheet& page, bool visible) { SetTabsVisible({{&page, visible}}); }

void PageControl::SetTabsVisible(const std::vector<std::pair<TabSheet*, bool>>& changes) {
    bool changed = false;
    for (const auto& [page, visible] : changes) {
        if (!page || page->tabVisible_ == visible) continue;
        page->tabVisible_ = visible;
        changed = true;
    }
    if (!changed) return;
    ModelChanged();
    LayoutPages();
}

void PageControl::SetActivePage(TabSheet* page) {
    if (page) EnsureWindow(*page);
    if (active_ && active_ != page) active_->SetVisible(false);
    active_ = page;
    SyncTabs();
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
        if (p->HasWindow())
            ::MoveWindow(p->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, p.get() == active_);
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

// What shows the tabs or asks about them: painting, input, and every tab message but the
// ones SyncTabs and DisplayArea send.
bool PageControl::NeedsTabs(UINT message) {
    switch (message) {
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_PRINT:
        case WM_PRINTCLIENT:
        case WM_GETOBJECT: return true;
        case TCM_INSERTITEMA:
        case TCM_INSERTITEMW:
        case TCM_DELETEITEM:
        case TCM_SETCURSEL:
        case TCM_ADJUSTRECT: return false;
        default:
            return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                   (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                   (message >= TCM_FIRST && message < TCM_FIRST + 0x40);
    }
}

LRESULT PageControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (stale_ && NeedsTabs(message)) SyncTabs(true);
    LRESULT r = DefaultHandling(message, wParam, lParam);
    if (message == WM_SIZE) LayoutPages();
    return r;
}

}  // namespace qv::win
