/*
 * Tests the complete text through the virtual isValid when the field is left, while typing stays
 * under the byte and character limits of the base class. When textShouldEndEditing returns false,
 * the base class gives the focus back to the field.
 */
#include "formatters/qt/VornValidationFormatter.h"

#include <QLineEdit>

namespace vorn {

VornValidationFormatter::VornValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
    std::optional<VornCharacterSet> characterSet, const QString& message)
    : VornValidationFormatter(minBytes, maxBytes, std::move(characterSet), message, false)
{
}

VornValidationFormatter::VornValidationFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
    std::optional<VornCharacterSet> characterSet, const QString& message, bool withEscape)
    : VornMaxBytesFormatterWithCharacterSet(minBytes, maxBytes, std::move(characterSet), withEscape)
    , m_message(message)
{
}

VornValidationFormatter* VornValidationFormatter::setValidationFormatter(QLineEdit* control,
    std::uint32_t maxBytes, std::optional<VornCharacterSet> characterSet, const QString& messageString)
{
    if (!control)
        return nullptr;
    auto* formatter = new VornValidationFormatter(0, maxBytes, std::move(characterSet), messageString);
    formatter->attachTo(control);
    return formatter;
}

// Accepts any text; derived classes override it with their own test.
bool VornValidationFormatter::isValid(const QString&) const
{
    return true;
}

bool VornValidationFormatter::textShouldEndEditing()
{
    QLineEdit* field = control();
    // With the window no longer shown, the text is accepted without an alert.
    if (!field || !field->window()->isVisible())
        return true;
    const QString text = field->text();
    // An empty text passes without a call of isValid, even if minBytes is above 0, because the
    // base check is not run.
    if (text.isEmpty() || isValid(text))
        return true;
    showAlert(m_message.isEmpty() ? QStringLiteral("--") : m_message);
    return false;
}

} // namespace vorn
