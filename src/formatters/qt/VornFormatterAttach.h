// Attach a limited formatter and a placeholder to a text field in one call.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/VornCharacterSet.h"

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace vorn {

class VornTextFormatter;

// Each does nothing without a field (and answers nullptr); it attaches the
// character-set variant when a set is given, installs the standard escape
// rules in the escape variants, and sets the placeholder and tool tip.
VORN_FORMATTERS_WIDGETS_EXPORT VornTextFormatter* attachMaxBytesFormatter(QLineEdit* field,
    std::uint32_t maxBytes, const QString& placeholderFormat,
    const std::optional<VornCharacterSet>& characterSet = std::nullopt);
VORN_FORMATTERS_WIDGETS_EXPORT VornTextFormatter* attachMaxBytesFormatterWithEscape(QLineEdit* field,
    std::uint32_t maxBytes, const QString& placeholderFormat,
    const std::optional<VornCharacterSet>& characterSet = std::nullopt);
VORN_FORMATTERS_WIDGETS_EXPORT VornTextFormatter* attachMaxLengthFormatter(QLineEdit* field,
    std::uint32_t maxLength, const QString& placeholderFormat,
    const std::optional<VornCharacterSet>& characterSet = std::nullopt);
VORN_FORMATTERS_WIDGETS_EXPORT VornTextFormatter* attachMaxLengthFormatterWithEscape(QLineEdit* field,
    std::uint32_t maxLength, const QString& placeholderFormat,
    const std::optional<VornCharacterSet>& characterSet = std::nullopt);

// The format filled with the maximum becomes the tool tip and the placeholder;
// nothing is set without a field or a format.
VORN_FORMATTERS_WIDGETS_EXPORT void setPlaceholderStringAndToolTip(
    QLineEdit* field, const QString& placeholderFormat, std::uint32_t maximum);

} // namespace vorn
