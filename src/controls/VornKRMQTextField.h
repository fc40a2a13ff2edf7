// The entry field of option controls: number mode (a decimal number kept in a
// range, shown with the unit's decimals) or text mode (free text, e-mail,
// plain characters or page ranges). Keystrokes are filtered as the user
// types; the end of an edit normalises the text and posts the field's keyword.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/core/TextFieldRules.h"
#include "platform/NotificationCenter.h"

#include <QLineEdit>

#include <optional>
#include <string>

namespace vorn {

class VORN_CONTROLS_EXPORT VornKRMQTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VornKRMQTextField(QWidget* parent = nullptr);
    ~VornKRMQTextField() override;

    // A field loaded from an interface file: number mode, unit 2, 4
    // characters, the widest range, and listening to "VALIDATE".
    void awakeFromInterfaceFile();

    void setNum(bool on) { m_rules.m_isNum = on; }
    void setDigit(int digits) { m_rules.m_maxDigit = digits; }
    void setMin(double value) { m_rules.m_minValue = value; }
    void setMax(double value) { m_rules.setMax(value); }
    void setUnit(int unit);
    virtual void setKeyword(const std::string& keyword);
    const std::string& keyword() const { return m_keyword; }
    const vorn::TextFieldRules& rules() const { return m_rules; }
    const std::optional<std::string>& sValue() const { return m_sValue; }

    const char* unitFormat() const { return m_rules.unitFormat(); }
    const char* unitCFormat() const { return m_rules.unitCFormat(); }

    double doubleValue() const;
    double doubleValueInRange() const;
    long long intValueInRange() const;
    void validateTextField();
    virtual void setDoubleValue(double value);
    void setIntValue(int value);
    void takeIntValueFrom(const QObject* sender);
    bool commitEditing() { return true; }

    bool isNumFormat(const QString& text) const;
    bool isTextFormatForPageNum(const QString& text) const;
    bool isTextFormat(const QString& text) const;
    // The field editor's question before an edit: is the candidate text accepted?
    virtual bool shouldChangeText(const QString& candidate) const;

    // End of an edit; withNotification is false when called without one.
    void textDidEndEditing(bool withNotification = true);
    // Handler of "VALIDATE".
    void validate();
    // The out-of-range alert.
    void errorMsg();

signals:
    // The field's action (end of an edit), for its option control.
    void actionTriggered();

protected:
    vorn::TextFieldRules m_rules;

private:
    void onTextChanged(const QString& text);
    void onTextEdited(const QString& text);

    std::string m_keyword;
    std::optional<std::string> m_sValue;
    QString m_current; // the text before the edit being reported
    bool m_reverting = false;
    bool m_observesValidate = false;
};

} // namespace vorn
