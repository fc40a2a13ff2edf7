/*
 * Passes the text as UTF-8 to the shared page range check.
 */
#include "formatters/qt/VornPageRangeFormatter.h"

#include "formatters/VornTextValidation.h"

namespace vorn {

bool VornPageRangeFormatter::isValid(const QString& text) const
{
    return VornTextValidation::isValidPageRange(text.toStdString());
}

} // namespace vorn
