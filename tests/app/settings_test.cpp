// The program's settings go through VantorDL3 into its own key; the page-file prefix into
// the print settings key.
#include "app/settings.h"

#include <gtest/gtest.h>

#include "win/registry.h"

namespace {

std::string Raw(const std::string& key, const char* name) {
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    if (!reg.OpenKeyReadOnly(key)) return "<no key>";
    return reg.ReadString(name).value_or("<no value>");
}

TEST(Settings, TheProgramsValuesLiveInItsOwnKey) {
    const std::string key = "Software\\Brennet\\Quorvale";
    std::string before = Raw(key, "HeadLeft");
    qv::app::WriteSetting("HeadLeft", "Left \xe9 @Date");
    EXPECT_EQ(Raw(key, "HeadLeft"), "Left \xe9 @Date");
    EXPECT_EQ(qv::app::ReadSetting("HeadLeft"), "Left \xe9 @Date");
    // Around the small buffer that a value read in one call fits (255 characters and its
    // NUL), and far beyond it.
    for (std::size_t n : {254u, 255u, 256u, 257u, 70000u}) {
        const std::string value(n, 'v');
        qv::app::WriteSetting("QuorvaleTestLarge", value);
        EXPECT_EQ(qv::app::ReadSetting("QuorvaleTestLarge"), value) << n;
    }
    EXPECT_EQ(qv::app::ReadSetting("QuorvaleTestNever"), "");
    qv::app::CompanionSettings store;
    EXPECT_EQ(store.ReadString("Quorvale", "QuorvaleTestNever", "dflt"), "dflt");
    // Put things back as they were.
    qv::win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, false));
    reg.DeleteValue("QuorvaleTestLarge");
    if (before == "<no value>" || before == "<no key>") reg.DeleteValue("HeadLeft");
    else reg.WriteString("HeadLeft", before);
}

TEST(Settings, ThePageFilePrefixGoesToThePrintSettings) {
    std::string before = Raw("ZorarIro.Ini\\Printer", "EMFFilePrefix");
    qv::app::SetEMFFilePrefix("PRN");
    EXPECT_EQ(Raw("ZorarIro.Ini\\Printer", "EMFFilePrefix"), "PRN");
    qv::app::SetEMFFilePrefix("QVT");
    EXPECT_EQ(Raw("ZorarIro.Ini\\Printer", "EMFFilePrefix"), "QVT");
    if (before != "<no value>" && before != "<no key>") qv::app::SetEMFFilePrefix(before);
    else {
        qv::win::Registry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey("ZorarIro.Ini\\Printer", false)) reg.DeleteValue("EMFFilePrefix");
    }
}

}  // namespace
