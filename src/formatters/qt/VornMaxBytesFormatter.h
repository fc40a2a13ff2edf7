// The "bytes" family of limited text formatters: texts are measured in
// bytes of the default C-string encoding. The four classes differ in the character set
// they allow and in whether the stored value is escaped.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornTextFormatter.h"

class QLineEdit;

namespace vorn {

class VornMaxBytesFormatterWithCharacterSet;

class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxBytesFormatter : public VornTextFormatter {
    Q_OBJECT
public:
    VornMaxBytesFormatter(std::uint32_t minBytes, std::uint32_t maxBytes);

    std::uint32_t minBytes() const { return m_limits.minimum(); }
    std::uint32_t maxBytes() const { return m_limits.maximum(); }

    // Attach a new formatter to the field and answer it.
    static VornMaxBytesFormatter* setMaxBytesFormatter(QLineEdit* control, std::uint32_t maxBytes);
    static VornMaxBytesFormatterWithCharacterSet* setMaxBytesFormatter(
        QLineEdit* control, std::uint32_t maxBytes, const VornCharacterSet& characterSet);
    static VornMaxBytesFormatterWithCharacterSet* setMaxBytesFormatter(QLineEdit* control,
        std::uint32_t minBytes, std::uint32_t maxBytes, const VornCharacterSet& characterSet);

protected:
    VornMaxBytesFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, bool withEscape);
};

// Allows only the characters of a set (copied).
class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxBytesFormatterWithCharacterSet : public VornMaxBytesFormatter {
    Q_OBJECT
public:
    VornMaxBytesFormatterWithCharacterSet(
        std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet);

protected:
    VornMaxBytesFormatterWithCharacterSet(std::uint32_t minBytes, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, bool withEscape);
};

// Stores the escaped text and shows the plain one; the converter starts empty.
class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxBytesFormatterWithEscape : public VornMaxBytesFormatter {
    Q_OBJECT
public:
    VornMaxBytesFormatterWithEscape(std::uint32_t minBytes, std::uint32_t maxBytes);

protected:
    VornMaxBytesFormatterWithEscape(
        std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet);
};

class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxBytesFormatterWithEscapeAndCharacterSet
    : public VornMaxBytesFormatterWithEscape {
    Q_OBJECT
public:
    VornMaxBytesFormatterWithEscapeAndCharacterSet(
        std::uint32_t minBytes, std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet);
};

} // namespace vorn
