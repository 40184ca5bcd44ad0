/*
 * Simulates form widgets in memory and logs what is asked of them. A control gets its widget from
 * CreateWidget and owns it, while the host keeps a plain pointer in its live list until the
 * widget's destructor calls Gone. The host must therefore outlive its widgets. Calls from the
 * control change the stored state, whereas Click and PressKey play the user and call back into the
 * control through WidgetEvents.
 */
#include "html/host/headless_controls.h"

#include <algorithm>

namespace qv::html {

namespace {

const char* KindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Edit: return "edit";
        case WidgetKind::PushButton: return "button";
        case WidgetKind::CheckBox: return "checkbox";
        case WidgetKind::RadioButton: return "radio";
        case WidgetKind::ListBox: return "listbox";
        case WidgetKind::DropDownList: return "dropdown";
        case WidgetKind::Memo: return "memo";
    }
    // Reached only by a value outside the enumeration. Having no default case lets compilers warn
    // when a new kind is not named here.
    return "?";
}

}  // namespace

HeadlessWidget::HeadlessWidget(HeadlessControlHost& host, const WidgetRequest& request, WidgetEvents& events, int id)
    : host_(host),
      events_(events),
      kind_(request.Kind),
      id_(id),
      multiSelect_(request.MultiSelect),
      maxLength_(request.MaxLength),
      text_(request.Text),
      checked_(request.Checked),
      items_(request.Items),
      selected_(request.Selected),
      itemIndex_(request.ItemIndex),
      size_(request.Size) {
    // One flag per item keeps later indexing by item in range, even when the request brought fewer
    // flags. An index past the end becomes -1: with 3 items, 3 is already too far.
    selected_.resize(items_.size(), false);
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
}

HeadlessWidget::~HeadlessWidget() { host_.Gone(*this); }

void HeadlessWidget::ShowAt(gfx::Point at, gfx::Color panel) {
    at_ = at;
    panel_ = panel;
    visible_ = true;
    host_.Note("show " + std::to_string(id_) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
}

void HeadlessWidget::Hide() {
    visible_ = false;
    host_.Note("hide " + std::to_string(id_));
}

void HeadlessWidget::Resize(gfx::Size size) {
    size_ = size;
    host_.Note("resize " + std::to_string(id_) + " to " + std::to_string(size.width) + "x" +
               std::to_string(size.height));
}

void HeadlessWidget::SetText(std::string_view text) {
    text_ = std::string(text);
    // A limit of 0 means none. The limit counts chars of the string, so 5 turns "abcdefg" into
    // "abcde".
    if (maxLength_ > 0 && text_.size() > static_cast<std::size_t>(maxLength_))
        text_.resize(static_cast<std::size_t>(maxLength_));
}

void HeadlessWidget::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // Old flags and the old index would point at unrelated items, so both are reset.
    selected_.assign(items_.size(), false);
    itemIndex_ = -1;
}

void HeadlessWidget::SetItemIndex(int index) {
    // An index out of range clears the selection instead of keeping the previous one.
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

bool HeadlessWidget::ItemSelected(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    return multiSelect_ ? selected_[static_cast<std::size_t>(index)] : index == itemIndex_;
}

void HeadlessWidget::SetItemSelected(int index, bool selected) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // In single selection, passing false changes nothing; SetItemIndex(-1) is the way to clear it.
    if (multiSelect_) selected_[static_cast<std::size_t>(index)] = selected;
    else if (selected) itemIndex_ = index;
}

// Going through SetText applies the limit to the joined text: "abc" plus "def" with a limit of 5
// gives "abcde". No event is raised.
void HeadlessWidget::Type(std::string_view text) { SetText(text_ + std::string(text)); }

void HeadlessWidget::Click() {
    // The state changes before the event because the control reads the new state from the widget
    // while handling it. A radio button never unchecks itself here; that takes a SetChecked call.
    if (kind_ == WidgetKind::CheckBox) checked_ = !checked_;
    if (kind_ == WidgetKind::RadioButton) checked_ = true;
    events_.WidgetClicked();
}

bool HeadlessWidget::PressKey(WidgetKey key) { return events_.WidgetKeyPressed(key); }

void HeadlessWidget::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // With multiple selection a second choice of the same item clears its flag, yet itemIndex_
    // still moves to it.
    if (multiSelect_) selected_[static_cast<std::size_t>(index)] = !selected_[static_cast<std::size_t>(index)];
    itemIndex_ = index;
}

std::unique_ptr<FormWidget> HeadlessControlHost::CreateWidget(const WidgetRequest& request, WidgetEvents& events) {
    // Ids start at 1 and are not reused after a widget is destroyed, so a log line names one
    // widget for the host's whole life.
    const int id = static_cast<int>(++created_);
    auto widget = std::make_unique<HeadlessWidget>(*this, request, events, id);
    live_.push_back(widget.get());
    // Taken after the push, so the peak includes the new widget.
    mostAlive_ = std::max(mostAlive_, live_.size());
    Note("create " + std::to_string(id) + " " + KindName(request.Kind));
    return widget;
}

void HeadlessControlHost::ScrollKey(WidgetKey key) { Note("scroll key " + std::to_string(static_cast<int>(key))); }

std::size_t HeadlessControlHost::VisibleCount() const {
    return static_cast<std::size_t>(
        std::count_if(live_.begin(), live_.end(), [](const HeadlessWidget* w) { return w->Visible(); }));
}

void HeadlessControlHost::Gone(HeadlessWidget& widget) {
    // Runs inside the widget's destructor, while its members still exist, so Id() can be read for
    // the log. The remaining widgets keep their order of creation.
    live_.erase(std::remove(live_.begin(), live_.end(), &widget), live_.end());
    Note("destroy " + std::to_string(widget.Id()));
}

}  // namespace qv::html
