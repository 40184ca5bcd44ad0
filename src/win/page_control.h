// A page control: a tab control whose pages are child windows, with tabs that can be
// hidden while their page stays (hidden tabs keep their place in the order). The window
// text of each page is its name, so the pages can be found from outside.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/window.h"

namespace qv::win {

class PageControl;

class TabSheet : public Window {
public:
    const std::string& Caption() const noexcept { return caption_; }
    bool TabVisible() const noexcept { return tabVisible_; }
    PageControl& Owner() const noexcept { return owner_; }
    // False for a page made to get its window when first shown, until then.
    bool HasWindow() const noexcept { return Handle() != nullptr; }

private:
    friend class PageControl;
    TabSheet(PageControl& owner, const std::string& caption);
    void Create(const RECT& area);
    PageControl& owner_;
    std::string caption_;
    bool tabVisible_ = true;
};

class PageControl : public Window {
public:
    PageControl(HWND parent, int x, int y, int width, int height, int id = 0, bool tabsAtBottom = true);
    ~PageControl() override;

    // When a page's window is made: with the page, or the first time the page is shown
    // or its window asked for (EnsureWindow); a page few sessions show then costs only
    // its tab at start-up.
    enum class PageWindow { Now, WhenNeeded };
    // A page whose tab starts hidden costs no tab until it is shown, and does not become
    // the active page when it is the first.
    enum class Tab { Shown, Hidden };
    TabSheet& AddPage(const std::string& caption, PageWindow window = PageWindow::Now, Tab tab = Tab::Shown);
    TabSheet& EnsureWindow(TabSheet& page);
    TabSheet* FindPage(const std::string& caption) const;
    int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
    TabSheet& Page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }

    void SetTabVisible(TabSheet& page, bool visible);
    // Several tabs at once: the tab row is built again once, whatever the number of changes.
    void SetTabsVisible(const std::vector<std::pair<TabSheet*, bool>>& changes);
    // Shows the page (its tab selected when visible); null shows none.
    void SetActivePage(TabSheet* page);
    TabSheet* ActivePage() const noexcept { return active_; }
    // The captions of the visible tabs, in order.
    std::vector<std::string> VisibleTabs() const;
    // Where the pages show, in this control's client coordinates.
    RECT DisplayArea() const;

    // The user picked another tab.
    std::function<void()> OnChange;

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ModelChanged();
    void SyncTabs(bool force = false);
    static bool NeedsTabs(UINT message);
    void LayoutPages();
    int TabIndexOf(const TabSheet* page) const;

    std::vector<std::unique_ptr<TabSheet>> pages_;
    std::vector<TabSheet*> tabs_;    // the pages whose tab is shown, in order
    std::vector<TabSheet*> native_;  // the pages the tab control has items for, in order
    int nativeSelection_ = -1;       // the item the tab control has selected
    bool stale_ = false;             // native_ or its selection lag behind
    bool syncing_ = false;
    TabSheet* active_ = nullptr;
    RECT displayArea_{};  // where the pages were last placed
};

}  // namespace qv::win
