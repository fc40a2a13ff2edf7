// Provider of the swatch colour that a VornIconedCell draws before a row's text.
#pragma once

#include <QColor>

#include <optional>
#include <string>

namespace vorn {

class VornIconProperty {
public:
    virtual ~VornIconProperty() = default;
    // The colour for a row text, or none when the text names no known colour.
    virtual std::optional<QColor> iconColorWithString(const std::string& text) const = 0;
};

} // namespace vorn
