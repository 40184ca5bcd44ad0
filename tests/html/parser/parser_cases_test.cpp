// Short documents against the reviewed dump of the model they build (expected/<name>.txt).
// With QV_REWRITE_EXPECTED=1 the test writes the dumps it found instead of comparing, so a
// change shows as a diff of those files.
#include "expected_files.h"
#include "model_dump.h"

#include "gfx/headless.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::html {
namespace {

struct Case {
    const char* name;
    std::string html;
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const Case kCases[] = {
    // Emphasis flags are switches: one end tag clears the style however often it was set.
    {"bold-switch", "<b>bold<b>still</b>plain <strong>s</b>t"},
    {"emphasis-kinds", "<em>e</em><cite>c</cite><var>v</var><u>u</u><s>s</s><strike>k</strike><i>i"},
    {"sub-sup", "H<sub>2</sub>O x<sup>2</sup> <font size=5><sub>s</sub></font>"},
    // Paragraphs: a run of P tags makes one gap, the last ALIGN wins; P end aligns nothing.
    {"paragraph-run", "<p><p align=right></p>Text<p align=center>C</p>after"},
    {"break-clear", "a<br clear=left>b<br><br>c<br clear=all>"},
    // CLEAR's keywords in any case; any other value clears both sides.
    {"break-clear-case", "a<br clear=RIGHT>b<br clear=Left>c<br clear=both>d"},
    // Alignment blocks: either end closes either kind.
    {"center-div-end", "<center><p>A</div>B"},
    {"div-align", "<div align=right>r<div align=bogus>b</div>c</div>d"},
    // Headings: sizes, bold, ALIGN, the level-less H, and a FONT left open inside H1.
    {"headings", "<h1>One</h1><h2 align=center>Two</h2><h6>Six</h6><h>None</h>x"},
    {"heading-pops-open-font", "<h1>a<font size=7>b</h1>c"},
    // Fonts: relative sizes count from the base size; BASEFONT only before the first block.
    {"font-relative", "<font size=+1>four</font><font size=-5>one</font><font size=\"+2\">five</font>"},
    {"basefont-first", "<basefont size=5><font size=-1>four</font>five"},
    {"basefont-late", "a<p><basefont size=5>b<font size=-1>c"},
    {"font-face-color", "<font face=\" Arial , Helvetica\" color=red>x</font><font color=nocolor>y</font>z"},
    {"font-size-clamped", "<font size=+2147483647>a</font><font size=-2147483648>b</font><font size=99999999999>c"},
    {"big-small-limits", "<font size=7><big>x</big></font><font size=1><small>y</small></font><h3><big>z</big>"},
    {"fixed-pitch-tags", "a<tt>t</tt><code>c</code><kbd>k</kbd><samp>s</samp>b"},
    {"address", "<address>Me</address>x"},
    {"font-stack-full", Repeat("<font size=2>", 26) + "deep" + Repeat("</font>", 26) + "base"},
    // Links and anchors.
    {"links", "<a href=x>one<a href=y target=t>two</a>three</a>four"},
    {"anchors", "<a name=Top>t</a><p><a name=top>again<a name=Second href=s>s</a>"},
    {"anchor-before-body", "<a name=x>lost<body>kept"},
    // BODY, TITLE, BASE.
    {"body-attributes", "<body text=red link=#00ff00 bgcolor=blue background=\"back.gif\">x"},
    {"text-before-and-after-body", "lost<body>kept</body>gone"},
    {"title-ends-at-markup", "<title>My <b>Page</b></title>"},
    {"title-base", "<title>T &amp; U</title><base href=\"http://h/\" target=_top>x"},
    // Rules, page breaks, images.
    {"rules", "<hr><hr size=5 width=50% color=red><hr size=30 width=200>"},
    {"page-break", "a<page>b"},
    {"images",
     "<img src=\"a.gif\" alt=\"Alt\" width=50% height=20 align=left hspace=-30 border=0 ismap>"
     "<a href=x><img src=y align=middle></a>"},
    // Lists.
    {"list-drops-p", "<ul><li><p>Item</ul>"},
    {"inner-list-end", "<ul><li>A<ol><li>B</ul>C"},
    {"definition-list", "<dl><dt>Term<dd>Text<dl><dt>T2</dl></dl>"},
    {"ordered-lists", "<ol type=A start=3><li>a<li>b</ol><ol start=-1 type=\"\"><li>x</ol>"},
    {"ol-start-clamped", "<ol start=2147483647><li>a<li>b</ol>"},
    {"plain-and-other-lists", "<ul plain><li>p</ul><dir><li>d</dir><menu><li>m</menu>"},
    {"blockquote", "a<blockquote>q<blockquote>qq</blockquote></blockquote>t"},
    {"div-in-list", "<ul><li>a<div align=center>c</div><li>b</ul>d"},
    {"item-ends-div-in-list", "<ul><li><center>a<li>b</center>c</ul>"},
    {"empty-list", "<ul></ul>x"},
    // Tables.
    {"table-two-cells", "<table><tr><td>A<td>B</table>"},
    {"table-cell-opens-row", "<table><td>A</table>"},
    {"table-text-between-cells", "<table> <tr> <td>A</td>between<td>B</td> </tr> </table>"},
    {"table-anchor-between-rows", "<table> <a name=x> <tr><td>c</table>"},
    {"table-tags-between-rows", "<table><tr><td>A</tr><form><b><tr><td>B</table>C"},
    {"table-header-cells", "<table><tr><th>H<td>d<tr align=right><th>R<td align=center>c</table>"},
    {"table-cell-paragraph-align", "<table><td><p align=right>x<p>y</table>"},
    {"table-attributes",
     "<table border cellpadding=4 cellspacing=0 width=50% align=right bgcolor=yellow>"
     "<tr bgcolor=red valign=bottom><td colspan=2 rowspan=3 width=30 bgcolor=#00ff00>x<td valign=top>y</table>"},
    {"table-caption",
     "<table><caption align=bottom>C</caption><tr><td>x</table>"
     "<table><caption>T</caption><td>y</table>"},
    {"table-unclosed", "<b><table><tr><td>x<a href=l>link"},
    {"table-nested", "<table><tr><td><table><tr><td>in</table>out</table>"},
    {"table-in-list", "<ul><li><table><tr><td>x</table>after</ul>"},
    {"list-open-in-cell", "<table><tr><td><ul><li>a<td>b<tr><td><ol><li>c</table>d"},
    {"table-link-closed", "<a href=x>in<table><tr><td>cell</table>out"},
    // Pre-formatted text.
    {"pre-lines", "<pre>\na  b\n\n  c</pre>after"},
    {"pre-break-at-line-end", "<pre>x<br>\ny<p>z</pre>"},
    {"pre-ignores-blocks", "<pre><h1>x</h1><table><tr><td>y</table><center>z</pre>"},
    {"pre-fonts-links", "<pre><a href=x name=n>l</a> <b>b</b> <font size=7>big</font>&amp;&lt;</pre>"},
    {"pre-page", "<pre>a<page>b</pre>"},
    {"pre-in-cell", "<table><tr><td><pre>x</td><td>y</table>"},
    {"pre-control-bytes", std::string("<pre>a\x02"
                                      "b\x04"
                                      "c\x01"
                                      "d\x7F"
                                      "e&#10;f</pre>")},
    // Tabs advance to the next multiple of 8 columns of the line, in PRE only.
    {"pre-tabs", "<pre>\ta\nab\tb\n1234567\tc\n12345678\td\n<b>x</b>\te&amp;\tf<br>\tg\t\th</pre>x\ty"},
    {"text-control-bytes", std::string("a\x02"
                                       "b\x04"
                                       "c&#10;d&#9;e")},
    // Forms: each control one placeholder in its block, its form listed after the sections.
    {"form-inputs",
     "<form method=POSTED action=\"go.cgi\"><input name=a value=1>x<input type=PASSWORD size=5 "
     "maxlength=3 value=secret><input type=checkbox name=c checked><input type=radio name=r "
     "value=1><input type=hidden name=h value=v><input type=submit><input type=reset value=Again "
     "name=b><input type=bogus></form>"},
    {"select-options",
     "<select name=s><option>A<option selected value=2>B</select><select size=2><option>"
     "</option><option> C </option>outside</select><select multiple><option selected>x"
     "<option selected value=\"\">y<option>z</select><select size=1><option>one</select>"},
    // Options keep 80 characters of text and value.
    {"select-option-long", "<select><option value=" + Repeat("v", 90) + ">" + Repeat("t", 90) + "</select>"},
    {"select-unclosed", "<select><option>a<option>b"},
    // TEXTAREA content is literal; a blank before the end tag's ">" still ends it.
    {"textarea-literal", "<textarea name=t rows=2 cols=10>\nx<b>y &amp;\nz\n</TEXTAREA >after"},
    {"textarea-unclosed", "a<textarea>b\nc"},
    {"textarea-stray-end", "a</textarea>b"},
    // Controls outside FORM share an implicit form until the next FORM.
    {"controls-outside-form", "<input name=a><input name=b><form><input name=c></form><input name=d>"},
    {"controls-in-pre", "<pre>a<input name=p>b\n<select><option>o<option>p</select>c\n<textarea>t</textarea>d</pre>"},
    {"controls-in-table", "<table><tr><td><input type=radio name=r><td><select><option>x</select></table>"},
    {"image-input", "<form><input type=image name=map src=\"go.gif\" alt=Go><input type=image src=n.gif></form>"},
    // The document's numbers are clamped: no size product can overflow.
    {"control-sizes-clamped",
     "<input size=99999 maxlength=-5><input size=0 maxlength=99999999><textarea rows=0 "
     "cols=2147483647></textarea><select size=100000><option>x</select><select size=-3>"
     "<option>y</select>"},
    // SCRIPT content never shows, whatever tags its strings hold; nothing but its end tag
    // (without a blank) ends it.
    {"script-hides-markup", "a<script>document.write(\"<b>x</b><p><table>\");</script >still</script>b"},
    {"script-unclosed", "a<script>document.write('<p>never')"},
    {"script-in-pre", "<pre>a<script>x\n<b>y</script>b\nc</pre>"},
    // MAP: areas become the map, text inside is passed over; without its end tag the map
    // is dropped, and AREA outside MAP means nothing.
    {"map-areas",
     "<map name=Nav><area href=a coords=\"0,0,10,10\">m<area shape=circle coords=5,5,3 "
     "href=b target=t><area nohref shape=poly coords=0,0,4,0,4,4></map>y<area href=z>"},
    {"map-unclosed", "a<map name=lost><area href=a coords=0,0,1,1>b"},
    // References and the one reader error.
    {"references", "a &amp; b &lt;c&gt; &quot;d&quot; &nbsp;e &#8212; &AMP;"},
    {"references-beyond-latin1",
     "&mdash; &#8212; &#x2014; &#XEB; &ldquo;q&rdquo; &euro; &times; &rarr; &alpha; <img alt=\"&hellip;&#x2122;\">"},
    // Encodings: the title and the text alike, in the document's code page.
    {"utf8-sniffed",
     "<title>Caf\xC3\xA9 \xE2\x80\x94 Men\xC3\xBC</title><p>Chapter\xC2\xA0"
     "9 na\xC3\xAFve"},
    {"utf8-declared", "<meta charset=utf-8><p>\xE2\x80\x9Cquoted\xE2\x80\x9D \xD0\x96"},
    // STYLE content never becomes text, wherever it stands.
    {"style-in-head",
     "<html><head><title>T</title><style type=\"text/css\">p { color: red }\n"
     "p:after { content: \"<b>\" }</style></head><body>text</body>"},
    {"style-in-body", "a<style>.c{}</style>b<STYLE media=print><!-- p{} --></Style >c<style><!-- open</style>d"},
    {"style-after-script", "<script>var s = 1;</script><style>p{}</style>after"},
    {"style-lookalikes", "<styles>s</styles><style>a</styled>b</style>c</style>d"},
    {"style-unclosed", "x<style>p{} never closed <p>y"},
    {"open-comment", "kept<!-- never closed"},
    {"open-comment-in-pre", "<pre>a\nb  <!-- never closed"},
    {"open-comment-in-table", "<table><tr><td>x<td><ul><li>cell<!-- never closed"},
};

std::string ExpectedPath(const std::string& name) {
    return std::string(QV_PARSER_EXPECTED_DIR) + "/" + name + ".txt";
}

std::string Dump(const std::string& html) {
    gfx::HeadlessMetrics metrics;
    TSectionList doc(metrics);
    TNameList names;
    ParseResults results;
    std::string error;
    try {
        ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::string dump = testing::DumpModel(doc, names, results);
    if (!error.empty()) dump += "error \"" + error + "\"\n";
    return dump;
}

TEST(ParserCases, ModelDumpsMatchTheReviewedOnes) {
    std::vector<std::string> names;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        names.push_back(c.name);
        EXPECT_TRUE(testing::MatchesExpectedFile(ExpectedPath(c.name), Dump(c.html))) << "input: " << c.html;
    }
    EXPECT_EQ(testing::ExpectedFilesWithoutCase(QV_PARSER_EXPECTED_DIR, names), std::vector<std::string>{})
        << "expected files without a case";
}

}  // namespace
}  // namespace qv::html
