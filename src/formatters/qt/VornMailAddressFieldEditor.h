// The editor of an e-mail address field: an empty address is refused with
// its own message.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornNoEmptyFieldEditor.h"

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornMailAddressFieldEditor : public VornNoEmptyFieldEditor {
    Q_OBJECT
public:
    using VornNoEmptyFieldEditor::VornNoEmptyFieldEditor;

protected:
    QString emptyMessage() const override;
};

} // namespace vorn
