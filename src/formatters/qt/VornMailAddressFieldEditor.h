// The editor of an e-mail address field: an empty address is refused with
// its own message.
#pragma once

#include "formatters/qt/VornNoEmptyFieldEditor.h"

namespace vorn {

class VornMailAddressFieldEditor : public VornNoEmptyFieldEditor {
    Q_OBJECT
public:
    using VornNoEmptyFieldEditor::VornNoEmptyFieldEditor;

protected:
    QString emptyMessage() const override;
};

} // namespace vorn
