// Every keyword the check before printing reads, and every keyword the
// converter turns into the press's form, has a control placed in a shipped
// interface file and a job file line that gives it with -o, so its way to
// the printer's filter is checked end to end.
#include "panes/core/ConsistencyRule.h"
#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The control keys (tool tips) the shipped interface files place.
std::set<std::string> placedControlKeys()
{
    std::set<std::string> keys;
    const std::string open = "<property name=\"toolTip\"><string>";
    const fs::path resources = fs::path(VORN_SOURCE_DIR) / "resources";
    for (const fs::path& folder : { resources / "VornPDE", resources / "panes" }) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".ui")
                continue;
            const std::string text = contentsOf(entry.path());
            for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
                const std::size_t start = at + open.size();
                keys.insert(text.substr(start, text.find('<', start) - start));
            }
        }
    }
    return keys;
}

// Main keywords given with -o by some job of the end-to-end job files.
std::set<std::string> printedKeywords()
{
    std::set<std::string> keywords;
    for (const auto& entry : fs::directory_iterator(fs::path(VORN_TEST_DATA_DIR) / "host/pane-options")) {
        if (entry.path().extension() != ".jobs")
            continue;
        std::istringstream lines(contentsOf(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("o ", 0) == 0 && line.find('=') != std::string::npos)
                keywords.insert(line.substr(2, line.find('=') - 2));
        }
    }
    return keywords;
}

} // namespace

TEST(PaneKeywords, EveryCheckedOrConvertedKeywordIsEditableAndReachesTheFilter)
{
    std::set<std::string> keywords;
    for (const vorn::ConsistencyRule& rule : vorn::consistencyRules()) {
        keywords.insert(rule.dependent);
        for (const auto& group : rule.whenAny) {
            for (const vorn::OptionCondition& condition : group)
                keywords.insert(condition.keyword);
        }
    }
    // What the converter changes on the way to the press (the special-toner
    // pane's keywords aside): joined keywords, lengths, ratios, passwords,
    // mirrored creases, kinds and trays it completes, the imposition.
    for (const char* keyword : { "Punch_PunchHoles",
             "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
             "PaperTypeCustomNumber",
             "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
             "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass",
             "ImpositionMode_ImpositionCustomMode", "CreaseNum", "CreasePosition1", "CreasePosition2",
             "CreasePosition3", "CreasePosition4", "CreasePosition5", "CreaseDirection1", "CreaseDirection2",
             "CreaseDirection3", "CreaseDirection4", "CreaseDirection5", "CreasePressureLevel1",
             "CreasePressureLevel2", "CreasePressureLevel3", "CreasePressureLevel4", "CreasePressureLevel5",
             "TopAndTailTrimFinishSize", "TopAndTailTrimRearCutSize", "TopAndTailTrimFrontCutSize",
             "TrimmerFinishedSize", "TrimmerCutSize", "ChgPrintPaperSizeType", "ChgPrintPaperSizeLength",
             "ChgPrintPaperSizeWidth", "ImpositionFormPositionWidth", "ImpositionFormPositionLength",
             "FormPositionWidth", "FormPositionLength", "PrintPositionFrontWidth", "PrintPositionFrontLength",
             "PrintPositionBackWidth", "PrintPositionBackLength", "PrintPositionFrontWidthMag",
             "PrintPositionFrontLengthMag", "PrintPositionBackWidthMag", "PrintPositionBackLengthMag",
             "SecurityPrintPassword", "RscPassword", "AuthJobPassword", "AuthJobUserIdType", "AuthJobUserId",
             "RenderingProfile", "RenderingProfileType", "RenderingProfileName", "SpotColorCorrectionProfile",
             "SpotColorCorrectionProfileType", "GraphicsTreatmentEx", "HairLineWarningPoint",
             "MinimumLineWidthValue", "Magnification", "QVInputSlot", "BlankPapersFrontTray",
             "BlankPapersBackTray", "SeparatorsTray", "Imposition1stTray", "CoverPageTray",
             "ImpositionNup_NumOfPages", "ImpositionNup_Fitting", "ImpositionBooklet_LayoutBaseFile",
             "ImpositionBooklet_CreepTotalOffset", "ImpositionBooklet_Fitting", "DocumentOrientation" })
        keywords.insert(keyword);

    std::optional<vorn::PlistValue> descriptions
        = vorn::PlistValue::fromFile(fs::path(VORN_SOURCE_DIR) / "resources/ui/QVPOD_UI.plist");
    ASSERT_TRUE(descriptions && descriptions->asDictionary());
    std::set<std::string> placed;
    for (const std::string& key : placedControlKeys()) {
        const vorn::PlistValue* description = descriptions->asDictionary()->find(key);
        const vorn::PlistValue* keyword = description ? description->get("mainKeyword") : nullptr;
        if (keyword && keyword->asString())
            placed.insert(std::string(*keyword->asString()));
    }
    const std::set<std::string> printed = printedKeywords();
    // A PPD keyword the controls edit as part of a joined keyword counts.
    const auto among = [](const std::set<std::string>& set, const std::string& keyword) {
        for (const std::string& each : set) {
            if (each == keyword || ("_" + each + "_").find("_" + keyword + "_") != std::string::npos)
                return true;
        }
        return false;
    };
    for (const std::string& keyword : keywords) {
        EXPECT_TRUE(among(placed, keyword)) << keyword << " has no control in any shipped interface file";
        EXPECT_TRUE(among(printed, keyword)) << keyword << " is given by no job of the job files";
    }
}
