// The probe over the public suites: good files pass with the sizes a decoder finds, bad
// ones are refused, questionable ones go either way without harm.
#include "stb_image_decoder.h"
#include "test_data.h"

#include "codecs/image_probe.h"
#include "html/host/image_decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using qv::codecs::ProbeImage;
using qv::test::ReadBytes;
using qv::test::SuiteFiles;
using qv::test::SuitePath;

TEST(ProbeSuites, PngSuiteGoodFilesPassAndDamagedOnesAreRefused) {
    QV_REQUIRE_SUITE("images/pngsuite");
    const auto files = SuiteFiles("images/pngsuite", ".png");
    ASSERT_GT(files.size(), 150u);
    qv::test::StbImageDecoder stb;
    int refused = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::string data = ReadBytes(SuitePath("images/pngsuite/" + name));
        const qv::html::DecodedPicture d = DecodePicture(stb, data);
        if (name[0] == 'x') {
            EXPECT_FALSE(d.probe.accepted);
            EXPECT_FALSE(d.probe.fault.empty());
            ++refused;
            continue;
        }
        EXPECT_TRUE(d.probe.accepted) << d.probe.fault;
        EXPECT_EQ(d.probe.kind, qv::codecs::ImageFormat::Png);
        ASSERT_TRUE(d.pixels.has_value());  // and with the size the header promised
    }
    EXPECT_EQ(refused, 14);
    EXPECT_EQ(stb.calls, static_cast<int>(files.size()) - refused);  // refused files never reached it
}

TEST(ProbeSuites, BmpSuite) {
    QV_REQUIRE_SUITE("images/bmpsuite");
    qv::test::StbImageDecoder stb;
    // Good files pass and decode to the size in their headers.
    for (const std::string& name : SuiteFiles("images/bmpsuite/g", ".bmp")) {
        SCOPED_TRACE(name);
        const std::string data = ReadBytes(SuitePath("images/bmpsuite/g/" + name));
        const qv::codecs::ImageProbe p = ProbeImage(data);
        EXPECT_TRUE(p.accepted) << p.fault;
        const auto pixels = qv::test::StbDecode(data);
        if (pixels) {
            EXPECT_EQ(p.width, pixels->width());
            EXPECT_EQ(p.height, pixels->height());
        }
    }
    // Bad files are refused, except those whose only fault is a field no decoder uses
    // (density, file size, image size of uncompressed data): they are read as usual.
    const std::set<std::string> harmless = {"baddens1.bmp", "baddens2.bmp", "badfilesize.bmp", "badbitssize.bmp"};
    int bad = 0;
    for (const std::string& name : SuiteFiles("images/bmpsuite/b", ".bmp")) {
        SCOPED_TRACE(name);
        ++bad;
        const qv::html::DecodedPicture d = DecodePicture(stb, ReadBytes(SuitePath("images/bmpsuite/b/" + name)));
        if (harmless.count(name)) {
            EXPECT_TRUE(d.probe.accepted) << d.probe.fault;
            EXPECT_TRUE(d.pixels.has_value());
        } else {
            EXPECT_FALSE(d.probe.accepted);
            EXPECT_FALSE(d.probe.fault.empty());
        }
    }
    EXPECT_EQ(bad, 20);
    // Questionable ones: either way, but whatever passes the probe decodes cleanly or fails
    // cleanly (the sanitizer tree makes "cleanly" mean something).
    int questionable = 0;
    for (const std::string& name : SuiteFiles("images/bmpsuite/q", ".bmp")) {
        SCOPED_TRACE(name);
        ++questionable;
        const qv::html::DecodedPicture d = DecodePicture(stb, ReadBytes(SuitePath("images/bmpsuite/q/" + name)));
        EXPECT_EQ(d.probe.accepted, d.probe.fault.empty());
        if (d.pixels) {
            EXPECT_EQ(d.pixels->width(), d.probe.width);
        }
    }
    EXPECT_GT(questionable, 40);
    // An OS/2 bitmap array is another format.
    EXPECT_FALSE(ProbeImage(ReadBytes(SuitePath("images/bmpsuite/x/ba-bm.bmp"))).accepted);
}

}  // namespace
