/*
 * Creates a formatter for a text field, attaches it, adds escape rules where wanted and shows the
 * limit as placeholder and tool tip. The four public attach functions differ in the pair of
 * formatter classes and the escape flag they hand to attachLimited, which does the work in a fixed
 * order. The field must exist, or nothing is created.
 */
#include "formatters/qt/VornFormatterAttach.h"

#include "formatters/VornFormatString.h"
#include "formatters/qt/VornMaxBytesFormatter.h"
#include "formatters/qt/VornMaxLengthFormatter.h"

#include <QLineEdit>

namespace vorn {

namespace {

// Plain is built without a character set and WithSet with one; both must derive from
// VornTextFormatter and take the minimum and maximum first.
template <class Plain, class WithSet>
VornTextFormatter* attachLimited(QLineEdit* field, std::uint32_t maximum, const QString& placeholderFormat,
    const std::optional<VornCharacterSet>& characterSet, bool escape)
{
    if (!field)
        return nullptr;
    // What counts is whether a set was given, not what it holds: a set without members still
    // selects WithSet. The casts give both branches the common type that the conditional operator
    // needs.
    VornTextFormatter* formatter = characterSet
        ? static_cast<VornTextFormatter*>(new WithSet(0, maximum, characterSet))
        : static_cast<VornTextFormatter*>(new Plain(0, maximum));
    formatter->attachTo(field);
    // Rules are appended to the formatter's own converter, in the order attachEscapeRule picks for
    // the user's language preference.
    if (escape && formatter->escapeConverter())
        attachEscapeRule(*formatter->escapeConverter());
    setPlaceholderStringAndToolTip(field, placeholderFormat, maximum);
    return formatter;
}

} // namespace

VornTextFormatter* attachMaxBytesFormatter(QLineEdit* field, std::uint32_t maxBytes,
    const QString& placeholderFormat, const std::optional<VornCharacterSet>& characterSet)
{
    return attachLimited<VornMaxBytesFormatter, VornMaxBytesFormatterWithCharacterSet>(
        field, maxBytes, placeholderFormat, characterSet, false);
}

VornTextFormatter* attachMaxBytesFormatterWithEscape(QLineEdit* field, std::uint32_t maxBytes,
    const QString& placeholderFormat, const std::optional<VornCharacterSet>& characterSet)
{
    // The escape flag has to go with the escape classes; with false their converter would get no
    // rules here.
    return attachLimited<VornMaxBytesFormatterWithEscape, VornMaxBytesFormatterWithEscapeAndCharacterSet>(
        field, maxBytes, placeholderFormat, characterSet, true);
}

VornTextFormatter* attachMaxLengthFormatter(QLineEdit* field, std::uint32_t maxLength,
    const QString& placeholderFormat, const std::optional<VornCharacterSet>& characterSet)
{
    return attachLimited<VornMaxLengthFormatter, VornMaxLengthFormatterWithCharacterSet>(
        field, maxLength, placeholderFormat, characterSet, false);
}

VornTextFormatter* attachMaxLengthFormatterWithEscape(QLineEdit* field, std::uint32_t maxLength,
    const QString& placeholderFormat, const std::optional<VornCharacterSet>& characterSet)
{
    return attachLimited<VornMaxLengthFormatterWithEscape, VornMaxLengthFormatterWithEscapeAndCharacterSet>(
        field, maxLength, placeholderFormat, characterSet, true);
}

void setPlaceholderStringAndToolTip(QLineEdit* field, const QString& placeholderFormat, std::uint32_t maximum)
{
    // An empty format keeps the field's present tool tip and placeholder, while a formatter
    // attached before this call stays in place.
    if (!field || placeholderFormat.isEmpty())
        return;
    // With a maximum of 64, "Up to %d" becomes "Up to 64"; a format without a conversion is shown
    // as written.
    const QString text
        = QString::fromStdString(formatMessage(placeholderFormat.toStdString(), { std::int64_t(maximum) }));
    field->setToolTip(text);
    field->setPlaceholderText(text);
}

} // namespace vorn
