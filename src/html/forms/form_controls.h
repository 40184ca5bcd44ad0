// HTML forms: ThtmlForm and its controls, each an InlineControl in its text block.
//
// A control is the model of one INPUT, SELECT or TEXTAREA. It keeps its own state (text,
// check, selection) and shows it through a real widget of the document's ControlHost only
// while a paint places it: the widget is made when a paint first reaches the placeholder
// and given up (its state read back first) when a scroll leaves it unplaced. So the host
// is asked for at most the widgets one screen shows, however many inputs a page holds.
// Printing draws an imitation of the state on the canvas instead (form_imitation.cpp).
//
// Sizes come from metrics before each layout, in the widget's font. The numbers from the
// document (SIZE, ROWS, COLS, MAXLENGTH) are clamped, so no size product overflows.
//
// Ownership: the document's FormList owns the forms, a form its controls, a control its
// widget. Blocks and the document's ControlList only point at controls.
#pragma once

#include "html/host/control_host.h"
#include "html/layout/inline_objects.h"
#include "html/layout/section_list.h"
#include "html/markup/attributes.h"
#include "html/markup/symbols.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::html {

class ThtmlForm;
class TRadioButtonFormControlObj;

// Bounds of the numbers a document gives its controls.
inline constexpr IntRange kControlCharsRange{1, 500};  // SIZE of an edit, COLS
inline constexpr IntRange kControlRowsRange{1, 500};   // SIZE of a list, ROWS
inline constexpr IntRange kMaxLengthRange{0, 32767};   // MAXLENGTH; 0: no limit
inline constexpr int kWidgetTopAtStart = -400;         // out of sight until painted

// The font widgets have unless the document gives one (buttons; the drop-down's width).
gfx::FontDesc DefaultWidgetFont();

// How a control stands in its block: a placeholder of its own, its picture's (image
// inputs), or none (hidden inputs).
enum class ControlPlacement : std::uint8_t { Own, Picture, None };

// Width and height of "A" in a font: what every control size is counted in.
struct LetterCell {
    int width = 0;
    int height = 0;
};

class TFormControlObj : public InlineControl, public WidgetEvents {
public:
    TFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    ~TFormControlObj() override;

    int Pos = 0;  // buffer index of the placeholder
    TSectionList& DocList;
    ThtmlForm& Form;
    std::string Value;
    std::string Name;

    bool HasWidget() const override { return WidgetKindOf().has_value(); }
    int WidgetWidth() const override { return width_; }
    int WidgetHeight() const override { return height_; }
    bool BaselineAligned() const override { return false; }
    void SizeToContent(gfx::TextMetrics& metrics) override {}
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override {}
    void ShowAt(int x, int top, gfx::Color panel) override;
    // Gives the widget up; the control keeps what it showed.
    void Hide() override;

    virtual ControlPlacement PlacedAs() const { return ControlPlacement::Own; }
    virtual void RestoreInitial() {}
    // The submission pair number `index`; false once there are no more. An empty string
    // with true adds nothing.
    virtual bool SubmitPair(int index, std::string& pair) { return false; }
    // Reads the widget's state into the control (it is the user's now).
    virtual void PullState() {}

    const FormWidget* Widget() const noexcept { return widget_.get(); }
    FormWidget* Widget() noexcept { return widget_.get(); }
    // Where the widget was last shown (top kWidgetTopAtStart before that).
    gfx::Point ShownAt() const noexcept { return shownAt_; }

    void WidgetClicked() override {}
    bool WidgetKeyPressed(WidgetKey key) override { return false; }

protected:
    virtual std::optional<WidgetKind> WidgetKindOf() const { return std::nullopt; }
    // The widget's description from the control's state.
    virtual WidgetRequest Request() const;
    // The state read back from the widget, when there is one.
    void Sync() {
        if (widget_) PullState();
    }
    gfx::FontDesc ControlFont() const;

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<FormWidget> widget_;
    gfx::Point shownAt_{0, kWidgetTopAtStart};
};

// Text and password inputs.
class TEditFormControlObj final : public TFormControlObj {
public:
    TEditFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    int Chars = 20;
    int MaxLength = 0;
    bool Password = false;

    std::string CurrentText();
    void SizeToContent(gfx::TextMetrics& metrics) override;
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void RestoreInitial() override;
    bool SubmitPair(int index, std::string& pair) override;
    void PullState() override;
    bool WidgetKeyPressed(WidgetKey key) override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::Edit; }
    WidgetRequest Request() const override;

private:
    std::string text_;
};

class TButtonFormControlObj final : public TFormControlObj {
public:
    enum ButtonKind { Submit = 0, Reset = 1 };
    TButtonFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes, ButtonKind kind);
    ButtonKind Kind;

    void SizeToContent(gfx::TextMetrics& metrics) override;
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void WidgetClicked() override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::PushButton; }
    WidgetRequest Request() const override;
};

// What check boxes and radio buttons share.
class TCheckedFormControlObj : public TFormControlObj {
public:
    TCheckedFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    bool InitiallyChecked = false;

    bool Checked();
    void SetChecked(bool checked);
    bool BaselineAligned() const override { return true; }
    void RestoreInitial() override { SetChecked(InitiallyChecked); }
    bool SubmitPair(int index, std::string& pair) override;
    void PullState() override;

protected:
    WidgetRequest Request() const override;
    bool checked_ = false;
};

class TCheckBoxFormControlObj final : public TCheckedFormControlObj {
public:
    TCheckBoxFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::CheckBox; }
};

class TRadioButtonFormControlObj final : public TCheckedFormControlObj {
public:
    TRadioButtonFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes,
                               TCell* ownerCell);
    TCell* OwnerCell;

    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void WidgetClicked() override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::RadioButton; }
};

class THiddenFormControlObj final : public TFormControlObj {
public:
    using TFormControlObj::TFormControlObj;
    ControlPlacement PlacedAs() const override { return ControlPlacement::None; }
    bool SubmitPair(int index, std::string& pair) override;
};

// Its picture is the TImageObj placed for it; a click inside submits the point.
class TImageFormControlObj final : public TFormControlObj {
public:
    using TFormControlObj::TFormControlObj;
    int ClickX = -1, ClickY = -1;  // -1: no click pending
    int HoverX = 0, HoverY = 0;

    ControlPlacement PlacedAs() const override { return ControlPlacement::Picture; }

    void SetClickPoint(int dx, int dy) override {
        HoverX = dx;
        HoverY = dy;
    }
    // The click the viewer makes after a link hit on the picture: submits the hovered point.
    void Click();
    bool SubmitPair(int index, std::string& pair) override;
};

struct TOptionObj {
    std::string Text;
    std::optional<std::string> Value;
    bool InitiallySelected = false;
    const std::string& SubmitValue() const { return Value ? *Value : Text; }
};

class TListBoxFormControlObj : public TFormControlObj {
public:
    TListBoxFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    int VisibleRows = -1;  // -1: as many as there are options, at most 8
    int LongestText = 3;
    bool Multiple = false;
    std::vector<TOptionObj> Options;

    void AddOption(std::string_view text, std::optional<std::string> value, bool selected);
    bool ItemSelected(int index);
    int ItemIndex();
    void SizeToContent(gfx::TextMetrics& metrics) override;
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void RestoreInitial() override;
    bool SubmitPair(int index, std::string& pair) override;
    void PullState() override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::ListBox; }
    WidgetRequest Request() const override;
    int ItemCount() const { return static_cast<int>(Options.size()); }

    std::vector<bool> selected_;  // multiple selection
    int itemIndex_ = -1;          // single selection
    int topIndex_ = 0;
};

class TComboFormControlObj final : public TListBoxFormControlObj {
public:
    using TListBoxFormControlObj::TListBoxFormControlObj;
    void SizeToContent(gfx::TextMetrics& metrics) override;
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::DropDownList; }
};

class TTextAreaFormControlObj final : public TFormControlObj {
public:
    TTextAreaFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes);
    int VisibleLines = 5;
    int VisibleChars = 30;
    std::vector<std::string> InitialLines;

    void AddLine(std::string_view line) { InitialLines.emplace_back(line); }
    // The memo's text, line by line.
    std::vector<std::string> CurrentLines();
    void SizeToContent(gfx::TextMetrics& metrics) override;
    void PaintImitation(gfx::Canvas& canvas, int x, int top) override;
    void RestoreInitial() override;
    bool SubmitPair(int index, std::string& pair) override;
    void PullState() override;
    bool WidgetKeyPressed(WidgetKey key) override;

protected:
    std::optional<WidgetKind> WidgetKindOf() const override { return WidgetKind::Memo; }
    WidgetRequest Request() const override;

private:
    std::string text_;  // lines joined by CR LF, as the memo holds them
    std::vector<std::string> submitLines_;
};

class ThtmlForm final : public TFormBase {
public:
    ThtmlForm(TSectionList& doc, const TAttributeList& attributes);
    TSectionList& DocList;
    std::string Method = "Get";  // at most 4 characters
    std::string Action;
    int VisibleCount = 0;  // controls that are not hidden inputs

    std::vector<InlineControl*> Controls() override;
    const std::vector<std::unique_ptr<TFormControlObj>>& Items() const noexcept { return controls_; }
    TFormControlObj& Add(std::unique_ptr<TFormControlObj> control);

    // Hands the pairs of every control, then `extra`, to the document's OnFormSubmit. The
    // handler runs inside a widget's event: one that ends the document (a navigation) must
    // do so later, as the viewer does with its posted submission message.
    void Submit(const std::optional<std::string>& extra = std::nullopt);
    // What a submission would hand over.
    std::vector<std::string> Results(const std::optional<std::string>& extra);
    void Reset();
    // "A" in a font, measured once per layout pass and font for all the form's controls (a
    // page of inputs would otherwise look the font up once per control).
    LetterCell LetterA(gfx::TextMetrics& metrics, const gfx::FontDesc& desc);
    // A radio button was checked: the others of its name (ignoring case) are unchecked.
    void ExcludeRadios(const TRadioButtonFormControlObj& checked);

private:
    struct LetterCache {
        unsigned pass = 0;
        const gfx::TextMetrics* metrics = nullptr;
        gfx::FontDesc desc;
        LetterCell cell;
    };

    std::vector<std::unique_ptr<TFormControlObj>> controls_;
    std::array<LetterCache, 2> letters_{};  // the control font and the default widget font
    std::size_t nextLetter_ = 0;
};

// Creates the control of an INPUT, SELECT or TEXTAREA tag in `block` (algorithm of the
// parser's readers). Without a current form an implicit one is made and becomes current.
TFormControlObj& AddFormControl(Symbol sym, TSectionList& doc, TSection& block, TCell* cell,
                                const TAttributeList& attributes, ThtmlForm*& currentForm);

}  // namespace qv::html
