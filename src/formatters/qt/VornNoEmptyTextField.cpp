/*
 * Lets a derived field choose its editor type through a factory function. The constructor then
 * makes the field the editor's delegate; without a delegate the editor would let an empty text
 * pass.
 */
#include "formatters/qt/VornNoEmptyTextField.h"

#include "formatters/qt/VornNoEmptyFieldEditor.h"

namespace vorn {

namespace {

VornNoEmptyFieldEditor* makeNoEmptyEditor(QLineEdit* field)
{
    return new VornNoEmptyFieldEditor(field);
}

} // namespace

VornNoEmptyTextField::VornNoEmptyTextField(QWidget* parent)
    : VornNoEmptyTextField(parent, &makeNoEmptyEditor)
{
}

VornNoEmptyTextField::VornNoEmptyTextField(QWidget* parent, VornNoEmptyFieldEditor* (*makeEditor)(QLineEdit*))
    : QLineEdit(parent)
    , m_fieldEditor(makeEditor(this))
{
    m_fieldEditor->setFieldEditor(true);
    m_fieldEditor->setDelegate(this);
}

} // namespace vorn
