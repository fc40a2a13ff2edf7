// The "length" family of limited text formatters: texts are measured in
// characters (UTF-16 units). The four classes differ in the character set
// they allow and in whether the stored value is escaped.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornTextFormatter.h"

class QLineEdit;

namespace vorn {

class VornMaxLengthFormatterWithCharacterSet;

class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxLengthFormatter : public VornTextFormatter {
    Q_OBJECT
public:
    VornMaxLengthFormatter(std::uint32_t minLength, std::uint32_t maxLength);

    std::uint32_t minLength() const { return m_limits.minimum(); }
    std::uint32_t maxLength() const { return m_limits.maximum(); }

    // Attach a new formatter to the field and answer it.
    static VornMaxLengthFormatter* setLengthFormatter(
        QLineEdit* control, std::uint32_t minLength, std::uint32_t maxLength);
    static VornMaxLengthFormatter* setMaxLengthFormatter(QLineEdit* control, std::uint32_t maxLength);
    static VornMaxLengthFormatterWithCharacterSet* setMaxLengthFormatter(
        QLineEdit* control, std::uint32_t maxLength, const VornCharacterSet& characterSet);
    static VornMaxLengthFormatterWithCharacterSet* setMaxLengthFormatter(QLineEdit* control,
        std::uint32_t minLength, std::uint32_t maxLength, const VornCharacterSet& characterSet);

protected:
    VornMaxLengthFormatter(std::uint32_t minLength, std::uint32_t maxLength,
        std::optional<VornCharacterSet> characterSet, bool withEscape);
};

// Allows only the characters of a set (copied).
class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxLengthFormatterWithCharacterSet : public VornMaxLengthFormatter {
    Q_OBJECT
public:
    VornMaxLengthFormatterWithCharacterSet(
        std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet);

protected:
    VornMaxLengthFormatterWithCharacterSet(std::uint32_t minLength, std::uint32_t maxLength,
        std::optional<VornCharacterSet> characterSet, bool withEscape);
};

// Stores the escaped text and shows the plain one; the converter starts empty.
class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxLengthFormatterWithEscape : public VornMaxLengthFormatter {
    Q_OBJECT
public:
    VornMaxLengthFormatterWithEscape(std::uint32_t minLength, std::uint32_t maxLength);

protected:
    VornMaxLengthFormatterWithEscape(
        std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet);
};

class VORN_FORMATTERS_WIDGETS_EXPORT VornMaxLengthFormatterWithEscapeAndCharacterSet
    : public VornMaxLengthFormatterWithEscape {
    Q_OBJECT
public:
    VornMaxLengthFormatterWithEscapeAndCharacterSet(
        std::uint32_t minLength, std::uint32_t maxLength, std::optional<VornCharacterSet> characterSet);
};

} // namespace vorn
