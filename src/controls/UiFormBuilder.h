// Makes the widgets of a UiForm the way Qt's own loader of interface files
// did, without its generic machinery: the classes the interface files use
// are made directly, common properties go through their setters, the rest
// through the meta-object with a value of the property's own type (enums and
// flags by their names).
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/UiForm.h"

#include <string>

class QWidget;

namespace vorn {

class VORN_CONTROLS_EXPORT UiFormBuilder {
public:
    UiFormBuilder() = delete;

    // The root widget of the form, without a parent; nullptr with a one-line
    // reason when a class is unknown, a property does not fit its object or
    // an item does not fit its layout (nothing is left behind then).
    static QWidget* build(const UiForm& form, std::string* error);
};

} // namespace vorn
