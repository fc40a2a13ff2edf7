// A validating field for a list of e-mail addresses; the stored value is
// escaped with its own converter, which starts empty.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornValidationFormatter.h"

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornMailAddressFormatter : public VornValidationFormatter {
    Q_OBJECT
public:
    VornMailAddressFormatter(std::uint32_t minBytes, std::uint32_t maxBytes,
        std::optional<VornCharacterSet> characterSet, const QString& message);
    bool isValid(const QString& text) const override;
};

} // namespace vorn
