/*
 * Checks which favourite names and comments are accepted: a check gives nullopt for acceptable
 * text and a message otherwise. The fixture writes a strings table into a temporary bundle, which
 * supplies the messages, a set of forbidden characters and the reserved default name. The
 * localisation bundle and the default C-string encoding are shared state, so the fixture sets both
 * before a test, then puts the old bundle back and resets the encoding.
 */
#include "favorites/VornFavoriteItem.h"

#include "FavoritesTestSupport.h"
#include "platform/VornTextEncoding.h"
#include "platform/LocalizedStrings.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// A localisation bundle whose strings table holds the favourite texts.
class FavoriteStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bundle = favtest::makeBundle(m_dir.path(), "VornPDE");
        ASSERT_TRUE(bundle);
        const auto lproj = bundle->resourcePath() / "en.lproj";
        std::filesystem::create_directories(lproj);
        favtest::writeBytes(lproj / "Localizable.strings",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>Invalid favorite name</key><string>bad name</string>"
            "<key>Invalid favorite name2</key><string>reserved name</string>"
            "<key>Invalid favorite comment</key><string>bad comment</string>"
            "<key>characterSet_InvalidCharsForFavorite</key><string>:*?</string>"
            "<key>DefaultFavorite</key><string>Standard</string>"
            "</dict></plist>\n");
        m_previous = localizationBundle();
        setLocalizationBundle(favtest::makeBundle(m_dir.path(), "VornPDE"));
        VornTextEncoding::setDefaultCStringEncoding("UTF-8");
    }
    void TearDown() override
    {
        setLocalizationBundle(m_previous);
        VornTextEncoding::setDefaultCStringEncoding({});
    }

private:
    favtest::TempDir m_dir;
    std::shared_ptr<Bundle> m_previous;
};

} // namespace

TEST_F(FavoriteStrings, CheckName)
{
    // The limit is 27 bytes, so 27 letters pass and 28 fail. The colon is in the table's character
    // set; the slash and the leading dots are refused although that set lacks them. The reserved
    // name is matched as a whole, so "Standard 2" passes.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        { std::nullopt, std::nullopt }, { std::string(27, 'a'), std::nullopt },
        { std::string(28, 'a'), "bad name" }, { std::string(""), "bad name" },
        { std::string("   "), "bad name" },
        { std::string("\xE3\x80\x80"), "bad name" }, // ideographic space only
        { std::string("Proof: A"), "bad name" }, { std::string("a/b"), "bad name" },
        { std::string("..x"), "bad name" }, { std::string("Standard"), "reserved name" },
        { std::string("Standard 2"), std::nullopt }, { std::string("校正用"), std::nullopt },
        { std::string("校正用校正用校正用x"), "bad name" }, // 28 bytes of UTF-8
    };
    for (const auto& [name, message] : cases)
        EXPECT_EQ(VornFavoriteItem::checkName(name), message) << name.value_or("<none>");
    EXPECT_TRUE(VornFavoriteItem::isEqualToDefaultFavoriteName("Standard"));
}

TEST_F(FavoriteStrings, NameLimitCountsBytesOfTheDefaultEncoding)
{
    VornTextEncoding::setDefaultCStringEncoding("Shift_JIS");
    EXPECT_EQ(VornFavoriteItem::checkName(std::string("校正用校正用校正用x")), std::nullopt); // 19 bytes
    // Eleven letters and eight two-byte characters make 11 + 16 = 27 bytes. In UTF-8 the same text
    // would take 11 + 24 = 35 bytes and be refused.
    EXPECT_EQ(
        VornFavoriteItem::checkName(std::string(11, 'a') + "校正用校正用校正"), std::nullopt); // 27 bytes
    EXPECT_EQ(VornFavoriteItem::checkName(std::string(12, 'a') + "校正用校正用校正"), "bad name"); // 28 bytes
}

TEST_F(FavoriteStrings, CheckComment)
{
    EXPECT_EQ(VornFavoriteItem::checkComment(std::nullopt), std::nullopt);
    // The longest accepted comment. Plain ASCII cannot show whether bytes or characters are
    // counted.
    EXPECT_EQ(VornFavoriteItem::checkComment(std::string(255, 'c')), std::nullopt);
    EXPECT_EQ(VornFavoriteItem::checkComment(std::string(256, 'c')), "bad comment");
}
