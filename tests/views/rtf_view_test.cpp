/*
 * Loads files into the rich text view one after another and compares the plain text it then holds.
 * The order matters: the keystroke and the missing file are tried while the first text is shown,
 * and both must leave it there.
 */
#include "views/rtf_view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"
#include "win/application.h"

namespace {

TEST(RtfView, RichTextIsInterpretedShownReadOnlyAndKeptOnFailure) {
    qv::win::Application::Instance().Initialize();
    qv::win::Form host;
    host.CreateTopLevel("host", 0, 0, 600, 420);
    qv::views::TfrmRTF rtf(host.Handle());
    std::string path = testing::TempDir() + "qv_view.rtf";
    // The \par at the end adds a line break to the plain text, which is why the comparisons trim
    // it.
    qv::WriteFileBytes(path, "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\pard Hello {\\b bold} world\\par}");
    rtf.LoadFile(path);
    EXPECT_EQ(qv::Trim(rtf.RichEdit2().PlainText()), "Hello bold world");
    EXPECT_TRUE(rtf.RichEdit2().ReadOnly());

    // Typing into it changes nothing.
    ::SendMessageA(rtf.RichEdit2().Handle(), WM_CHAR, 'X', 0);
    EXPECT_EQ(qv::Trim(rtf.RichEdit2().PlainText()), "Hello bold world");

    EXPECT_THROW(rtf.LoadFile(testing::TempDir() + "qv_missing.rtf"), qv::EFOpenError);
    EXPECT_EQ(qv::Trim(rtf.RichEdit2().PlainText()), "Hello bold world");

    // Despite its extension this file has no {\rtf header, so its text must appear as it stands.
    std::string plain = testing::TempDir() + "qv_plain.rtf";
    qv::WriteFileBytes(plain, "not rich text at all");
    rtf.LoadFile(plain);
    EXPECT_EQ(qv::Trim(rtf.RichEdit2().PlainText()), "not rich text at all");
    ::DeleteFileA(path.c_str());
    ::DeleteFileA(plain.c_str());
}

}  // namespace
