/*
 * Creates text formatters whose limits count bytes and hooks them to line edits. Every constructor
 * ends in the protected four-argument one, which fixes the measure to Bytes and hands the
 * character set and the escape choice to the base class. The variants differ only in those two
 * arguments. The static setters test the field, create a formatter and attach it, so the caller
 * gets back an object that the field already owns.
 */
#include "formatters/qt/VornMaxBytesFormatter.h"

#include <QLineEdit>

namespace vorn {

namespace {

// The template keeps the exact formatter type, so the setters can return it without a cast.
template <class Formatter> Formatter* attach(QLineEdit* control, Formatter* formatter)
{
    formatter->attachTo(control);
    return formatter;
}

} // namespace

VornMaxBytesFormatter::VornMaxBytesFormatter(std::uint32_t minBytes, std::uint32_t maxBytes)
    : VornMaxBytesFormatter(minBytes, maxBytes, std::nullopt, false)
{
}

VornMaxBytesFormatter::VornMaxBytesFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
    std::optional<VornCharacterSet> characterSet, bool withEscape)
    : VornTextFormatter(
        VornTextLimits::Measure::Bytes, minBytes, maxBytes, std::move(characterSet), withEscape)
{
}

VornMaxBytesFormatter* VornMaxBytesFormatter::setMaxBytesFormatter(QLineEdit* control, std::uint32_t maxBytes)
{
    // Tested before the formatter is created, because attachTo does nothing for a null field and
    // the new object would be left without an owner.
    if (!control)
        return nullptr;
    return attach(control, new VornMaxBytesFormatter(0, maxBytes));
}

VornMaxBytesFormatterWithCharacterSet* VornMaxBytesFormatter::setMaxBytesFormatter(
    QLineEdit* control, std::uint32_t maxBytes, const VornCharacterSet& characterSet)
{
    // Minimum 0 makes the base class's textShouldEndEditing accept at once.
    return setMaxBytesFormatter(control, 0, maxBytes, characterSet);
}

VornMaxBytesFormatterWithCharacterSet* VornMaxBytesFormatter::setMaxBytesFormatter(
    QLineEdit* control, std::uint32_t minBytes, std::uint32_t maxBytes, const VornCharacterSet& characterSet)
{
    if (!control)
        return nullptr;
    return attach(control, new VornMaxBytesFormatterWithCharacterSet(minBytes, maxBytes, characterSet));
}

VornMaxBytesFormatterWithCharacterSet::VornMaxBytesFormatterWithCharacterSet(
    std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet)
    : VornMaxBytesFormatter(minBytes, maxBytes, std::move(characterSet), false)
{
}

VornMaxBytesFormatterWithCharacterSet::VornMaxBytesFormatterWithCharacterSet(std::uint32_t minBytes,
    std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet, bool withEscape)
    : VornMaxBytesFormatter(minBytes, maxBytes, std::move(characterSet), withEscape)
{
}

VornMaxBytesFormatterWithEscape::VornMaxBytesFormatterWithEscape(
    std::uint32_t minBytes, std::uint32_t maxBytes)
    : VornMaxBytesFormatter(minBytes, maxBytes, std::nullopt, true)
{
}

// Protected, so that the variant with a character set can pass its set through this class and
// still get escaping.
VornMaxBytesFormatterWithEscape::VornMaxBytesFormatterWithEscape(
    std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet)
    : VornMaxBytesFormatter(minBytes, maxBytes, std::move(characterSet), true)
{
}

VornMaxBytesFormatterWithEscapeAndCharacterSet::VornMaxBytesFormatterWithEscapeAndCharacterSet(
    std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet)
    : VornMaxBytesFormatterWithEscape(minBytes, maxBytes, std::move(characterSet))
{
}

} // namespace vorn
