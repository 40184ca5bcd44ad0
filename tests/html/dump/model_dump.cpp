#include "model_dump.h"

#include "html/layout/image_obj.h"
#include "html/layout/tables.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace qv::html::testing {

namespace {

std::string Colour(gfx::Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 32 || b == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

const char* JustName(int j) { return j == 1 ? "left" : j == 2 ? "center" : j == 3 ? "right" : "?"; }

class Dumper {
public:
    Dumper(TSectionList& doc, const TNameList& names) : doc_(doc) {
        for (const auto& [name, section] : names) anchors_[section].push_back(name);
    }

    void Cell(const TCell& cell, int depth) {
        for (const auto& s : cell) Section(*s, depth);
    }

    std::ostringstream out;

private:
    void Indent(int depth) { out << std::string(static_cast<std::size_t>(depth) * 2, ' '); }

    std::string RunText(const TRun& run) {
        const TMyFont& f = run.Font();
        std::vector<std::string> parts;
        const std::uint8_t st = f.Style();
        if (st & kEmphasisBold) parts.push_back("b");
        if (st & kEmphasisItalic) parts.push_back("i");
        if (st & kEmphasisUnderline) parts.push_back("u");
        if (st & kEmphasisStrikeOut) parts.push_back("s");
        if (f.NominalSize() != kBodyNominalSize) {
            std::string n = "n";
            n += std::to_string(f.NominalSize());
            parts.push_back(n);
        }
        if (f.FixedPitch()) parts.push_back("pre");
        if (f.Name() != (f.FixedPitch() ? doc_.PreFontName : doc_.FontName)) {
            std::string face = "face=";
            face += f.Name();
            parts.push_back(face);
        }
        if ((f.Color() & 0xFFFFFF) != (doc_.FontColor & 0xFFFFFF)) parts.push_back(Colour(f.Color()));
        if (run.Shift == kShiftSubscript) parts.push_back("sub");
        if (run.Shift == kShiftSuperscript) parts.push_back("sup");
        if (!run.Link().Url.empty()) parts.push_back("href=" + Quoted(run.Link().Url));
        if (!run.Link().Target.empty()) parts.push_back("target=" + Quoted(run.Link().Target));
        std::string s = "{";
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? " " : "") + parts[i];
        return s + "}";
    }

    std::string ImageText(const InlineImage& image) {
        std::string s = "<img";
        if (auto* p = dynamic_cast<const TImageObj*>(&image)) {
            if (!p->Source.empty()) s += " src=" + Quoted(p->Source);
            if (!p->AltText.empty()) s += " alt=" + Quoted(p->AltText);
            if (p->AskWidth >= 0) s += " width=" + std::to_string(p->AskWidth) + (p->AskPercent ? "%" : "");
            if (p->AskHeight >= 0) s += " height=" + std::to_string(p->AskHeight);
            if (p->NoFrame) s += " noframe";
        }
        static const char* const kPlacements[] = {"top", "middle", "bottom", "left", "right"};
        if (image.Placement != ImagePlacement::Bottom)
            s += std::string(" align=") + kPlacements[static_cast<int>(image.Placement)];
        if (image.SideSpace != 5) s += " hspace=" + std::to_string(image.SideSpace);
        if (image.ServerMap) s += " ismap";
        return s + ">";
    }

    // The text of a block with its runs, images and (pre-formatted) line breaks.
    void Content(const TSection& s) {
        std::vector<int> breaks;
        if (s.IsPreformatted())
            for (std::size_t i = 1; i < s.Lines.size(); ++i) breaks.push_back(s.Lines[i].Start);
        std::size_t run = 0, brk = 0;
        std::string pending;
        auto flush = [&] {
            if (!pending.empty()) out << Quoted(pending);
            pending.clear();
        };
        const int n = s.Length();
        for (int i = 0; i <= n; ++i) {
            while (run < s.Fonts.Count() && s.Fonts[run].Pos == i) {
                flush();
                out << RunText(s.DocList->FontTable.Run(s.Fonts[run++]));
            }
            while (brk < breaks.size() && breaks[brk] == i) {
                flush();
                out << " / ";
                ++brk;
            }
            if (i == n) break;
            if (const InlineImage* image = s.ImageAt(i)) {
                flush();
                out << ImageText(*image);
            } else {
                pending += s.Text[static_cast<std::size_t>(i)];
            }
        }
        flush();
    }

    void Anchors(const TSectionBase& s, int depth) {
        auto it = anchors_.find(&s);
        if (it == anchors_.end()) return;
        for (const auto& name : it->second) {
            Indent(depth);
            out << "anchor " << name << "\n";
        }
    }

    void Section(const TSectionBase& s, int depth) {
        Indent(depth);
        if (auto* t = dynamic_cast<const ThtmlTable*>(&s)) {
            Table(*t, depth);
            return;
        }
        if (auto* sec = dynamic_cast<const TSection*>(&s)) {
            if (auto* o = dynamic_cast<const TOListItem*>(sec)) {
                out << "ol L" << int{o->NestLevel} << " style=" << o->NumberStyle << " n=" << o->ItemNumber;
            } else if (dynamic_cast<const TDListItem*>(sec)) {
                out << "dl L" << int{sec->NestLevel};
            } else if (auto* u = dynamic_cast<const TUListItem*>(sec)) {
                out << "ul L" << int{u->NestLevel} << (u->NoBullet ? " plain" : " bullet");
            } else if (sec->IsPreformatted()) {
                out << "pre L" << int{sec->NestLevel};
            } else {
                out << "text L" << int{sec->NestLevel} << " " << JustName(sec->Justification);
            }
            if (sec->ClearSide) out << " clear=" << int(sec->ClearSide);
            out << ": ";
            Content(*sec);
            out << "\n";
            Anchors(s, depth);
            return;
        }
        if (dynamic_cast<const TParagraphSpace*>(&s)) {
            out << "gap\n";
        } else if (auto* h = dynamic_cast<const THeadingSpace*>(&s)) {
            out << "heading-gap " << h->HeadingLevel << "\n";
        } else if (auto* r = dynamic_cast<const THorzLine*>(&s)) {
            out << "rule size=" << r->Thickness << " width=" << r->Width << (r->Percent ? "%" : "");
            if (r->HasColor) out << " color=" << Colour(r->Color);
            out << "\n";
        } else if (dynamic_cast<const TPage*>(&s)) {
            out << "page\n";
        } else {
            out << "section?\n";
        }
        Anchors(s, depth);
    }

    void Table(const ThtmlTable& t, int depth) {
        out << "table L" << t.NestLevel << " align=" << t.Align << (t.Floating ? " float" : "")
            << " border=" << (t.Bordered ? 1 : 0) << " pad=" << t.Padding << " spacing=" << t.Spacing;
        if (t.AskWidth) out << " width=" << t.AskWidth << (t.AskPercent ? "%" : "");
        if (t.HasBackground) out << " bg=" << Colour(t.BackgroundColor);
        out << "\n";
        if (t.CaptionCell() && !t.CaptionCell()->Empty()) {
            Indent(depth + 1);
            out << "caption " << (t.CaptionOnTop ? "top" : "bottom") << "\n";
            Cell(*t.CaptionCell(), depth + 2);
        }
        for (const auto& row : t.Rows) {
            Indent(depth + 1);
            out << "row";
            if (row.HasBackground) out << " bg=" << Colour(row.BackgroundColor);
            out << "\n";
            for (const auto& slot : row) {
                Indent(depth + 2);
                if (!slot->Cell) {
                    out << "span-slot\n";
                    continue;
                }
                out << "cell valign=" << slot->VAlign;
                if (slot->ColSpan != 1) out << " colspan=" << slot->ColSpan;
                if (slot->RowSpan != 1) out << " rowspan=" << slot->RowSpan;
                if (slot->AskWidth) out << " width=" << slot->AskWidth << (slot->AskPercent ? "%" : "");
                if (slot->Cell->HasBackground) out << " bg=" << Colour(slot->Cell->BackgroundColor);
                out << "\n";
                Cell(*slot->Cell, depth + 3);
            }
        }
        Anchors(t, depth);
    }

    TSectionList& doc_;
    std::map<const TSectionBase*, std::vector<std::string>> anchors_;
};

}  // namespace

std::string DumpModel(TSectionList& doc, const TNameList& names, const ParseResults& results) {
    // Pre-formatted lines are found through a layout; nothing else depends on it.
    doc.LayoutDocument(doc.Screen, 0, 600);
    Dumper d(doc, names);
    if (!results.Title.empty()) d.out << "title " << Quoted(results.Title) << "\n";
    if (!results.Base.empty()) d.out << "base " << Quoted(results.Base) << "\n";
    if (!results.BaseTarget.empty()) d.out << "base-target " << Quoted(results.BaseTarget) << "\n";
    const TSectionList defaults(doc.Screen);
    if (doc.Background != defaults.Background) d.out << "background " << Colour(doc.Background) << "\n";
    if (doc.FontColor != defaults.FontColor) d.out << "text-color " << Colour(doc.FontColor) << "\n";
    if (doc.HotSpotColor != defaults.HotSpotColor) d.out << "link-color " << Colour(doc.HotSpotColor) << "\n";
    if (!doc.BackgroundBitmapName.empty()) d.out << "backdrop " << Quoted(doc.BackgroundBitmapName) << "\n";
    d.Cell(doc, 0);
    return d.out.str();
}

}  // namespace qv::html::testing
