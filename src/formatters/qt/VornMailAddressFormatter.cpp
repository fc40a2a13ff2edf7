/*
 * Hands the text as UTF-8 to the shared address list check; the base class asks for it when
 * editing ends, and only for a text that is not empty.
 */
#include "formatters/qt/VornMailAddressFormatter.h"

#include "formatters/VornTextValidation.h"

namespace vorn {

VornMailAddressFormatter::VornMailAddressFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
    std::optional<VornCharacterSet> characterSet, const QString& message)
    : VornValidationFormatter(minBytes, maxBytes, std::move(characterSet), message, true)
{
}

bool VornMailAddressFormatter::isValid(const QString& text) const
{
    return VornTextValidation::isValidMailAddressList(text.toStdString());
}

} // namespace vorn
