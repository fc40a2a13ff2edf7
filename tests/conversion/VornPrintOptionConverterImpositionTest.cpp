/*
 * Feeds hand-built print options through the imposition conversions of VornPrintOptionConverter
 * and checks the result keyword by keyword. The converter works in place: option() builds the
 * input, a conversion rewrites it, and value() reads it back as text. Several tests then run the
 * opposite conversion on the same object, so their second half depends on what the first one left
 * in it. The canonical form describes a layout by repeats, directions and sizes; the internal form
 * names a page count and a binding, which have to be recovered from that layout.
 */
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorn::PlistValue;
using vorn::PrintOption;
using vorn::VornPrintOptionConverter;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

PrintOption option(const Entries& entries)
{
    PrintOption result;
    for (const auto& [key, value] : entries)
        result.set(key, PlistValue(value));
    return result;
}

// Tells a missing keyword, "<absent>", from one that is present with an empty text. The tests rely
// on the difference: FinishedSizeName must exist and be empty, while removed keywords must be
// gone.
std::string value(const PrintOption& o, const std::string& key)
{
    return o.find(key) ? o.find(key)->stringOr("<non-text>") : "<absent>";
}

} // namespace

TEST(VornPrintOptionConverterImposition, LaysOutEveryNupPageCountInBothDirections)
{
    // A 1000 x 600 custom sheet: long side 1000, short side 600.
    struct Case {
        // A grid with equal repeats keeps the sheet in the direction of the page, and an uneven
        // one turns it. For 8up Portrait the 4 x 2 grid lies on a landscape sheet: 1000 / 4 = 250
        // wide and 600 / 2 = 300 high.
        const char* pages;
        const char* direction;
        const char* x;
        const char* y;
        const char* sheetDirection;
        // The longer edge of the finished page, whatever the direction. For 2up Landscape the
        // cells are 600 wide and 1000 / 2 = 500 high, yet 600 is expected here and 500 as the
        // width.
        const char* height;
        const char* width;
    } cases[] = {
        { "2up", "Portrait", "2", "1", "Landscape", "600", "500" },
        { "2up", "Landscape", "1", "2", "Portrait", "600", "500" },
        { "4up", "Portrait", "2", "2", "Portrait", "500", "300" },
        { "4up", "Landscape", "2", "2", "Landscape", "500", "300" },
        { "8up", "Portrait", "4", "2", "Landscape", "300", "250" },
        { "8up", "Landscape", "2", "4", "Portrait", "300", "250" },
        { "16up", "Portrait", "4", "4", "Portrait", "250", "150" },
        { "16up", "Landscape", "4", "4", "Landscape", "250", "150" },
        { "32up", "Portrait", "8", "4", "Landscape", "150", "125" },
        { "32up", "Landscape", "4", "8", "Portrait", "150", "125" },
    };
    for (const auto& c : cases) {
        // Since the two fitting entries differ, the "True" expected in Fitting below can only come
        // from the Nup one.
        PrintOption o = option(
            { { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "ImpositionNup_NumOfPages", c.pages },
                { "DocumentOrientation", c.direction }, { "ChgPrintPaperSizeType", "Custom" },
                { "ChgPrintPaperSizeLength", "1000" }, { "ChgPrintPaperSizeWidth", "600" },
                { "ImpositionNup_Fitting", "True" }, { "ImpositionBooklet_Fitting", "False" } });
        VornPrintOptionConverter::convertToCanonicalImpositionKeyword(o);
        const std::string label = std::string(c.pages) + " " + c.direction;
        EXPECT_EQ(value(o, "ImpositionMode"), "Job") << label;
        EXPECT_EQ(value(o, "ImpositionCustomMode"), "Nup") << label;
        EXPECT_EQ(value(o, "LayoutRepeatX"), c.x) << label;
        EXPECT_EQ(value(o, "LayoutRepeatY"), c.y) << label;
        EXPECT_EQ(value(o, "SheetDirection"), c.sheetDirection) << label;
        EXPECT_EQ(value(o, "FinishSheetDirection"), c.direction) << label;
        EXPECT_EQ(value(o, "FinishedSizeHeight"), c.height) << label;
        EXPECT_EQ(value(o, "FinishedSizeWidth"), c.width) << label;
        EXPECT_EQ(value(o, "FinishFixedForm"), "Custom");
        EXPECT_EQ(value(o, "FinishedSizeName"), "");
        EXPECT_EQ(value(o, "LayoutBaseFile"), "NUp-1side.json");
        EXPECT_EQ(value(o, "ImpositionAutoDuplex"), "False");
        EXPECT_EQ(value(o, "Fitting"), "True");
        EXPECT_EQ(value(o, "FixedForm"), "Custom");
        EXPECT_EQ(value(o, "SheetSizeHeight"), "1000");
        // No entry of the input gives these; the conversion fills them in for Nup. Rotate0 holds
        // for a landscape document too, unlike the booklet case further down.
        EXPECT_EQ(value(o, "FascicleMode"), "None");
        EXPECT_EQ(value(o, "NumberOfFascicle"), "16");
        EXPECT_EQ(value(o, "RotationAngle"), "Rotate0");
        // The source keywords must go, or the option would hold both forms at once.
        for (const char* gone : { "ImpositionMode_ImpositionCustomMode", "ImpositionNup_NumOfPages",
                 "ImpositionNup_Fitting", "ImpositionBooklet_Fitting" })
            EXPECT_EQ(value(o, gone), "<absent>") << gone;

        // And back: the layout gives the page count again.
        VornPrintOptionConverter::convertToInternalImpositionKeyword(o);
        EXPECT_EQ(value(o, "ImpositionMode_ImpositionCustomMode"), "Nup") << label;
        EXPECT_EQ(value(o, "ImpositionNup_NumOfPages"), c.pages) << label;
        EXPECT_EQ(value(o, "ImpositionBooklet_LayoutBaseFile"), "Left");
        EXPECT_EQ(value(o, "ImpositionBooklet_CreepTotalOffset"), "0.00");
        for (const char* gone : { "LayoutRepeatX", "SheetDirection", "FinishedSizeHeight", "FixedForm",
                 "SheetSizeHeight", "ImpositionMode" })
            EXPECT_EQ(value(o, gone), "<absent>") << gone;
    }
}

TEST(VornPrintOptionConverterImposition, TakesNupDirectionAndSizeFromThePaperSizeType)
{
    // No orientation: the direction comes from the output paper size type.
    PrintOption lef = option({ { "ImpositionMode_ImpositionCustomMode", "Nup" },
        { "ImpositionNup_NumOfPages", "2up" }, { "ChgPrintPaperSizeType", "A4LEF" } });
    // Landscape stacks the two pages as 1 x 2. The short edge stays whole at 119056 and the long
    // edge is halved to 84189, just as 600 and 500 come from the custom sheet above.
    VornPrintOptionConverter::convertToCanonicalImpositionKeyword(lef);
    EXPECT_EQ(value(lef, "FinishSheetDirection"), "Landscape");
    EXPECT_EQ(value(lef, "LayoutRepeatX"), "1");
    EXPECT_EQ(value(lef, "FinishedSizeHeight"), "119056");
    EXPECT_EQ(value(lef, "FinishedSizeWidth"), "84189");
    EXPECT_EQ(value(lef, "FixedForm"), "A4LEF");
    EXPECT_EQ(value(lef, "SheetSizeHeight"), "");

    PrintOption a3
        = option({ { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "ImpositionNup_NumOfPages", "4up" },
            { "ChgPrintPaperSizeType", "A3" }, { "DocumentOrientation", "Auto" } });
    // "Auto" decides nothing, so the size type is asked as if no orientation were there. 4up
    // halves both edges of A3: the short one, 168378 in the booklet test, becomes 84189.
    VornPrintOptionConverter::convertToCanonicalImpositionKeyword(a3);
    EXPECT_EQ(value(a3, "FinishSheetDirection"), "Portrait");
    EXPECT_EQ(value(a3, "FinishedSizeHeight"), "119055");
    EXPECT_EQ(value(a3, "FinishedSizeWidth"), "84189");

    // A page count the controls never produce leaves the layout unset.
    PrintOption odd = option({ { "ImpositionMode_ImpositionCustomMode", "Nup" },
        { "ImpositionNup_NumOfPages", "3up" }, { "ChgPrintPaperSizeType", "A3" } });
    VornPrintOptionConverter::convertToCanonicalImpositionKeyword(odd);
    EXPECT_EQ(value(odd, "LayoutRepeatX"), "<absent>");
    EXPECT_EQ(value(odd, "FinishedSizeHeight"), "<absent>");
    EXPECT_EQ(value(odd, "ImpositionMode"), "Job");

    // The ending LEF is not the only sign of landscape: B5Booklet and 260x190 count as well.
    // Custom and the empty text fall to Portrait.
    for (const char* type : { "A4LEF", "B5Booklet", "Envkaku3LEF", "260x190", "Shirokuban16LEF" })
        EXPECT_EQ(VornPrintOptionConverter::getImpositionFinishedSheetDirection(type), "Landscape") << type;
    for (const char* type : { "A4SEF", "A3", "Custom", "", "Envkaku3SEF" })
        EXPECT_EQ(VornPrintOptionConverter::getImpositionFinishedSheetDirection(type), "Portrait") << type;
}

TEST(VornPrintOptionConverterImposition, ConvertsBookletsBothWays)
{
    struct Case {
        const char* binding;
        const char* orientation;
        const char* rotation;
        // The longer edge is found by comparing the two, not by name: 1000 x 600 and 600 x 1000
        // both give a page 600 high and 1000 / 2 = 500 wide. A square 800 x 800 sheet gives 800
        // and 400.
        const char* length;
        const char* width;
        const char* height;
        const char* finishedWidth;
        const char* baseFile;
    } cases[] = {
        { "Right", "Portrait", "Rotate0", "1000", "600", "600", "500",
            "SaddleStiching2x1(RightBinding).json" },
        { "Left", "Landscape", "Rotate90", "600", "1000", "600", "500",
            "SaddleStiching2x1(LeftBinding).json" },
        { "Other", "Auto", "<absent>", "800", "800", "800", "400", "SaddleStiching2x1(LeftBinding).json" },
    };
    for (const auto& c : cases) {
        PrintOption o = option({ { "ImpositionMode_ImpositionCustomMode", "Booklet" },
            { "ImpositionBooklet_LayoutBaseFile", c.binding },
            { "ImpositionBooklet_CreepTotalOffset", "1.50" }, { "ImpositionBooklet_Fitting", "True" },
            { "DocumentOrientation", c.orientation }, { "ChgPrintPaperSizeType", "Custom" },
            { "ChgPrintPaperSizeLength", c.length }, { "ChgPrintPaperSizeWidth", c.width } });
        VornPrintOptionConverter::convertToCanonicalImpositionKeyword(o);
        EXPECT_EQ(value(o, "ImpositionMode"), "Job");
        EXPECT_EQ(value(o, "ImpositionCustomMode"), "Booklet");
        EXPECT_EQ(value(o, "LayoutBaseFile"), c.baseFile);
        EXPECT_EQ(value(o, "CreepSetting"), "False");
        // The creep offset ends up here, scaled, while CreepTotalOffset itself is set to 0. 1.50
        // gives 850 and the last test reads 2835 as 5.00, about 567 to one; 850 / 567 = 1.499,
        // which two decimals turn back into 1.50.
        EXPECT_EQ(value(o, "BackMargin"), "850");
        EXPECT_EQ(value(o, "CreepTotalOffset"), "0");
        EXPECT_EQ(value(o, "CreepInitialOffsetX"), "0");
        EXPECT_EQ(value(o, "FinishedSizeHeight"), c.height) << c.length << "x" << c.width;
        EXPECT_EQ(value(o, "FinishedSizeWidth"), c.finishedWidth);
        // Both directions are the same for each booklet here. The document's orientation shows
        // only in RotationAngle, which is not written at all for "Auto".
        EXPECT_EQ(value(o, "FinishSheetDirection"), "Portrait");
        EXPECT_EQ(value(o, "SheetDirection"), "Landscape");
        EXPECT_EQ(value(o, "RotationAngle"), c.rotation);
        EXPECT_EQ(value(o, "ImpositionAutoDuplex"), "True");
        EXPECT_EQ(value(o, "NupLayout"), "Z");
        EXPECT_EQ(value(o, "LayoutRepeatX"), "1");
        EXPECT_EQ(value(o, "Fitting"), "True");
        EXPECT_EQ(value(o, "ImpositionBooklet_CreepTotalOffset"), "<absent>");

        VornPrintOptionConverter::convertToInternalImpositionKeyword(o);
        EXPECT_EQ(value(o, "ImpositionMode_ImpositionCustomMode"), "Booklet");
        // The binding is read back from the base file written above, so "Other" returns as "Left".
        EXPECT_EQ(value(o, "ImpositionBooklet_LayoutBaseFile"),
            std::string(c.binding) == "Right" ? "Right" : "Left");
        EXPECT_EQ(value(o, "ImpositionBooklet_CreepTotalOffset"), "1.50");
        EXPECT_EQ(value(o, "ImpositionNup_NumOfPages"), "2up");
    }

    // Without a creep offset the creep keywords stay as they were.
    PrintOption plain = option({ { "ImpositionMode_ImpositionCustomMode", "Booklet" },
        { "ImpositionBooklet_CreepTotalOffset", "" }, { "ChgPrintPaperSizeType", "A3" } });
    VornPrintOptionConverter::convertToCanonicalImpositionKeyword(plain);
    EXPECT_EQ(value(plain, "CreepSetting"), "<absent>");
    EXPECT_EQ(value(plain, "BackMargin"), "<absent>");
    EXPECT_EQ(value(plain, "Fitting"), "False");
    EXPECT_EQ(value(plain, "FinishedSizeHeight"), "168378");
    EXPECT_EQ(value(plain, "FinishedSizeWidth"), "119055");
}

TEST(VornPrintOptionConverterImposition, JoinsTheImpositionModes)
{
    struct Case {
        // The first two go in as the canonical pair, joined is the single internal value, and the
        // last two are the pair after converting back. The trip loses information where the pair
        // has no joined value of its own: Off/Nup becomes "Off" and returns as Off/Advanced.
        const char* mode;
        const char* custom;
        const char* joined;
        const char* canonicalMode;
        const char* canonicalCustom;
    } cases[] = {
        { "Off", "Advanced", "Off", "Off", "Advanced" },
        { "Off", "Nup", "Off", "Off", "Advanced" },
        { "Template", "Advanced", "Template", "Template", "Advanced" },
        { "Job", "Nup", "Nup", "Job", "Nup" },
        { "Job", "Booklet", "Booklet", "Job", "Booklet" },
        { "Job", "Advanced", "Off", "Off", "Advanced" },
        { "Unknown", "Nup", "Off", "Off", "Advanced" },
    };
    for (const auto& c : cases) {
        // The 2 x 1 landscape layout goes with every row, so that the Nup row has a page count to
        // recover and lay out again.
        PrintOption o = option({ { "ImpositionMode", c.mode }, { "ImpositionCustomMode", c.custom },
            { "ChgPrintPaperSizeType", "A3" }, { "LayoutRepeatX", "2" }, { "LayoutRepeatY", "1" },
            { "SheetDirection", "Landscape" } });
        VornPrintOptionConverter::convertToInternalImpositionKeyword(o);
        EXPECT_EQ(value(o, "ImpositionMode_ImpositionCustomMode"), c.joined) << c.mode << "/" << c.custom;
        EXPECT_EQ(value(o, "ImpositionMode"), "<absent>");
        VornPrintOptionConverter::convertToCanonicalImpositionKeyword(o);
        EXPECT_EQ(value(o, "ImpositionMode"), c.canonicalMode) << c.mode << "/" << c.custom;
        EXPECT_EQ(value(o, "ImpositionCustomMode"), c.canonicalCustom);
    }

    // Only one of the two: nothing joined, defaults still filled in and layout keywords removed.
    PrintOption half
        = option({ { "ImpositionMode", "Job" }, { "LayoutRepeatX", "2" }, { "FixedForm", "A3" } });
    VornPrintOptionConverter::convertToInternalImpositionKeyword(half);
    // Kept as it was, since a mode without its partner cannot be joined.
    EXPECT_EQ(value(half, "ImpositionMode"), "Job");
    EXPECT_EQ(value(half, "ImpositionMode_ImpositionCustomMode"), "<absent>");
    // One repeat without the other and without a direction matches no known layout, so this is the
    // fallback.
    EXPECT_EQ(value(half, "ImpositionNup_NumOfPages"), "2up");
    EXPECT_EQ(value(half, "LayoutRepeatX"), "<absent>");
    EXPECT_EQ(value(half, "FixedForm"), "<absent>");

    PrintOption empty;
    VornPrintOptionConverter::convertToInternalImpositionKeyword(empty);
    // An empty option gets no defaults and stays empty.
    EXPECT_TRUE(empty.empty());

    // An unknown joined value sets no mode keywords but still the plain layout.
    PrintOption unknown = option({ { "ImpositionMode_ImpositionCustomMode", "Poster" } });
    VornPrintOptionConverter::convertToCanonicalImpositionKeyword(unknown);
    EXPECT_EQ(value(unknown, "ImpositionMode"), "<absent>");
    EXPECT_EQ(value(unknown, "LayoutBaseFile"), "Normal-1side.json");
    EXPECT_EQ(value(unknown, "ImpositionMode_ImpositionCustomMode"), "<absent>");
}

TEST(VornPrintOptionConverterImposition, ReadsNupPageCountsFromLayouts)
{
    struct Case {
        // Both repeats and the direction must match together: 4 x 2 is 8up on a landscape sheet,
        // but with Portrait it matches nothing and falls back to 2up, as 3 x 3 does.
        const char* x;
        const char* y;
        const char* direction;
        const char* pages;
    } cases[] = {
        { "2", "1", "Landscape", "2up" },
        { "1", "2", "Portrait", "2up" },
        { "2", "2", "Portrait", "4up" },
        { "2", "2", "Landscape", "4up" },
        { "4", "2", "Landscape", "8up" },
        { "2", "4", "Portrait", "8up" },
        { "4", "4", "Portrait", "16up" },
        { "4", "4", "Landscape", "16up" },
        { "8", "4", "Landscape", "32up" },
        { "4", "8", "Portrait", "32up" },
        { "4", "2", "Portrait", "2up" },
        { "3", "3", "Portrait", "2up" },
    };
    for (const auto& c : cases) {
        PrintOption o = option(
            { { "LayoutRepeatX", c.x }, { "LayoutRepeatY", c.y }, { "SheetDirection", c.direction } });
        // Called directly with the mode as an argument, so the option needs no mode keywords.
        VornPrintOptionConverter::restoreDefaultSettigImposition(o, "Nup");
        EXPECT_EQ(value(o, "ImpositionNup_NumOfPages"), c.pages) << c.x << "_" << c.y << "_" << c.direction;
    }
    // The binding comes from the base file and the offset from BackMargin, 2835 / 567 = 5.00. The
    // fallback page count is set for a booklet as well.
    PrintOption booklet
        = option({ { "LayoutBaseFile", "SaddleStiching2x1(RightBinding).json" }, { "BackMargin", "2835" } });
    VornPrintOptionConverter::restoreDefaultSettigImposition(booklet, "Booklet");
    EXPECT_EQ(value(booklet, "ImpositionBooklet_LayoutBaseFile"), "Right");
    EXPECT_EQ(value(booklet, "ImpositionBooklet_CreepTotalOffset"), "5.00");
    EXPECT_EQ(value(booklet, "ImpositionNup_NumOfPages"), "2up");
}
