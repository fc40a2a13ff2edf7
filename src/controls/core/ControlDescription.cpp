/*
 * Turns the raw dictionary of one option control into typed fields and answers questions about its
 * defaults and height. read() first takes hold of the shared dictionary, lists its type problems,
 * then pulls the fields through Reader, whose find() passes a value only when its type fits the
 * key. Later fields build on earlier ones: the raw title gives the localised title, which gives
 * the line count and, by default, the name used in messages. The rule dictionaries are plain
 * pointers into the shared dictionary, so they last as long as some copy of the description holds
 * it.
 */
#include "ControlDescription.h"

#include "controls/core/DescriptionKeys.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vorn {

namespace {

// Typed reads of a description; a value whose type does not match the key's
// in the table reads as absent (descriptionTypeProblems reports it).
class Reader {
public:
    explicit Reader(const PlistDict& dict)
        : m_dict(dict)
    {
    }

    std::optional<std::string> string(std::string_view key) const
    {
        const PlistValue* value = find(key, KeyKind::String);
        return value ? std::optional<std::string>(*value->asString()) : std::nullopt;
    }

    // Takes a flag, a number or text; a number is true unless it is 0. The last return
    // dereferences asString() unchecked, so it relies on hasKeyKind passing no other type for a
    // Boolean key.
    std::optional<bool> boolean(std::string_view key) const
    {
        const PlistValue* value = find(key, KeyKind::Boolean);
        if (!value)
            return std::nullopt;
        if (const bool* flag = value->asBoolean())
            return *flag;
        if (auto number = value->toDouble())
            return *number != 0;
        return textBoolValue(*value->asString());
    }

    std::optional<std::int64_t> integer(std::string_view key) const
    {
        const PlistValue* value = find(key, KeyKind::Integer);
        if (!value)
            return std::nullopt;
        if (const std::int64_t* number = value->asInteger())
            return *number;
        // Cut toward zero, so 2.9 reads as 2. The clamp comes before the conversion because
        // converting a double beyond the int64 range is undefined; NaN and the infinities read as
        // 0.
        if (const double* real = value->asReal())
            return std::isfinite(*real) ? std::int64_t(std::clamp(*real, -1e15, 1e15)) : 0;
        return textIntegerValue(*value->asString());
    }

    const PlistDict* dictionary(std::string_view key) const
    {
        const PlistValue* value = find(key, KeyKind::Dictionary);
        return value ? value->asDictionary() : nullptr;
    }

    const PlistArray* array(std::string_view key, KeyKind kind) const
    {
        const PlistValue* value = find(key, kind);
        return value ? value->asArray() : nullptr;
    }

    // Items that are not text are dropped, so the result can be shorter than the list; an absent
    // key gives an empty vector.
    std::vector<std::string> strings(std::string_view key) const
    {
        std::vector<std::string> out;
        if (const PlistArray* list = array(key, KeyKind::Strings)) {
            for (const PlistValue& item : *list) {
                if (const auto* text = item.asString())
                    out.push_back(*text);
            }
        }
        return out;
    }

private:
    const PlistValue* find(std::string_view key, KeyKind kind) const
    {
        // Asking with another kind than the key table gives is a coding error, caught where
        // assertions are on; a wrong type in the file merely reads as absent.
        assert(descriptionKeyKind(key) == kind);
        const PlistValue* value = m_dict.find(key);
        return value && hasKeyKind(kind, *value) ? value : nullptr;
    }

    const PlistDict& m_dict;
};

// Digits after the first point, or -1 without one: "0.25" gives 4 - 1 - 1 = 2, "5." gives 0 and
// "5" gives -1.
int decimalsOf(std::string_view number)
{
    auto point = number.find('.');
    return point == std::string_view::npos ? -1 : int(number.size() - point - 1);
}

} // namespace

std::string ControlDescription::localized(const Bundle* bundle, std::string_view key)
{
    if (key.empty())
        return {};
    if (!bundle)
        return std::string(key);
    return bundle->localizedString(key, {}, "UI");
}

int ControlDescription::getLineCount(std::string_view text)
{
    return int(std::count(text.begin(), text.end(), '\r')) + 1;
}

const std::shared_ptr<const PlistDict>& ControlDescription::emptyDictionary()
{
    // Allocated once and never freed, so the reference stays valid even for objects destroyed
    // during program exit.
    static const auto* empty = new std::shared_ptr<const PlistDict>(std::make_shared<const PlistDict>());
    return *empty;
}

ControlDescription ControlDescription::read(
    const PlistDict& description, std::string_view paneName, const Bundle* bundle)
{
    // Works on a copy, so the result does not depend on the caller's dictionary staying alive.
    return read(std::make_shared<const PlistDict>(description), paneName, bundle);
}

ControlDescription ControlDescription::read(
    std::shared_ptr<const PlistDict> shared, std::string_view paneName, const Bundle* bundle)
{
    ControlDescription d;
    // A null argument leaves the shared empty dictionary in place, so the dereference below has a
    // target.
    if (shared)
        d.dictionary = std::move(shared);
    const PlistDict& description = *d.dictionary;
    d.problems = descriptionTypeProblems(description);
    Reader r(description);

    d.mainKeyword = r.string("mainKeyword");
    if (auto type = r.string("control_type")) {
        d.controlTypeText = *type;
        d.controlType = parseControlType(*type);
    }
    // A pane's own title wins whenever its key holds text, even empty text; "text" is the fallback
    // when that key is absent or of the wrong type.
    std::optional<std::string> paneTitle;
    if (!paneName.empty())
        paneTitle = r.string("text_" + std::string(paneName));
    d.rawTitle = paneTitle ? *paneTitle : r.string("text").value_or(std::string());
    d.title = localized(bundle, d.rawTitle);
    auto forMessage = r.string("text_for_message");
    d.keywordText = forMessage && !forMessage->empty() ? localized(bundle, *forMessage) : d.title;
    // Counted after localisation, since a translation may have a different number of lines.
    d.lineCount = getLineCount(d.title);

    d.headText = localized(bundle, r.string("head_text").value_or(std::string()));
    // Without a head text the width stays 0, which the layout takes as the sign to leave the head
    // out.
    if (!d.headText.empty()) {
        auto width = r.integer("head_text_width");
        // An empty text reads as 0, which also stands for the default.
        d.headWidth = width && *width != 0 ? double(*width) : 36;
    }
    d.headTitleText = r.string("head_title_text").value_or(std::string());
    d.descText = r.string("desc_text").value_or(std::string());
    d.buttonText = localized(bundle, r.string("button_text").value_or(std::string()));
    if (auto group = r.string("groupTitle"))
        d.groupTitle = localized(bundle, *group);
    if (auto icon = r.string("groupIcon"); icon && !icon->empty())
        d.groupIcon = *icon;

    d.isGroupMain = r.boolean("isGroupMain");
    d.isEnabledIcon = r.boolean("isEnabledIcon").value_or(false);
    d.isEnabledButton = r.boolean("isEnabledButton").value_or(false);
    d.isEnableSpread = r.boolean("isEnableSpread").value_or(false);
    d.isHidden = r.boolean("isHidden").value_or(false);
    d.isTargetOnlyHidden = r.boolean("isTargetOnlyHidden").value_or(false);
    d.isParagraph = r.boolean("isParagraph").value_or(false);
    d.isInvert = r.boolean("isInvert").value_or(false);
    d.holizontally = r.boolean("holizontally").value_or(false);
    // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int: -3
    // becomes 0 and 5000 becomes 1000.
    d.blankLineCount = int(std::clamp<std::int64_t>(r.integer("blank_line_count").value_or(0), 0, 1000));
    d.indentCount = int(std::clamp<std::int64_t>(r.integer("indent_count").value_or(0), 0, 1000));

    d.otherControls = r.strings("other_controls");
    d.otherControlsEnableChoice = r.string("other_controls_enable_choice");
    d.defchoice = r.string("defchoice");
    d.defaultValue = r.string("default");

    if (const PlistArray* choices = r.array("choices", KeyKind::Choices)) {
        d.hasChoices = true;
        // An entry that is not a dictionary is skipped, so positions in choices may differ from
        // those in the file. The mere presence of "separator" sets the flag, whatever its value.
        for (const PlistValue& item : *choices) {
            const PlistDict* entry = item.asDictionary();
            if (!entry)
                continue;
            ControlChoice choice;
            if (const PlistValue* value = entry->find("choice"); value && value->asString())
                choice.choice = *value->asString();
            if (const PlistValue* value = entry->find("text"); value && value->asString())
                choice.text = *value->asString();
            choice.separator = entry->contains("separator");
            d.choices.push_back(std::move(choice));
        }
    }

    d.min = r.string("min");
    d.max = r.string("max");
    // With "10" and "2" the problem is recorded first, while the texts are as written, and then
    // min is "2" and max "10". Bounds of a date picker keep the order they have.
    if (d.min && d.max && !d.min->empty() && !d.max->empty() && d.controlType != ControlType::DatePicker
        && textDoubleValue(*d.min) > textDoubleValue(*d.max)) {
        d.problems.push_back(
            "\"min\" " + *d.min + " is greater than \"max\" " + *d.max + "; the two are swapped");
        std::swap(d.min, d.max);
    }
    auto digits = r.integer("max_digit");
    // Zero, negative and absent limits all give 256; larger ones stop at 1048576, which fits an
    // int.
    d.maxDigit = digits && *digits >= 1 ? int(std::min<std::int64_t>(*digits, 1 << 20)) : 256;
    d.textType = r.string("text_type").value_or(std::string());
    d.icon = r.string("icon").value_or(std::string());
    d.minIcon = r.string("min_icon").value_or(std::string());
    d.maxIcon = r.string("max_icon").value_or(std::string());
    d.minIconText = localized(bundle, r.string("min_icon_text").value_or(std::string()));
    d.maxIconText = localized(bundle, r.string("max_icon_text").value_or(std::string()));
    d.disableForPDE = r.strings("disableForPDE");
    d.deviceList = r.string("deviceList");

    // These point into d.dictionary, not into copies; replacing that dictionary later would leave
    // them dangling.
    d.conflict = r.dictionary("conflict");
    d.unrestorableConflict = r.dictionary("unrestorable_conflict");
    d.condition = r.dictionary("condition");
    d.logicalSumCondition = r.dictionary("logical_sum_condition");
    d.cooperation = r.dictionary("cooperation");
    d.hide = r.dictionary("hide");
    return d;
}

// A "defchoice" that is present wins even when empty, whereas resetDefault() ignores it and treats
// an empty "default" as none.
std::optional<std::string> ControlDescription::buildDefault() const
{
    return defchoice ? defchoice : defaultValue;
}

std::optional<std::string> ControlDescription::resetDefault() const
{
    if (!defaultValue || defaultValue->empty())
        return std::nullopt;
    return defaultValue;
}

double ControlDescription::controlHeight() const
{
    // The group title's row counts only when "isGroupMain" is present and false; an absent flag
    // adds nothing. Of the cases below, just check boxes and text fields use it.
    double g = (isGroupMain && !*isGroupMain && groupTitle) ? 24 : 0;
    bool hasTitle = !rawTitle.empty();
    double height = 0;
    switch (controlType) {
    case ControlType::CheckBox:
        height = 24.0 * lineCount + g;
        break;
    case ControlType::TextFieldText:
    case ControlType::SecureTextFieldText:
    case ControlType::TextFieldNumber:
        height = 24 + g + (hasTitle ? 24 : 0);
        break;
    case ControlType::PopupButton:
    case ControlType::Slider:
        height = hasTitle ? 48 : 24;
        break;
    case ControlType::RadioButton:
        height = 20.0 * double(choices.size()) + (hasTitle ? 24 : 0);
        break;
    case ControlType::DatePicker:
        // 179 is the 24 high field row plus the 155 high calendar that the layout hangs below it;
        // a title adds 24.
        height = hasTitle ? 203 : 179;
        break;
    case ControlType::HRadioButton: // a parent counts no height for it
    case ControlType::None:
    case ControlType::Other:
        break;
    }
    // Kinds without a height of their own stay at 0 despite blank lines. A titled pop-up with two
    // blank lines gives 48 + 48 = 96.
    if (blankLineCount != 0 && height != 0)
        height += 24.0 * blankLineCount;
    return height;
}

// Both bounds decide together: "0" and "10" give whole steps, "0.0" and "1.5" steps of 0.1, "0.0"
// and "1.25" steps of 0.01. Other pairs, including one with a point in a single bound, get three
// decimals.
NumberPrecision numberPrecision(std::string_view min, std::string_view max)
{
    int a = decimalsOf(min);
    int b = decimalsOf(max);
    if (a < 0 && b < 0)
        return { 0, 1 };
    if (a >= 0 && b >= 0 && a <= 1 && b <= 1)
        return { 1, 0.1 };
    if (a >= 0 && b >= 0 && a <= 2 && b <= 2)
        return { 2, 0.01 };
    return { 3, 0.001 };
}

} // namespace vorn
