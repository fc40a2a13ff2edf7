// A validating field for a page range list such as "1-3,5".
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/qt/VornValidationFormatter.h"

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornPageRangeFormatter : public VornValidationFormatter {
    Q_OBJECT
public:
    using VornValidationFormatter::VornValidationFormatter;
    bool isValid(const QString& text) const override;
};

} // namespace vorn
