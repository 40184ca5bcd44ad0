/*
 * Writes a document's image maps, then its forms with their controls, as indented text. DumpForms
 * walks both lists and hands each control to Control, which writes the parts common to all kinds
 * and then those of the control's own class, found by dynamic_cast. Names, values and targets
 * appear only when not empty, which keeps the dumps short.
 */
#include "forms_dump.h"

#include "dump_format.h"

#include "html/forms/form_controls.h"

#include <sstream>

namespace qv::html::testing {

namespace {

std::string Kind(TFormControlObj& c) {
    if (auto* e = dynamic_cast<TEditFormControlObj*>(&c)) return e->Password ? "password" : "edit";
    if (auto* b = dynamic_cast<TButtonFormControlObj*>(&c))
        return b->Kind == TButtonFormControlObj::Submit ? "submit" : "reset";
    if (dynamic_cast<TCheckBoxFormControlObj*>(&c)) return "checkbox";
    if (dynamic_cast<TRadioButtonFormControlObj*>(&c)) return "radio";
    if (dynamic_cast<THiddenFormControlObj*>(&c)) return "hidden";
    if (dynamic_cast<TImageFormControlObj*>(&c)) return "image";
    // The combo test has to come before the list box test: a dropdown also passes the list box
    // cast, which is how Control comes to write its rows and options, and would otherwise be named
    // "select listbox".
    if (dynamic_cast<TComboFormControlObj*>(&c)) return "select dropdown";
    if (dynamic_cast<TListBoxFormControlObj*>(&c)) return "select listbox";
    if (dynamic_cast<TTextAreaFormControlObj*>(&c)) return "textarea";
    return "?";
}

void Control(std::ostringstream& out, TFormControlObj& c) {
    out << "  " << Kind(c) << " pos=" << c.Pos;
    if (!c.Name.empty()) out << " name=" << Quoted(c.Name);
    if (!c.Value.empty()) out << " value=" << Quoted(c.Value);
    if (c.HasWidget()) out << " " << c.WidgetWidth() << "x" << c.WidgetHeight();
    if (auto* e = dynamic_cast<TEditFormControlObj*>(&c)) {
        out << " chars=" << e->Chars;
        // Zero means no limit was set and is left out.
        if (e->MaxLength) out << " maxlength=" << e->MaxLength;
        out << " text=" << Quoted(e->CurrentText());
    } else if (auto* k = dynamic_cast<TCheckedFormControlObj*>(&c)) {
        if (k->Checked()) out << " checked";
    } else if (auto* l = dynamic_cast<TListBoxFormControlObj*>(&c)) {
        out << " rows=" << l->VisibleRows << " longest=" << l->LongestText;
        if (l->Multiple) out << " multiple";
        // List boxes and text areas end their first line themselves, write nested lines and
        // return; falling through to the last line end would add a blank line.
        out << "\n";
        for (std::size_t i = 0; i < l->Options.size(); ++i) {
            const TOptionObj& o = l->Options[i];
            out << "    option " << Quoted(o.Text);
            // An option's value is written whenever it is present, even if empty, so value=""
            // differs from no value at all. The control's own value above does not make this
            // distinction.
            if (o.Value) out << " value=" << Quoted(*o.Value);
            if (o.InitiallySelected) out << " initially";
            // The initial and the current selection are written separately, so a changed choice
            // shows as one without the other.
            if (l->ItemSelected(static_cast<int>(i))) out << " selected";
            out << "\n";
        }
        return;
    } else if (auto* t = dynamic_cast<TTextAreaFormControlObj*>(&c)) {
        out << " rows=" << t->VisibleLines << " cols=" << t->VisibleChars << "\n";
        for (const std::string& line : t->CurrentLines()) out << "    line " << Quoted(line) << "\n";
        return;
    }
    out << "\n";
}

}  // namespace

std::string DumpForms(TSectionList& doc) {
    std::ostringstream out;
    // Indexed by the numeric value of the area's shape, so the order must match that enum.
    static const char* const kShapes[] = {"rect", "circle", "poly"};
    for (std::size_t i = 0; i < doc.MapList.Count(); ++i) {
        const TMapItem& map = doc.MapList[i];
        out << "map " << Quoted(map.UpperName) << "\n";
        for (const MapArea& a : map.Areas()) {
            out << "  area " << kShapes[static_cast<int>(a.Shape)];
            for (std::int32_t c : a.Coords) out << " " << c;
            out << " href=" << Quoted(a.Url);
            if (!a.Target.empty()) out << " target=" << Quoted(a.Target);
            out << "\n";
        }
    }
    for (std::size_t i = 0; i < doc.FormList.Count(); ++i) {
        // Entries that are not ThtmlForm are passed over without a line.
        auto* form = dynamic_cast<ThtmlForm*>(&doc.FormList[i]);
        if (!form) continue;
        out << "form method=" << Quoted(form->Method) << " action=" << Quoted(form->Action)
            << " visible=" << form->VisibleCount << "\n";
        for (const auto& c : form->Items()) Control(out, *c);
    }
    return out.str();
}

}  // namespace qv::html::testing
