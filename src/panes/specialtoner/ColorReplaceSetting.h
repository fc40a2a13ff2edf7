// The colour-replacement values of one side of the sheet as the manager holds
// them, and what the pane shows for them: the page of the colour-space tab
// view and the colour of the box. No widget needed.
#pragma once

#include <QColor>

#include <optional>
#include <string>

namespace vorn {

struct ColorReplaceSetting {
    std::optional<std::string> space; // "Rgb" or "Cmyk"
    std::optional<std::string> red, green, blue; // 0 to 255
    std::optional<std::string> cyan, magenta, yellow, black; // percent
};

// Page of the colour-space tab view: 0 for "Rgb", 1 for "Cmyk"; nullopt
// leaves the page as it is.
std::optional<int> colorSpacePage(const std::optional<std::string>& space);

// The box's fill: device RGB or device CMYK from the channel values (an empty,
// missing or non-numeric value reads as 0; values beyond a channel's range are
// held at its end), opaque; nullopt (no fill) for any other space.
std::optional<QColor> colorReplaceFill(const ColorReplaceSetting& setting);

} // namespace vorn
