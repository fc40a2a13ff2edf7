/*
 * Looks up the localised message for an empty address anew at each call.
 */
#include "formatters/qt/VornMailAddressFieldEditor.h"

#include "platform/LocalizedStrings.h"

namespace vorn {

QString VornMailAddressFieldEditor::emptyMessage() const
{
    return QString::fromStdString(BSLocalizedString("Enter a valid E-mail address."));
}

} // namespace vorn
