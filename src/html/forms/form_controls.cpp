/*
 * Form controls of an HTML page and the form that owns them. A control keeps its own state and has
 * a platform widget only while shown: ShowAt creates it from Request(), and Hide pulls the state
 * back before dropping it. Readers call Sync() first so that they see what the user entered. To
 * submit, the form asks each control for name=value pairs by rising index until it answers false,
 * then hands the result to the document's handler. AddFormControl is the entry point that creates
 * a control, gives it to a form and places it in the text.
 */
#include "html/forms/form_controls.h"

#include "base/text.h"
#include "html/layout/fonts.h"
#include "html/layout/image_obj.h"

#include <algorithm>
#include <cstdint>

namespace qv::html {

namespace {

// Lists show this many rows when SIZE does not say.
constexpr int kMostAutomaticRows = 8;
// What a widget adds around its client area: a sunken 2-pixel border each side, and for
// the memo a vertical and a horizontal scroll bar.
constexpr int kClientBorder = 4;
constexpr int kScrollBarWidth = 16;
constexpr int kEditHeight = 20;
constexpr int kCheckBoxSide = 13;
constexpr int kRadioWidth = 13, kRadioHeight = 14;

// Widget sizes stay far below the layout's limits whatever the metrics say.
int SizeOf(std::int64_t value) { return BoundedInt(value, kSizeRange); }

// Takes CR, LF or CR LF as one line break. A break at the very end adds no empty line:
// "a\r\n\r\nb\r\n" gives "a", "" and "b", and empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

// Breaks go only between lines. A last line that is empty does not survive a trip through
// SplitLines: {"a", ""} becomes "a\r\n" and comes back as {"a"}.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

}  // namespace

gfx::FontDesc DefaultWidgetFont() {
    gfx::FontDesc d;
    d.face = "MS Sans Serif";
    d.points = 8;
    return d;
}

// ---- the base ---------------------------------------------------------------------------

TFormControlObj::TFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : DocList(doc), Form(form), Value(attributes.StringValue(attrValue)), Name(attributes.StringValue(attrName)) {}

TFormControlObj::~TFormControlObj() = default;

// Built from DocList at each call, so a changed PreFontName shows up in the next measurement or
// widget request.
gfx::FontDesc TFormControlObj::ControlFont() const {
    gfx::FontDesc d;
    d.face = DocList.PreFontName;
    d.points = kFormControlPoints;
    return d;
}

// Fills in what all widgets share; the overrides call this first and add their own state. The size
// is the one SizeToContent last stored, or the constructor's.
WidgetRequest TFormControlObj::Request() const {
    WidgetRequest request;
    request.Kind = WidgetKindOf().value_or(WidgetKind::Edit);
    request.Font = ControlFont();
    request.Size = {width_, height_};
    return request;
}

// The widget is made on first showing, and again after a Hide, from the state kept in the control.
// Without a host, or when the host returns no widget, the control keeps its state and nothing is
// shown.
void TFormControlObj::ShowAt(int x, int top, gfx::Color panel) {
    if (!HasWidget()) return;
    if (!widget_) {
        if (!DocList.Host) return;
        widget_ = DocList.Host->CreateWidget(Request(), *this);
        if (!widget_) return;
    }
    // Platform widgets move and resize with a window message each: only on a change.
    if (widget_->Size() != gfx::Size{width_, height_}) widget_->Resize({width_, height_});
    widget_->ShowAt({x, top}, panel);
    shownAt_ = {x, top};
}

void TFormControlObj::Hide() {
    if (!widget_) return;
    // This must come before the reset: PullState reads through widget_, and what the user entered
    // would be lost with the widget.
    PullState();
    widget_.reset();
}

// ---- edits ------------------------------------------------------------------------------

TEditFormControlObj::TEditFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : TFormControlObj(doc, form, attributes) {
    Chars = attributes.BoundedValue(attrSize, 20, kControlCharsRange);
    MaxLength = attributes.BoundedValue(attrMaxlength, 0, kMaxLengthRange);
    Password = qv::SameText(attributes.StringValue(attrType), "password");
    width_ = 120;
    height_ = kEditHeight;
    // In a constructor this virtual call reaches this class's own version. There is no widget yet,
    // so it only sets text_.
    RestoreInitial();
}

WidgetRequest TEditFormControlObj::Request() const {
    WidgetRequest request = TFormControlObj::Request();
    request.Text = text_;
    request.Password = Password;
    request.MaxLength = MaxLength;
    return request;
}

std::string TEditFormControlObj::CurrentText() {
    Sync();
    return text_;
}

// Dereferences widget_ without a check, so it may be called only while the widget exists.
void TEditFormControlObj::PullState() { text_ = widget_->Text(); }

// A MaxLength of 0 means no limit. With 3, a Value of "abcdef" starts as "abc". A live widget is
// updated too, so a reset shows at once.
void TEditFormControlObj::RestoreInitial() {
    text_ = Value;
    if (MaxLength > 0 && text_.size() > static_cast<std::size_t>(MaxLength))
        text_.resize(static_cast<std::size_t>(MaxLength));
    if (widget_) widget_->SetText(text_);
}

void TEditFormControlObj::SizeToContent(gfx::TextMetrics& metrics) {
    // The product is formed in 64 bits so that it cannot overflow before SizeOf bounds it. A
    // letter 8 pixels wide and 20 characters give 165.
    width_ = SizeOf(std::int64_t{Form.LetterA(metrics, ControlFont()).width} * Chars + 5);
}

// An edit has one pair, at index 0, and it is sent even when the text is empty, as "Name=".
bool TEditFormControlObj::SubmitPair(int index, std::string& pair) {
    if (index != 0) return false;
    pair = Name + "=" + CurrentText();
    return true;
}

bool TEditFormControlObj::WidgetKeyPressed(WidgetKey key) {
    if (key == WidgetKey::Enter) {
        // Enter submits only if this is the form's sole placed control. A submit button counts as
        // well, so an edit with a button beside it leaves Enter unhandled.
        if (Form.VisibleCount != 1) return false;
        Form.Submit();
        return true;
    }
    if (DocList.Host) DocList.Host->ScrollKey(key);
    return true;
}

// ---- buttons ----------------------------------------------------------------------------

TButtonFormControlObj::TButtonFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes,
                                             ButtonKind kind)
    : TFormControlObj(doc, form, attributes), Kind(kind) {
    // Only a missing VALUE gets the standard caption; one given as empty stays empty.
    if (!attributes.Find(attrValue)) Value = Kind == Submit ? "Submit" : "Reset";
}

WidgetRequest TButtonFormControlObj::Request() const {
    WidgetRequest request = TFormControlObj::Request();
    request.Font = DefaultWidgetFont();
    request.Text = Value;
    return request;
}

// Measures with the font that Request() asks for, so caption and button fit. A caption 40 wide and
// 13 high gives a button of 60 by 21.
void TButtonFormControlObj::SizeToContent(gfx::TextMetrics& metrics) {
    const gfx::Font& font = metrics.font(DefaultWidgetFont());
    height_ = SizeOf(std::int64_t{font.metrics().height} + 8);
    width_ = SizeOf(std::int64_t{metrics.textWidth(font, Value)} + 20);
}

void TButtonFormControlObj::WidgetClicked() {
    if (Kind == Reset) {
        Form.Reset();
        return;
    }
    // The pressed button's pair travels as the extra argument, which Results puts after those of
    // the controls. Without a name there is nothing to send for it.
    if (Name.empty()) Form.Submit();
    else Form.Submit(Name + "=" + Value);
}

// ---- check boxes and radio buttons ------------------------------------------------------

TCheckedFormControlObj::TCheckedFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : TFormControlObj(doc, form, attributes),
      InitiallyChecked(attributes.Find(attrChecked) != nullptr),
      checked_(InitiallyChecked) {}

WidgetRequest TCheckedFormControlObj::Request() const {
    WidgetRequest request = TFormControlObj::Request();
    request.Checked = checked_;
    return request;
}

bool TCheckedFormControlObj::Checked() {
    Sync();
    return checked_;
}

// Both copies are set: checked_ serves while there is no widget, and a live widget would otherwise
// overwrite it at the next PullState.
void TCheckedFormControlObj::SetChecked(bool checked) {
    checked_ = checked;
    if (widget_) widget_->SetChecked(checked);
}

void TCheckedFormControlObj::PullState() { checked_ = widget_->Checked(); }

bool TCheckedFormControlObj::SubmitPair(int index, std::string& pair) {
    if (index != 0) return false;
    // An unchecked control still answers true, with an empty pair that Results leaves out. The
    // return value says only that the index exists.
    pair = Checked() ? Name + "=" + Value : std::string();
    return true;
}

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : TCheckedFormControlObj(doc, form, attributes) {
    if (!attributes.Find(attrValue)) Value = "On";
    width_ = height_ = kCheckBoxSide;
}

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList& doc, ThtmlForm& form,
                                                       const TAttributeList& attributes, TCell* ownerCell)
    : TCheckedFormControlObj(doc, form, attributes), OwnerCell(ownerCell) {
    width_ = kRadioWidth;
    height_ = kRadioHeight;
}

void TRadioButtonFormControlObj::WidgetClicked() {
    // The click has changed the widget, not yet checked_, so the state is read first. Only a
    // button that ended up checked clears the others.
    Sync();
    if (checked_) Form.ExcludeRadios(*this);
}

// ---- hidden and image inputs ------------------------------------------------------------

bool THiddenFormControlObj::SubmitPair(int index, std::string& pair) {
    if (index != 0) return false;
    pair = Name + "=" + Value;
    return true;
}

void TImageFormControlObj::Click() {
    if (!DocList.OnFormSubmit) return;  // the click would wait for a submission that never comes
    // A negative ClickX means that no click is waiting, so hover positions left of or above the
    // picture are raised to 0.
    ClickX = std::max(0, HoverX);
    ClickY = std::max(0, HoverY);
    // Nothing of this control is touched after: the handler may end the document.
    Form.Submit();
}

// A click gives two pairs, such as "map.x=12" and "map.y=30", or plain "x=12" and "y=30" without a
// name. Once y is delivered the click is forgotten, so a later submission by another control does
// not send it again.
bool TImageFormControlObj::SubmitPair(int index, std::string& pair) {
    if (ClickX < 0 || index > 1) return false;
    const std::string prefix = Name.empty() ? std::string() : Name + ".";
    pair = index == 0 ? prefix + "x=" + std::to_string(ClickX) : prefix + "y=" + std::to_string(ClickY);
    if (index == 1) ClickX = -1;  // the click is spent
    return true;
}

// ---- lists ------------------------------------------------------------------------------

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : TFormControlObj(doc, form, attributes), Multiple(attributes.Find(attrMultiple) != nullptr) {
    const TAttribute* size = attributes.Find(attrSize);
    // A missing SIZE, or one below 1, leaves VisibleRows alone, and a negative value there lets
    // SizeToContent choose.
    if (size && size->IntValue >= 1) VisibleRows = BoundedInt(size->IntValue, kControlRowsRange);
}

void TListBoxFormControlObj::AddOption(std::string_view text, std::optional<std::string> value, bool selected) {
    Options.push_back({std::string(text), std::move(value), selected});
    // Counts at most 1000 per option, which keeps the cast to int in range and a huge option from
    // setting the width.
    LongestText = std::max(LongestText, static_cast<int>(std::min<std::size_t>(text.size(), 1000)));
}

WidgetRequest TListBoxFormControlObj::Request() const {
    WidgetRequest request = TFormControlObj::Request();
    request.MultiSelect = Multiple;
    for (const TOptionObj& o : Options) request.Items.push_back(o.Text);
    request.Selected = selected_;
    request.ItemIndex = itemIndex_;
    return request;
}

// Sizes selected_ to the options before filling it, so that ItemSelected can index it for each
// valid row.
void TListBoxFormControlObj::PullState() {
    itemIndex_ = widget_->ItemIndex();
    topIndex_ = widget_->TopIndex();
    selected_.assign(Options.size(), false);
    for (int i = 0; i < ItemCount(); ++i) selected_[static_cast<std::size_t>(i)] = widget_->ItemSelected(i);
}

bool TListBoxFormControlObj::ItemSelected(int index) {
    Sync();
    if (index < 0 || index >= ItemCount()) return false;
    // A single-selection list goes by the item index alone; with multiple selection the index is
    // just the focused row and the flags decide.
    return Multiple ? selected_[static_cast<std::size_t>(index)] : index == itemIndex_;
}

int TListBoxFormControlObj::ItemIndex() {
    Sync();
    return itemIndex_;
}

// Goes back to the options marked in the page. With options 1 and 3 marked, a single-selection
// list ends at index 2, while a multiple one selects both and focuses index 0. With none marked
// the first row gets the index, but a multiple list still has nothing selected.
void TListBoxFormControlObj::RestoreInitial() {
    selected_.assign(Options.size(), false);
    itemIndex_ = -1;
    topIndex_ = 0;
    bool any = false;
    for (int i = 0; i < ItemCount(); ++i) {
        if (!Options[static_cast<std::size_t>(i)].InitiallySelected) continue;
        any = true;
        if (Multiple) selected_[static_cast<std::size_t>(i)] = true;
        else itemIndex_ = i;  // the last one marked wins
    }
    // With multiple selection the item index is only the focused row.
    if (!any && !Options.empty()) itemIndex_ = 0;
    if (Multiple && itemIndex_ < 0) {
        for (int i = 0; i < ItemCount() && itemIndex_ < 0; ++i)
            if (selected_[static_cast<std::size_t>(i)]) itemIndex_ = i;
    }
    if (!widget_) return;
    std::vector<std::string> items;
    for (const TOptionObj& o : Options) items.push_back(o.Text);
    // The items go in first, because the selection calls that follow refer to rows by index.
    widget_->SetItems(items);
    for (int i = 0; i < ItemCount(); ++i)
        if (selected_[static_cast<std::size_t>(i)]) widget_->SetItemSelected(i, true);
    widget_->SetItemIndex(itemIndex_);
}

void TListBoxFormControlObj::SizeToContent(gfx::TextMetrics& metrics) {
    // Without a usable SIZE the row count comes from the options: 3 give 3 rows, 12 give 8 and
    // none gives 1. The result is stored, so later passes keep it even if options are added.
    if (VisibleRows < 0) VisibleRows = std::max(1, std::min(kMostAutomaticRows, ItemCount()));
    const LetterCell a = Form.LetterA(metrics, ControlFont());
    height_ = SizeOf(std::int64_t{a.height} * VisibleRows + kClientBorder);
    // For letters 8 wide and a longest option of 10 characters this is 80 + 15 + 4 = 99. The width
    // is an estimate from the letter A, not a measurement of the option texts.
    width_ = SizeOf(std::int64_t{a.width} * LongestText + 15 + kClientBorder);
}

bool TListBoxFormControlObj::SubmitPair(int index, std::string& pair) {
    if (index < 0 || index >= ItemCount()) return false;
    // A row that is not selected answers true with an empty pair. False would end the form's loop
    // and drop the selected rows after it.
    pair = ItemSelected(index) ? Name + "=" + Options[static_cast<std::size_t>(index)].SubmitValue() : std::string();
    return true;
}

// Width goes by the default widget font and height by the control font. Letters 6 wide and a
// longest option of 10 characters give 90.
void TComboFormControlObj::SizeToContent(gfx::TextMetrics& metrics) {
    const LetterCell a = Form.LetterA(metrics, DefaultWidgetFont());
    width_ = SizeOf(std::int64_t{a.width} * LongestText + 30);
    height_ = SizeOf(std::int64_t{Form.LetterA(metrics, ControlFont()).height} + 8);
}

// ---- text areas -------------------------------------------------------------------------

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList& doc, ThtmlForm& form, const TAttributeList& attributes)
    : TFormControlObj(doc, form, attributes) {
    VisibleLines = attributes.BoundedValue(attrRows, 5, kControlRowsRange);
    VisibleChars = attributes.BoundedValue(attrCols, 30, kControlCharsRange);
}

WidgetRequest TTextAreaFormControlObj::Request() const {
    WidgetRequest request = TFormControlObj::Request();
    request.Text = text_;
    return request;
}

std::vector<std::string> TTextAreaFormControlObj::CurrentLines() {
    Sync();
    return SplitLines(text_);
}

void TTextAreaFormControlObj::PullState() { text_ = widget_->Text(); }

void TTextAreaFormControlObj::RestoreInitial() {
    text_ = JoinLines(InitialLines);
    if (widget_) widget_->SetText(text_);
}

void TTextAreaFormControlObj::SizeToContent(gfx::TextMetrics& metrics) {
    const LetterCell a = Form.LetterA(metrics, ControlFont());
    // Room for the scroll bars is added in both directions. With letters 8 by 16 and the default 5
    // rows and 30 columns, the height is 80 + 25 = 105 and the width 240 + 25 = 265.
    height_ = SizeOf(std::int64_t{a.height} * VisibleLines + 5 + kClientBorder + kScrollBarWidth);
    width_ = SizeOf(std::int64_t{a.width} * VisibleChars + 5 + kClientBorder + kScrollBarWidth);
}

bool TTextAreaFormControlObj::SubmitPair(int index, std::string& pair) {
    // Asked pair by pair: the lines are read once, at the first.
    if (index == 0) submitLines_ = CurrentLines();
    if (index < 0 || index >= static_cast<int>(submitLines_.size())) return false;
    pair = Name + "=" + submitLines_[static_cast<std::size_t>(index)];
    return true;
}

bool TTextAreaFormControlObj::WidgetKeyPressed(WidgetKey key) {
    if (key == WidgetKey::Enter) return false;  // a new line in the memo
    if (DocList.Host) DocList.Host->ScrollKey(key);
    return true;
}

// ---- the form ---------------------------------------------------------------------------

ThtmlForm::ThtmlForm(TSectionList& doc, const TAttributeList& attributes) : DocList(doc) {
    // Keeps the first four characters at most, enough for "post" or "get". Without the attribute,
    // Method keeps its initial value.
    if (const TAttribute* m = attributes.Find(attrMethod)) Method = m->StrValue.substr(0, 4);
    Action = attributes.StringValue(attrAction);
}

// The pointers are borrowed: the form owns the controls, so they must not be used after it is
// gone.
std::vector<InlineControl*> ThtmlForm::Controls() {
    std::vector<InlineControl*> out;
    out.reserve(controls_.size());
    for (const auto& c : controls_) out.push_back(c.get());
    return out;
}

TFormControlObj& ThtmlForm::Add(std::unique_ptr<TFormControlObj> control) {
    // Hidden inputs and others without a placement are not counted, so they do not stop Enter in a
    // lone edit from submitting.
    if (control->PlacedAs() != ControlPlacement::None) ++VisibleCount;
    controls_.push_back(std::move(control));
    return *controls_.back();
}

// Pairs come out in the order the controls were added, with the extra one last. Reading is not
// free of effects: an image input gives up its click here.
std::vector<std::string> ThtmlForm::Results(const std::optional<std::string>& extra) {
    std::vector<std::string> results;
    for (const auto& c : controls_) {
        std::string pair;
        // Ends only when SubmitPair answers false, so each control must do so at some index. The
        // pair is cleared after each turn so that an old one cannot be taken for the next.
        for (int i = 0; c->SubmitPair(i, pair); ++i) {
            if (!pair.empty()) results.push_back(pair);
            pair.clear();
        }
    }
    if (extra && !extra->empty()) results.push_back(*extra);
    return results;
}

void ThtmlForm::Submit(const std::optional<std::string>& extra) {
    if (!DocList.OnFormSubmit) return;
    // Everything is gathered into a separate object before the handler runs, and the form does
    // nothing after the call, since the handler may end the document.
    FormSubmission submission{Action, Method, Results(extra)};
    DocList.OnFormSubmit(std::move(submission));
}

// Measures the letter A once per layout pass, device and font. An entry from an earlier pass no
// longer matches, so changed fonts are measured afresh. When nothing matches, the slots are
// overwritten in turn.
LetterCell ThtmlForm::LetterA(gfx::TextMetrics& metrics, const gfx::FontDesc& desc) {
    for (LetterCache& c : letters_)
        if (c.pass == DocList.LayoutPass && c.metrics == &metrics && c.desc == desc) return c.cell;
    const gfx::Font& font = metrics.font(desc);
    LetterCache& c = letters_[nextLetter_];
    nextLetter_ = (nextLetter_ + 1) % letters_.size();
    c = {DocList.LayoutPass, &metrics, desc, {metrics.textWidth(font, "A"), font.metrics().height}};
    return c.cell;
}

void ThtmlForm::Reset() {
    for (const auto& c : controls_) c->RestoreInitial();
}

void ThtmlForm::ExcludeRadios(const TRadioButtonFormControlObj& checked) {
    // Radio buttons without a name form no group, so checking one leaves the others alone. Groups
    // reach across the whole form, whatever cell a button stands in.
    if (checked.Name.empty()) return;
    for (const auto& c : controls_) {
        auto* radio = dynamic_cast<TRadioButtonFormControlObj*>(c.get());
        if (radio && radio != &checked && qv::SameText(radio->Name, checked.Name)) radio->SetChecked(false);
    }
}

// ---- creation ---------------------------------------------------------------------------

namespace {

// A missing or unknown TYPE falls through to an edit. So does "password", which the edit's
// constructor recognises for itself.
std::unique_ptr<TFormControlObj> MakeInput(TSectionList& doc, ThtmlForm& form, TCell* cell,
                                           const TAttributeList& attributes) {
    const std::string type = qv::LowerCase(attributes.StringValue(attrType));
    if (type == "submit")
        return std::make_unique<TButtonFormControlObj>(doc, form, attributes, TButtonFormControlObj::Submit);
    if (type == "reset")
        return std::make_unique<TButtonFormControlObj>(doc, form, attributes, TButtonFormControlObj::Reset);
    if (type == "radio") return std::make_unique<TRadioButtonFormControlObj>(doc, form, attributes, cell);
    if (type == "checkbox") return std::make_unique<TCheckBoxFormControlObj>(doc, form, attributes);
    if (type == "hidden") return std::make_unique<THiddenFormControlObj>(doc, form, attributes);
    if (type == "image") return std::make_unique<TImageFormControlObj>(doc, form, attributes);
    return std::make_unique<TEditFormControlObj>(doc, form, attributes);
}

std::unique_ptr<TFormControlObj> MakeControl(Symbol sym, TSectionList& doc, ThtmlForm& form, TCell* cell,
                                             const TAttributeList& attributes) {
    if (sym == symInput) return MakeInput(doc, form, cell, attributes);
    if (sym == symSelect) {
        const TAttribute* size = attributes.Find(attrSize);
        // MULTIPLE or a SIZE above 1 makes an open list; SIZE=1 or no SIZE makes a combo.
        if (attributes.Find(attrMultiple) || (size && size->IntValue > 1))
            return std::make_unique<TListBoxFormControlObj>(doc, form, attributes);
        return std::make_unique<TComboFormControlObj>(doc, form, attributes);
    }
    // Any symbol other than input and select ends up here, so the caller must pass only control
    // symbols.
    return std::make_unique<TTextAreaFormControlObj>(doc, form, attributes);
}

}  // namespace

TFormControlObj& AddFormControl(Symbol sym, TSectionList& doc, TSection& block, TCell* cell,
                                const TAttributeList& attributes, ThtmlForm*& currentForm) {
    // A control outside any form gets one with no attributes. It is stored through the reference,
    // so the controls that follow join the same form.
    if (!currentForm)
        currentForm = static_cast<ThtmlForm*>(&doc.FormList.Add(std::make_unique<ThtmlForm>(doc, TAttributeList{})));
    TFormControlObj& control = currentForm->Add(MakeControl(sym, doc, *currentForm, cell, attributes));
    // Taken before the control is placed, so it is the block's length without it.
    control.Pos = block.Length();
    // The list borrows the pointer; the form remains the owner.
    doc.ControlList.push_back(&control);
    switch (control.PlacedAs()) {
        case ControlPlacement::None: break;
        case ControlPlacement::Picture: AddImage(block, attributes, cell).InputControl = &control; break;
        case ControlPlacement::Own: block.AddFormControl(control); break;
    }
    return control;
}

}  // namespace qv::html
