/*
 * Turns the plain entry field into a masked one that swaps in its own keystroke rule and number
 * text.
 */
#include "VornKRMQSecureTextField.h"

#include "platform/NumberText.h"

namespace vorn {

VornKRMQSecureTextField::VornKRMQSecureTextField(QWidget* parent)
    : VornKRMQTextField(parent)
{
    setEchoMode(QLineEdit::Password);
}

void VornKRMQSecureTextField::setKeyword(const std::string& keyword)
{
    // Unlike the plain field, the secure one changes nothing about scrolling.
    VornKRMQTextField::setKeyword(keyword);
}

void VornKRMQSecureTextField::setDoubleValue(double value)
{
    // Only the intermediate text differs from the plain field: validateTextField rereads it and
    // writes the clamped display form.
    setText(QString::fromStdString(vorn::formatShortest(value)));
    validateTextField();
}

bool VornKRMQSecureTextField::shouldChangeText(const QString& candidate) const
{
    return m_rules.acceptsSecure(candidate.toStdString());
}

} // namespace vorn
