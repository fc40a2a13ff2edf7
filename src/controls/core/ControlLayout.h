// Frames of the parts of an option control and of its children, in the
// control's own coordinates: origin bottom left, y growing upwards.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "controls/core/ControlDescription.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct VORN_CONTROLS_CORE_EXPORT LayoutRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutPart {
    std::string name; // the control's field name, e.g. "popupButton", "sliderLavelTextArray[2]"
    LayoutRect frame;
};

struct VORN_CONTROLS_CORE_EXPORT LayoutContext {
    // Whether the bundle has a PNG image of that name (parts that show an
    // image are built only when it loads).
    std::function<bool(const std::string& name)> imageExists;
    // Width of a slider end label in its font.
    std::function<double(const std::string& text)> labelWidth;
};

struct VORN_CONTROLS_CORE_EXPORT ControlLayout {
    std::vector<LayoutPart> parts;
    double top = 0; // the running top edge t after the input elements
    // Whether the slider's single start image came from "icon".
    bool sliderSingleIcon = false;

    const LayoutPart* find(std::string_view name) const;
    static ControlLayout compute(
        const ControlDescription& description, double width, double height, const LayoutContext& context);
};

// What the layout of children needs to know of each child.
struct ChildLayoutInfo {
    bool holizontally = false;
    int indentCount = 0;
    bool isParagraph = false;
    double height = 0; // the child's getControlHeight
    bool isSlider = false;
};

// Frames of the children, given the parent's width, running top t and own height.
VORN_CONTROLS_CORE_EXPORT std::vector<LayoutRect> layoutChildren(
    const std::vector<ChildLayoutInfo>& children, double width, double top, double ownHeight);

} // namespace vorn
