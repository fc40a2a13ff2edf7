/*
 * Filters typing and normalises finished edits of an entry field. A user's edit first reaches
 * onTextEdited, which accepts the candidate or puts the old text back, then onTextChanged, which
 * records in m_current what stands. The end of an edit goes through textDidEndEditing, which
 * alerts on a number out of range, rewrites it and posts the keyword. setDoubleValue and
 * setIntValue clamp without an alert.
 */
#include "VornKRMQTextField.h"

#include "controls/core/MessageText.h"
#include "platform/NumberText.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "util/VornNotifyUnit.h"

#include <QVariant>

#include <cmath>

namespace vorn {

namespace {

// The alert's text lives in the "UI" table of the extension's bundle.
constexpr const char* kRangeMessageKey = "IDM_MSG58";
constexpr const char* kValidate = "VALIDATE";
constexpr const char* kValidateCancel = "TEXTFIELD_VALIDATE_CANCEL";

} // namespace

VornKRMQTextField::VornKRMQTextField(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &VornKRMQTextField::onTextChanged);
    connect(this, &QLineEdit::textEdited, this, &VornKRMQTextField::onTextEdited);
    // The text is normalised and the keyword posted before actionTriggered, so a handler of the
    // action reads the clamped number.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        textDidEndEditing(true);
        emit actionTriggered();
    });
}

VornKRMQTextField::~VornKRMQTextField()
{
    // The observer's callback captures this, so it must be removed before the field is gone.
    if (m_observesValidate)
        vorn::VornNotifyUnit::removeObserver(this);
}

void VornKRMQTextField::awakeFromInterfaceFile()
{
    m_rules = vorn::TextFieldRules::interfaceDefaults();
    // A second call resets the rules but must not register a second observer.
    if (!m_observesValidate) {
        m_observesValidate = true;
        vorn::VornNotifyUnit::addObserver(
            this, [this](const vorn::Notification&) { validate(); }, kValidate);
    }
}

void VornKRMQTextField::setUnit(int unit)
{
    m_rules.m_unit = unit;
    // A unit outside 0 to 6 is stored but leaves the text as it is.
    if (unit >= 0 && unit <= 6)
        setText(QString::fromStdString(m_rules.formatDisplay(doubleValue())));
}

void VornKRMQTextField::setKeyword(const std::string& keyword)
{
    m_keyword = keyword;
}

double VornKRMQTextField::doubleValue() const
{
    return vorn::textDoubleValue(text().toStdString());
}

double VornKRMQTextField::doubleValueInRange() const
{
    return m_rules.doubleValueInRange(doubleValue());
}

long long VornKRMQTextField::intValueInRange() const
{
    double value = std::trunc(doubleValueInRange());
    // Converting a double beyond the range of long long is undefined, so values near 2^63 (about
    // 9.22e18) saturate before the cast.
    if (value >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

void VornKRMQTextField::validateTextField()
{
    setText(QString::fromStdString(m_rules.formatDisplay(doubleValueInRange())));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

void VornKRMQTextField::setDoubleValue(double value)
{
    setText(QString::fromStdString(vorn::formatFixed(value, 6)));
    validateTextField();
}

void VornKRMQTextField::setIntValue(int value)
{
    setText(QString::number(value));
    validateTextField();
}

void VornKRMQTextField::takeIntValueFrom(const QObject* sender)
{
    if (!sender)
        return;
    QVariant value = sender->property("value");
    if (!value.isValid())
        value = sender->property("doubleValue");
    if (!value.isValid())
        return;
    // The fraction is cut towards zero: 3.9 enters as 3 and -3.9 as -3.
    setText(QString::number(qint64(std::trunc(value.toDouble()))));
    setFocus(Qt::OtherFocusReason);
    textDidEndEditing(false);
}

bool VornKRMQTextField::isNumFormat(const QString& text) const
{
    return m_rules.isNumFormat(text.toStdString());
}

bool VornKRMQTextField::isTextFormatForPageNum(const QString& text) const
{
    return m_rules.isTextFormatForPageNum(text.toStdString());
}

bool VornKRMQTextField::isTextFormat(const QString& text) const
{
    return m_rules.isTextFormat(text.toStdString());
}

bool VornKRMQTextField::shouldChangeText(const QString& candidate) const
{
    return m_rules.acceptsPlain(candidate.toStdString());
}

void VornKRMQTextField::onTextChanged(const QString&)
{
    // The line edit reports an edit (textEdited) before the change
    // (textChanged) and passes the candidate to both; the text itself tells
    // what stands after a refused edit was put back.
    if (!m_reverting)
        m_current = text();
}

void VornKRMQTextField::onTextEdited(const QString& candidate)
{
    if (shouldChangeText(candidate)) {
        m_current = candidate;
        return;
    }
    // Refused silently: the text and the caret go back to where they were.
    const QString before = m_current;
    // The caret moves back by what the edit added: with "12" standing and "123" refused, caret 3
    // returns to 2.
    const int cursor = std::max(0, cursorPosition() - int(candidate.size() - before.size()));
    // setText emits textChanged at once; the flag keeps that nested call from touching m_current.
    m_reverting = true;
    setText(before);
    m_reverting = false;
    setCursorPosition(std::min<int>(cursor, int(before.size())));
}

void VornKRMQTextField::textDidEndEditing(bool withNotification)
{
    const std::string current = text().toStdString();
    // m_sValue is written only in text mode below, so leaving a text field unchanged posts nothing
    // again.
    if (m_sValue && *m_sValue == current)
        return;
    if (m_rules.m_isNum) {
        // The range is tested before validateTextField, which replaces the offending number with a
        // clamped one.
        if (m_rules.isOutOfRange(doubleValue()))
            errorMsg();
        validateTextField();
    } else {
        m_sValue = current;
    }
    (void)withNotification; // the platform's own end-of-edit handling is QLineEdit's
    // Posted last, so observers read the normalised text.
    if (!m_keyword.empty())
        vorn::VornNotifyUnit::postNotificationName(m_keyword);
}

void VornKRMQTextField::validate()
{
    if (!isEnabled() || !m_rules.m_isNum)
        return;
    if (m_rules.isOutOfRange(doubleValue())) {
        // Listeners hear of the cancellation before the alert is run.
        vorn::VornNotifyUnit::postNotificationName(kValidateCancel);
        errorMsg();
    }
    validateTextField();
}

void VornKRMQTextField::errorMsg()
{
    // Without a bundle there is no alert, but the callers still clamp the number.
    auto bundle = vorn::localizationBundle();
    if (!bundle)
        return;
    const std::string format = bundle->localizedString(kRangeMessageKey, {}, "UI");
    vorn::AlertRequest request;
    request.message = vorn::formatObjects(
        format, { m_rules.formatMessage(m_rules.m_minValue), m_rules.formatMessage(m_rules.m_maxValue) });
    request.style = vorn::AlertStyle::Warning;
    vorn::AlertSeam::current().runModal(request);
}

} // namespace vorn
