/*
 * Feeds text values to the converter's unit conversions and small keyword steps and compares the
 * text that comes back. Table cases go straight through a static function; tests of whole options
 * build a PrintOption with option(), let the converter change it in place and read single keys
 * back with value(). The tests share no data and can run in any order; the locale test alone
 * changes process state and puts it back at its end.
 */
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <gtest/gtest.h>

#include <clocale>

using vorn::PlistValue;
using vorn::PrintOption;
using vorn::VornPrintOptionConverter;

namespace {

PrintOption option(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    PrintOption result;
    for (const auto& [key, value] : entries)
        result.set(key, PlistValue(value));
    return result;
}

// A missing key reads as "<absent>", which keeps it apart from a key that holds an empty string.
std::string value(const PrintOption& o, const char* key)
{
    return o.find(key) ? o.find(key)->stringOr("<non-text>") : "<absent>";
}

} // namespace

TEST(VornPrintOptionConverter, ConvertsCepAndMillimetres)
{
    // An inch is 14400 CEP or 25.4 mm, so 119056 CEP gives 119056 / 14400 * 25.4 = 210.0015,
    // written with two decimals. Text that is no number counts as zero.
    struct Case {
        const char* cep;
        const char* mm;
    } toMm[] = {
        { "119056", "210.00" },
        { "168378", "297.00" },
        { "0", "0.00" },
        { "14400", "25.40" },
        { "567", "1.00" },
        { "-14400", "-25.40" },
        { "abc", "0.00" },
        { "283.46", "0.50" },
        // 360 CEP is exactly 0.635 mm, which the double holds as 0.63499999...;
        // written with six decimals first, the half rounds up as a reader expects.
        { "360", "0.64" },
        { "1080", "1.91" },
    };
    for (const auto& c : toMm)
        EXPECT_EQ(VornPrintOptionConverter::convertCepToMm(c.cep), c.mm) << c.cep;

    // Whole CEP are rounded, not cut: 297 mm is 168377.95 and gives 168378. 210 mm is 119055.1, so
    // 119056 does not survive a trip through millimetres.
    struct Back {
        const char* mm;
        const char* cep;
    } toCep[] = {
        { "210", "119055" },
        { "297", "168378" },
        { "1", "567" },
        { "0", "0" },
        { "210.00", "119055" },
        { "-1", "-567" },
        { "0.05", "28" },
        { "", "0" },
    };
    for (const auto& c : toCep)
        EXPECT_EQ(VornPrintOptionConverter::convertMmToCep(c.mm), c.cep) << c.mm;
}

TEST(VornPrintOptionConverter, ConvertsOffsetsAndPercentages)
{
    // The offset counts tenths of a percent from 100, so -25 means 100 - 2.5 = 97.5.
    struct Case {
        const char* offset;
        const char* percent;
    } toMag[]
        = { { "-25", "97.5" }, { "0", "100.0" }, { "5", "100.5" }, { "1000", "200.0" }, { "-1000", "0.0" } };
    for (const auto& c : toMag)
        EXPECT_EQ(VornPrintOptionConverter::convertKRMQToMag(c.offset), c.percent) << c.offset;

    // The way back works on the offset in tenths: 100.96 gives 9.6 and drops to 9, while 100.999
    // gives 9.99, which rounds to 10.0 first and stays 10.
    struct Back {
        const char* percent;
        const char* offset;
    } toOffset[] = {
        { "97.5", "-25" },
        { "100.5", "5" },
        { "100.04", "0" },
        { "100", "0" },
        { "99.96", "0" },
        // The tenth is rounded first (half away from zero), then the fraction dropped.
        { "100.05", "0" },
        { "100.96", "9" },
        { "99.04", "-9" },
        { "100.999", "10" },
    };
    for (const auto& c : toOffset)
        EXPECT_EQ(VornPrintOptionConverter::convertMagToKRMQ(c.percent), c.offset) << c.percent;
}

TEST(VornPrintOptionConverter, IgnoresTheProcessLocaleForNumbers)
{
    // A host that adopted a locale with a decimal comma still writes PPD numbers with a point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied before the locale
    // changes.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(VornPrintOptionConverter::convertCepToMm("119056"), "210.00");
    // A parser that followed the locale would stop at the point and read 297, giving 168378.
    EXPECT_EQ(VornPrintOptionConverter::convertMmToCep("297.5"), "168661");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VornPrintOptionConverter, LooksUpEveryPaperSize)
{
    auto a4 = VornPrintOptionConverter::getCepSizeFromPaperSizeType("A4SEF");
    ASSERT_TRUE(a4);
    EXPECT_EQ(value(*a4, "typeNum"), "3");
    EXPECT_EQ(value(*a4, "height"), "168378");
    EXPECT_EQ(value(*a4, "width"), "119056");
    auto last = VornPrintOptionConverter::getCepSizeFromPaperSizeType("Envchou2SEF");
    ASSERT_TRUE(last);
    EXPECT_EQ(value(*last, "typeNum"), "134");
    EXPECT_EQ(value(*last, "height"), "157040");
    EXPECT_EQ(value(*last, "width"), "67465");
    // Names without a fixed size yield no result, and the lookup is case-sensitive.
    for (const char* unknown : { "Custom", "NoChange", "", "a4sef" })
        EXPECT_FALSE(VornPrintOptionConverter::getCepSizeFromPaperSizeType(unknown)) << unknown;
}

TEST(VornPrintOptionConverter, ConvertsMagnificationInSinglePrecision)
{
    // Canonical values are tenths of a percent. 33.3 has no exact float, yet the return trip has
    // to give 333 again, not 332.
    struct Case {
        const char* canonical;
        const char* internal;
    } cases[]
        = { { "1000", "100.0" }, { "995", "99.5" }, { "1", "0.1" }, { "2500", "250.0" }, { "333", "33.3" } };
    for (const auto& c : cases) {
        PrintOption o = option({ { "Magnification", c.canonical } });
        VornPrintOptionConverter::convertToInternalMagnification(o);
        EXPECT_EQ(value(o, "Magnification"), c.internal);
        VornPrintOptionConverter::convertToCanonicalMagnification(o);
        EXPECT_EQ(value(o, "Magnification"), c.canonical);
    }
    // 12.34 times ten is 123.4, and the canonical form holds whole tenths.
    PrintOption typed = option({ { "Magnification", "12.34" } });
    VornPrintOptionConverter::convertToCanonicalMagnification(typed);
    EXPECT_EQ(value(typed, "Magnification"), "123");

    PrintOption empty = option({ { "Magnification", "" } });
    VornPrintOptionConverter::convertToInternalMagnification(empty);
    EXPECT_EQ(value(empty, "Magnification"), "");
}

TEST(VornPrintOptionConverter, MovesScaleToFitBetweenModes)
{
    PrintOption nup = option({ { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "Fitting", "True" } });
    VornPrintOptionConverter::setupScaleToFitValue(nup);
    EXPECT_EQ(value(nup, "ImpositionNup_Fitting"), "True");
    EXPECT_EQ(value(nup, "ImpositionBooklet_Fitting"), "<absent>");
    EXPECT_EQ(value(nup, "Fitting"), "True");

    PrintOption booklet
        = option({ { "ImpositionMode_ImpositionCustomMode", "Booklet" }, { "Fitting", "True" } });
    VornPrintOptionConverter::setupScaleToFitValue(booklet);
    EXPECT_EQ(value(booklet, "ImpositionBooklet_Fitting"), "True");

    // A mode without a fitting key of its own gains none, so two entries stay two.
    PrintOption off = option({ { "ImpositionMode_ImpositionCustomMode", "Off" }, { "Fitting", "True" } });
    VornPrintOptionConverter::setupScaleToFitValue(off);
    EXPECT_EQ(off.size(), 2u);

    // The active mode's key decides: Nup without its key saves "False" although the booklet key
    // says "True". A null pointer leaves the key out.
    struct Case {
        const char* mode;
        const char* nupFitting;
        const char* bookletFitting;
        const char* expected;
    } saves[] = {
        { "Nup", "True", "False", "True" },
        { "Nup", nullptr, "True", "False" },
        { "Booklet", "False", "True", "True" },
        { "Template", "True", "True", "False" },
        { nullptr, "True", "True", "False" },
    };
    for (const auto& c : saves) {
        PrintOption o;
        if (c.mode)
            o.set("ImpositionMode_ImpositionCustomMode", PlistValue(c.mode));
        if (c.nupFitting)
            o.set("ImpositionNup_Fitting", PlistValue(c.nupFitting));
        if (c.bookletFitting)
            o.set("ImpositionBooklet_Fitting", PlistValue(c.bookletFitting));
        VornPrintOptionConverter::saveScaleToFitValue(o);
        EXPECT_EQ(value(o, "Fitting"), c.expected) << (c.mode ? c.mode : "(none)");
    }
}

TEST(VornPrintOptionConverter, FillsTheImpositionSheetSize)
{
    // For a named size the sheet fields are emptied, even though a length is present.
    PrintOption standard
        = option({ { "ChgPrintPaperSizeType", "A4SEF" }, { "ChgPrintPaperSizeLength", "1" } });
    VornPrintOptionConverter::convertImpositionSheetSize(standard);
    EXPECT_EQ(value(standard, "FixedForm"), "A4SEF");
    EXPECT_EQ(value(standard, "SheetSizeName"), "");
    EXPECT_EQ(value(standard, "SheetSizeHeight"), "");
    EXPECT_EQ(value(standard, "SheetSizeWidth"), "");

    PrintOption custom = option({ { "ChgPrintPaperSizeType", "Custom" },
        { "ChgPrintPaperSizeLength", "400000" }, { "ChgPrintPaperSizeWidth", "200000" } });
    VornPrintOptionConverter::convertImpositionSheetSize(custom);
    EXPECT_EQ(value(custom, "FixedForm"), "Custom");
    EXPECT_EQ(value(custom, "SheetSizeHeight"), "400000");
    EXPECT_EQ(value(custom, "SheetSizeWidth"), "200000");

    // Elements of a braced list are const, so each is copied before the converter changes it.
    // "NoChange" and a missing type both leave the option untouched.
    for (auto o : { option({ { "ChgPrintPaperSizeType", "NoChange" } }), option({ { "Other", "x" } }) }) {
        const PrintOption before = o;
        VornPrintOptionConverter::convertImpositionSheetSize(o);
        EXPECT_EQ(o, before);
    }
}
