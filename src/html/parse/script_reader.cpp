// SCRIPT: the content goes to the document's script handler, never into the text, so a
// script's strings show nothing whatever tags they hold. Without a handler it is skipped.
#include "html/parse/parser.h"
#include "html/parse/reader_modes.h"

namespace qv::html {

void HtmlParser::ParseScript() {
    HtmlTokenizer& r = reader_;
    ReaderModeScope modes(r);
    if (!doc_.OnScript) {
        do r.NextScriptSymbol();
        while (r.Sym != symScriptEnd && r.Sym != symEof);
        return;
    }
    const std::string language = r.Attributes.StringValue(attrLanguage);
    r.NoComments = true;
    std::string script;
    script.reserve(32500);
    r.NextScriptSymbol();
    while (r.Sym != symScriptEnd && r.Sym != symEof) {
        if (r.Sym == symEol) script += "\r\n";
        else script += r.SymText;
        r.NextScriptSymbol();
    }
    doc_.OnScript(language, std::move(script));
}

}  // namespace qv::html
