/*
 * Gives the field that may not be left empty a mail address editor, by passing a factory function
 * to the base constructor, which calls it.
 */
#include "formatters/qt/VornMailAddressTextField.h"

#include "formatters/qt/VornMailAddressFieldEditor.h"

namespace vorn {

namespace {

VornNoEmptyFieldEditor* makeMailAddressEditor(QLineEdit* field)
{
    return new VornMailAddressFieldEditor(field);
}

} // namespace

VornMailAddressTextField::VornMailAddressTextField(QWidget* parent)
    : VornNoEmptyTextField(parent, &makeMailAddressEditor)
{
}

} // namespace vorn
