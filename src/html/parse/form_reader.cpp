// The readers of FORM, INPUT, SELECT with its OPTIONs and TEXTAREA: controls are made in
// the open text block (inside PRE too) and take their options and initial lines here.
// ParseLaterElement, where the grammar hands over every element with a reader of its own
// (maps and scripts too), is here as well.
#include "html/forms/form_controls.h"
#include "html/parse/parser.h"
#include "html/parse/reader_modes.h"

#include "base/text.h"

namespace qv::html {

namespace {

// Option texts and values keep this many characters.
constexpr std::size_t kMaxOptionText = 80;

void AppendBounded(std::string& to, std::string_view text) {
    if (to.size() < kMaxOptionText) to.append(text.substr(0, kMaxOptionText - to.size()));
}

}  // namespace

void HtmlParser::ParseLaterElement(int level) {
    HtmlTokenizer& r = reader_;
    switch (r.Sym) {
        case symForm:
            currentForm_ =
                static_cast<ThtmlForm*>(&doc_.FormList.Add(std::make_unique<ThtmlForm>(doc_, r.Attributes)));
            break;
        case symFormEnd: currentForm_ = nullptr; break;
        case symInput:
        case symSelect:
        case symTextArea: ParseFormControl(level); break;
        case symMap: ParseMap(); break;
        case symScript: ParseScript(); break;
        default: break;  // a stray TEXTAREA end
    }
    NextSymbol();
}

void HtmlParser::ParseFormControl(int level) {
    HtmlTokenizer& r = reader_;
    const Symbol sym = r.Sym;
    TSection& block = preLevel_ >= 0 && currentSection_ ? *currentSection_ : EnsureSection(level);
    TFormControlObj& control = AddFormControl(sym, doc_, block, currentCell_, r.Attributes, currentForm_);
    if (sym == symSelect) ParseSelect(static_cast<TListBoxFormControlObj&>(control));
    if (sym == symTextArea) ParseTextArea(static_cast<TTextAreaFormControlObj&>(control));
}

void HtmlParser::ParseSelect(TListBoxFormControlObj& control) {
    HtmlTokenizer& r = reader_;
    ReaderModeScope modes(r);
    r.KeepBlanks = false;  // options read alike inside PRE and out
    std::string text;
    std::optional<std::string> value;
    bool selected = false;
    bool inOption = false;
    // An option without text is dropped; OPTION end tags are optional.
    auto addOption = [&] {
        const std::string trimmed = qv::Trim(text);
        if (inOption && !trimmed.empty()) control.AddOption(trimmed, value, selected);
        text.clear();
    };
    r.NextSymbol();
    while (r.Sym != symSelectEnd && r.Sym != symEof) {
        if (r.Sym == symText && inOption) {
            AppendBounded(text, r.SymText);
        } else if (r.Sym == symOption || r.Sym == symOptionEnd) {
            addOption();
            inOption = r.Sym == symOption;
            selected = inOption && r.Attributes.Find(attrSelected) != nullptr;
            value.reset();
            if (const TAttribute* v = inOption ? r.Attributes.Find(attrValue) : nullptr)
                value = v->StrValue.substr(0, kMaxOptionText);
        }
        r.NextSymbol();
    }
    addOption();
    control.RestoreInitial();
}

void HtmlParser::ParseTextArea(TTextAreaFormControlObj& control) {
    HtmlTokenizer& r = reader_;
    ReaderModeScope modes(r);
    std::string line;
    r.NextTextAreaSymbol();
    while (r.Sym != symTextAreaEnd && r.Sym != symEof) {
        if (r.Sym == symEol) {
            control.AddLine(line);
            line.clear();
        } else {
            line += r.SymText;
        }
        r.NextTextAreaSymbol();
    }
    // The end tag's name is read; what stands before its ">" is passed over.
    while (!r.AtEnd() && r.CurChar != '>') r.NextChar();
    if (!r.AtEnd()) r.NextChar();
    if (!line.empty()) control.AddLine(line);
    control.RestoreInitial();
}

}  // namespace qv::html
