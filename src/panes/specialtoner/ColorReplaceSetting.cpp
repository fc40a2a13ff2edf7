/*
 * Turns the stored texts of a colour replacement into a tab page number and a fill colour. Both
 * functions compare the space name exactly, so "rgb" counts as no known space, and neither keeps
 * any state.
 */
#include "specialtoner/ColorReplaceSetting.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// A channel as a fraction of its full value.
double fraction(const std::optional<std::string>& value, double full)
{
    double number = value ? textDoubleValue(*value) : 0.0;
    if (!std::isfinite(number))
        number = 0.0;
    // NaN passes through std::clamp, hence the test above. With full 255, "300" gives 1.18 and is
    // held at 1.0.
    return std::clamp(number / full, 0.0, 1.0);
}

} // namespace

std::optional<int> colorSpacePage(const std::optional<std::string>& space)
{
    if (space == "Rgb")
        return 0;
    if (space == "Cmyk")
        return 1;
    return std::nullopt;
}

std::optional<QColor> colorReplaceFill(const ColorReplaceSetting& setting)
{
    if (setting.space == "Rgb") {
        return QColor::fromRgbF(float(fraction(setting.red, 255)), float(fraction(setting.green, 255)),
            float(fraction(setting.blue, 255)), 1.0f);
    }
    if (setting.space == "Cmyk") {
        return QColor::fromCmykF(float(fraction(setting.cyan, 100)), float(fraction(setting.magenta, 100)),
            float(fraction(setting.yellow, 100)), float(fraction(setting.black, 100)), 1.0f);
    }
    return std::nullopt;
}

} // namespace vorn
