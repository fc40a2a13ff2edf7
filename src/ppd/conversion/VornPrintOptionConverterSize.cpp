// Lengths, ratios, magnification, scale to fit and the imposition sheet size.
#include "ppd/conversion/VornPrintOptionConverter.h"

#include "DecimalNumber.h"
#include "PrintOptionAccess_p.h"
#include "platform/NumberText.h"

#include <array>
#include <cmath>

namespace vorn {

using namespace conversion;

namespace {

// One row of the size table. Orientation is part of the type name: A4LEF is 119056 high and 168378
// wide, and A4SEF has the two swapped.
struct PaperSize {
    std::string_view type;
    // The numbers have gaps, so they cannot serve as an index into the table.
    int typeNum;
    // At 14400 units to the inch, the 238111 of A3 is about 420 mm.
    int height; // CEP
    int width; // CEP
};

// Standard paper sizes of the press in CEP units (1/14400 inch).
constexpr std::array<PaperSize, 65> kPaperSizes = { {
    { "A3", 1, 238111, 168378 },
    { "A4LEF", 2, 119056, 168378 },
    { "A4SEF", 3, 168378, 119056 },
    { "A5", 4, 119056, 83906 },
    { "B4", 5, 206363, 145701 },
    { "B5LEF", 6, 103182, 145701 },
    { "B5SEF", 7, 145701, 103182 },
    { "B6", 8, 103182, 72567 },
    { "80x100LEF", 10, 115201, 144001 },
    { "80x100SEF", 11, 144001, 115201 },
    { "85x110LEF", 12, 122401, 158401 },
    { "85x110SEF", 13, 158401, 122401 },
    { "85x130", 14, 187201, 122401 },
    { "85x140", 15, 201601, 122401 },
    { "110x170", 16, 244801, 158401 },
    { "120x180", 17, 259201, 172801 },
    { "126x177", 18, 255119, 181418 },
    { "Hagaki", 19, 83906, 56693 },
    { "DoublePostcardSEF", 22, 113386, 83906 },
    { "A2LEF", 30, 238111, 336756 },
    { "B3LEF", 38, 206363, 291969 },
    { "A4Booklet", 49, 119056, 168378 },
    { "B5Booklet", 50, 103182, 145701 },
    { "A5Booklet", 51, 83906, 119056 },
    { "85x110Booklet", 52, 122401, 158401 },
    { "A5LEF", 53, 83906, 119056 },
    { "130x180", 57, 259201, 187201 },
    { "A6", 62, 83906, 59528 },
    { "126x192", 65, 276332, 181418 },
    { "260x180", 66, 259201, 374401 },
    { "130x190", 67, 273601, 187201 },
    { "Envchou3SEF", 68, 133229, 68032 },
    { "A6Booklet", 71, 59528, 83906 },
    { "B6Booklet", 72, 72567, 103182 },
    { "8Kai", 76, 219969, 151371 },
    { "16KaiLEF", 77, 109985, 151371 },
    { "Envkaku2SEF", 78, 188221, 136063 },
    { "16Kai", 79, 151371, 109985 },
    { "8KaiC", 82, 221103, 153071 },
    { "16KaiC", 83, 153071, 110552 },
    { "16KaiLEFC", 84, 110552, 153071 },
    { "Envkaku20", 88, 183686, 129827 },
    { "Envkaku6", 89, 129827, 91843 },
    { "260x190", 104, 273601, 374401 },
    { "Kikuban16LEF", 106, 90142, 132662 },
    { "Kikuban16SEF", 107, 132662, 90142 },
    { "Kikuban8LEF", 108, 132662, 180284 },
    { "Kikuban8SEF", 109, 180284, 132662 },
    { "Kikuban4SEF", 110, 265890, 180284 },
    { "Shirokuban16LEF", 111, 111686, 154205 },
    { "Shirokuban16SEF", 112, 154205, 111686 },
    { "Shirokuban8SEF", 113, 223371, 154205 },
    { "Envkaku1SEF", 114, 216567, 153071 },
    { "Envkaku3LEF", 115, 122457, 157040 },
    { "Envkaku3SEF", 116, 157040, 122457 },
    { "Envyou2SEF", 117, 91843, 64630 },
    { "Envyou3SEF", 118, 83906, 55560 },
    { "Envyou4SEF", 119, 133229, 59528 },
    { "Envyouchou3LEF", 120, 68032, 133229 },
    { "Envyouchou3SEF", 121, 133229, 68032 },
    { "Envkaku7SEF", 129, 116221, 80504 },
    { "Envkaku8SEF", 130, 111686, 67465 },
    { "Envyou6SEF", 131, 107717, 55560 },
    { "Envchou1SEF", 133, 188221, 80504 },
    { "Envchou2SEF", 134, 157040, 67465 },
} };

// Writes a double with six decimals and reads it back as a decimal number:
// the rounding steps then work on exactly what a person would read.
std::optional<DecimalNumber> sixDecimals(double value)
{
    // Infinity and NaN have no decimal form. The empty result makes the converters below hand back
    // their input text unchanged.
    if (!std::isfinite(value))
        return std::nullopt;
    // Six decimals hide the tiny errors of binary arithmetic, so 2.9999999999 is read back as 3
    // before any further rounding or truncation.
    return DecimalNumber::fromString(formatFixed(value, 6));
}

std::string wholeNumber(long long value)
{
    return std::to_string(value);
}

} // namespace

std::string VornPrintOptionConverter::convertCepToMm(std::string_view cep)
{
    // An inch is 25.4 mm and 14400 CEP, so "14400" comes to 25.4 mm.
    auto value = sixDecimals(textDoubleValue(cep) * 25.4 / 14400.0);
    return value ? value->toString(2) : std::string(cep);
}

std::string VornPrintOptionConverter::convertMmToCep(std::string_view millimetres)
{
    // The A4 width of 210 mm comes to about 119055.12, while the size table holds 119056.
    // Converted lengths can therefore be a unit away from the table and should not be matched with
    // it by equality.
    auto value = sixDecimals(textDoubleValue(millimetres) * 14400.0 / 25.4);
    return value ? value->toString(0) : std::string(millimetres);
}

std::string VornPrintOptionConverter::convertKRMQToMag(std::string_view offset)
{
    // The offset counts tenths of a percent from 100: "5" gives 100.5 and "-25" gives 97.5.
    // Dividing by 10.0 rather than 10 keeps the tenths.
    auto value = sixDecimals(textIntValue(offset) / 10.0 + 100.0);
    return value ? value->toString(1) : std::string(offset);
}

std::string VornPrintOptionConverter::convertMagToKRMQ(std::string_view percentage)
{
    // Undoes convertKRMQToMag, so 100.5 percent becomes an offset of 5.
    auto value = sixDecimals((textDoubleValue(percentage) - 100.0) * 10.0);
    // Rounding to one decimal comes before the cut to a whole number, so a value just under the
    // next offset is lifted to it. 100.599 gives 5.99, then 6.0, then 6, while 100.57 gives 5.7
    // and then 5.
    return value ? value->rounded(1).truncated().toString() : std::string(percentage);
}

std::optional<PlistDict> VornPrintOptionConverter::getCepSizeFromPaperSizeType(std::string_view paperSizeType)
{
    // The name must match exactly, case included. Names without a row, "Custom" among them, give
    // no result.
    for (const auto& size : kPaperSizes) {
        if (size.type == paperSizeType) {
            PlistDict entry;
            // All three numbers are stored as text, so a reader of the dictionary must parse them.
            entry.set("typeNum", PlistValue(wholeNumber(size.typeNum)));
            entry.set("height", PlistValue(wholeNumber(size.height)));
            entry.set("width", PlistValue(wholeNumber(size.width)));
            return entry;
        }
    }
    return std::nullopt;
}

// Goes from tenths of a percent to percent, so "1005" becomes "100.5". Each call divides again, so
// run it once per option set and undo it with convertToCanonicalMagnification. A missing or empty
// value is left as it is.
void VornPrintOptionConverter::convertToInternalMagnification(PrintOption& printOption)
{
    if (auto value = nonEmptyText(printOption, "Magnification")) {
        const float percent = static_cast<float>(textIntValue(*value)) / 10.0f;
        setText(printOption, "Magnification", formatFixed(percent, 1));
    }
}

void VornPrintOptionConverter::convertToCanonicalMagnification(PrintOption& printOption)
{
    if (auto value = nonEmptyText(printOption, "Magnification")) {
        // "100.5" becomes 1005. Rounding to nearest is needed because the float product can fall
        // just below the whole number.
        const float tenths = textFloatValue(*value) * 10.0f;
        // A value beyond any magnification is left for the consistency rules to refuse.
        if (std::isfinite(tenths) && std::fabs(tenths) < 1e15f)
            setText(printOption, "Magnification", wholeNumber(std::llround(tenths)));
    }
}

// Spreads the common Fitting value to the keyword of the current imposition mode;
// saveScaleToFitValue gathers it again. In a mode other than Nup or Booklet nothing is copied.
void VornPrintOptionConverter::setupScaleToFitValue(PrintOption& printOption)
{
    auto mode = text(printOption, "ImpositionMode_ImpositionCustomMode");
    const PlistValue* fitting = printOption.find("Fitting");
    if (!mode || !fitting)
        return;
    if (*mode == "Nup")
        printOption.set("ImpositionNup_Fitting", *fitting);
    else if (*mode == "Booklet")
        printOption.set("ImpositionBooklet_Fitting", *fitting);
}

void VornPrintOptionConverter::saveScaleToFitValue(PrintOption& printOption)
{
    auto mode = text(printOption, "ImpositionMode_ImpositionCustomMode");
    const PlistValue* nup = printOption.find("ImpositionNup_Fitting");
    const PlistValue* booklet = printOption.find("ImpositionBooklet_Fitting");
    // Fitting is written in every case. It becomes "False" when the mode is missing, is another
    // mode, or lacks its own fitting keyword, so an older Fitting value does not survive.
    PlistValue fitting("False");
    if (mode && *mode == "Nup" && nup)
        fitting = *nup;
    else if (mode && *mode == "Booklet" && booklet)
        fitting = *booklet;
    // The mode-specific keywords stay in the set; only the common one is rewritten.
    printOption.set("Fitting", std::move(fitting));
}

// Describes the output sheet by the keywords FixedForm and SheetSize..., taken from the
// ChgPrintPaperSize... ones. The source keywords are kept, and with no type or "NoChange" the set
// is not touched.
void VornPrintOptionConverter::convertImpositionSheetSize(PrintOption& printOption)
{
    auto type = text(printOption, "ChgPrintPaperSizeType");
    // Without an output paper size there is no sheet to describe.
    if (!type || *type == "NoChange")
        return;
    setText(printOption, "FixedForm", *type);
    setText(printOption, "SheetSizeName", "");
    if (*type == "Custom") {
        // Length becomes the height, and both texts are passed on without a change of unit. A
        // missing dimension is written as empty text.
        setText(printOption, "SheetSizeHeight", text(printOption, "ChgPrintPaperSizeLength").value_or(""));
        setText(printOption, "SheetSizeWidth", text(printOption, "ChgPrintPaperSizeWidth").value_or(""));
    } else {
        // A named size is identified by FixedForm alone, so the dimensions are blanked and those
        // of an earlier custom sheet cannot linger.
        setText(printOption, "SheetSizeHeight", "");
        setText(printOption, "SheetSizeWidth", "");
    }
}

} // namespace vorn
