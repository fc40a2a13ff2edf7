// The print server's InputMgr form, through the convert table.
#include "ppd/conversion/VornPrintOptionConverter.h"

#include "DecimalNumber.h"
#include "PrintOptionAccess_p.h"
#include "platform/NumberText.h"
#include "platform/VornApplicationFolders.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"

#include <array>
#include <string_view>
#include <strings.h>
#include <unordered_map>

namespace vorn {

using namespace conversion;

namespace {

// An item whose optionKeyword ends in this suffix stands for a numbered family of options. In such
// an item tagValue is an offset to add or subtract, not a fixed result.
constexpr std::string_view kPatternSuffix = "%d";
// The sign takes two bytes in UTF-8, so replacing it with a backslash shortens the text by one
// byte.
constexpr std::string_view kYenSign = "\xC2\xA5";

// The length is compared first because the subtraction is unsigned and would wrap for a text
// shorter than the suffix.
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The table's decimal "magnification" (a number, or a text holding one).
std::optional<DecimalNumber> magnificationOf(const PlistValue& value)
{
    // Integers are tried before reals so that a whole number does not have to pass through a
    // double.
    if (auto i = value.asInteger())
        return DecimalNumber(*i);
    if (auto r = value.asReal())
        return DecimalNumber::fromDouble(*r);
    if (auto s = value.asString())
        return DecimalNumber::fromString(*s);
    // A value of another type gives no factor, and both conversion directions then return nothing
    // instead of an unscaled number.
    return std::nullopt;
}

// The number at the first decimal digit of a text (the digits from there on).
std::optional<std::int64_t> firstDigitRun(std::string_view text)
{
    // The search skips everything before the first digit, a minus sign included, so the text
    // "Tray-3" is read from "3".
    const std::size_t start = text.find_first_of("0123456789");
    if (start == std::string_view::npos)
        return std::nullopt;
    return textIntegerValue(text.substr(start));
}

std::string replaceYenSigns(std::string text)
{
    // After a replacement the index points at the new backslash, so the search resumes one byte
    // later. Signs that follow each other directly are still all found.
    for (std::size_t at = text.find(kYenSign); at != std::string::npos; at = text.find(kYenSign, at + 1))
        text.replace(at, kYenSign.size(), "\\");
    return text;
}

// Covers the tags whose result depends on fixed names or on a second tag, which one table entry
// cannot express. It runs after the table pass because it writes over or removes keywords that
// pass may have set.
void applySpecialCases(const PlistDict& inputMgr, PrintOption& result)
{
    if (const PlistValue* rgb = inputMgr.find("CL_RGBMD")) {
        // The position in this array is the tag's number: 1 gives "sRGB" and 3 gives "AdobeRGB".
        // Reordering the names would change what stored settings mean.
        static constexpr std::array<std::string_view, 8> kCorrections = {
            "None",
            "sRGB",
            "RGB",
            "AdobeRGB",
            "sRGBAutoAdjust",
            "sRGBAutoPerson",
            "sRGBAutoScene",
            "sRGBAutoOnSitePhoto",
        };
        // A number outside 0 to 7 leaves QVRGBColorCorrect as the table pass left it. The two sRGB
        // keywords below are removed even then, as long as CL_RGBMD is present.
        const std::int64_t n = valueInteger(*rgb);
        if (n >= 0 && n < static_cast<std::int64_t>(kCorrections.size()))
            setText(result, "QVRGBColorCorrect", std::string(kCorrections[static_cast<std::size_t>(n)]));
        removeKeys(result, { "QVSRGBAuto", "QVSRGBAutoType" });
    }
    if (const PlistValue* save = inputMgr.find("SP_SAVEFT")) {
        // The kind is compared as text, and a value other than "0", "1" or "2" leaves QVSaveFile
        // untouched.
        const std::string kind = valueText(*save).value_or("");
        if (kind == "0") {
            setText(result, "QVSaveFile", "None");
        } else if (kind == "1" || kind == "2") {
            // The resolution stays at 600 when SP_TFDPI is missing or below 1. Kind "1" without
            // SP_TFDPI gives "TIFF600dpi", and kind "2" with 1200 gives "PDF1200dpi".
            std::int64_t dpi = 600;
            if (const PlistValue* resolution = inputMgr.find("SP_TFDPI");
                resolution && valueInteger(*resolution) >= 1)
                dpi = valueInteger(*resolution);
            setText(result, "QVSaveFile", (kind == "1" ? "TIFF" : "PDF") + std::to_string(dpi) + "dpi");
        }
    }
}

} // namespace

// Turns one PPD option into its tag value. The entry's shape picks the rule, tested in this order:
// an items list, a non-text option, a Boolean type, a magnification, and last the text unchanged.
// An empty result means the option has no counterpart, and toInputMgrFormat then leaves the tag
// out.
std::optional<PlistValue> VornPrintOptionConverter::tagValue(
    const PlistValue& optionKeyword, const PlistDict* entry)
{
    if (!entry)
        return std::nullopt;
    const PlistValue* items = entry->find("items");
    if (items && items->isArray()) {
        // Item patterns are text, so an option that is not text is first turned into "True" or
        // "False" to be comparable with them.
        const std::string value = optionKeyword.isString() ? *optionKeyword.asString()
                                                           : (valueBool(optionKeyword) ? "True" : "False");
        // The first matching item wins, so the order of the items in the table matters.
        for (const PlistValue& item : *items->asArray()) {
            const std::string pattern
                = item.get("optionKeyword") ? valueText(*item.get("optionKeyword")).value_or("") : "";
            const std::int64_t number = item.get("tagValue") ? valueInteger(*item.get("tagValue")) : 0;
            if (endsWith(pattern, kPatternSuffix)) {
                // The prefix is what stands before "%d". An empty prefix accepts any option value,
                // while another prefix must open the value or the next item is tried.
                const std::string prefix = pattern.substr(0, pattern.find(kPatternSuffix));
                if (!prefix.empty() && value.rfind(prefix, 0) != 0)
                    continue;
                // Once the prefix has matched, a value without digits ends the whole search, and
                // later items are not tried.
                auto run = firstDigitRun(value);
                if (!run)
                    return std::nullopt;
                // With pattern "Tray%d" and tagValue 10, the option "Tray3" becomes 13.
                // optionKeyword subtracts the same offset to get back to 3.
                return PlistValue(saturatingAdd(*run, number));
            }
            if (value == pattern)
                return PlistValue(number);
        }
        return std::nullopt;
    }
    if (!optionKeyword.isString())
        return PlistValue(valueBool(optionKeyword));
    const std::string& value = *optionKeyword.asString();
    // The comparison ignores case, so "TRUE" counts as true, and every other text counts as false.
    if (textIs(*entry, "tagValueType", "Boolean"))
        return PlistValue(strcasecmp(value.c_str(), "True") == 0);
    if (const PlistValue* magnification = entry->find("magnification")) {
        auto factor = magnificationOf(*magnification);
        auto number = DecimalNumber::fromString(value);
        if (!factor || !number)
            return std::nullopt;
        // The product is kept in decimal and handed back as text: "2.5" with a magnification of 10
        // gives 25.
        return PlistValue((*number * *factor).toString());
    }
    return PlistValue(value);
}

// The reverse of tagValue, with the same order of items, Boolean and magnification. It also knows
// a "format" key, which shapes the written number and has no part in the other direction.
std::optional<PlistValue> VornPrintOptionConverter::optionKeyword(
    const PlistValue& tagValue, const PlistDict* entry)
{
    if (!entry || tagValue.isNone())
        return std::nullopt;
    std::optional<PlistValue> result;
    const PlistValue* items = entry->find("items");
    if (items && items->isArray()) {
        const std::int64_t value = valueInteger(tagValue);
        for (const PlistValue& item : *items->asArray()) {
            const std::string pattern
                = item.get("optionKeyword") ? valueText(*item.get("optionKeyword")).value_or("") : "";
            // An item without a tagValue counts as 0, so it matches a tag of 0.
            const std::int64_t number = item.get("tagValue") ? valueInteger(*item.get("tagValue")) : 0;
            if (endsWith(pattern, kPatternSuffix)) {
                // A number carries no prefix to test, so a "%d" item accepts every value that
                // reaches it. Exact items take effect only when listed before it. With "Tray%d"
                // and offset 10, the tag 13 becomes "Tray3".
                std::string keyword = pattern;
                keyword.replace(keyword.find(kPatternSuffix), kPatternSuffix.size(),
                    std::to_string(saturatingSub(value, number)));
                result = PlistValue(std::move(keyword));
                break;
            }
            if (value == number) {
                result = PlistValue(pattern);
                break;
            }
        }
    } else if (textIs(*entry, "tagValueType", "Boolean")) {
        // Only 1 gives true; another non-zero number gives false.
        result = PlistValue(valueInteger(tagValue) == 1);
    } else if (const PlistValue* magnification = entry->find("magnification")) {
        auto factor = magnificationOf(*magnification);
        auto number = DecimalNumber::fromString(valueText(tagValue).value_or(""));
        // The quotient is empty when either number cannot be read or the division yields none, and
        // the keyword is then dropped.
        auto quotient = factor && number ? number->dividedBy(*factor) : std::nullopt;
        if (!quotient)
            return std::nullopt;
        const PlistValue* format = entry->find("format");
        std::optional<std::string> written;
        if (format && format->isString())
            written = quotient->format(*format->asString());
        // If there is no format, or formatting fails, the plain decimal text is used, so a bad
        // format does not lose the value.
        result = PlistValue(written.value_or(quotient->toString()));
    } else if (const PlistValue* format = entry->find("format"); format && format->isString()) {
        auto number = DecimalNumber::fromString(valueText(tagValue).value_or(""));
        if (!number)
            return std::nullopt;
        result = PlistValue(number->format(*format->asString()).value_or(number->toString()));
    } else {
        result = tagValue;
    }
    // Every branch that reaches this point gets its yen signs replaced, including patterns from
    // the table and texts passed through unchanged.
    if (result && result->isString())
        result = PlistValue(replaceYenSigns(*result->asString()));
    return result;
}

PlistDict VornPrintOptionConverter::toInputMgrFormat(const PrintOption& printOption, const PlistDict& table)
{
    PlistDict result;
    for (const auto& [keyword, value] : printOption) {
        const PlistValue* entry = table.find(keyword);
        // Options the table does not describe, or whose entry names no tag key, are left out
        // without an error.
        if (!entry || !entry->isDictionary())
            continue;
        auto tagKey = entry->get("tagKey");
        if (!tagKey || !tagKey->isString())
            continue;
        if (auto tag = tagValue(value, entry->asDictionary()))
            result.set(*tagKey->asString(), std::move(*tag));
    }
    return result;
}

PrintOption VornPrintOptionConverter::toPpdKeywordFormat(const PlistDict& inputMgr, const PlistDict& table)
{
    // Tag key to the first main keyword naming it, in the table's order; the
    // views point into the table, which outlives the map.
    std::unordered_map<std::string_view, const PlistDict::Entry*> byTag;
    // Several keywords may name the same tag. try_emplace keeps the first one in table order, so
    // that order decides which keyword a tag is turned back into.
    for (const auto& entry : table) {
        const PlistValue* tagKey = entry.second.get("tagKey");
        if (tagKey && tagKey->isString())
            byTag.try_emplace(tagKey->asString()->view(), &entry);
    }
    PrintOption result;
    for (const auto& [tag, value] : inputMgr) {
        auto found = byTag.find(tag);
        if (found == byTag.end())
            continue;
        if (auto keyword = optionKeyword(value, found->second->second.asDictionary()))
            result.set(found->second->first, std::move(*keyword));
    }
    // This must follow the loop, since an earlier call would let the table's values replace the
    // special ones.
    applySpecialCases(inputMgr, result);
    return result;
}

std::optional<PlistDict> VornPrintOptionConverter::convertTableFromFile(const std::filesystem::path& path)
{
    if (path.empty())
        return std::nullopt;
    auto table = PlistValue::fromFile(path);
    if (!table || !table->isDictionary())
        return std::nullopt;
    // The dictionary is moved out of the local value, which is discarded on return, so the table
    // need not be copied.
    return std::move(*table->asDictionary());
}

std::optional<PlistDict> VornPrintOptionConverter::convertTable(const std::shared_ptr<const Bundle>& bundle)
{
    if (!bundle)
        return std::nullopt;
    auto name = VornApplicationFolders(bundle).convertTableFileNameWithAppName(std::nullopt);
    if (!name || name->empty())
        return std::nullopt;
    return convertTableFromFile(bundle->pathForResource(*name, "plist"));
}

std::optional<PlistDict> VornPrintOptionConverter::convertTable() const
{
    // The instance methods below load the table through here on each call. To convert many values,
    // load it once and use the static overloads that take a table.
    return convertTable(BSPrincipalBundle());
}

PlistDict VornPrintOptionConverter::toInputMgrFormat(const PrintOption* printOption) const
{
    if (!printOption)
        return {};
    auto table = convertTable();
    // A missing table gives an empty result, the same as for a null input, so a caller cannot tell
    // the two apart.
    return table ? toInputMgrFormat(*printOption, *table) : PlistDict();
}

PrintOption VornPrintOptionConverter::toPpdKeywordFormat(const PlistDict* inputMgr) const
{
    if (!inputMgr)
        return {};
    auto table = convertTable();
    return table ? toPpdKeywordFormat(*inputMgr, *table) : PrintOption();
}

std::optional<PlistValue> VornPrintOptionConverter::inputMgrTagValue(
    std::string_view mainKeyword, const PlistValue& optionKeyword) const
{
    auto table = convertTable();
    if (!table)
        return std::nullopt;
    const PlistValue* entry = table->find(mainKeyword);
    // An entry without a dictionary reaches tagValue as a null pointer, which it answers with no
    // value.
    return entry ? tagValue(optionKeyword, entry->asDictionary()) : std::nullopt;
}

} // namespace vorn
