// The headless control host: widgets as plain state, for tests, benchmarks and fuzzing.
//
// Each widget keeps what the platform's would (text, check state, items and selection,
// place, visibility) and the host records every creation, placement, hiding and
// destruction as one line of its log, so tests read what a document asked of its
// widgets. The user's side is there too: typing, clicking and pressing keys go through
// the same events a real widget raises.
#pragma once

#include "html/host/control_host.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qv::html {

class HeadlessControlHost;

class HeadlessWidget final : public FormWidget {
public:
    HeadlessWidget(HeadlessControlHost& host, const WidgetRequest& request, WidgetEvents& events, int id);
    ~HeadlessWidget() override;

    void ShowAt(gfx::Point at, gfx::Color panel) override;
    void Hide() override;
    void Resize(gfx::Size size) override;
    gfx::Size Size() const override { return size_; }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    void SetItems(const std::vector<std::string>& items) override;
    int ItemIndex() const override { return itemIndex_; }
    void SetItemIndex(int index) override;
    bool ItemSelected(int index) const override;
    void SetItemSelected(int index, bool selected) override;
    int TopIndex() const override { return 0; }

    // The user's side.
    void Type(std::string_view text);  // appended, within the maximum length
    void Click();                      // a check box toggles, a radio button checks
    bool PressKey(WidgetKey key);      // answers whether the control took it
    void Choose(int index);            // a list item chosen (toggled with multiple selection)

    WidgetKind Kind() const noexcept { return kind_; }
    int Id() const noexcept { return id_; }
    bool Visible() const noexcept { return visible_; }
    gfx::Point Place() const noexcept { return at_; }
    gfx::Color Panel() const noexcept { return panel_; }
    const std::vector<std::string>& Items() const noexcept { return items_; }

private:
    HeadlessControlHost& host_;
    WidgetEvents& events_;
    WidgetKind kind_;
    int id_;
    bool multiSelect_;
    int maxLength_;
    std::string text_;
    bool checked_;
    std::vector<std::string> items_;
    std::vector<bool> selected_;
    int itemIndex_;
    gfx::Point at_{0, -400};
    gfx::Size size_;
    gfx::Color panel_ = 0;
    bool visible_ = false;
};

class HeadlessControlHost final : public ControlHost {
public:
    std::unique_ptr<FormWidget> CreateWidget(const WidgetRequest& request, WidgetEvents& events) override;
    void ScrollKey(WidgetKey key) override;

    // Widgets alive now, in order of creation.
    const std::vector<HeadlessWidget*>& Live() const noexcept { return live_; }
    std::size_t Created() const noexcept { return created_; }
    std::size_t MostAlive() const noexcept { return mostAlive_; }
    std::size_t VisibleCount() const;
    // "create 3 edit", "show 3 at 10,20", "resize 3 to 40x20", "hide 3", "destroy 3",
    // "scroll key 2".
    const std::vector<std::string>& Log() const noexcept { return log_; }
    void ClearLog() { log_.clear(); }

private:
    friend class HeadlessWidget;
    void Note(std::string line) { log_.push_back(std::move(line)); }
    void Gone(HeadlessWidget& widget);

    std::vector<HeadlessWidget*> live_;
    std::vector<std::string> log_;
    std::size_t created_ = 0;
    std::size_t mostAlive_ = 0;
};

}  // namespace qv::html
