// Turns the shared benchmark inputs into documents through the model builder: the
// reader's symbols drive the builder's calls (paragraphs, breaks, headings, lists, links,
// rules, images, pre-formatted text and tables). Only what the inputs hold is mapped; this
// is a feed for benchmarks, not a parser.
#pragma once

#include "html/layout/section_list.h"

#include <string>
#include <vector>

namespace qvbench {

void FeedHtml(qv::html::TSectionList& doc, const std::string& html);
// Plain text: every line pre-formatted, in blocks of up to linesPerBlock lines.
void FeedPlainText(qv::html::TSectionList& doc, const std::string& text, int linesPerBlock = 1000);
// The cells of a table document: as one table, or the same texts as paragraphs.
void FeedTableCells(qv::html::TSectionList& doc, const std::string& html, bool asTable);
// Tables nested depth deep, each with a few cells of text.
void FeedNestedTables(qv::html::TSectionList& doc, int depth);

}  // namespace qvbench
