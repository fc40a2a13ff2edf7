// A bytes formatter that checks the whole text when the field is left and
// shows its message when the text is not valid.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornMaxBytesFormatter.h"

#include <QString>

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornValidationFormatter : public VornMaxBytesFormatterWithCharacterSet {
    Q_OBJECT
public:
    VornValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, const QString& message);

    static VornValidationFormatter* setValidationFormatter(QLineEdit* control, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, const QString& messageString);

    const QString& message() const { return m_message; }
    virtual bool isValid(const QString& text) const;
    // Replaces the minimum check: accepts when the window is not shown, there
    // is no text, or the text is valid.
    bool textShouldEndEditing() override;

protected:
    VornValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, const QString& message, bool withEscape);

private:
    QString m_message;
};

} // namespace vorn
