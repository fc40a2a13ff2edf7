/*
 * Checks the conversion between print options and the print server's tags, which is driven by a
 * table: an entry for a main keyword names a tag and how its value is changed. The first tests use
 * a small table built here and convert single values through tagOf() and keywordOf(), then whole
 * options, then the colour and save-file rules that look beyond one entry. The later ones load
 * tables from files and send options to the tags and back, where a setting that does not return
 * unchanged counts as lost.
 */
#include "ppd/conversion/VornPrintOptionConverter.h"

#include "platform/Bundle.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::PrintOption;
using vorn::VornPrintOptionConverter;

namespace {

PlistValue item(const char* keyword, PlistValue tagValue)
{
    PlistDict d;
    d.set("optionKeyword", PlistValue(keyword));
    d.set("tagValue", std::move(tagValue));
    return PlistValue(std::move(d));
}

PlistDict entry(const char* tagKey, std::initializer_list<std::pair<const char*, PlistValue>> more = {})
{
    PlistDict d;
    d.set("tagKey", PlistValue(tagKey));
    for (const auto& [key, value] : more)
        d.set(key, value);
    return d;
}

// A small table with one entry of every kind.
PlistDict smallTable()
{
    PlistDict t;
    // Items are tried in order, so the exact names stand before the pattern. "Tray%d" adds its tag
    // value to the number: Tray3 gives 1 + 3 = 4. Tag 2 would also fit Tray1, but TrayA1_1 comes
    // first and wins.
    t.set("QVInputSlot",
        PlistValue(entry("PI_TRAY",
            { { "items",
                PlistValue(PlistArray {
                    item("AutoSelect", PlistValue(0)),
                    item("TrayA1_1", PlistValue("2")),
                    item("Tray%d", PlistValue(1)),
                }) } })));
    // Here the pattern comes first, so tag 99 never reaches "Off".
    t.set("Capture",
        PlistValue(entry("CAPTURE",
            { { "items",
                PlistValue(PlistArray {
                    item("Level%d", PlistValue(0)),
                    item("Off", PlistValue(99)),
                }) } })));
    // The tag value is an offset: 7 becomes 107, and 105 becomes 5 again.
    t.set("AnyNumber",
        PlistValue(entry("ANY", { { "items", PlistValue(PlistArray { item("%d", PlistValue(100)) }) } })));
    t.set("Switch",
        PlistValue(entry("SW",
            { { "items",
                PlistValue(PlistArray { item("False", PlistValue(0)), item("True", PlistValue(1)) }) } })));
    t.set("Collate", PlistValue(entry("JB_COLLATE", { { "tagValueType", PlistValue("Boolean") } })));
    // The value is multiplied on the way to the tag and divided on the way back, where the format
    // shapes the text. 12.5 x 10 = 125, and 120 / 10 is written as "12.0".
    t.set("Scale",
        PlistValue(entry("SCALE", { { "magnification", PlistValue(10) }, { "format", PlistValue("0.0") } })));
    t.set("Tenth", PlistValue(entry("TENTH", { { "magnification", PlistValue(0.1) } })));
    t.set("Count", PlistValue(entry("COUNT", { { "format", PlistValue("0") } })));
    t.set("JobName", PlistValue(entry("JB_NAME")));
    // Shares its tag with JobName, so the way back has two candidates for JB_NAME.
    t.set("JobNameCopy", PlistValue(entry("JB_NAME")));
    t.set("NoTag", PlistValue(PlistDict()));
    // The tests send the mode under CL_RGBMD, not under this tag, so the keyword can come only
    // from the converter's own rule.
    t.set("QVRGBColorCorrect", PlistValue(entry("CL_RGBMD_TABLE")));
    t.set("QVSRGBAuto", PlistValue(entry("CL_SRGBAUTO", { { "tagValueType", PlistValue("Boolean") } })));
    t.set("QVSaveFile",
        PlistValue(entry("SP_SAVEFT",
            { { "items",
                PlistValue(PlistArray { item("None", PlistValue(0)), item("TIFF600dpi", PlistValue(1)),
                    item("PDF600dpi", PlistValue(2)) }) } })));
    return t;
}

PlistDict tagsOf(std::initializer_list<std::pair<const char*, PlistValue>> entries)
{
    PlistDict d;
    for (const auto& [key, value] : entries)
        d.set(key, value);
    return d;
}

// The static table is built at the first call and lives on after it. The main keyword must be in
// smallTable(), since the entry found is used without a check; std::nullopt then means that the
// value has no counterpart.
std::optional<PlistValue> tagOf(const char* mainKeyword, PlistValue value)
{
    static const PlistDict table = smallTable();
    return VornPrintOptionConverter::tagValue(value, table.find(mainKeyword)->asDictionary());
}

std::optional<PlistValue> keywordOf(const char* mainKeyword, PlistValue value)
{
    static const PlistDict table = smallTable();
    return VornPrintOptionConverter::optionKeyword(value, table.find(mainKeyword)->asDictionary());
}

} // namespace

TEST(VornPrintOptionConverterInputMgr, ConvertsItemsAndPatterns)
{
    EXPECT_EQ(tagOf("QVInputSlot", PlistValue("AutoSelect")), PlistValue(0));
    EXPECT_EQ(tagOf("QVInputSlot", PlistValue("TrayA1_1")), PlistValue(2)); // a text holding the number
    EXPECT_EQ(tagOf("QVInputSlot", PlistValue("Tray3")), PlistValue(4));
    EXPECT_EQ(
        tagOf("QVInputSlot", PlistValue("Tray12x")), PlistValue(13)); // trailing non-digits end the number
    EXPECT_EQ(tagOf("QVInputSlot", PlistValue("Tray")), std::nullopt); // no digit at all
    EXPECT_EQ(tagOf("QVInputSlot", PlistValue("Bypass")), std::nullopt);
    EXPECT_EQ(tagOf("AnyNumber", PlistValue("Stack-7b")), PlistValue(107)); // empty prefix takes any keyword
    EXPECT_EQ(tagOf("Switch", PlistValue(true)), PlistValue(1));
    EXPECT_EQ(tagOf("Switch", PlistValue(false)), PlistValue(0));

    EXPECT_EQ(keywordOf("QVInputSlot", PlistValue(0)), PlistValue("AutoSelect"));
    EXPECT_EQ(keywordOf("QVInputSlot", PlistValue(2)), PlistValue("TrayA1_1"));
    EXPECT_EQ(keywordOf("QVInputSlot", PlistValue(4)), PlistValue("Tray3"));
    // A tag value held as text is compared by its number.
    EXPECT_EQ(keywordOf("QVInputSlot", PlistValue("4")), PlistValue("Tray3"));
    // A "%d" item before plain items captures every value.
    EXPECT_EQ(keywordOf("Capture", PlistValue(99)), PlistValue("Level99"));
    EXPECT_EQ(keywordOf("AnyNumber", PlistValue(105)), PlistValue("5"));
    EXPECT_EQ(keywordOf("Switch", PlistValue(7)), std::nullopt);
}

TEST(VornPrintOptionConverterInputMgr, ConvertsBooleansNumbersAndTexts)
{
    // Upper and lower case do not matter for true. The other texts below, even the empty one and
    // "1", are false and not an error.
    for (const char* yes : { "True", "true", "TRUE" })
        EXPECT_EQ(tagOf("Collate", PlistValue(yes)), PlistValue(true)) << yes;
    for (const char* no : { "False", "1", "", "Yes" })
        EXPECT_EQ(tagOf("Collate", PlistValue(no)), PlistValue(false)) << no;
    EXPECT_EQ(tagOf("Collate", PlistValue(true)), PlistValue(true));
    EXPECT_EQ(keywordOf("Collate", PlistValue(1)), PlistValue(true));
    EXPECT_EQ(keywordOf("Collate", PlistValue(0)), PlistValue(false));
    // On the way back 1 is true but 2 is not. The text "1" is true here as well, though the other
    // direction reads it as false.
    EXPECT_EQ(keywordOf("Collate", PlistValue(2)), PlistValue(false));
    EXPECT_EQ(keywordOf("Collate", PlistValue("1")), PlistValue(true));

    EXPECT_EQ(tagOf("Scale", PlistValue("12.5")), PlistValue("125"));
    EXPECT_EQ(keywordOf("Scale", PlistValue(125)), PlistValue("12.5"));
    EXPECT_EQ(keywordOf("Scale", PlistValue("120")), PlistValue("12.0"));
    EXPECT_EQ(tagOf("Scale", PlistValue("abc")), std::nullopt);
    // A decimal factor read from a binary real is still exact: 0.1 * 3 = 0.3.
    EXPECT_EQ(tagOf("Tenth", PlistValue("3")), PlistValue("0.3"));
    EXPECT_EQ(tagOf("Tenth", PlistValue("-25")), PlistValue("-2.5"));
    EXPECT_EQ(keywordOf("Tenth", PlistValue("-2.5")), PlistValue("-25"));
    EXPECT_EQ(keywordOf("Count", PlistValue(3)), PlistValue("3"));
    EXPECT_EQ(keywordOf("Count", PlistValue("2.6")), PlistValue("3"));
    EXPECT_EQ(tagOf("Count", PlistValue("3")), PlistValue("3"));

    EXPECT_EQ(tagOf("JobName", PlistValue("Report \\ 2024")), PlistValue("Report \\ 2024"));
    // The two bytes C2 A5 are the UTF-8 yen sign, which becomes a backslash on the way back. The
    // literal is split before "a" because that letter is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ(keywordOf("JobName",
                  PlistValue("C:\xC2\xA5jobs\xC2\xA5"
                             "a")),
        PlistValue("C:\\jobs\\a"));
    // With no items, type or number attributes in the entry, a value that is not text passes
    // unchanged.
    EXPECT_EQ(keywordOf("JobName", PlistValue(42)), PlistValue(42));
}

TEST(VornPrintOptionConverterInputMgr, ConvertsWholeOptionsBothWays)
{
    const PlistDict table = smallTable();
    PrintOption option;
    option.set("QVInputSlot", PlistValue("Tray3"));
    option.set("Collate", PlistValue("True"));
    option.set("Scale", PlistValue("12.5"));
    option.set("JobName", PlistValue("Proof"));
    // Three ways to be dropped: no table entry, an entry without a tag key, and a name that merely
    // starts like a known keyword.
    option.set("Unknown", PlistValue("dropped"));
    option.set("NoTag", PlistValue("dropped"));
    option.set("QVInputSlotX", PlistValue("dropped"));

    const PlistDict tags = VornPrintOptionConverter::toInputMgrFormat(option, table);
    EXPECT_EQ(tags.keys(), (std::vector<std::string> { "PI_TRAY", "JB_COLLATE", "SCALE", "JB_NAME" }));
    EXPECT_EQ(*tags.find("PI_TRAY"), PlistValue(4));

    const PrintOption back = VornPrintOptionConverter::toPpdKeywordFormat(tags, table);
    // The first main keyword naming a tag wins ("JobName" before "JobNameCopy").
    EXPECT_EQ(back.keys(), (std::vector<std::string> { "QVInputSlot", "Collate", "Scale", "JobName" }));
    EXPECT_EQ(*back.find("QVInputSlot"), PlistValue("Tray3"));
    // The text "True" went in; a Boolean entry gives back a real Boolean.
    EXPECT_EQ(*back.find("Collate"), PlistValue(true));
    EXPECT_EQ(*back.find("Scale"), PlistValue("12.5"));
    EXPECT_EQ(*back.find("JobName"), PlistValue("Proof"));

    EXPECT_TRUE(
        VornPrintOptionConverter::toPpdKeywordFormat(tagsOf({ { "NOPE", PlistValue(1) } }), table).empty());
}

TEST(VornPrintOptionConverterInputMgr, AppliesTheTwoSpecialCases)
{
    const PlistDict table = smallTable();
    struct Case {
        // Null marks a mode that has no name, for which the keyword must be missing.
        int mode;
        const char* correction;
    } modes[] = { { 0, "None" }, { 1, "sRGB" }, { 3, "AdobeRGB" }, { 7, "sRGBAutoOnSitePhoto" },
        { 9, nullptr }, { -1, nullptr } };
    for (const auto& c : modes) {
        const PrintOption o = VornPrintOptionConverter::toPpdKeywordFormat(
            tagsOf({ { "CL_SRGBAUTO", PlistValue(1) }, { "CL_RGBMD", PlistValue(c.mode) } }), table);
        if (c.correction)
            EXPECT_EQ(*o.find("QVRGBColorCorrect"), PlistValue(c.correction)) << c.mode;
        else
            EXPECT_FALSE(o.contains("QVRGBColorCorrect")) << c.mode;
        // Once CL_RGBMD is there, the automatic flag is dropped, even for an unknown mode; without
        // it, as below, the flag is converted by its table entry.
        EXPECT_FALSE(o.contains("QVSRGBAuto")) << c.mode;
    }
    const PrintOption withoutMode
        = VornPrintOptionConverter::toPpdKeywordFormat(tagsOf({ { "CL_SRGBAUTO", PlistValue(1) } }), table);
    EXPECT_TRUE(withoutMode.contains("QVSRGBAuto"));

    // Kind and resolution may each be a number or a text. A resolution of 0 counts as none and
    // keeps the table's own name; another one takes the place of the 600: kind 2 with 1200 gives
    // "PDF1200dpi". Kind 5 has no item, so nothing is set.
    struct Save {
        PlistValue kind;
        std::optional<PlistValue> dpi;
        const char* expected;
    } saves[] = {
        { PlistValue("0"), std::nullopt, "None" },
        { PlistValue("1"), std::nullopt, "TIFF600dpi" },
        { PlistValue("2"), PlistValue(0), "PDF600dpi" },
        { PlistValue("2"), PlistValue(1200), "PDF1200dpi" },
        { PlistValue("1"), PlistValue("300"), "TIFF300dpi" },
        { PlistValue(2), PlistValue(400), "PDF400dpi" },
        { PlistValue("5"), std::nullopt, nullptr },
    };
    for (const auto& c : saves) {
        PlistDict tags;
        tags.set("SP_SAVEFT", c.kind);
        if (c.dpi)
            tags.set("SP_TFDPI", *c.dpi);
        const PrintOption o = VornPrintOptionConverter::toPpdKeywordFormat(tags, table);
        if (c.expected)
            EXPECT_EQ(*o.find("QVSaveFile"), PlistValue(c.expected));
        else
            EXPECT_FALSE(o.contains("QVSaveFile"));
    }
}

TEST(VornPrintOptionConverterInputMgr, ReadsTheTableNamedByTheBundle)
{
    auto bundle = vorn::Bundle::open(VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin");
    ASSERT_TRUE(bundle);
    auto table = VornPrintOptionConverter::convertTable(bundle);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->contains("DuplexMode"));
    // No bundle, a missing file and a file of the wrong shape all give an empty result that the
    // caller has to test before use.
    EXPECT_FALSE(VornPrintOptionConverter::convertTable(nullptr));
    EXPECT_FALSE(
        VornPrintOptionConverter::convertTableFromFile(VORN_TEST_DATA_DIR "/conversion/missing.plist"));
    EXPECT_FALSE(
        VornPrintOptionConverter::convertTableFromFile(VORN_TEST_DATA_DIR "/conversion/not-a-table.plist"));
    // Without a principal bundle there is no table and so no result.
    PrintOption option;
    // The test bundle's table does contain this keyword, so the empty result below is due to the
    // missing table: opening a bundle does not make it the principal one.
    option.set("DuplexMode", PlistValue("None"));
    EXPECT_TRUE(VornPrintOptionConverter::sharedInstance().toInputMgrFormat(&option).empty());
    EXPECT_TRUE(VornPrintOptionConverter::sharedInstance().toInputMgrFormat(nullptr).empty());
}

TEST(VornPrintOptionConverterInputMgr, ShipsATableForEveryConvertedKeyword)
{
    auto table = VornPrintOptionConverter::convertTableFromFile(
        VORN_SOURCE_DIR "/resources/convert/ConvertTable.plist");
    ASSERT_TRUE(table);
    std::set<std::string> tags;
    for (const auto& [keyword, e] : *table) {
        const PlistValue* tag = e.get("tagKey");
        ASSERT_TRUE(tag && tag->isString()) << keyword;
        // A tag may belong to one keyword only. The way back takes the first keyword that names a
        // tag, so a second one would never be restored.
        EXPECT_TRUE(tags.insert(*tag->asString()).second) << "tag used twice: " << *tag->asString();
    }
    for (const char* keyword : { "QVInputSlot", "DuplexMode", "PagePrintOnCenter", "ColorMode", "StapleMode",
             "Punch", "PunchHoles", "Fold", "OutputTray", "OffsetMode", "AutoTraySettingToBypass",
             "NumCopies", "Collate", "SpotColorCorrection", "CmykAdjustmentSpotColor",
             "ChgPrintPaperSizeType", "ChgPrintPaperSizeLength", "CreaseNum", "CreasePosition5",
             "CreasePressureLevel3", "SecurityPrintPassword", "RscPassword", "AuthJobPassword",
             "AuthJobUserId", "ImpositionMode", "ImpositionCustomMode", "LayoutRepeatX", "FinishedSizeWidth",
             "SheetSizeWidth", "RotationAngle", "Fitting", "SpTonerOverlayObjectBack",
             "SpTonerColorReplaceBlackBack", "HairLineWarningPoint", "GraphicsTreatmentMode",
             "RenderingProfileType", "CmykImageProfileType", "StockType", "CoverPageStockType",
             "PaperTypeCustomNumberBypass", "QVRGBColorCorrect", "QVSaveFile", "TrappingProcessFile",
             "MemoCommentContent", "ImpositionWaterMarkName", "SpTonerPlateReplaceSpotNameBack" })
        EXPECT_TRUE(table->contains(keyword)) << keyword;

    // A canonical print option survives the trip to the print server's form and back.
    PrintOption option;
    // The values range from named choices to a negative number and free text; the +, / and = in
    // the password must pass untouched.
    for (auto [key, v] : std::initializer_list<std::pair<const char*, const char*>> {
             { "QVInputSlot", "Tray4" }, { "DuplexMode", "DuplexTumble" }, { "StapleMode", "LeftEdge4" },
             { "Punch", "Left" }, { "PunchHoles", "Holes3" }, { "ChgPrintPaperSizeType", "Envchou2SEF" },
             { "ChgPrintPaperSizeLength", "119055" }, { "PrintPositionFrontWidthMag", "-25" },
             { "CreasePressureLevel2", "Level3" }, { "MediaTypeWeight", "Weight4" },
             { "JobName", "Quarterly" }, { "SecurityPrintPassword", "c2VhbGVk+/=" }, { "NumCopies", "12" } })
        option.set(key, PlistValue(v));
    const PrintOption back = VornPrintOptionConverter::toPpdKeywordFormat(
        VornPrintOptionConverter::toInputMgrFormat(option, *table), *table);
    // Comparing the whole option also catches a dropped or an added keyword, not just a changed
    // value.
    EXPECT_EQ(back, option);
}

// A favourite keeps its settings in the print server's form: every choice the
// sample press offers for a keyword the table converts must come back as it
// went, or saving a favourite would silently lose it.
TEST(VornPrintOptionConverterInputMgr, KeepsEveryChoiceOfTheSamplePress)
{
    auto table = VornPrintOptionConverter::convertTableFromFile(
        VORN_SOURCE_DIR "/resources/convert/ConvertTable.plist");
    ASSERT_TRUE(table);
    auto ppd = vorn::VornPpdFile::initWithContentsOfFile(VORN_SOURCE_DIR "/resources/ppd/TavricPress.ppd");
    ASSERT_TRUE(ppd) << vorn::VornPpdFile::lastOpenError();
    for (const std::string& keyword : ppd->mainKeywords()) {
        // Only pick-one keywords whose entry has a list of items are checked; an entry without
        // items has no choices to match, and keywords outside the table are not converted at all.
        const PlistValue* entry = table->find(keyword);
        if (!entry || !entry->get("items") || ppd->uiType(keyword) != vorn::VornPpdFile::PickOne)
            continue;
        // Each choice travels alone in a new option, so a failure names the one that was lost. Two
        // choices sharing a tag value would show here, because the second would come back as the
        // first.
        for (const std::string& choice : ppd->optionKeywords(keyword).value_or(std::vector<std::string>())) {
            PrintOption option;
            option.set(keyword, PlistValue(choice));
            const PrintOption back = VornPrintOptionConverter::toPpdKeywordFormat(
                VornPrintOptionConverter::toInputMgrFormat(option, *table), *table);
            EXPECT_EQ(back, option) << keyword << "=" << choice;
        }
    }
}
