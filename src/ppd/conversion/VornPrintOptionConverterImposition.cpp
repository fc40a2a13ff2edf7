// Imposition: the press's layout keywords against the dialog's few choices.
#include "ppd/conversion/VornPrintOptionConverter.h"

#include "PrintOptionAccess_p.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vorn {

using namespace conversion;

namespace {

// Joined keyword that stands for ImpositionMode and ImpositionCustomMode together in the internal
// form. Its values here are Off, Template, Nup and Booklet.
constexpr std::string_view kJoinedMode = "ImpositionMode_ImpositionCustomMode";
// Both binding names are written on the way out and the right one is matched exactly on the way
// back, so a changed spelling makes stored right-bound booklets read as Left.
constexpr std::string_view kRightBinding = "SaddleStiching2x1(RightBinding).json";
constexpr std::string_view kLeftBinding = "SaddleStiching2x1(LeftBinding).json";

// One page count with the repeat to use for each finished page direction. A repeat reads
// "X_Y_SheetDirection": "2_1_Landscape" puts two pages across and one down on a landscape sheet.
struct NupLayout {
    std::string_view pages;
    std::string_view portrait;
    std::string_view landscape;
};

// The row order is tied to the switch in convertNupToCanonical, which works on the row index. The
// ten repeats are all different, so a stored layout leads back to exactly one page count.
constexpr std::array<NupLayout, 5> kNupLayouts = { {
    { "2up", "2_1_Landscape", "1_2_Portrait" },
    { "4up", "2_2_Portrait", "2_2_Landscape" },
    { "8up", "4_2_Landscape", "2_4_Portrait" },
    { "16up", "4_4_Portrait", "4_4_Landscape" },
    { "32up", "8_4_Landscape", "4_8_Portrait" },
} };

// Paper size types whose finished page counts as landscape when the document gives no usable
// orientation. The match is exact, so A4LEF is landscape and plain A4 is not.
constexpr std::array<std::string_view, 20> kLandscapeFinishedSizes = {
    "A4LEF",
    "B5LEF",
    "80x100LEF",
    "85x110LEF",
    "A2LEF",
    "B3LEF",
    "A4Booklet",
    "B5Booklet",
    "A5Booklet",
    "85x110Booklet",
    "A5LEF",
    "260x180",
    "A6Booklet",
    "B6Booklet",
    "16KaiLEF",
    "260x190",
    "Kikuban16LEF",
    "Kikuban8LEF",
    "Shirokuban16LEF",
    "Envkaku3LEF",
};

// Missing text gives 0, and a negative number is raised to 0 before the cast, since it would
// otherwise wrap to a huge length.
std::uint64_t unsignedValue(const std::optional<std::string>& text)
{
    return text ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, textIntegerValue(*text))) : 0;
}

// Height and width of the output sheet in CEP.
std::pair<std::uint64_t, std::uint64_t> sheetSize(const PrintOption& option)
{
    auto type = text(option, "ChgPrintPaperSizeType");
    // A custom size carries its own length and width, which are taken as height and width without
    // unit conversion, so they must already be in CEP here.
    if (type && *type == "Custom")
        return { unsignedValue(text(option, "ChgPrintPaperSizeLength")),
            unsignedValue(text(option, "ChgPrintPaperSizeWidth")) };
    // An unknown or missing size type yields 0 by 0, and the finished sizes worked out from it
    // then become "0" instead of stopping the conversion.
    auto size = VornPrintOptionConverter::getCepSizeFromPaperSizeType(type.value_or(""));
    if (!size)
        return { 0, 0 };
    return { unsignedValue(text(*size, "height")), unsignedValue(text(*size, "width")) };
}

// Expands the page count into the layout keywords. The finished direction picks the repeat, while
// the sheet's long and short sides give the finished size, so the way the sheet is fed does not
// change the result.
void convertNupToCanonical(PrintOption& option)
{
    auto orientation = text(option, "DocumentOrientation");
    // The document's orientation wins; when it is missing or has another value, the paper size
    // type decides.
    const std::string direction = orientation && (*orientation == "Portrait" || *orientation == "Landscape")
        ? *orientation
        : VornPrintOptionConverter::getImpositionFinishedSheetDirection(
            text(option, "ChgPrintPaperSizeType").value_or(""));
    const auto [h, w] = sheetSize(option);
    const std::uint64_t longSide = std::max(h, w);
    const std::uint64_t shortSide = std::min(h, w);

    auto pages = text(option, "ImpositionNup_NumOfPages");
    const auto layout = std::find_if(kNupLayouts.begin(), kNupLayouts.end(),
        [&pages](const NupLayout& l) { return pages && l.pages == *pages; });
    // A page count the controls never produce leaves the layout unset.
    if (layout != kNupLayouts.end()) {
        const std::string_view repeat = direction == "Portrait" ? layout->portrait : layout->landscape;
        std::uint64_t height = 0;
        std::uint64_t width = 0;
        // Splits the sheet by row index, with integer division dropping any remainder. For a sheet
        // of 4200 by 2970, 2up gives height 2970 and width 2100, and 8up gives 1485 and 1050. The
        // default case is the 32up row, so a further row in the table needs its own case.
        switch (layout - kNupLayouts.begin()) {
        case 0:
            height = shortSide;
            width = longSide / 2;
            break;
        case 1:
            height = longSide / 2;
            width = shortSide / 2;
            break;
        case 2:
            height = shortSide / 2;
            width = longSide / 4;
            break;
        case 3:
            height = longSide / 4;
            width = shortSide / 4;
            break;
        default:
            height = shortSide / 4;
            width = longSide / 8;
            break;
        }
        // Cuts the repeat at its two underscores: "4_2_Landscape" has them at 1 and 3, giving X
        // "4", Y "2" and sheet direction "Landscape".
        const std::size_t first = repeat.find('_');
        const std::size_t second = repeat.find('_', first + 1);
        setText(option, "LayoutRepeatX", std::string(repeat.substr(0, first)));
        setText(option, "LayoutRepeatY", std::string(repeat.substr(first + 1, second - first - 1)));
        setText(option, "SheetDirection", std::string(repeat.substr(second + 1)));
        setText(option, "FinishSheetDirection", direction);
        setText(option, "FinishFixedForm", "Custom");
        setText(option, "FinishedSizeName", "");
        setText(option, "FinishedSizeHeight", std::to_string(height));
        setText(option, "FinishedSizeWidth", std::to_string(width));
        setText(option, "LayoutBaseFile", "NUp-1side.json");
        setText(option, "ImpositionAutoDuplex", "False");
    }
    VornPrintOptionConverter::convertImpositionSheetSize(option);
    setText(option, "FascicleMode", "None");
    setText(option, "NumberOfFascicle", "16");
    setText(option, "RotationAngle", "Rotate0");
}

// Writes the fixed 2x1 saddle stitch layout: the sheet is always landscape, the finished page
// portrait, and the binding side lives in the layout file name.
void convertBookletToCanonical(PrintOption& option)
{
    setText(option, "LayoutBaseFile",
        std::string(
            textIs(option, "ImpositionBooklet_LayoutBaseFile", "Right") ? kRightBinding : kLeftBinding));
    // The dialog's creep offset in millimetres travels as BackMargin in CEP, with the creep
    // keywords themselves neutralised. An empty or missing offset leaves these four keywords as
    // they were.
    if (auto creep = nonEmptyText(option, "ImpositionBooklet_CreepTotalOffset")) {
        setText(option, "CreepSetting", "False");
        setText(option, "BackMargin", VornPrintOptionConverter::convertMmToCep(*creep));
        setText(option, "CreepTotalOffset", "0");
        setText(option, "CreepInitialOffsetX", "0");
    }
    option.remove("ImpositionBooklet_CreepTotalOffset");

    // The finished page is the sheet folded across its long side: the short side is the height and
    // half the long side the width. A sheet of 2970 by 4200 gives 2970 by 2100, and so does 4200
    // by 2970.
    const auto [h, w] = sheetSize(option);
    setText(option, "FinishedSizeHeight", std::to_string(h < w ? h : w));
    setText(option, "FinishedSizeWidth", std::to_string(h < w ? w / 2 : h / 2));
    setText(option, "FinishSheetDirection", "Portrait");
    setText(option, "FinishFixedForm", "Custom");
    setText(option, "FinishedSizeName", "");
    setText(option, "SheetDirection", "Landscape");
    auto orientation = text(option, "DocumentOrientation");
    // Another orientation has no rotation the press knows; leave it unset.
    if (orientation && *orientation == "Portrait")
        setText(option, "RotationAngle", "Rotate0");
    else if (orientation && *orientation == "Landscape")
        setText(option, "RotationAngle", "Rotate90");

    VornPrintOptionConverter::convertImpositionSheetSize(option);
    setText(option, "ImpositionAutoDuplex", "True");
    setText(option, "NupLayout", "Z");
    setText(option, "LayoutRepeatX", "1");
    setText(option, "LayoutRepeatY", "1");
}

} // namespace

// A size that is not in the list, including an empty one, counts as Portrait.
std::string VornPrintOptionConverter::getImpositionFinishedSheetDirection(std::string_view paperSizeType)
{
    const bool landscape
        = std::find(kLandscapeFinishedSizes.begin(), kLandscapeFinishedSizes.end(), paperSizeType)
        != kLandscapeFinishedSizes.end();
    return landscape ? "Landscape" : "Portrait";
}

// Derives the dialog's keywords from the canonical layout keywords, so it must run while those are
// still present. Each mode sets all three keywords, with defaults for the choices that belong to
// the other mode, so that the controls have a value when the user switches.
void VornPrintOptionConverter::restoreDefaultSettigImposition(
    PrintOption& printOption, std::string_view impositionMode)
{
    if (impositionMode == "Nup") {
        // Rebuilds the repeat in the table's spelling, such as "2_4_Portrait" for 8up. A missing
        // part leaves a gap that matches no row, and the page count then stays at 2up.
        const std::string layout = text(printOption, "LayoutRepeatX").value_or("") + "_"
            + text(printOption, "LayoutRepeatY").value_or("") + "_"
            + text(printOption, "SheetDirection").value_or("");
        std::string pages = "2up";
        for (const auto& l : kNupLayouts) {
            if (layout == l.portrait || layout == l.landscape)
                pages = l.pages;
        }
        setText(printOption, "ImpositionNup_NumOfPages", pages);
        setText(printOption, "ImpositionBooklet_LayoutBaseFile", "Left");
        setText(printOption, "ImpositionBooklet_CreepTotalOffset", "0.00");
    } else if (impositionMode == "Booklet") {
        setText(printOption, "ImpositionBooklet_LayoutBaseFile",
            textIs(printOption, "LayoutBaseFile", kRightBinding) ? "Right" : "Left");
        // BackMargin holds the offset that convertBookletToCanonical stored, so it is turned back
        // from CEP to millimetres.
        const std::int32_t margin = textIntValue(text(printOption, "BackMargin").value_or(""));
        setText(printOption, "ImpositionBooklet_CreepTotalOffset", convertCepToMm(std::to_string(margin)));
        setText(printOption, "ImpositionNup_NumOfPages", "2up");
    } else {
        setText(printOption, "ImpositionNup_NumOfPages", "2up");
        setText(printOption, "ImpositionBooklet_LayoutBaseFile", "Left");
        setText(printOption, "ImpositionBooklet_CreepTotalOffset", "0.00");
    }
}

// Reduces the press keywords to the joined mode and the dialog's choices. The layout and size
// keywords are dropped, because convertToCanonicalImpositionKeyword works them out again from
// those choices.
void VornPrintOptionConverter::convertToInternalImpositionKeyword(PrintOption& printOption)
{
    // An empty option stays empty; going on would fill it with default imposition choices.
    if (printOption.empty())
        return;
    std::string joined = "Off";
    auto mode = text(printOption, "ImpositionMode");
    auto custom = text(printOption, "ImpositionCustomMode");
    // Both keywords are needed to form the joined one. If either is missing, no joined keyword is
    // written, and the choices are restored as for Off. A Job with any custom mode other than Nup
    // or Booklet also becomes Off, while Template ignores the custom mode.
    if (mode && custom) {
        if (*mode == "Template")
            joined = "Template";
        else if (*mode == "Job" && (*custom == "Nup" || *custom == "Booklet"))
            joined = *custom;
        removeKeys(printOption, { "ImpositionMode", "ImpositionCustomMode" });
        setText(printOption, kJoinedMode, joined);
    }
    // Must come before the removal below, since the page count, binding and creep are read from
    // the keywords it deletes.
    restoreDefaultSettigImposition(printOption, joined);
    removeKeys(printOption,
        { "LayoutRepeatX", "LayoutRepeatY", "LayoutBaseFile", "CreepSetting", "BackMargin",
            "CreepTotalOffset", "CreepInitialOffsetX", "FinishSheetDirection", "FinishFixedForm",
            "FinishedSizeName", "FinishedSizeHeight", "FinishedSizeWidth", "SheetDirection", "FixedForm",
            "SheetSizeName", "SheetSizeHeight", "SheetSizeWidth" });
}

// Splits the joined mode again, then writes the layout keywords for it. The dialog's own choices
// are removed last because the Nup and Booklet steps read them.
void VornPrintOptionConverter::convertToCanonicalImpositionKeyword(PrintOption& printOption)
{
    auto joined = text(printOption, kJoinedMode);
    if (joined) {
        std::optional<std::pair<std::string_view, std::string_view>> modes;
        if (*joined == "Off")
            modes = { "Off", "Advanced" };
        else if (*joined == "Template")
            modes = { "Template", "Advanced" };
        else if (*joined == "Nup")
            modes = { "Job", "Nup" };
        else if (*joined == "Booklet")
            modes = { "Job", "Booklet" };
        // A mode the controls never produce leaves both keywords unset.
        if (modes) {
            setText(printOption, "ImpositionMode", std::string(modes->first));
            setText(printOption, "ImpositionCustomMode", std::string(modes->second));
        }
        // The mode was copied out as text above, so the branches below can still test it after the
        // keyword is gone.
        printOption.remove(kJoinedMode);
    }

    // The two dialog fitting choices collapse into one Fitting keyword: the active mode's value is
    // copied before both are removed. Other modes, or a missing choice, give "False".
    PlistValue fitting("False");
    if (joined && *joined == "Nup") {
        if (const PlistValue* nup = printOption.find("ImpositionNup_Fitting"))
            fitting = *nup;
    } else if (joined && *joined == "Booklet") {
        if (const PlistValue* booklet = printOption.find("ImpositionBooklet_Fitting"))
            fitting = *booklet;
    }
    removeKeys(printOption, { "ImpositionNup_Fitting", "ImpositionBooklet_Fitting" });
    printOption.set("Fitting", std::move(fitting));

    if (joined && *joined == "Nup") {
        convertNupToCanonical(printOption);
    } else if (joined && *joined == "Booklet") {
        convertBookletToCanonical(printOption);
    } else {
        // Off, Template, an unknown mode and a missing joined keyword all end here, with one page
        // per sheet side and no creep or margin, so that no earlier Nup or booklet values remain
        // in these keywords.
        setText(printOption, "LayoutRepeatX", "1");
        setText(printOption, "LayoutRepeatY", "1");
        setText(printOption, "LayoutBaseFile", "Normal-1side.json");
        setText(printOption, "SheetDirection", "Landscape");
        setText(printOption, "CreepTotalOffset", "0");
        setText(printOption, "BackMargin", "0");
    }
    removeKeys(printOption,
        { "ImpositionNup_NumOfPages", "ImpositionBooklet_LayoutBaseFile",
            "ImpositionBooklet_CreepTotalOffset" });
}

} // namespace vorn
