/*
 * Holds the table of description keys and judges plist values against it. descriptionKeyKind looks
 * a key up, keyTypeProblems turns the kind into lines about one value, and descriptionTypeProblems
 * joins those lines for a whole description. Values are only inspected, never converted or
 * changed, and problems come back as text rather than exceptions. An unknown key yields no problem
 * here, so a caller that wants to report one has to test descriptionKeyKind itself.
 */
#include "DescriptionKeys.h"

#include <cctype>

namespace vorn {

namespace {

// descriptionKeyKind takes the first entry whose name matches, so a second entry for the same name
// would have no effect. The names are literals in static storage, which keeps the span from
// descriptionKeys() and its views valid for the whole run.
constexpr DescriptionKey kKeys[] = {
    { "mainKeyword", KeyKind::String },
    { "control_type", KeyKind::String },
    { "text", KeyKind::String },
    { "text_for_message", KeyKind::String },
    { "head_text", KeyKind::String },
    { "head_text_width", KeyKind::Integer },
    { "head_title_text", KeyKind::String },
    { "desc_text", KeyKind::String },
    { "button_text", KeyKind::String },
    { "groupTitle", KeyKind::String },
    { "groupIcon", KeyKind::String },
    { "isGroupMain", KeyKind::Boolean },
    { "isEnabledIcon", KeyKind::Boolean },
    { "isEnabledButton", KeyKind::Boolean },
    { "isEnableSpread", KeyKind::Boolean },
    { "isHidden", KeyKind::Boolean },
    { "isTargetOnlyHidden", KeyKind::Boolean },
    { "isParagraph", KeyKind::Boolean },
    { "isInvert", KeyKind::Boolean },
    { "blank_line_count", KeyKind::Integer },
    { "holizontally", KeyKind::Boolean },
    { "indent_count", KeyKind::Integer },
    { "other_controls", KeyKind::Strings },
    { "other_controls_enable_choice", KeyKind::String },
    { "defchoice", KeyKind::String },
    { "default", KeyKind::String },
    { "choices", KeyKind::Choices },
    { "min", KeyKind::String },
    { "max", KeyKind::String },
    { "max_digit", KeyKind::Integer },
    { "text_type", KeyKind::String },
    { "icon", KeyKind::String },
    { "min_icon", KeyKind::String },
    { "max_icon", KeyKind::String },
    { "min_icon_text", KeyKind::String },
    { "max_icon_text", KeyKind::String },
    { "disableForPDE", KeyKind::Strings },
    { "deviceList", KeyKind::String },
    { "deviceListBy", KeyKind::Dictionary },
    { "conflict", KeyKind::Dictionary },
    { "unrestorable_conflict", KeyKind::Dictionary },
    { "condition", KeyKind::Dictionary },
    { "logical_sum_condition", KeyKind::Dictionary },
    { "cooperation", KeyKind::Dictionary },
    { "hide", KeyKind::Dictionary },
};

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Blanks, an optional sign, digits with an optional fraction, blanks.
bool isNumericText(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits before and after the point share one counter, so "5." and ".5" both pass while "."
    // alone fails.
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++digits;
        }
    }
    while (i < text.size() && blank(text[i]))
        ++i;
    // The scan must have used up the whole text: " -1.5 " passes, but "12pt" stops at 'p' and
    // "1e3" at 'e', so both are refused. A blank text has no digit and is refused too.
    return digits > 0 && i == text.size();
}

// Adds one line per bad element and goes on, so a single pass reports them all. Positions count
// from 1: a number in second place under "disableForPDE" gives "\"disableForPDE\" element 2 is a
// number, not a string".
void elementProblems(
    std::string_view key, KeyKind kind, const PlistArray& list, std::vector<std::string>& out)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PlistValue& item = list[i];
        const std::string where = inQuotes(key) + " element " + std::to_string(i + 1);
        if (kind == KeyKind::Strings) {
            if (!item.isString())
                out.push_back(where + " is " + valueTypeName(item) + ", not a string");
            continue;
        }
        const PlistDict* choice = item.asDictionary();
        if (!choice) {
            out.push_back(where + " is " + valueTypeName(item) + ", not a dictionary");
            continue;
        }
        // A missing field is accepted; only one that is present with another type is reported. One
        // choice can therefore add two lines.
        for (std::string_view field : { "choice", "text" }) {
            if (const PlistValue* text = choice->find(field); text && !text->isString())
                out.push_back(
                    where + ": " + inQuotes(field) + " is " + valueTypeName(*text) + ", not a string");
        }
    }
}

} // namespace

std::span<const DescriptionKey> descriptionKeys()
{
    return kKeys;
}

// The table is searched before the prefix rule, so an exact entry such as "text_type" decides its
// own kind even though it also starts with "text_".
std::optional<KeyKind> descriptionKeyKind(std::string_view key)
{
    for (const DescriptionKey& known : kKeys) {
        if (known.name == key)
            return known.kind;
    }
    if (key.starts_with("text_"))
        return KeyKind::String;
    return std::nullopt;
}

// Looks at the outer type only. "abc" passes as Integer because any string does, and an array
// passes as Strings whatever it holds; keyTypeProblems examines the content in both cases.
bool hasKeyKind(KeyKind kind, const PlistValue& value)
{
    switch (kind) {
    case KeyKind::String:
        return value.isString();
    case KeyKind::Boolean:
        return value.isBoolean() || value.isNumber() || value.isString();
    case KeyKind::Integer:
        return value.isNumber() || value.isString();
    case KeyKind::Strings:
    case KeyKind::Choices:
        return value.asArray() != nullptr;
    case KeyKind::Dictionary:
        return value.asDictionary() != nullptr;
    }
    return false;
}

std::vector<std::string> keyTypeProblems(std::string_view key, const PlistValue& value)
{
    std::vector<std::string> out;
    const auto kind = descriptionKeyKind(key);
    if (!kind)
        return out;
    const std::string name = inQuotes(key);
    switch (*kind) {
    case KeyKind::String:
        if (!hasKeyKind(*kind, value))
            out.push_back(name + " is " + valueTypeName(value) + ", not a string");
        break;
    case KeyKind::Boolean:
        if (!hasKeyKind(*kind, value))
            out.push_back(name + " is " + valueTypeName(value) + ", not a boolean, number or string");
        break;
    case KeyKind::Integer:
        // Strings are tested by content before the type check, since hasKeyKind would accept any
        // of them. "two" under "indent_count" gives "\"indent_count\" \"two\" is not a number",
        // while a real number goes on to the other branch and passes.
        if (const auto* text = value.asString()) {
            // An empty head column width stands for the default width.
            if (!isNumericText(*text) && !(text->empty() && key == "head_text_width"))
                out.push_back(name + " " + inQuotes(*text) + " is not a number");
        } else if (!hasKeyKind(*kind, value)) {
            out.push_back(name + " is " + valueTypeName(value) + ", not a number or numeric string");
        }
        break;
    case KeyKind::Strings:
    case KeyKind::Choices:
        if (const PlistArray* list = value.asArray())
            elementProblems(key, *kind, *list, out);
        else
            out.push_back(name + " is " + valueTypeName(value) + ", not an array");
        break;
    case KeyKind::Dictionary:
        if (!hasKeyKind(*kind, value))
            out.push_back(name + " is " + valueTypeName(value) + ", not a dictionary");
        break;
    }
    return out;
}

// The lines of one key stay together, in the order the dictionary is iterated. An empty result
// means that no known key has a value of the wrong type, not that every key is known.
std::vector<std::string> descriptionTypeProblems(const PlistDict& description)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : description) {
        auto problems = keyTypeProblems(key, value);
        out.insert(out.end(), problems.begin(), problems.end());
    }
    return out;
}

// The words carry their own article so that they fit straight into "... is a number, not a
// string". Integer and Real share one wording because no key kind tells them apart.
std::string valueTypeName(const PlistValue& value)
{
    switch (value.type()) {
    case PlistValue::Type::Boolean:
        return "a boolean";
    case PlistValue::Type::Integer:
    case PlistValue::Type::Real:
        return "a number";
    case PlistValue::Type::String:
        return "a string";
    case PlistValue::Type::Date:
        return "a date";
    case PlistValue::Type::Data:
        return "data";
    case PlistValue::Type::Array:
        return "an array";
    case PlistValue::Type::Dictionary:
        return "a dictionary";
    default:
        return "nothing";
    }
}

} // namespace vorn
