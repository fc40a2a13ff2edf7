// A text field that refuses to be left empty; it makes its own field editor
// when created (from an interface file or in code) and is that editor's delegate.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"

#include <QLineEdit>

namespace vorn {

class VornNoEmptyFieldEditor;

class VORN_FORMATTERS_WIDGETS_EXPORT VornNoEmptyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VornNoEmptyTextField(QWidget* parent = nullptr);
    VornNoEmptyFieldEditor* fieldEditor() const { return m_fieldEditor; }

protected:
    VornNoEmptyTextField(QWidget* parent, VornNoEmptyFieldEditor* (*makeEditor)(QLineEdit*));

private:
    VornNoEmptyFieldEditor* m_fieldEditor = nullptr;
};

} // namespace vorn
