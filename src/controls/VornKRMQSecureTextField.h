// The secure sibling of VornKRMQTextField: the same rules, password echo.
// In number mode keystrokes are not checked against the maximum; in text
// mode the length limit holds, page ranges follow the page rule and "ASCII"
// admits printable ASCII only.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/VornKRMQTextField.h"

namespace vorn {

class VORN_CONTROLS_EXPORT VornKRMQSecureTextField : public VornKRMQTextField {
    Q_OBJECT
public:
    explicit VornKRMQSecureTextField(QWidget* parent = nullptr);

    void setKeyword(const std::string& keyword) override;
    void setDoubleValue(double value) override;
    bool shouldChangeText(const QString& candidate) const override;
};

} // namespace vorn
