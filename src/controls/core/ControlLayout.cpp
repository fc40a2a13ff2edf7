/*
 * Computes the frames of an option control's parts, and of its child controls, as plain numbers.
 * Builder keeps a running top edge t that starts at the control's height; parts hang below it, and
 * a group title or a slider lowers it. So run() must place the group title before the elements
 * measured from t. The final t leaves as ControlLayout::top, the edge from which layoutChildren()
 * then stacks children downwards or sets them side by side.
 */
#include "ControlLayout.h"

#include <cmath>

namespace vorn {

namespace {

class Builder {
public:
    Builder(const ControlDescription& d, double w, double h, const LayoutContext& context)
        : d(d)
        , W(w)
        , H(h)
        , ctx(context)
        , t(h)
    {
        // Offsets shared by the methods below: p indents a paragraph, hw is the head's width, and
        // r is the row a title takes, so t - 24 - r is the bottom of the first input row with or
        // without a title.
        p = d.isParagraph ? 18 : 0;
        hw = d.headWidth;
        r = d.title.empty() ? 0 : 24;
    }

    ControlLayout run()
    {
        groupIcon();
        groupTitle();
        // A numeric field places its own title and head, shifted by its icon, and a check box gets
        // neither part.
        if (d.controlType != ControlType::CheckBox && d.controlType != ControlType::TextFieldNumber)
            titleAndHead();
        switch (d.controlType) {
        case ControlType::TextFieldText:
        case ControlType::SecureTextFieldText:
            textField();
            break;
        case ControlType::TextFieldNumber:
            numberField();
            break;
        case ControlType::Slider:
            slider();
            break;
        case ControlType::RadioButton:
        case ControlType::HRadioButton:
            radio();
            break;
        case ControlType::CheckBox:
            checkBox();
            break;
        case ControlType::PopupButton:
            add("popupButton", hw + 24 + p, t - 24 - r, W - hw - 24 - p, 24);
            break;
        case ControlType::DatePicker:
            datePicker();
            break;
        case ControlType::None:
        case ControlType::Other:
            break;
        }
        out.top = t;
        // out is a member, so without the move it would be copied; the builder is spent
        // afterwards.
        return std::move(out);
    }

private:
    void add(std::string name, double x, double y, double width, double height)
    {
        out.parts.push_back({ std::move(name), { x, y, width, height } });
    }

    bool image(const std::string& name) const
    {
        return !name.empty() && ctx.imageExists && ctx.imageExists(name);
    }

    void groupIcon()
    {
        if (!d.isGroupMain.value_or(false))
            return;
        // Check boxes and radio buttons show their value icons in that place;
        // a numeric field's value icon has a place of its own.
        const bool ownIcons
            = d.isEnabledIcon && (d.controlType == ControlType::CheckBox || isRadioControl(d.controlType));
        if (ownIcons || !image(d.groupIcon))
            return;
        // Centres the icon on the box's text lines: with two lines the box is 48 high and the
        // icon's bottom is at H - 36, its middle at H - 24.
        if (d.controlType == ControlType::CheckBox)
            add("icon_imageview_group", 0, H - (d.lineCount + 1) * 12.0, 24, 24);
        else
            add("icon_imageview_group", 0, H - 24, 24, 24);
    }

    void groupTitle()
    {
        if (!d.groupTitle)
            return;
        add("groupTitleText", 24, H - 24, W - 24, 20);
        t = H - 24;
    }

    void titleAndHead()
    {
        if (!d.title.empty()) {
            if (!d.headTitleText.empty() && hw != 0)
                add("headTitleText", p + 24, t - 24, hw, 20);
            add("titleText", hw + 24 + p, t - 24, W - hw - 24 - p, 20);
        }
        if (hw != 0)
            add("headText", p + 24, t - 24 - r, hw, 20);
    }

    void textField()
    {
        // Room for the button, 100, and a gap of 4. At W = 400 the field ends at 281 and the
        // button spans 285 to 385.
        double b = d.isEnabledButton ? 104 : 0;
        add("text", hw + 24 + p, t - 24 - r, W - hw - 24 - p - 15 - b, 24);
        if (d.isEnabledButton)
            add("button", W - 115, t - 24 - r, 100, 24);
    }

    void numberField()
    {
        double fw = 100;
        // Seven units a character for the longer bound plus 14: "0" and "100" give 35.
        if (d.min && d.max)
            fw = 7.0 * double(std::max(d.min->size(), d.max->size())) + 14;
        // The icon's room is kept even when its image is missing, so the field does not move.
        double i = d.isEnabledIcon ? 48 : 0;
        if (d.isEnabledIcon && d.mainKeyword && image(*d.mainKeyword))
            add("icon_imageview_value", 24, t - 48, 48, 48);
        if (!d.title.empty()) {
            if (!d.headTitleText.empty() && hw != 0)
                add("headTitleText", i + 24 + p, t - 24, hw, 20);
            add("titleText", hw + 24 + p + i, t - 24, W - 24 - p - hw, 20);
        }
        if (hw != 0)
            add("headText", i + 24 + p, t - 24 - r, hw, 20);
        double x0 = hw + p + i + 24;
        double y0 = t - 24 - r;
        add("text", x0, y0, fw, 24);
        add("stepper", x0 + fw, y0, 24, 24);
        add("descText", x0 + fw + 24, y0, W - x0 - fw - 24, 24);
    }

    void slider()
    {
        if (d.isEnabledIcon) {
            if (image(d.icon)) {
                out.sliderSingleIcon = true;
                add("icon_imageview_slider_min", 24, t - 42, 24, 24);
            } else {
                add("icon_imageview_slider_min", 24, t - 42, 24, 24);
                add("icon_imageview_slider_max", W - 44, t - 42, 24, 24);
            }
        }
        // The slider runs from 48 to W - 44, where the end icon starts.
        double sliderWidth = W - 92;
        add("slider", 48, t - 50, sliderWidth, 30);
        std::size_t n = d.choices.size();
        if (n > 0) {
            // One choice has no spacing; its label sits at the start.
            double s = n > 1 ? std::floor((sliderWidth - 13) / double(n - 1)) : 0;
            for (std::size_t k = 0; k < n; ++k)
                add("sliderLavelTextArray[" + std::to_string(k) + "]", 48 + double(k) * s, t - 96 * 0.7, 40,
                    20);
        }
        // Must follow the parts above, which use the old edge. The end labels' bottom is thus 24 +
        // 33.6 = 57.6 below the old edge, and the caller's top is lowered too.
        t -= 24;
        double startWidth = ctx.labelWidth ? ctx.labelWidth(d.minIconText) : 0;
        double endWidth = ctx.labelWidth ? ctx.labelWidth(d.maxIconText) : 0;
        add("sliderStartLavelText", p + 12, t - 48 * 0.7, startWidth, 20);
        add("sliderEndLavelText", W - endWidth, t - 48 * 0.7, endWidth, 20);
    }

    void radio()
    {
        double n = double(d.choices.size());
        if (d.isEnabledIcon && d.mainKeyword && d.defaultValue
            && image(*d.mainKeyword + "_" + *d.defaultValue))
            add("icon_imageview_group", 0, t - 24, 24, 24);
        add("radioButtonMatrix", 24, t - 24 * n - r, W - 24, 24 * n);
    }

    void checkBox()
    {
        double lc = d.lineCount;
        if (d.isEnabledIcon && d.mainKeyword) {
            // Both value icons get the same frame, centred on the lines; each is added only if its
            // image exists.
            if (image(*d.mainKeyword + "_True"))
                add("icon_imageview_true", 0, t - (lc + 1) * 12, 24, 24);
            if (image(*d.mainKeyword + "_False"))
                add("icon_imageview_false", 0, t - (lc + 1) * 12, 24, 24);
        }
        add("checkbox", p + 24, t - 24 * lc, W - 24 - p, 24 * lc);
    }

    void datePicker()
    {
        double b = hw + p;
        // The two fields stand on this line, and the calendar and clock frames below both have it
        // as their top edge.
        double y1 = t - 24 - r;
        add("datePickers[0]", b + 46, y1, 110, 24);
        add("datePickers[1]", b + 196, y1, 95, 24);
        add("datePickers[2]", b + 24, y1 - 155, 155, 155);
        add("datePickers[3]", b + 179, y1 - 130, 130, 130);
    }

    const ControlDescription& d;
    double W, H;
    const LayoutContext& ctx;
    double t;
    double p = 0, hw = 0, r = 0;
    ControlLayout out;
};

} // namespace

// The pointer refers into parts, so it is valid only while that vector is unchanged.
const LayoutPart* ControlLayout::find(std::string_view name) const
{
    for (const LayoutPart& part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

ControlLayout ControlLayout::compute(
    const ControlDescription& description, double width, double height, const LayoutContext& context)
{
    return Builder(description, width, height, context).run();
}

std::vector<LayoutRect> layoutChildren(
    const std::vector<ChildLayoutInfo>& children, double width, double top, double ownHeight)
{
    std::vector<LayoutRect> frames;
    // a is the distance from top down to the bottom of the current row, whose frames are 72 high.
    double a = 72;
    double q = 0;
    std::size_t n = 1;
    std::size_t c = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ChildLayoutInfo& child = children[i];
        if (child.isParagraph)
            q = 18;
        if (n == 1) {
            std::size_t run = 0;
            // Counts the side-by-side children from here on; the extra column belongs to what
            // stands before them. At width 300 a plain child followed by two such children gives x
            // = 0, 100 and 200.
            for (std::size_t j = i; j < children.size() && children[j].holizontally; ++j)
                ++run;
            n = 1 + run;
        }
        if (n >= 2)
            ++c;
        // A first child set beside the parent's own control skips this, so it stays level with
        // that control.
        if (i == 0 && n == 1)
            a += ownHeight;
        // q raises the bottom and shortens the height alike, so the top edge stays put.
        frames.push_back(
            { double(c) * width / double(n) + 8.0 * child.indentCount, top - a + q, width, 72 - q });
        if (n >= 2 && n <= c + 1) {
            n = 1;
            c = 0;
        }
        // Moves down only when the next child starts a new row. With top 200, own height 24 and
        // plain children 24 high, y is 104, then 80.
        if (i + 1 < children.size() && !children[i + 1].holizontally)
            a += child.height + (child.isSlider ? 24 : 0);
    }
    return frames;
}

} // namespace vorn
