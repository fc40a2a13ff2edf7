/*
 * Builds the tables behind the consistency check as constant data and hands them out by reference.
 * No print option is read here: a row names entries and the values that switch it on, and
 * OptionTexts in PrintOptionConsistency.cpp evaluates it. The front and back special-toner tables
 * come from one set of name patterns. Row order matters, because violatedMessageKeys appends
 * message keys in the order it meets the rows.
 */
#include "ConsistencyRule.h"

#include <string_view>

namespace vorn {

namespace {

using Test = OptionCondition::Test;

// The comparison is exact and case-sensitive, so "true" does not match "True". A boolean entry can
// match as well, since OptionTexts::text turns it into "True" or "False" first; an absent entry
// does not.
OptionCondition is(std::string keyword, std::string value)
{
    return { std::move(keyword), Test::Equals, std::move(value) };
}

// The common shape: one switch, one value that turns it on.
ConsistencyRule plain(std::string keyword, std::string value, std::string dependent, std::string messageKey)
{
    // One group holding one condition. The WaterMark row, for example, is violated when WaterMark
    // reads "True" while WaterMarkName is absent or empty.
    return { { { is(std::move(keyword), std::move(value)) } }, std::move(dependent), std::move(messageKey) };
}

std::vector<ConsistencyRule> makeRules()
{
    // Rows written out in braces nest as rule, groups, conditions: conditions within one group
    // must all hold, while separate groups are alternatives. The RecordDiv row needs both its
    // tests, so an absent RecordDiv keeps it quiet. The RenderingProfile row needs either one, and
    // still adds its key once when both hold.
    return {
        plain("SecurityPrint", "True", "SecurityPrintPassword", "Alert_SecurityPrintPassword"),
        plain("MailNotifyJobEnd", "True", "MailAddress", "Alert_MailAddress"),
        // A user id is asked for only when the job is authenticated by id.
        { { { is("AuthJob", "True"), { "AuthJobUserIdType", Test::UnsetOr, "ID" } } }, "AuthJobUserId",
            "Alert_AuthJobUserId" },
        plain("QVInputSlot", "TrayStock", "StockName", "Alert_StockName"),
        plain("PhysicalPageRangeMode", "Appoint", "PhysicalPageRange", "Alert_PhysicalPageRange"),
        { { { { "RecordDiv", Test::SetOtherThan, "Off" }, is("RecordSpec", "True") } }, "RecordSpecNumber",
            "Alert_RecordSpecNumber" },
        plain("LogicalPageRangeMode", "Appoint", "LogicalPageRange", "Alert_LogicalPageRange"),
        plain("BlankPapersFrontTray", "TrayStock", "BlankPapersFrontStockName",
            "Alert_BlankPapersFrontStockName"),
        plain(
            "BlankPapersBackTray", "TrayStock", "BlankPapersBackStockName", "Alert_BlankPapersBackStockName"),
        plain("SeparatorsTray", "TrayStock", "SeparatorsStockName", "Alert_SeparatorsStockName"),
        // The custom imposition pop-up holds the same choice under its joined keyword.
        { { { is("ImpositionMode", "Template") }, { is("ImpositionMode_ImpositionCustomMode", "Template") } },
            "ImpositionTemplate", "Alert_ImpositionTemplate" },
        plain("Imposition1stTray", "TrayStock", "Imposition1stStockName", "Alert_Imposition1stStockName"),
        plain("ImpositionVariablePrintMode", "UseForm", "ImpositionFormName", "Alert_ImpositionFormName"),
        plain("ImpositionPaginationMode", "Template", "ImpositionPaginationTemplate",
            "Alert_ImpositionPaginationTemplate"),
        plain("ImpositionWaterMark", "True", "ImpositionWaterMarkName", "Alert_ImpositionWaterMarkName"),
        plain("PaginationMode", "Template", "PaginationTemplate", "Alert_PaginationTemplate"),
        plain("VariablePrintMode", "UseForm", "FormName", "Alert_FormName"),
        plain("WaterMark", "True", "WaterMarkName", "Alert_WaterMarkName"),
        plain("ColorPatch", "True", "ColorPatchFile", "Alert_ColorPatchFile"),
        plain("OptionMemo", "True", "OptionMemoFile", "Alert_OptionMemoFile"),
        plain("UserDefineMemo", "True", "UserDefineMemoFile", "Alert_UserDefineMemoFile"),
        plain("MemoComment", "True", "MemoCommentContent", "Alert_MemoCommentContent"),
        { { { is("CmykColorCorrection", "True"), is("CmykColorCorrectionProfileType", "DeviceLink") } },
            "CmykDeviceLinkProfile", "Alert_CmykDeviceLinkProfile" },
        { { { is("CmykColorCorrection", "True"), is("CmykColorCorrectionProfileType", "Profile") } },
            "CmykImageProfileName", "Alert_CmykImageProfileName" },
        { { { is("RgbColorCorrection", "True"), is("RgbImageCcMode", "Custom") } },
            "RgbImageCcModeCustomName", "Alert_RgbImageCcModeCustomName" },
        { { { is("SpotColorCorrection", "True"), is("SpotColorCorrectionProfile", "Profile") } },
            "SpotColorCorrectionProfileName", "Alert_SpotColorCorrectionProfileName" },
        // A rendering profile of its own is named either by switching the
        // printer's standard off or by choosing another profile type.
        { { { is("RenderingProfile", "False") },
              { { "RenderingProfileType", Test::SetOtherThan, "PrinterStandard" } } },
            "RenderingProfileName", "Alert_RenderingProfileName" },
        plain("ImageUserAdjust", "True", "ImageUserAdjustName", "Alert_ImageUserAdjustName"),
        plain("ImageTonerCurve", "True", "ImageTonerCurveName", "Alert_ImageTonerCurveName"),
        plain("TextUserAdjust", "True", "TextUserAdjustName", "Alert_TextUserAdjustName"),
        plain("TextTonerCurve", "True", "TextTonerCurveName", "Alert_TextTonerCurveName"),
        plain("ImageCalibrationType", "File", "ImageCalibration", "Alert_ImageCalibration"),
        plain("TextCalibrationType", "File", "TextCalibration", "Alert_TextCalibration"),
        plain("ReplaceColorSettings", "True", "ReplaceColorSettingsName", "Alert_ReplaceColorSettingsName"),
        plain("TrappingProcessMode", "Template", "TrappingProcessFile", "Alert_TrappingProcessFile"),
    };
}

// The rules of one side; "@" in a name stands for the side ("Front", "Back").
SpecialTonerSide makeSide(std::string_view side, std::vector<std::string> useModes)
{
    // Replaces the first "@" only, so a pattern must carry exactly one: for "Front",
    // "SpTonerOverlayObject@Photo" becomes "SpTonerOverlayObjectFrontPhoto". Without an "@", find
    // returns npos and replace throws std::out_of_range.
    auto named = [side](std::string_view pattern) {
        std::string name(pattern);
        name.replace(name.find('@'), 1, side);
        return name;
    };
    SpecialTonerSide result;
    result.useModes = std::move(useModes);
    // Filled by position: condition, range entry, then the missing, incorrect and beyond-limit
    // keys. The last four are plain strings, so swapping two still compiles but mixes up the
    // messages.
    result.pageRange = { is(named("SpTonerPageRangeMode@"), "Appoint"), named("SpTonerPageRange@"),
        named("Alert_SpTonerPageRange@"), named("Alert_SpTonerPageRange@_Incorrect"),
        named("Alert_SpTonerPageRange@_MaxPage") };
    // The overlay row has an empty dependent, so its five conditions alone violate it. An absent
    // object entry does not equal "False", so the message appears only when all three object
    // entries are present and read "False".
    result.rules = {
        plain(named("SpTonerPlateReplaceSpot@"), "Specified", named("SpTonerPlateReplaceSpotName@"),
            named("Alert_PlateReplaceSpot@")),
        // An overlay on specified objects with no kind of object chosen.
        { { { is(named("SpTonerOverlay@"), "True"), is(named("SpTonerOverlayMode@"), "SpecifiedObject"),
              is(named("SpTonerOverlayObject@Photo"), "False"),
              is(named("SpTonerOverlayObject@Text"), "False"),
              is(named("SpTonerOverlayObject@Drawing"), "False") } },
            {}, named("Alert_SpecifiedObject@") },
    };
    return result;
}

} // namespace

// The table is built once, on the first call, even if several threads arrive together. Later calls
// return the same object, so a caller may hold on to the reference.
const std::vector<ConsistencyRule>& consistencyRules()
{
    static const std::vector<ConsistencyRule> rules = makeRules();
    return rules;
}

const std::vector<SpecialTonerSide>& specialTonerSides()
{
    // "All" stands in both lists, so that mode checks both sides, while "SpFront" or "SpBack"
    // selects one. Any other mode matches neither list and adds no special-toner message.
    static const std::vector<SpecialTonerSide> sides
        = { makeSide("Front", { "All", "SpFront" }), makeSide("Back", { "All", "SpBack" }) };
    return sides;
}

} // namespace vorn
