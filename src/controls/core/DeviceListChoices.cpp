/*
 * Turns a device list into pop-up choices and reads the description that picks such a list by
 * another control's value. The table of lists is the common base: a name's row form decides
 * whether it can give choices and which fields of a row are read. deviceListChoices either stops
 * with an error for the whole list or walks the rows, dropping unusable ones with a reason.
 * readDeviceListSelector admits only names the table accepts as choice lists, so a name found
 * through listFor on its result passes the first two checks of deviceListChoices.
 */
#include "DeviceListChoices.h"

#include "controls/core/DescriptionKeys.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace vorn {

namespace {

struct ListForm {
    std::string_view name;
    DeviceListRowForm form;
};

// The array size has to match the number of entries. A larger size would still compile and leave
// entries with an empty name and the first row form, so an empty list name would then count as
// known.
constexpr std::array<ListForm, 27> kLists = { {
    { "StackerInfoList", DeviceListRowForm::ValueKeyPair },
    { "FeederInfoList", DeviceListRowForm::ValueKeyPair },
    { "DeviceList", DeviceListRowForm::ValueKeyPair },
    { "PrePostDevice", DeviceListRowForm::DisplayKeywordPair },
    { "JobFolder", DeviceListRowForm::DisplayKeywordPair },
    { "CmsSpotGetAll", DeviceListRowForm::Record },
    { "ColorSubst", DeviceListRowForm::Record },
    { "DeviceLinkFile", DeviceListRowForm::Record },
    { "CalibFile", DeviceListRowForm::Record },
    { "DensityAdjustProfile", DeviceListRowForm::Record },
    { "UserTrcProfile", DeviceListRowForm::Record },
    { "RGBInputProfileFile", DeviceListRowForm::Record },
    { "OutputProfileFile-MEASUREMENT", DeviceListRowForm::Record },
    { "OutputProfileFile-ICC", DeviceListRowForm::Record },
    { "CMYKInputProfileFile-MEASUREMENT", DeviceListRowForm::Record },
    { "CMYKInputProfileFile-ICC", DeviceListRowForm::Record },
    { "Font", DeviceListRowForm::Record },
    { "JobResource-IMPOSITION", DeviceListRowForm::Record },
    { "JobResource-NORMALIZER", DeviceListRowForm::Record },
    { "JobResource-TRAPPING", DeviceListRowForm::Record },
    { "JobResource-WATERMARK", DeviceListRowForm::Record },
    { "JobResource-FORM", DeviceListRowForm::Record },
    { "JobResource-PAGENATION", DeviceListRowForm::Record },
    { "JobResource-CUSTOM_NOTE", DeviceListRowForm::Record },
    { "JobResource-NOTE", DeviceListRowForm::Record },
    { "JobResource-COLOR_PATCH", DeviceListRowForm::Record },
    { "JobResource-SPECIAL_TONER", DeviceListRowForm::Record },
} };

// Spot colour rows start with ink type and category; the name follows.
constexpr std::size_t kSpotNameField = 2;

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Fields a row of the list must have: the one read for the choice and, for
// pairs, the one read for the text.
std::pair<std::size_t, std::size_t> textAndChoiceFields(std::string_view listName, DeviceListRowForm form)
{
    // The first number is the text field and the second the choice field. A pair is read as {0,
    // 1}; a record uses its name for both, {0, 0}, or {2, 2} for "CmsSpotGetAll".
    if (form == DeviceListRowForm::DisplayKeywordPair)
        return { 0, 1 };
    const std::size_t name = listName == "CmsSpotGetAll" ? kSpotNameField : 0;
    return { name, name };
}

} // namespace

std::optional<DeviceListRowForm> deviceListRowForm(std::string_view listName)
{
    for (const ListForm& list : kLists) {
        if (list.name == listName)
            return list.form;
    }
    return std::nullopt;
}

bool isDeviceChoiceList(std::string_view listName)
{
    // An unknown name and a list of value-key pairs both give false. A caller that needs to tell
    // them apart asks deviceListRowForm, as readDeviceListSelector does for its messages.
    const std::optional<DeviceListRowForm> form = deviceListRowForm(listName);
    return form && *form != DeviceListRowForm::ValueKeyPair;
}

// Texts and choices are copied into the result, so it does not depend on the list afterwards. A
// null list is allowed and becomes an error, but the name is judged first: an unknown name is
// reported as such whether or not a list came with it.
DeviceListChoices deviceListChoices(
    std::string_view listName, const PlistValue* list, const std::vector<std::string>& fixedChoices)
{
    DeviceListChoices result;
    const std::optional<DeviceListRowForm> form = deviceListRowForm(listName);
    if (!form) {
        result.error = inQuotes(listName) + " is not a list the press reports";
        return result;
    }
    if (*form == DeviceListRowForm::ValueKeyPair) {
        result.error = inQuotes(listName) + " holds value-key pairs, not choices";
        return result;
    }
    if (!list) {
        result.error = "the press gave no list " + inQuotes(listName);
        return result;
    }
    const PlistArray* rows = list->asArray();
    if (!rows) {
        result.error
            = "the list " + inQuotes(listName) + " is " + valueTypeName(*list) + ", not a list of rows";
        return result;
    }

    const auto [textField, choiceField] = textAndChoiceFields(listName, *form);
    // The smallest row size that makes both subscripts below valid: 2 for pairs, 1 for records, 3
    // for spot colours. Longer rows are accepted and their further fields ignored.
    const std::size_t needed = std::max(textField, choiceField) + 1;
    // Starting with the fixed choices makes a row that repeats one of them count as a duplicate,
    // just like a row that repeats an earlier row.
    std::set<std::string> taken(fixedChoices.begin(), fixedChoices.end());
    std::size_t number = 0;
    for (const PlistValue& row : *rows) {
        // The number goes up before any check, so skipped rows count as well and the message names
        // the row's real position in the list.
        const std::string where = "row " + std::to_string(++number) + " of " + inQuotes(listName);
        const PlistArray* fields = row.asArray();
        if (!fields) {
            result.skipped.push_back(where + " is " + valueTypeName(row) + ", not a list of strings");
            continue;
        }
        if (fields->size() < needed) {
            result.skipped.push_back(where + " has " + std::to_string(fields->size()) + " fields, "
                + std::to_string(needed) + " needed");
            continue;
        }
        const PlistString* text = (*fields)[textField].asString();
        const PlistString* choice = (*fields)[choiceField].asString();
        if (!text || !choice) {
            // When both fields have the wrong type, the text field is the one named. The index is
            // raised by 1 for the message, so choice field 1 of a pair appears as "field 2".
            const std::size_t bad = text ? choiceField : textField;
            result.skipped.push_back(where + ": field " + std::to_string(bad + 1) + " is "
                + valueTypeName((*fields)[bad]) + ", not a string");
            continue;
        }
        // The common job folder is the one pair whose keyword is empty; a
        // record without a name names nothing.
        if (*form == DeviceListRowForm::Record && choice->empty()) {
            result.skipped.push_back(where + " has an empty name");
            continue;
        }
        if (text->empty() && choice->empty()) {
            result.skipped.push_back(where + " is empty");
            continue;
        }
        // This comes after the other checks so that a rejected row never reserves its choice. The
        // first row with a given choice wins; for pairs that includes the empty keyword, which can
        // be used once.
        if (!taken.insert(std::string(choice->view())).second) {
            result.skipped.push_back(where + ": " + inQuotes(choice->view()) + " is already a choice");
            continue;
        }
        result.choices.push_back({ std::string(text->view()), std::string(choice->view()) });
    }
    // A list without rows is no error: it gives no choices, no error and no skipped lines. The
    // error is meant for rows that were all left out, whose reasons are in skipped.
    if (result.choices.empty() && !rows->empty())
        result.error = "no row of the list " + inQuotes(listName) + " is usable";
    return result;
}

std::optional<std::string> DeviceListSelector::listFor(std::string_view partnerValue) const
{
    for (const auto& [value, list] : lists) {
        if (value == partnerValue)
            return list;
    }
    return std::nullopt;
}

// Problems do not mean refusal: a selector can come with lines about left-out entries or unknown
// keys, so test selector, not whether problems is empty. If every entry is left out, the selector
// is still set and its lists are empty.
DeviceListSelectorRead readDeviceListSelector(const PlistValue& value)
{
    DeviceListSelectorRead read;
    const PlistDict* fields = value.asDictionary();
    if (!fields) {
        read.problems.push_back("\"deviceListBy\" is " + valueTypeName(value) + ", not a dictionary");
        return read;
    }
    const PlistValue* control = fields->find("control");
    if (!control || !control->asString() || control->asString()->empty()) {
        read.problems.push_back("\"deviceListBy\" names no \"control\" whose value chooses the list");
        return read;
    }
    const PlistValue* lists = fields->find("lists");
    if (!lists || !lists->asDictionary()) {
        read.problems.push_back("\"deviceListBy\" has no dictionary \"lists\" of values and list names");
        return read;
    }
    DeviceListSelector selector;
    selector.control = std::string(control->asString()->view());
    for (const auto& [partnerValue, list] : *lists->asDictionary()) {
        const std::string where = "\"deviceListBy\" value " + inQuotes(partnerValue.view());
        if (!list.asString()) {
            read.problems.push_back(where + " names " + valueTypeName(list) + ", not a list; left out");
            continue;
        }
        const std::string name(list.asString()->view());
        // With "icc" naming "OutputProfileFile-ICC" and "dev" naming "DeviceList", the first is
        // kept; the second is known to the table but holds value-key pairs, so it is left out with
        // that reason.
        if (!isDeviceChoiceList(name)) {
            read.problems.push_back(where + ": " + inQuotes(name)
                + (deviceListRowForm(name) ? " holds value-key pairs, not choices"
                                           : " is not a list the press reports")
                + "; left out");
            continue;
        }
        selector.lists.emplace_back(std::string(partnerValue.view()), name);
    }
    for (const auto& [key, other] : *fields) {
        if (key.view() != "control" && key.view() != "lists")
            read.problems.push_back("\"deviceListBy\" has an unknown key " + inQuotes(key.view()));
    }
    read.selector = std::move(selector);
    return read;
}

} // namespace vorn
