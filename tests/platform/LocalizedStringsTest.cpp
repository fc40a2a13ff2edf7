/*
 * Checks text look-up through two process-wide settings, the localization bundle and the principal
 * bundle. Tests open a bundle from the test data, install it through the setters and compare the
 * answers with literal texts. The Japanese answers depend on a ScopedLanguage object that lives
 * until the end of the test.
 */
#include "platform/LocalizedStrings.h"

#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

using vorn::test::ScopedLanguage;

namespace {

const fs::path kStrings = fs::path(VORN_TEST_DATA_DIR) / "platform" / "Strings.bundle";

// Puts the process-wide bundles back to none after each test.
class LocalizedStringsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A bundle left set here would break the nullptr check in WithoutABundleAnswersTheKey if
        // that test ran later in the same process.
        vorn::setLocalizationBundle(nullptr);
        vorn::setPrincipalBundle(nullptr);
    }
};

} // namespace

TEST_F(LocalizedStringsTest, WithoutABundleAnswersTheKey)
{
    EXPECT_EQ(BSLocalizedString("Print"), "Print");
    EXPECT_EQ(BSLocalizedStringFromTable("StapleMode", "UI"), "StapleMode");
    EXPECT_EQ(BSLocalizedString(""), "");
    EXPECT_EQ(BSPrincipalBundle(), nullptr);
}

TEST_F(LocalizedStringsTest, AsksTheLocalizationBundle)
{
    auto bundle = vorn::Bundle::open(kStrings);
    ASSERT_TRUE(bundle);
    vorn::setLocalizationBundle(bundle);
    vorn::setPrincipalBundle(bundle);
    EXPECT_EQ(BSPrincipalBundle(), bundle);
    EXPECT_EQ(vorn::localizationBundle(), bundle);

    ScopedLanguage japanese("ja");
    EXPECT_EQ(BSLocalizedString("Print"), "印刷");
    EXPECT_EQ(BSLocalizedString("StapleMode"), "StapleMode"); // only in the "UI" table
    EXPECT_EQ(BSLocalizedStringFromTable("StapleMode", "UI"), "ステープル");
    // A key that no table holds comes back unchanged, just as with no bundle at all.
    EXPECT_EQ(BSLocalizedString("Missing key"), "Missing key");
    EXPECT_EQ(vorn::BSLocalizedString("Cancel"), "キャンセル");
}

TEST_F(LocalizedStringsTest, TheTwoSettingsAreIndependent)
{
    auto bundle = vorn::Bundle::open(kStrings);
    ASSERT_TRUE(bundle);
    vorn::setPrincipalBundle(bundle);
    // Look-ups go to the localization bundle, so the principal bundle alone leaves the key
    // untranslated.
    EXPECT_EQ(BSLocalizedString("Print"), "Print");
    EXPECT_EQ(vorn::localizationBundle(), nullptr);
    vorn::setLocalizationBundle(bundle);
    vorn::setPrincipalBundle(nullptr);
    ScopedLanguage japanese("ja");
    EXPECT_EQ(BSLocalizedString("Print"), "印刷");
    EXPECT_EQ(BSPrincipalBundle(), nullptr);
}
