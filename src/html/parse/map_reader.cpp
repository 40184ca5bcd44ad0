// MAP: its AREA tags become a client-side image map of the document; everything else
// inside, text included, is passed over. A map whose end tag never comes is dropped.
#include "html/parse/parser.h"

#include "base/text.h"

namespace qv::html {

void HtmlParser::ParseMap() {
    HtmlTokenizer& r = reader_;
    auto map = std::make_unique<TMapItem>();
    if (const TAttribute* name = r.Attributes.Find(attrName)) map->UpperName = qv::UpperCase(name->StrValue);
    r.NextSymbol();
    while (r.Sym != symMapEnd && r.Sym != symEof) {
        if (r.Sym == symArea) map->AddArea(r.Attributes);
        r.NextSymbol();
    }
    if (r.Sym == symMapEnd) doc_.MapList.Add(std::move(map));
}

}  // namespace qv::html
