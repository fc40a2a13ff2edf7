// A text field for e-mail addresses that refuses to be left empty.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornNoEmptyTextField.h"

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornMailAddressTextField : public VornNoEmptyTextField {
    Q_OBJECT
public:
    explicit VornMailAddressTextField(QWidget* parent = nullptr);
};

} // namespace vorn
