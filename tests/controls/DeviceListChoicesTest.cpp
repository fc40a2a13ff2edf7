// The choices a pop-up takes from a device list, row form by row form, and
// what a list of the wrong shape gives.
#include "controls/core/DeviceListChoices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using vorn::DeviceListChoice;
using vorn::deviceListChoices;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

// Builds the device's answer as a list of rows. Each inner brace list in the table becomes one
// PlistArray, and the range constructor turns these into the elements of the outer array. An empty
// argument gives a list that is present but has no rows, which the table keeps apart from a
// missing list.
PlistValue rows(std::initializer_list<PlistArray> list)
{
    return PlistValue(PlistArray(list.begin(), list.end()));
}

// One table row. Trailing members a row leaves out are value-initialized, so a row that stops
// after its choices expects no error and no skipped rows. An empty value stands for a list that is
// missing altogether.
struct Case {
    const char* name;
    const char* list;
    std::optional<PlistValue> value;
    std::vector<std::string> fixed;
    std::vector<DeviceListChoice> choices;
    std::optional<std::string> error;
    std::vector<std::string> skipped;
};

} // namespace

TEST(DeviceListChoices, RowsBecomeChoicesOrSayWhyNot)
{
    // The third field is the name a choice takes; the second, "USER", must not show up. A row
    // therefore needs three fields, which the two-field spot colour case further down checks.
    const PlistArray spot { "1", "USER", "Harbour Blue", "34.9", "3.7", "-40.6", "100", "56", "24", "25" };
    // Rows and fields are counted from 1 in the messages. The fixed choices only serve to reject
    // duplicates and are not part of the result: with "None" fixed, the rows None, Invoice,
    // Invoice give a single Invoice, the last one dropped although its second field differs. The
    // error stays empty as long as one row survives or the list had no rows; it is set once rows
    // exist and none is usable. An empty keyword is accepted beside a filled text, but a row with
    // both empty is skipped.
    const Case cases[] = {
        { "record rows: the name is text and choice, after the fixed choices", "JobResource-WATERMARK",
            rows({ { "DRAFT Outline", "top right", "1781000000" }, { "COPY Centre", "", "" } }), { "None" },
            { { "DRAFT Outline", "DRAFT Outline" }, { "COPY Centre", "COPY Centre" } } },
        { "a record of the name alone is enough", "CalibFile", rows({ { "Daily Uncoated" } }), {},
            { { "Daily Uncoated", "Daily Uncoated" } } },
        { "fonts: the display name", "Font", rows({ { "Quill Mono", "QuillMono-Regular" } }), {},
            { { "Quill Mono", "Quill Mono" } } },
        { "job folders: the common folder keeps its empty keyword", "JobFolder",
            rows({ { "#共通", "" }, { "Proofs", "Proofs" } }), { "Default" },
            { { "#共通", "" }, { "Proofs", "Proofs" } } },
        { "custom papers: text and keyword differ", "PrePostDevice",
            rows({ { "3-Plain", "CustomPaper_Off_Uncoated_Off_None_3" } }), {},
            { { "3-Plain", "CustomPaper_Off_Uncoated_Off_None_3" } } },
        { "spot colours: the name, not the ink type", "CmsSpotGetAll", rows({ spot }), {},
            { { "Harbour Blue", "Harbour Blue" } } },
        { "an empty list: no choices and nothing wrong", "JobResource-FORM", rows({}), { "None" }, {} },
        { "duplicates of a fixed choice or of an earlier row are left out", "JobResource-FORM",
            rows({ { "None" }, { "Invoice" }, { "Invoice", "second copy" } }), { "None" },
            { { "Invoice", "Invoice" } }, std::nullopt,
            { "row 1 of \"JobResource-FORM\": \"None\" is already a choice",
                "row 3 of \"JobResource-FORM\": \"Invoice\" is already a choice" } },
        { "rows of the wrong shape are left out, the rest kept", "JobFolder",
            rows({ { "Proofs" }, { "Night", PlistDict() }, { "Hold", "Hold" }, { "", "" } }), {},
            { { "Hold", "Hold" } }, std::nullopt,
            { "row 1 of \"JobFolder\" has 1 fields, 2 needed",
                "row 2 of \"JobFolder\": field 2 is a dictionary, not a string",
                "row 4 of \"JobFolder\" is empty" } },
        { "a record without a name, a row that is no list", "UserTrcProfile",
            PlistValue(PlistArray {
                PlistValue(PlistArray { "", "no name" }), PlistValue("Soft"), PlistValue(PlistArray { 7 }) }),
            {}, {}, "no row of the list \"UserTrcProfile\" is usable",
            { "row 1 of \"UserTrcProfile\" has an empty name",
                "row 2 of \"UserTrcProfile\" is a string, not a list of strings",
                "row 3 of \"UserTrcProfile\": field 1 is a number, not a string" } },
        { "a short spot colour row", "CmsSpotGetAll", rows({ { "1", "USER" } }), {}, {},
            "no row of the list \"CmsSpotGetAll\" is usable",
            { "row 1 of \"CmsSpotGetAll\" has 2 fields, 3 needed" } },
        { "the list missing", "ColorSubst", std::nullopt, { "None" }, {},
            "the press gave no list \"ColorSubst\"" },
        { "a dictionary instead of rows", "DeviceLinkFile", PlistValue(PlistDict()), {}, {},
            "the list \"DeviceLinkFile\" is a dictionary, not a list of rows" },
        { "value-key pairs are no choices", "StackerInfoList", rows({ { "9", "Type" } }), {}, {},
            "\"StackerInfoList\" holds value-key pairs, not choices" },
        { "a name the press never reports", "Paper Colours", rows({ { "White" } }), {}, {},
            "\"Paper Colours\" is not a list the press reports" },
    };
    // Non-fatal expectations let the remaining cases run after one fails, and the trace adds the
    // case name to the failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer tells the function that the list is missing. Otherwise the pointer refers
        // to the value inside the table, which outlives the call.
        const vorn::DeviceListChoices result
            = deviceListChoices(c.list, c.value ? &*c.value : nullptr, c.fixed);
        EXPECT_EQ(result.choices, c.choices);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.skipped, c.skipped);
    }
}

// Guards the table of known names: a list dropped from it would give the "not a list the press
// reports" error instead of choices.
TEST(DeviceListChoices, EveryListOfThePressHasAForm)
{
    for (const char* name :
        { "CalibFile", "DeviceLinkFile", "RGBInputProfileFile", "UserTrcProfile", "DensityAdjustProfile",
            "CMYKInputProfileFile-MEASUREMENT", "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT",
            "OutputProfileFile-ICC", "Font", "JobResource-IMPOSITION", "JobResource-NORMALIZER",
            "JobResource-TRAPPING", "JobResource-WATERMARK", "JobResource-FORM", "JobResource-PAGENATION",
            "JobResource-CUSTOM_NOTE", "JobResource-NOTE", "JobResource-COLOR_PATCH", "ColorSubst",
            "CmsSpotGetAll", "PrePostDevice", "JobFolder", "JobResource-SPECIAL_TONER" })
        EXPECT_TRUE(vorn::isDeviceChoiceList(name)) << name;
    // Having a row form and offering choices are separate questions. These names are known, yet
    // taking choices from them must fail, as StackerInfoList does in the table above with its
    // value-key message.
    for (const char* name : { "DeviceList", "FeederInfoList", "StackerInfoList" }) {
        EXPECT_TRUE(vorn::deviceListRowForm(name)) << name;
        EXPECT_FALSE(vorn::isDeviceChoiceList(name)) << name;
    }
    // The shared prefix alone matches nothing, so a JobResource list is known by its full name
    // only.
    EXPECT_FALSE(vorn::deviceListRowForm("JobResource-"));
    EXPECT_FALSE(vorn::deviceListRowForm("jobfolder")) << "names are exact";
}
