/*
 * Creates text formatters whose limits count characters and hooks them to line edits. All
 * constructors lead to the protected four-argument one, where the measure is fixed to Length; the
 * public ones only choose whether there is a character set and whether values are escaped. The
 * static setters return nullptr for a null field and otherwise a formatter that is already
 * attached, with the field as its parent. Callers must therefore not delete it while the field
 * lives on the assumption that it is theirs.
 */
#include "formatters/qt/VornMaxLengthFormatter.h"

#include <QLineEdit>

namespace vorn {

namespace {

// attachTo comes first, so the pointer returned already belongs to the field.
template <class Formatter> Formatter* attach(QLineEdit* control, Formatter* formatter)
{
    formatter->attachTo(control);
    return formatter;
}

} // namespace

VornMaxLengthFormatter::VornMaxLengthFormatter(std::uint32_t minLength, std::uint32_t maxLength)
    : VornMaxLengthFormatter(minLength, maxLength, std::nullopt, false)
{
}

VornMaxLengthFormatter::VornMaxLengthFormatter(std::uint32_t minLength, std::uint32_t maxLength,
    std::optional<VornCharacterSet> characterSet, bool withEscape)
    : VornTextFormatter(
        VornTextLimits::Measure::Length, minLength, maxLength, std::move(characterSet), withEscape)
{
}

// A minimum above 0 makes textShouldEndEditing test the text when the focus leaves; with 0 it
// accepts without looking at the text.
VornMaxLengthFormatter* VornMaxLengthFormatter::setLengthFormatter(
    QLineEdit* control, std::uint32_t minLength, std::uint32_t maxLength)
{
    if (!control)
        return nullptr;
    return attach(control, new VornMaxLengthFormatter(minLength, maxLength));
}

VornMaxLengthFormatter* VornMaxLengthFormatter::setMaxLengthFormatter(
    QLineEdit* control, std::uint32_t maxLength)
{
    if (!control)
        return nullptr;
    return attach(control, new VornMaxLengthFormatter(0, maxLength));
}

VornMaxLengthFormatterWithCharacterSet* VornMaxLengthFormatter::setMaxLengthFormatter(
    QLineEdit* control, std::uint32_t maxLength, const VornCharacterSet& characterSet)
{
    // Goes on to the overload with a minimum, which also does the null test for this one.
    return setMaxLengthFormatter(control, 0, maxLength, characterSet);
}

VornMaxLengthFormatterWithCharacterSet* VornMaxLengthFormatter::setMaxLengthFormatter(QLineEdit* control,
    std::uint32_t minLength, std::uint32_t maxLength, const VornCharacterSet& characterSet)
{
    if (!control)
        return nullptr;
    return attach(control, new VornMaxLengthFormatterWithCharacterSet(minLength, maxLength, characterSet));
}

VornMaxLengthFormatterWithCharacterSet::VornMaxLengthFormatterWithCharacterSet(
    std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet)
    : VornMaxLengthFormatter(minLength, maxLength, std::move(characterSet), false)
{
}

// Leaves the escape choice open for derived classes; the public constructor above always passes
// false.
VornMaxLengthFormatterWithCharacterSet::VornMaxLengthFormatterWithCharacterSet(std::uint32_t minLength,
    std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet, bool withEscape)
    : VornMaxLengthFormatter(minLength, maxLength, std::move(characterSet), withEscape)
{
}

VornMaxLengthFormatterWithEscape::VornMaxLengthFormatterWithEscape(
    std::uint32_t minLength, std::uint32_t maxLength)
    : VornMaxLengthFormatter(minLength, maxLength, std::nullopt, true)
{
}

VornMaxLengthFormatterWithEscape::VornMaxLengthFormatterWithEscape(
    std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet)
    : VornMaxLengthFormatter(minLength, maxLength, std::move(characterSet), true)
{
}

VornMaxLengthFormatterWithEscapeAndCharacterSet::VornMaxLengthFormatterWithEscapeAndCharacterSet(
    std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet)
    : VornMaxLengthFormatterWithEscape(minLength, maxLength, std::move(characterSet))
{
}

} // namespace vorn
