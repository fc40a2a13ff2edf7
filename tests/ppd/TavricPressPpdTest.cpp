// The sample press PPD as the build ships it, with its device lists embedded.
#include <algorithm>
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Lies in the build tree, not among the test fixtures, so it exists only once the build has
// produced it.
const std::filesystem::path kSamplePpd
    = std::filesystem::path(VORN_BINARY_DIR) / "resources/ppd/TavricPress.ppd";

std::unique_ptr<VornPpdFile> openSample()
{
    return VornPpdFile::initWithContentsOfFile(kSamplePpd);
}

} // namespace

TEST(TavricPressPpd, CarriesEveryOptionOfTheMainPanel)
{
    auto ppd = openSample();
    // Skips only when the file is absent. A sample that exists but does not open goes on to the
    // assertion and fails there with the open error.
    if (!ppd && !std::filesystem::exists(kSamplePpd))
        GTEST_SKIP() << kSamplePpd << " is not built";
    ASSERT_TRUE(ppd) << VornPpdFile::lastOpenError();
    EXPECT_EQ(ppd->stringEncoding(), PpdStringEncoding::Utf8);
    // Has to come before the loop, as findMarkedChoice reports what is marked and not what the PPD
    // names as default.
    ppd->markDefaults();
    // One option as the panel needs it. someChoices is a sample, not the full list: ColorMode
    // defaults to Auto, which its row does not repeat among the choices.
    struct Case {
        const char* keyword;
        int uiType;
        const char* defaultChoice;
        std::vector<const char*> someChoices;
    };
    // "Punch_PunchHoles" of the panel is "Punch" and "PunchHoles" in the PPD.
    const Case cases[] = {
        { "AutoTraySettingToBypass", VornPpdFile::Boolean, "False", { "True", "False" } },
        { "DuplexMode", VornPpdFile::PickOne, "None", { "None", "DuplexNoTumble", "DuplexTumble" } },
        { "PagePrintOnCenter", VornPpdFile::Boolean, "False", { "True", "False" } },
        { "ColorMode", VornPpdFile::PickOne, "Auto", { "Color", "Grayscale" } },
        { "StapleMode", VornPpdFile::PickOne, "None",
            { "TopLeftCorner", "LeftEdge", "SaddleInside", "TopEdge4" } },
        { "Punch", VornPpdFile::PickOne, "None", { "Left", "Right", "Top", "Bottom", "MixSize" } },
        { "PunchHoles", VornPpdFile::PickOne, "None", { "Holes2", "Holes3", "Holes4", "HolesMulti" } },
        { "Fold", VornPpdFile::PickOne, "None", { "BifoldInside", "ZfoldRightBind", "C_TrifoldInside" } },
        { "OutputTray", VornPpdFile::PickOne, "Auto",
            { "Stackertray", "Stackertray2", "Autochange", "D3finishertray" } },
        { "OffsetMode", VornPpdFile::PickOne, "None", { "Set", "Job" } },
        { "QVInputSlot", VornPpdFile::PickOne, "AutoSelect", { "Manual", "Tray1", "Tray6", "TrayStock" } },
        { "InputSlot", VornPpdFile::PickOne, "AutoSelect", { "Manual", "Tray1", "Tray4" } },
        { "PageSize", VornPpdFile::PickOne, "A4", { "A3", "Letter", "SRA3" } },
        { "MediaType", VornPpdFile::PickOne, "Plain", { "Coated" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ppd->uiType(c.keyword), c.uiType) << c.keyword;
        // A missing option yields no alias and value_or turns that into an empty string, so absent
        // and blank names both fail here.
        EXPECT_TRUE(ppd->mainAlias(c.keyword).value_or("").size() > 0) << c.keyword;
        // The value has the type of the option: a boolean one gives true or false, others the
        // choice keyword. The default "False" is therefore compared as PlistValue(false), while
        // "A4" is compared as a string.
        const PlistValue marked = ppd->findMarkedChoice(c.keyword);
        if (c.uiType == VornPpdFile::Boolean)
            EXPECT_EQ(marked, PlistValue(std::string_view(c.defaultChoice) == "True")) << c.keyword;
        else
            EXPECT_EQ(marked, PlistValue(c.defaultChoice)) << c.keyword;
        for (const char* choice : c.someChoices)
            EXPECT_TRUE(ppd->isExists(c.keyword, choice)) << c.keyword << " " << choice;
    }
    // Reads the marks set by markDefaults, so it covers the combination of defaults and no other.
    EXPECT_EQ(ppd->conflicts(), 0) << "the defaults agree with the constraints";
}

// A row is an array of exactly two strings. What is checked inside it depends on the list: a fixed
// start of the second string, or a first string that spells a boolean.
TEST(TavricPressPpd, EmbedsTheDeviceListsInTheirRowShapes)
{
    auto ppd = openSample();
    if (!ppd && !std::filesystem::exists(kSamplePpd))
        GTEST_SKIP() << kSamplePpd << " is not built";
    ASSERT_TRUE(ppd);
    struct Case {
        const char* list;
        // Second string of every row, or the prefix of it for display-keyword rows.
        const char* key;
    };
    // A null key, as for DeviceList, selects the check for "true" or "false" in the first string.
    const Case cases[] = {
        { "StackerInfoList", "Type" },
        { "FeederInfoList", "Number" },
        { "DeviceList", nullptr },
        { "PrePostDevice", "CustomPaper_Off_Uncoated_Off_None_" },
    };
    for (const Case& c : cases) {
        const auto list = readEmbeddedPropertyList(ppd->ppdFile(), c.list);
        ASSERT_TRUE(list) << c.list;
        ASSERT_TRUE(list->isArray()) << c.list;
        // Without this an empty list would pass, since the loop over its rows would have nothing
        // to check.
        EXPECT_FALSE(list->asArray()->empty()) << c.list;
        for (const PlistValue& row : *list->asArray()) {
            // Fatal, because the next two lines index the row without a check of their own.
            ASSERT_TRUE(row.isArray() && row.asArray()->size() == 2) << c.list;
            const PlistValue& first = (*row.asArray())[0];
            const PlistValue& second = (*row.asArray())[1];
            ASSERT_TRUE(first.isString() && second.isString()) << c.list;
            // A prefix test, so "Type" passes whether it is the whole string or its beginning.
            if (c.key)
                EXPECT_EQ(second.asString()->rfind(c.key, 0), 0u) << c.list << " " << *second.asString();
            else
                EXPECT_TRUE(*first.asString() == "true" || *first.asString() == "false")
                    << *second.asString();
        }
    }
    // Every list the press reports is embedded, each once.
    const std::vector<std::string> names = embeddedListNames(ppd->ppdFile());
    for (const char* name : { "StackerInfoList", "FeederInfoList", "DeviceList", "PrePostDevice", "JobFolder",
             "CmsSpotGetAll", "Font", "CalibFile", "JobResource-WATERMARK", "JobResource-SPECIAL_TONER",
             "OutputProfileFile-ICC", "CMYKInputProfileFile-MEASUREMENT" })
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    // The loop above names twelve lists. The total also covers the rest, so a list added to or
    // dropped from the sample has to be reflected here.
    EXPECT_EQ(names.size(), 27u);
}
