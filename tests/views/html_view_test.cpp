/*
 * Opens small files in the HTML view and checks which kind of document each becomes, and what
 * stays when opening fails. Each test initializes the application, creates a host form and builds
 * the view on its handle, in that order. The files are written to the test folder first, as the
 * view reads them by path.
 */
#include "views/document_view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/stream.h"
#include "win/application.h"

namespace {

using qv::html::DocumentKind;

// The length is given because the data contains null bytes. The literal is split before "D"
// because D is a hex digit and would otherwise be taken into the \x02 escape.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    35);

std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + name;
    qv::WriteFileBytes(path, bytes);
    return path;
}

// The HTML view chooses by the extension's first five characters: HTML extensions are
// parsed, picture extensions shown as one image, anything else (".HHC" and ".TXT" too)
// shown as plain text.
TEST(HtmlView, OpenFileChoosesHtmlPictureOrTextByExtension) {
    qv::win::Application::Instance().Initialize();
    qv::win::Form host;
    host.CreateTopLevel("host", 0, 0, 600, 420);
    qv::views::TfrmMemoHTML view(host.Handle());
    // The HTML and text rows share the same bytes, so only the extension can account for a
    // different kind.
    struct Case {
        const char* name;
        std::string bytes;
        DocumentKind kind;
    } cases[] = {
        {"qv_v.htm", "<b>x</b>", DocumentKind::Html},      {"qv_v.HTML", "<b>x</b>", DocumentKind::Html},
        {"qv_v.asp", "<b>x</b>", DocumentKind::Html},      {"qv_v.htr", "<b>x</b>", DocumentKind::Html},
        {"qv_v.hhc", "<b>x</b>", DocumentKind::PlainText}, {"qv_v.txt", "<b>x</b>", DocumentKind::PlainText},
        {"qv_v.gif", kGif, DocumentKind::Picture},         {"qv_v.JPEG", kGif, DocumentKind::Picture},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        view.OpenFile(path);
        EXPECT_EQ(view.CurrentFile(), path) << c.name;
        // Fatal on failure, because the next line dereferences the pointer.
        ASSERT_NE(view.FocusedViewer(), nullptr) << c.name;
        EXPECT_EQ(view.FocusedViewer()->CurrentFileType(), c.kind) << c.name;
    }
}

TEST(HtmlView, MissingFilesAndNonPicturesChangeNothing) {
    qv::win::Application::Instance().Initialize();
    qv::win::Form host;
    host.CreateTopLevel("host", 0, 0, 600, 420);
    qv::views::TfrmMemoHTML view(host.Handle());
    const std::string page = Write("qv_keep.htm", "<a name=end>kept</a>");
    // The part from "#" on names a place in the page and is not kept in CurrentFile.
    view.OpenFile(page + "#end");
    ASSERT_EQ(view.CurrentFile(), page);
    try {
        view.OpenFile(testing::TempDir() + "qv_gone.htm");
        ADD_FAILURE() << "a missing file opened";
    } catch (const qv::EFOpenError& e) {
        // The message gives the bare file name, without the folder.
        EXPECT_STREQ(e.what(), "Can't locate file: qv_gone.htm");
    }
    // The bytes are the same GIF accepted above, so the refusal rests on the extension alone.
    view.OpenPictureFile(Write("qv_pic.jpe", kGif));  // not one of the picture extensions
    EXPECT_EQ(view.CurrentFile(), page);
}

}  // namespace
