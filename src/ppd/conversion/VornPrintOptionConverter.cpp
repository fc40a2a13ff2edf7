// Canonical and internal forms of a print option.
#include "ppd/conversion/VornPrintOptionConverter.h"

#include "PrintOptionAccess_p.h"
#include "platform/NumberText.h"
#include "DecimalNumber.h"
#include "platform/Log.h"
#include "util/EncryptionBridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace vorn {

using namespace conversion;

namespace {

// joinKeyword and splitKeyword cut these names at each underscore, so every part must itself be a
// keyword without one, and the order of the parts is the order of the values in the joined text.
constexpr std::string_view kPaperTypeShort = "PaperType_MediaTypeTabbed";
// The five-part form begins with the same two parts as the short one, but entries are looked up by
// the whole name, so they are separate keywords.
constexpr std::string_view kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_"
                                        "MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber";
constexpr std::string_view kPaperTypeBypass
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
      "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
constexpr std::string_view kSpTonerFront = "SpTonerSpecifyColorFront_SpTonerColorFront";
constexpr std::string_view kSpTonerBack = "SpTonerSpecifyColorBack_SpTonerColorBack";

// Lengths converted in both directions always.
constexpr std::array<std::string_view, 10> kLengthsA = {
    "CreasePosition1",
    "CreasePosition2",
    "CreasePosition3",
    "CreasePosition4",
    "CreasePosition5",
    "TopAndTailTrimFinishSize",
    "TopAndTailTrimRearCutSize",
    "TopAndTailTrimFrontCutSize",
    "TrimmerFinishedSize",
    "TrimmerCutSize",
};
// Lengths converted to canonical form only with the custom flag; the paper
// size comes first so that the special-toner joins can follow it.
constexpr std::array<std::string_view, 2> kPaperLengths
    = { "ChgPrintPaperSizeLength", "ChgPrintPaperSizeWidth" };
constexpr std::array<std::string_view, 8> kLengthsB = {
    "ImpositionFormPositionWidth",
    "ImpositionFormPositionLength",
    "FormPositionWidth",
    "FormPositionLength",
    "PrintPositionFrontWidth",
    "PrintPositionFrontLength",
    "PrintPositionBackWidth",
    "PrintPositionBackLength",
};
// Converted to internal form on every call, but back to canonical form only with the custom flag.
constexpr std::array<std::string_view, 4> kRatios = {
    "PrintPositionFrontWidthMag",
    "PrintPositionFrontLengthMag",
    "PrintPositionBackWidthMag",
    "PrintPositionBackLengthMag",
};
constexpr std::array<std::string_view, 3> kPasswords
    = { "SecurityPrintPassword", "RscPassword", "AuthJobPassword" };
// The canonical value is 1000 times the internal one here, and 100 times for the colour
// replacements below.
constexpr std::array<std::string_view, 2> kLineWidths = { "HairLineWarningPoint", "MinimumLineWidthValue" };
constexpr std::array<std::string_view, 8> kColourReplacements = {
    "SpTonerColorReplaceCyanFront",
    "SpTonerColorReplaceMagentaFront",
    "SpTonerColorReplaceYellowFront",
    "SpTonerColorReplaceBlackFront",
    "SpTonerColorReplaceCyanBack",
    "SpTonerColorReplaceMagentaBack",
    "SpTonerColorReplaceYellowBack",
    "SpTonerColorReplaceBlackBack",
};
// Each pair names the tray entry that is read and the stock type entry that setStockTypes derives
// from it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kStockTypes = { {
    { "QVInputSlot", "StockType" },
    { "BlankPapersFrontTray", "BlankPapersFrontStockType" },
    { "BlankPapersBackTray", "BlankPapersBackStockType" },
    { "SeparatorsTray", "SeparatorsStockType" },
    { "Imposition1stTray", "Imposition1stStockType" },
    { "CoverPageTray", "CoverPageStockType" },
} };

// MixSize is no member because, unlike these sides, it does not go with HolesMulti; both punch
// conversions handle it apart.
constexpr std::array<std::string_view, 4> kPunchSides = { "Left", "Right", "Top", "Bottom" };
constexpr std::array<std::string_view, 4> kPunchHoles = { "Holes2", "Holes3", "Holes4", "HolesMulti" };

template <std::size_t N>
void convertEach(PrintOption& option, const std::array<std::string_view, N>& keys,
    std::string (*convert)(std::string_view))
{
    // An absent or empty entry is left as it is, so converting adds no keyword.
    for (auto key : keys) {
        if (auto value = nonEmptyText(option, key))
            setText(option, key, convert(*value));
    }
}

// value / divisor in single precision, written with fractionDigits decimals.
std::string scaledDown(std::string_view value, float divisor, int fractionDigits)
{
    // The text is read as an integer, so a fraction in it is dropped before dividing. "250" with
    // divisor 1000 gives 0.25, written with three decimals for line widths.
    const float result = static_cast<float>(textIntValue(value)) / divisor;
    return formatFixed(result, fractionDigits);
}

// value * factor exactly, rounded half away from zero.
std::string scaledUp(std::string_view value, std::int64_t factor)
{
    // Undoes scaledDown: "0.25" times 1000 gives "250", and "0.145" times 100 is 14.5 and gives
    // "15".
    auto number = DecimalNumber::fromString(value);
    if (!number)
        return "0";
    return (*number * DecimalNumber(factor)).toString(0);
}

// Walks the text one sequence at a time: the first byte gives the length, and each later byte of
// the sequence must start with the bits 10.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1
            : (c >> 5) == 0x6         ? 2
            : (c >> 4) == 0xE         ? 3
            : (c >> 3) == 0x1E        ? 4
                                      : 0;
        // Length 0 means a stray continuation byte or one above 0xF7. 0xC0 and 0xC1 are refused
        // because they could only start overlong forms of ASCII.
        if (length == 0 || i + length > text.size() || (length == 2 && c < 0xC2))
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Encodes or decodes each password in place; answers the keywords that
// failed. A clear password never stays behind: one that cannot be encoded
// is left out, so that the job carries no password rather than an empty one
// the press would take; one that cannot be decoded becomes empty, as the
// controls show it.
std::vector<std::string> convertPasswords(PrintOption& option, bool encoding)
{
    std::vector<std::string> failed;
    for (auto key : kPasswords) {
        auto value = nonEmptyText(option, key);
        if (!value)
            continue;
        EncDecResult result = encoding ? encodeText(*value) : decodeText(*value);
        // A success whose bytes are not UTF-8 is turned into a failure, so that it takes the same
        // way out below and its bytes do not reach the option.
        if (result.status == 0 && !isValidUtf8(result.text)) {
            result.status = kEncDecInvalidArgument;
            result.text.clear();
        }
        if (result.status != 0) {
            Log::write(encoding ? "###### encode error" : "###### decode error");
            if (result.status == kEncDecTooLong)
                Log::writef("###### %s refused: its %s form does not fit %zu bytes", std::string(key).c_str(),
                    encoding ? "encoded" : "decoded", kEncDecBufferSize - 1);
            failed.emplace_back(key);
            if (encoding) {
                option.remove(key);
                continue;
            }
            result.text.clear();
        }
        setText(option, key, std::move(result.text));
    }
    return failed;
}

void convertRenderingProfileToInternal(PrintOption& option)
{
    // The switch is derived from the type: ICC and Measurement give False, any other text gives
    // True. With no type entry nothing is written.
    if (auto type = text(option, "RenderingProfileType"))
        setText(option, "RenderingProfile", (*type == "ICC" || *type == "Measurement") ? "False" : "True");
}

void convertRenderingProfileToCanonical(PrintOption& option)
{
    auto profile = text(option, "RenderingProfile");
    if (!profile)
        return;
    // True overrides the type. Otherwise the type changes to ICC only when it still says
    // PrinterStandard and no profile name is set; a type such as Measurement stays as it is.
    if (*profile == "True")
        setText(option, "RenderingProfileType", "PrinterStandard");
    else if (!nonEmptyText(option, "RenderingProfileName")
        && textIs(option, "RenderingProfileType", "PrinterStandard"))
        setText(option, "RenderingProfileType", "ICC");
    // The switch belongs to the internal form only and is rebuilt from the type on the way back.
    option.remove("RenderingProfile");
}

void setStockTypes(PrintOption& option)
{
    for (const auto& [tray, stockType] : kStockTypes) {
        if (auto value = nonEmptyText(option, tray))
            setText(option, stockType, *value == "TrayStock" ? "Name" : "Property");
    }
}

} // namespace

VornPrintOptionConverter& VornPrintOptionConverter::sharedInstance()
{
    static VornPrintOptionConverter instance;
    return instance;
}

// All or nothing: the parts are replaced by one entry only when every one has a non-empty value.
// For SpTonerSpecifyColorFront "A" and SpTonerColorFront "B" the two entries go and the joined
// keyword holds "A_B".
void VornPrintOptionConverter::joinKeyword(PrintOption& printOption, std::string_view joinedMainKeyword)
{
    std::vector<std::string_view> parts;
    std::string joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = joinedMainKeyword.find('_', start);
        parts.push_back(joinedMainKeyword.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto value = nonEmptyText(printOption, parts[i]);
        if (!value)
            return;
        if (i > 0)
            joined += '_';
        joined += *value;
    }
    for (auto part : parts)
        printOption.remove(part);
    setText(printOption, joinedMainKeyword, std::move(joined));
}

// Reverses joinKeyword: the pieces of the value go to the parts of the name in the same order.
void VornPrintOptionConverter::splitKeyword(PrintOption& printOption, std::string_view joinedMainKeyword)
{
    auto value = nonEmptyText(printOption, joinedMainKeyword);
    if (!value)
        return;
    auto split = [](std::string_view text) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('_', start);
            parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos)
                return parts;
            start = end + 1;
        }
    };
    const auto keys = split(joinedMainKeyword);
    auto values = split(*value);
    // A value that itself contains an underscore yields more pieces than there are keywords. Which
    // piece belongs where is then unknown, so the joined entry stays.
    if (keys.size() != values.size())
        return;
    printOption.remove(joinedMainKeyword);
    for (std::size_t i = 0; i < keys.size(); ++i)
        setText(printOption, keys[i], std::move(values[i]));
}

void VornPrintOptionConverter::swapKeywordValue(
    PrintOption& printOption, std::string_view key1, std::string_view key2)
{
    PlistValue* first = printOption.find(key1);
    PlistValue* second = printOption.find(key2);
    if (first && second)
        std::swap(*first, *second);
}

// Turns the creases around, as seen from the other end of the sheet: first their order is
// reversed, then each position is measured from that end. With length 420 and positions 100 and
// 300, the swap gives 300 and 100, and the subtraction 120 and 320, so they still rise. Doing it
// twice with the same length restores the positions.
void VornPrintOptionConverter::swapCreaseKeyword(PrintOption& printOption)
{
    auto count = nonEmptyText(printOption, "CreaseNum");
    if (!count)
        return;
    std::vector<std::pair<int, int>> pairs;
    // With an odd count the middle crease keeps its number: 2 of 3, and 3 of 5. A count of 1 has
    // no pair, but its position is still mirrored below.
    switch (textIntValue(*count)) {
    case 2:
        pairs = { { 1, 2 } };
        break;
    case 3:
        pairs = { { 1, 3 } };
        break;
    case 4:
        pairs = { { 1, 4 }, { 2, 3 } };
        break;
    case 5:
        pairs = { { 1, 5 }, { 2, 4 } };
        break;
    default:
        break;
    }
    for (auto [a, b] : pairs) {
        for (std::string_view suffix : { "Position", "Direction", "PressureLevel" }) {
            const std::string prefix = "Crease" + std::string(suffix);
            swapKeywordValue(printOption, prefix + std::to_string(a), prefix + std::to_string(b));
        }
    }
    auto length = nonEmptyText(printOption, "ChgPrintPaperSizeLength");
    if (!length)
        return;
    const std::int64_t sheet = textIntegerValue(*length);
    // All five positions are mirrored where present, whatever the count. The subtraction needs
    // length and positions in the same unit.
    for (int i = 1; i <= 5; ++i) {
        const std::string key = "CreasePosition" + std::to_string(i);
        if (auto position = nonEmptyText(printOption, key))
            setText(printOption, key, std::to_string(saturatingSub(sheet, textIntegerValue(*position))));
    }
}

void VornPrintOptionConverter::convertToInternalPunch(PrintOption& printOption)
{
    auto punch = text(printOption, "Punch");
    auto holes = text(printOption, "PunchHoles");
    if (!punch || !holes)
        return;
    std::string joined = "None";
    const bool sided = std::find(kPunchSides.begin(), kPunchSides.end(), *punch) != kPunchSides.end();
    const auto holesAt = std::find(kPunchHoles.begin(), kPunchHoles.end(), *holes);
    // A known hole count joins with a side, as in LeftHoles2, or with MixSize unless it is
    // HolesMulti. Every other pair, including an unknown name, ends as None.
    if (holesAt != kPunchHoles.end() && (sided || (*punch == "MixSize" && *holes != "HolesMulti")))
        joined = *punch + *holes;
    removeKeys(printOption, { "Punch", "PunchHoles" });
    setText(printOption, "Punch_PunchHoles", std::move(joined));
}

void VornPrintOptionConverter::convertToCanonicalPunch(PrintOption& printOption)
{
    auto joined = text(printOption, "Punch_PunchHoles");
    if (!joined)
        return;
    std::string punch = "None";
    std::string holes = "None";
    for (std::string_view side : { "Left", "Right", "Top", "Bottom", "MixSize" }) {
        // Tests for a prefix. No side name begins another, so the first match is final, and the
        // break is taken even when the rest is unknown.
        if (joined->rfind(side, 0) != 0)
            continue;
        const std::string rest = joined->substr(side.size());
        const bool known = std::find(kPunchHoles.begin(), kPunchHoles.end(), rest) != kPunchHoles.end();
        // "MixSizeHolesMulti" gives None for both, matching what the internal direction accepts.
        if (known && !(side == "MixSize" && rest == "HolesMulti")) {
            punch = side;
            holes = rest;
        }
        break;
    }
    printOption.remove("Punch_PunchHoles");
    setText(printOption, "Punch", std::move(punch));
    setText(printOption, "PunchHoles", std::move(holes));
}

void VornPrintOptionConverter::convertToInternalSpecifiedObject(PrintOption& printOption)
{
    auto front = nonEmptyText(printOption, "SpTonerOverlayObjectFront");
    auto back = nonEmptyText(printOption, "SpTonerOverlayObjectBack");
    if (!front || !back)
        return;
    auto apply = [&printOption](const std::string& mask, std::string_view side) {
        const std::int32_t bits = textIntValue(mask);
        // A flag is True only when both bits of its group are set: 51 is 48 + 3, so Photo and Text
        // are True and Drawing False, while 16 sets half of Photo and gives False.
        auto flag = [bits](std::int32_t group) { return (bits & group) == group ? "True" : "False"; };
        const std::string base = "SpTonerOverlayObject" + std::string(side);
        setText(printOption, base + "Photo", flag(0x30));
        setText(printOption, base + "Text", flag(0x03));
        setText(printOption, base + "Drawing", flag(0x0C));
    };
    apply(*front, "Front");
    apply(*back, "Back");
}

void VornPrintOptionConverter::convertToCanonicalSpecifiedObject(PrintOption& printOption)
{
    for (std::string_view side : { "Front", "Back" }) {
        const std::string base = "SpTonerOverlayObject" + std::string(side);
        // A missing flag counts as False, so both masks are written on each call, as "0" when no
        // flag is True.
        int mask = 0;
        if (textIs(printOption, base + "Photo", "True"))
            mask += 48;
        if (textIs(printOption, base + "Text", "True"))
            mask += 3;
        if (textIs(printOption, base + "Drawing", "True"))
            mask += 12;
        setText(printOption, base, std::to_string(mask));
    }
}

void VornPrintOptionConverter::convertToInternalGraphicsTreatmentEx(PrintOption& printOption)
{
    auto base = text(printOption, "GraphicsTreatmentBase");
    auto mode = text(printOption, "GraphicsTreatmentMode");
    if (!base || !mode)
        return;
    // System wins whatever the mode; otherwise only Text gives JobText, and any other mode falls
    // to JobImage.
    setText(printOption, "GraphicsTreatmentEx",
        *base == "System"     ? "System"
            : *mode == "Text" ? "JobText"
                              : "JobImage");
}

void VornPrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(PrintOption& printOption)
{
    auto treatment = text(printOption, "GraphicsTreatmentEx");
    if (!treatment)
        return;
    if (*treatment == "JobImage") {
        setText(printOption, "GraphicsTreatmentBase", "Job");
        setText(printOption, "GraphicsTreatmentMode", "Image");
    } else if (*treatment == "JobText") {
        setText(printOption, "GraphicsTreatmentBase", "Job");
        setText(printOption, "GraphicsTreatmentMode", "Text");
    } else {
        // System carries no mode, so it comes back as Image even when the mode was Text before;
        // unknown texts end here too.
        setText(printOption, "GraphicsTreatmentBase", "System");
        setText(printOption, "GraphicsTreatmentMode", "Image");
    }
}

std::string VornPrintOptionConverter::loginUserName()
{
    // found->pw_name points into this buffer, so it is copied into the returned string before the
    // buffer goes.
    std::array<char, 4096> buffer {};
    passwd entry {};
    passwd* found = nullptr;
    // A result of 0 with found null means that the user has no entry; the environment is asked
    // next, and an empty string is the last answer.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    for (const char* name : { "LOGNAME", "USER" }) {
        if (const char* value = std::getenv(name); value && *value)
            return value;
    }
    return {};
}

const std::vector<std::string>& VornPrintOptionConverter::passwordKeywords()
{
    static const std::vector<std::string> keywords(kPasswords.begin(), kPasswords.end());
    return keywords;
}

bool VornPrintOptionConverter::holdsPassword(const PrintOption& printOption)
{
    return std::any_of(kPasswords.begin(), kPasswords.end(),
        [&](auto key) { return nonEmptyText(printOption, key).has_value(); });
}

std::vector<std::string> VornPrintOptionConverter::convertToInternalPpdKeyword(PrintOption& printOption)
{
    // Done first, while the sheet length and the crease positions are both still in canonical
    // units; the convertEach calls below change both.
    swapCreaseKeyword(printOption);
    convertRenderingProfileToInternal(printOption);
    convertToInternalPunch(printOption);
    std::vector<std::string> undecoded = convertPasswords(printOption, false);

    // With a MediaTypeWeightValue entry only the first two paper parts are joined, and the
    // remaining three stay as entries of their own.
    joinKeyword(printOption, has(printOption, "MediaTypeWeightValue") ? kPaperTypeShort : kPaperType);
    joinKeyword(printOption, kPaperTypeBypass);

    convertEach(printOption, kPaperLengths, convertCepToMm);
    joinKeyword(printOption, kSpTonerFront);
    joinKeyword(printOption, kSpTonerBack);
    convertEach(printOption, kLengthsB, convertCepToMm);
    convertEach(printOption, kLengthsA, convertCepToMm);
    convertEach(printOption, kRatios, convertKRMQToMag);

    for (auto key : kLineWidths) {
        if (auto value = nonEmptyText(printOption, key))
            setText(printOption, key, scaledDown(*value, 1000.0f, 3));
    }
    for (auto key : kColourReplacements) {
        if (auto value = nonEmptyText(printOption, key))
            setText(printOption, key, scaledDown(*value, 100.0f, 2));
    }

    convertToInternalImpositionKeyword(printOption);
    setupScaleToFitValue(printOption);
    convertToInternalGraphicsTreatmentEx(printOption);
    convertToInternalMagnification(printOption);
    convertToInternalSpecifiedObject(printOption);
    return undecoded;
}

std::vector<std::string> VornPrintOptionConverter::convertToCanonicalPpdKeyword(
    PrintOption& printOption, bool convertCustomFlg)
{
    saveScaleToFitValue(printOption);
    convertToCanonicalGraphicsTreatmentEx(printOption);
    convertToCanonicalMagnification(printOption);
    convertToCanonicalSpecifiedObject(printOption);

    auto spotProfile = text(printOption, "SpotColorCorrectionProfile");
    if (spotProfile && (*spotProfile == "Standard" || *spotProfile == "UseOther"))
        setText(printOption, "SpotColorCorrectionProfileType", "PrinterStandard");
    convertRenderingProfileToCanonical(printOption);
    setStockTypes(printOption);
    convertToCanonicalPunch(printOption);

    std::vector<std::string> refused;
    // Without the flag the password entries stay as they are and the answer is empty.
    if (convertCustomFlg)
        refused = convertPasswords(printOption, true);

    // Both paper forms are tried because either may be present; splitKeyword does nothing for an
    // absent one.
    splitKeyword(printOption, kPaperTypeShort);
    splitKeyword(printOption, kPaperType);
    splitKeyword(printOption, kPaperTypeBypass);

    if (auto type = text(printOption, "AuthJobUserIdType")) {
        // Login is resolved to a name here. The type entry itself is dropped in every case, and
        // other types keep the AuthJobUserId already set.
        if (*type == "Login")
            setText(printOption, "AuthJobUserId", loginUserName());
        printOption.remove("AuthJobUserIdType");
    }

    splitKeyword(printOption, kSpTonerFront);
    splitKeyword(printOption, kSpTonerBack);

    if (convertCustomFlg) {
        convertEach(printOption, kPaperLengths, convertMmToCep);
        convertEach(printOption, kLengthsB, convertMmToCep);
    }
    // Outside the flag's condition: creases and trim sizes are converted on every call.
    convertEach(printOption, kLengthsA, convertMmToCep);
    if (convertCustomFlg)
        convertEach(printOption, kRatios, convertMagToKRMQ);

    for (auto key : kLineWidths) {
        if (auto value = nonEmptyText(printOption, key))
            setText(printOption, key, scaledUp(*value, 1000));
    }
    for (auto key : kColourReplacements) {
        if (auto value = nonEmptyText(printOption, key))
            setText(printOption, key, scaledUp(*value, 100));
    }

    convertToCanonicalImpositionKeyword(printOption);
    // Mirrors the internal direction, where this step comes first: here it runs after the
    // positions are converted back.
    swapCreaseKeyword(printOption);
    return refused;
}

} // namespace vorn
