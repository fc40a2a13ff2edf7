/*
 * Pins down the check of print options at three levels. Option dictionaries go in and the exact
 * list of message keys comes out, together with the log lines for values of an unusable kind; page
 * range texts are tried directly against their numeric answers; and the keys themselves are looked
 * up in the shipped string tables. The first two tests run over tables of cases, so a new rule or
 * range usually means a new row, while a new message key also needs its text in both languages.
 * The tests share no state apart from a small helper that turns key lists into text.
 */
#include "panes/core/PrintOptionConsistency.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using vorn::PlistData;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::PrintOptionConsistency;
using vorn::test::dict;

namespace {

using Keys = std::vector<std::string>;

// Puts a space after each key, so the keys A and B become "A B " and an empty list becomes an
// empty string. Comparing the results makes order and repeats count, and a failure prints both
// lists readably.
std::string joined(const Keys& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += key + " ";
    return text;
}

} // namespace

// Each row must yield exactly its keys, so a surplus alert fails as surely as a missing one. The
// order is that of the rules: trapping, watermark and security switches given in that order are
// still reported as security, watermark, trapping.
TEST(PrintOptionConsistency, AddsTheKeyOfEveryViolatedRuleInTableOrder)
{
    struct Case {
        const char* what;
        // Holds just the entries the row is about. Absent entries matter too: a missing password
        // raises the same alert as an empty one.
        PlistDict option;
        // The expected keys in order; an empty list means the options are consistent.
        Keys keys;
    };
    // Many rows come in pairs that differ in one value, to show where a rule stops. For the
    // special toner, "All" checks both sides and "SpBack" leaves the front alone. An absent range,
    // "5-3" and "3-200001" each give a different key. A side reports its range first, then the
    // replaced spot colour, then the overlay objects. Among values that are no text, the boolean
    // true works like "True", the number 1 does not switch anything on, and a password held as
    // data counts as missing.
    const Case cases[] = {
        { "empty option", {}, {} },
        { "password empty", dict({ { "SecurityPrint", "True" }, { "SecurityPrintPassword", "" } }),
            { "Alert_SecurityPrintPassword" } },
        { "password absent", dict({ { "SecurityPrint", "True" } }), { "Alert_SecurityPrintPassword" } },
        { "password given", dict({ { "SecurityPrint", "True" }, { "SecurityPrintPassword", "x" } }), {} },
        { "switch off", dict({ { "SecurityPrint", "False" }, { "MailNotifyJobEnd", "" } }), {} },
        { "values compared exactly", dict({ { "SecurityPrint", "true" }, { "QVInputSlot", "TrayStock " } }),
            {} },
        { "login needs no id", dict({ { "AuthJob", "True" }, { "AuthJobUserIdType", "Login" } }), {} },
        { "id needs an id", dict({ { "AuthJob", "True" }, { "AuthJobUserIdType", "ID" } }),
            { "Alert_AuthJobUserId" } },
        { "id type not set", dict({ { "AuthJob", "True" }, { "AuthJobUserIdType", "" } }),
            { "Alert_AuthJobUserId" } },
        { "custom imposition template", dict({ { "ImpositionMode_ImpositionCustomMode", "Template" } }),
            { "Alert_ImpositionTemplate" } },
        { "imposition template",
            dict({ { "ImpositionMode", "Template" }, { "ImpositionMode_ImpositionCustomMode", "Template" } }),
            { "Alert_ImpositionTemplate" } },
        { "printer's standard profile", dict({ { "RenderingProfileType", "PrinterStandard" } }), {} },
        { "standard profile off", dict({ { "RenderingProfile", "False" } }),
            { "Alert_RenderingProfileName" } },
        { "another profile type",
            dict({ { "RenderingProfile", "True" }, { "RenderingProfileType", "UserDefined" } }),
            { "Alert_RenderingProfileName" } },
        { "profile type empty", dict({ { "RenderingProfile", "True" }, { "RenderingProfileType", "" } }),
            {} },
        { "profile named", dict({ { "RenderingProfile", "False" }, { "RenderingProfileName", "Gloss" } }),
            {} },
        { "record division", dict({ { "RecordDiv", "Chapter" }, { "RecordSpec", "True" } }),
            { "Alert_RecordSpecNumber" } },
        { "record division off", dict({ { "RecordDiv", "Off" }, { "RecordSpec", "True" } }), {} },
        { "record division not set", dict({ { "RecordDiv", "" }, { "RecordSpec", "True" } }), {} },
        { "record numbers not asked for", dict({ { "RecordDiv", "Chapter" }, { "RecordSpec", "False" } }),
            {} },
        { "device link",
            dict({ { "CmykColorCorrection", "True" }, { "CmykColorCorrectionProfileType", "DeviceLink" } }),
            { "Alert_CmykDeviceLinkProfile" } },
        { "image profile",
            dict({ { "CmykColorCorrection", "True" }, { "CmykColorCorrectionProfileType", "Profile" },
                { "CmykDeviceLinkProfile", "" } }),
            { "Alert_CmykImageProfileName" } },
        { "correction off",
            dict({ { "CmykColorCorrection", "False" }, { "CmykColorCorrectionProfileType", "DeviceLink" } }),
            {} },
        { "table order, not option order",
            dict({ { "TrappingProcessMode", "Template" }, { "WaterMark", "True" },
                { "SecurityPrint", "True" } }),
            { "Alert_SecurityPrintPassword", "Alert_WaterMarkName", "Alert_TrappingProcessFile" } },

        // The special toner, front and back.
        { "front range missing",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpFront" },
                { "SpTonerPageRangeModeFront", "Appoint" } }),
            { "Alert_SpTonerPageRangeFront" } },
        { "front range incorrect",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "All" },
                { "SpTonerPageRangeModeFront", "Appoint" }, { "SpTonerPageRangeFront", "5-3" } }),
            { "Alert_SpTonerPageRangeFront_Incorrect" } },
        { "back range beyond the last page",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpBack" },
                { "SpTonerPageRangeModeBack", "Appoint" }, { "SpTonerPageRangeBack", "3-200001" } }),
            { "Alert_SpTonerPageRangeBack_MaxPage" } },
        { "range good",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpBack" },
                { "SpTonerPageRangeModeBack", "Appoint" }, { "SpTonerPageRangeBack", "1-3,5" } }),
            {} },
        { "special toner off",
            dict({ { "UseSpToner", "False" }, { "SpTonerUseMode", "All" },
                { "SpTonerPageRangeModeFront", "Appoint" } }),
            {} },
        { "back only: front not checked",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpBack" },
                { "SpTonerPageRangeModeFront", "Appoint" }, { "SpTonerPlateReplaceSpotBack", "Specified" } }),
            { "Alert_PlateReplaceSpotBack" } },
        { "both sides, front first, after the plain rules",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "All" },
                { "SpTonerPlateReplaceSpotBack", "Specified" }, { "SpTonerPlateReplaceSpotNameBack", "" },
                { "SpTonerPageRangeModeBack", "Appoint" }, { "SpTonerPlateReplaceSpotFront", "Specified" },
                { "SpTonerOverlayFront", "True" }, { "SpTonerOverlayModeFront", "SpecifiedObject" },
                { "SpTonerOverlayObjectFrontPhoto", "False" }, { "SpTonerOverlayObjectFrontText", "False" },
                { "SpTonerOverlayObjectFrontDrawing", "False" }, { "TrappingProcessMode", "Template" } }),
            { "Alert_TrappingProcessFile", "Alert_PlateReplaceSpotFront", "Alert_SpecifiedObjectFront",
                "Alert_SpTonerPageRangeBack", "Alert_PlateReplaceSpotBack" } },
        { "an object chosen",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpFront" },
                { "SpTonerOverlayFront", "True" }, { "SpTonerOverlayModeFront", "SpecifiedObject" },
                { "SpTonerOverlayObjectFrontPhoto", "False" }, { "SpTonerOverlayObjectFrontText", "True" },
                { "SpTonerOverlayObjectFrontDrawing", "False" } }),
            {} },

        // Values that are no text.
        { "boolean switch", dict({ { "SecurityPrint", true }, { "SecurityPrintPassword", "" } }),
            { "Alert_SecurityPrintPassword" } },
        { "boolean off", dict({ { "SecurityPrint", false } }), {} },
        { "boolean overlay objects",
            dict({ { "UseSpToner", true }, { "SpTonerUseMode", "SpFront" }, { "SpTonerOverlayFront", true },
                { "SpTonerOverlayModeFront", "SpecifiedObject" }, { "SpTonerOverlayObjectFrontPhoto", false },
                { "SpTonerOverlayObjectFrontText", false }, { "SpTonerOverlayObjectFrontDrawing", false } }),
            { "Alert_SpecifiedObjectFront" } },
        { "number switch ignored", dict({ { "SecurityPrint", 1 } }), {} },
        { "data password ignored",
            dict({ { "SecurityPrint", "True" }, { "SecurityPrintPassword", PlistData { 1 } } }),
            { "Alert_SecurityPrintPassword" } },
        { "list range ignored",
            dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", "SpFront" },
                { "SpTonerPageRangeModeFront", "Appoint" },
                { "SpTonerPageRangeFront", vorn::PlistArray { "1-3" } } }),
            { "Alert_SpTonerPageRangeFront" } },
        { "dictionary mode ignored", dict({ { "UseSpToner", "True" }, { "SpTonerUseMode", PlistDict() } }),
            {} },
    };
    for (const Case& c : cases) {
        // Created anew for each row and before the call, so the lines counted below belong to this
        // row alone.
        vorn::test::LogCatcher log;
        EXPECT_EQ(joined(PrintOptionConsistency::violatedMessageKeys(c.option)), joined(c.keys)) << c.what;
        // Only entries of another kind than text or boolean are reported, each once.
        std::set<std::string> strange;
        // Derives the expected log from the option itself, so rows need no column for it. For the
        // list range row the set holds just SpTonerPageRangeFront.
        for (const auto& [key, value] : c.option)
            if (!value.isString() && !value.isBoolean())
                strange.insert(key);
        // The count and the search below work together: one line per strange key and each key
        // found means no key is logged twice. For rows with text and booleans only, the set is
        // empty and any log line fails.
        EXPECT_EQ(log.lines.size(), strange.size()) << c.what << "\n" << log.all();
        // The wording after "holds " is left open, so the description of the value can change
        // without breaking this test.
        for (const std::string& key : strange)
            EXPECT_TRUE(log.contains("###Consistency check: " + key + " holds ")) << c.what << "\n"
                                                                                  << log.all();
    }
}

// The answer is 0 for a usable range, 1 for a page above 200000 and 2 for a malformed or backward
// range. The first test shows the last two as the _MaxPage and _Incorrect alerts.
TEST(PrintOptionConsistency, PageRanges)
{
    struct Case {
        const char* range;
        int answer;
    };
    // Parts are judged from left to right and the first fault decides, which is why "200001,0"
    // gives 1 but "0,200001" gives 2. A part may start on the page where the one before ended, so
    // "1-3,3" passes, while "1-3,2" steps back and gives 2.
    const Case cases[] = {
        { "1-3,5", 0 }, { "5-3", 2 }, { "1-3,2", 2 }, { "1-3,3", 0 }, { "1--3", 2 }, { "0", 2 },
        { "1,,3", 2 }, { "1,", 2 }, { "", 2 }, { "a-3", 2 }, { "200001", 1 }, { "3-200001", 1 },
        { "200000", 0 }, { "99999999999999999999999", 1 }, // held, not wrapped around
        { "200001,0", 1 }, // the limit stops at once
        { "0,200001", 2 }, { "3-200001,1", 1 }, // before the order is looked at
        { "7-", 0 }, // to the end
        { "2-x", 2 }, // x reads 0, below 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintOptionConsistency::checkPageRangeForSpecialToner(c.range), c.answer) << c.range;
}

TEST(PrintOptionConsistency, EveryMessageHasAShippedTextInEachLanguage)
{
    Keys keys = PrintOptionConsistency::allMessageKeys();
    // A set drops repeats, so the sizes differ as soon as a key is listed twice.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << joined(keys);
    // Added after the check for repeats, which therefore covers only the list as returned; this
    // key needs a text as well.
    keys.push_back(PrintOptionConsistency::kAlertMessageKey);
    for (const char* language : { "en", "ja" }) {
        // VORN_SOURCE_DIR must expand to a string literal, as it is pasted to the one after it.
        // For "en" the path ends in en.lproj/Localizable.strings.
        const std::string path
            = std::string(VORN_SOURCE_DIR "/resources/VornPDE/") + language + ".lproj/Localizable.strings";
        std::string error;
        const auto table = PlistValue::fromFile(path, &error);
        // Stops the test here because the table is dereferenced below; a broken English file
        // therefore leaves the Japanese one unread.
        ASSERT_TRUE(table && table->isDictionary()) << path << ": " << error;
        for (const std::string& key : keys) {
            const PlistValue* text = table->get(key);
            // Must be fatal too, since the next lines go through the pointer.
            ASSERT_TRUE(text && text->isString()) << language << " " << key;
            EXPECT_FALSE(text->stringOr().empty()) << language << " " << key;
            // The pane tests expect each message in the alert to be followed by "\r", so a line
            // break inside a text would look like the end of a message.
            EXPECT_EQ(text->stringOr().find_first_of("\r\n\t"), std::string::npos) << language << " " << key;
        }
    }
}
