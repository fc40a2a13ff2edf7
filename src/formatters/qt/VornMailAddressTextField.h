// A text field for e-mail addresses that refuses to be left empty.
#pragma once

#include "formatters/qt/VornNoEmptyTextField.h"

namespace vorn {

class VornMailAddressTextField : public VornNoEmptyTextField {
    Q_OBJECT
public:
    explicit VornMailAddressTextField(QWidget* parent = nullptr);
};

} // namespace vorn
