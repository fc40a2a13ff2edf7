// Converts a print option between its internal form (what the option
// controls hold: joined keywords, millimetres, clear passwords, a reduced
// imposition choice), its canonical form (what the PPD and the print settings
// hold: one entry per PPD keyword, CEP lengths, encoded passwords) and the
// print server's InputMgr form (through the convert table).
#pragma once

#include "ppd/conversion/vorn_conversion_export.h"
#include "platform/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class Bundle;

// Main keyword to value: texts, and a few booleans; insertion order kept.
using PrintOption = PlistDict;

class VORN_CONVERSION_EXPORT VornPrintOptionConverter {
public:
    // The shared converter for the table conversions; it holds no state.
    static VornPrintOptionConverter& sharedInstance();

    // --- InputMgr form, through the convert table -----------------------

    // Print option (canonical form) to InputMgr map; empty when the option is
    // missing or the table cannot be read.
    PlistDict toInputMgrFormat(const PrintOption* printOption) const;
    // InputMgr map to print option (canonical form); empty likewise.
    PrintOption toPpdKeywordFormat(const PlistDict* inputMgr) const;
    // The tag value the table gives for one choice, or nullopt.
    std::optional<PlistValue> inputMgrTagValue(
        std::string_view mainKeyword, const PlistValue& optionKeyword) const;
    // The convert table of the principal bundle as read now (never cached).
    std::optional<PlistDict> convertTable() const;

    // The same conversions with an explicit table (tools, tests).
    static PlistDict toInputMgrFormat(const PrintOption& printOption, const PlistDict& table);
    static PrintOption toPpdKeywordFormat(const PlistDict& inputMgr, const PlistDict& table);
    static std::optional<PlistValue> tagValue(const PlistValue& optionKeyword, const PlistDict* entry);
    static std::optional<PlistValue> optionKeyword(const PlistValue& tagValue, const PlistDict* entry);
    // The convert table named by the "miscellaneous" information of a bundle.
    static std::optional<PlistDict> convertTable(const std::shared_ptr<const Bundle>& bundle);
    static std::optional<PlistDict> convertTableFromFile(const std::filesystem::path& path);

    // --- Canonical and internal forms -----------------------------------

    // The keywords whose values are encoded in canonical form.
    static const std::vector<std::string>& passwordKeywords();
    // Whether a password keyword has a value: converting it needs the
    // encryption library.
    static bool holdsPassword(const PrintOption& printOption);
    // Answers the password keywords whose value could not be decoded; their
    // values become empty.
    static std::vector<std::string> convertToInternalPpdKeyword(PrintOption& printOption);
    // Answers the password keywords whose value could not be encoded (too
    // long for the job, or no encryption library); they are left out, so
    // that neither a clear nor an empty password reaches the job.
    static std::vector<std::string> convertToCanonicalPpdKeyword(
        PrintOption& printOption, bool convertCustomFlg);

    static void joinKeyword(PrintOption& printOption, std::string_view joinedMainKeyword);
    static void splitKeyword(PrintOption& printOption, std::string_view joinedMainKeyword);
    static void swapKeywordValue(PrintOption& printOption, std::string_view key1, std::string_view key2);
    static void swapCreaseKeyword(PrintOption& printOption);
    static void convertToInternalPunch(PrintOption& printOption);
    static void convertToCanonicalPunch(PrintOption& printOption);
    static void convertToInternalSpecifiedObject(PrintOption& printOption);
    static void convertToCanonicalSpecifiedObject(PrintOption& printOption);
    static void convertToInternalGraphicsTreatmentEx(PrintOption& printOption);
    static void convertToCanonicalGraphicsTreatmentEx(PrintOption& printOption);
    static void convertToInternalImpositionKeyword(PrintOption& printOption);
    static void convertToCanonicalImpositionKeyword(PrintOption& printOption);
    static void restoreDefaultSettigImposition(PrintOption& printOption, std::string_view impositionMode);
    static std::string getImpositionFinishedSheetDirection(std::string_view paperSizeType);

    // Short login name of the user running the dialog.
    static std::string loginUserName();

    // --- Sizes and magnification ----------------------------------------

    static std::string convertCepToMm(std::string_view cep);
    static std::string convertMmToCep(std::string_view millimetres);
    static std::string convertKRMQToMag(std::string_view offset);
    static std::string convertMagToKRMQ(std::string_view percentage);
    // "typeNum", "height" and "width" (CEP) of a paper size type, or nullopt.
    static std::optional<PlistDict> getCepSizeFromPaperSizeType(std::string_view paperSizeType);
    static void convertToInternalMagnification(PrintOption& printOption);
    static void convertToCanonicalMagnification(PrintOption& printOption);
    static void setupScaleToFitValue(PrintOption& printOption);
    static void saveScaleToFitValue(PrintOption& printOption);
    static void convertImpositionSheetSize(PrintOption& printOption);

private:
    VornPrintOptionConverter() = default;
};

} // namespace vorn
