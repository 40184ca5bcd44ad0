// The control host: what the platform implements so a document can show real widgets
// for its form controls (edits, buttons, check boxes, radio buttons, lists, memos).
//
// The engine never sees a window. A form control asks the host for a widget the first
// time a paint reaches its placeholder, describing it completely (WidgetRequest), and gives
// it up again when a scroll leaves it unplaced; until then, and after, the control keeps
// the state itself. So a document of 20,000 inputs costs only the widgets one screen shows.
//
// Ownership: the control owns its widget (std::unique_ptr); destroying the widget takes
// it off the host. The host outlives every document that uses it.
//
// Coordinates: the host's client pixels (the viewer's panel), as painting gives them.
#pragma once

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::html {

enum class WidgetKind : std::uint8_t { Edit, PushButton, CheckBox, RadioButton, ListBox, DropDownList, Memo };

// Keys a widget hands back to its control instead of handling them itself.
enum class WidgetKey : std::uint8_t { Enter, PageUp, PageDown, Home, End };

// Everything a widget is made with; the state fields are the control's state at creation.
struct WidgetRequest {
    WidgetKind Kind = WidgetKind::Edit;
    gfx::FontDesc Font;
    gfx::Size Size;
    std::string Text;       // edit and memo text (memo lines joined by CR LF), button caption
    bool Password = false;  // edit: every character shown as "*"
    int MaxLength = 0;      // edit: 0 for no limit
    bool Checked = false;   // check box, radio button
    bool MultiSelect = false;
    std::vector<std::string> Items;  // list box, drop-down list
    std::vector<bool> Selected;      // multiple selection: per item
    int ItemIndex = -1;              // single selection
};

// What a widget tells its control. Called from inside the platform's event handling.
class WidgetEvents {
public:
    virtual ~WidgetEvents() = default;
    // A button was pressed, or a check box or radio button clicked (its new state is read
    // from the widget).
    virtual void WidgetClicked() = 0;
    // A key of WidgetKey in an edit or memo; true when the control took it.
    virtual bool WidgetKeyPressed(WidgetKey key) = 0;
};

// One real widget. Reads answer what the user sees now.
class FormWidget {
public:
    FormWidget() = default;
    FormWidget(const FormWidget&) = delete;
    FormWidget& operator=(const FormWidget&) = delete;
    virtual ~FormWidget() = default;

    // Moves the widget to (x, y) and shows it; `panel` is the colour behind a radio button.
    virtual void ShowAt(gfx::Point at, gfx::Color panel) = 0;
    virtual void Hide() = 0;
    virtual void Resize(gfx::Size size) = 0;
    virtual gfx::Size Size() const = 0;

    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    // Lists: the items are replaced, the selection cleared and the list scrolled to the top.
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual bool ItemSelected(int index) const = 0;
    virtual void SetItemSelected(int index, bool selected) = 0;
    virtual int TopIndex() const = 0;
};

class ControlHost {
public:
    virtual ~ControlHost() = default;
    // A new widget, hidden; `events` (the control) outlives it.
    virtual std::unique_ptr<FormWidget> CreateWidget(const WidgetRequest& request, WidgetEvents& events) = 0;
    // Page Up, Page Down, Home and End typed into an edit go to the document, so it scrolls.
    virtual void ScrollKey(WidgetKey key) = 0;
};

}  // namespace qv::html
