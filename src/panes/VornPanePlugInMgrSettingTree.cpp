// The settings of a pane as nodes of the print option tree: what the
// favourites window shows under each pane.
#include "panes/VornPanePlugInMgr.h"

#include "controls/VornKRMQUI.h"
#include "ppd/VornPpdFileExt.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace vorn {

namespace {

// A value as text: text stays, a boolean is "True"/"False", a number its
// shortest decimal form.
std::optional<std::string> textOf(const PlistValue& value)
{
    // The tests run from text to real, and the first type that fits decides the form. An integer 2
    // becomes "2", while a real goes through the fifteen-digit format below.
    if (const PlistString* text = value.asString())
        return std::string(*text);
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    if (const std::int64_t* number = value.asInteger())
        return std::to_string(*number);
    if (const double* real = value.asReal()) {
        // Fifteen significant digits print 0.1 as "0.1" and 2.0 as "2"; seventeen would show the
        // binary rounding of 0.1.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", *real);
        return std::string(buffer);
    }
    return std::nullopt;
}

// The whole text must be one finite number: "12pt" fails because strtod stops before the end,
// "inf" fails the finite test. errno is cleared first because strtod sets it on a range error but
// never resets it.
std::optional<double> numberOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Favourite files hold "1" where the defaults hold "1.0": numbers compare as numbers.
bool sameValue(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Two absent values count as equal, one absent value as different. Text that is no number must
    // match exactly.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const auto x = numberOf(*a);
    const auto y = numberOf(*b);
    return x && y && *x == *y;
}

} // namespace

// Extends the one-argument resolveItem: an item that names a bundle and has no "items" of its own
// gets one child node per visible setting of that pane. In every other case the plain result goes
// back as it is.
PlistDict VornPanePlugInMgr::resolveItem(
    const PlistDict& item, const PlistDict& printOption, const PlistDict& defaults)
{
    PlistDict resolved = resolveItem(item);
    const PlistValue* bundleValue = item.find("bundleName");
    if (!bundleValue || !bundleValue->asString() || item.contains("items"))
        return resolved;
    const std::string plugInKey(*bundleValue->asString());

    std::shared_ptr<Bundle> bundle;
    for (const auto& [key, entry] : m_plugInTable)
        if (key == plugInKey)
            bundle = entry.bundle;
    // A view is asked for only with a bundle at hand, so past the next test the bundle is set and
    // can localize option texts.
    QWidget* view = bundle ? panelViewOfBundleName(plugInKey) : nullptr;
    if (!view)
        return resolved;

    const VornPpdFileExt* ppd = ppdInformation();
    PlistArray settings;
    std::set<std::string> seen;
    for (VornKRMQUI* control : getKRMQUIControls(view)) {
        const std::string keyword = control->mainKeyword();
        // The insert stands last so that a hidden control does not claim its keyword; a later
        // visible control with the same keyword still gets the node.
        if (keyword.empty() || control->description().isHidden || !seen.insert(keyword).second)
            continue;
        const PlistValue* shown = printOption.find(keyword);
        const PlistValue* standard = defaults.find(keyword);
        if (!shown && !standard)
            continue;
        // The print option wins even when its value has no text; the default is not put in its
        // place.
        const std::optional<std::string> value = shown ? textOf(*shown) : textOf(*standard);
        const std::optional<std::string> defaultValue = standard ? textOf(*standard) : std::nullopt;

        std::optional<std::string> mainAlias = ppd ? ppd->mainAlias(keyword) : std::nullopt;
        if (!mainAlias || mainAlias->empty())
            mainAlias = control->mainKeywordText().empty() ? keyword : control->mainKeywordText();
        std::optional<std::string> optionAlias;
        if (value) {
            // The option's name is sought in the PPD, then in the control's own text localized
            // through the bundle's "UI" table, and last the raw value is shown.
            if (ppd)
                optionAlias = ppd->optionAlias(keyword, *value);
            if (!optionAlias || optionAlias->empty()) {
                if (auto text = control->getOptionText(*value); text && !text->empty())
                    optionAlias = bundle->localizedString(*text, {}, "UI");
                else
                    optionAlias = value;
            }
        }
        PlistDict node;
        node.set("itemName", PlistValue(keyword));
        node.set("mainAlias", PlistValue(*mainAlias + ": " + optionAlias.value_or(std::string())));
        // A keyword found only in the defaults is compared with itself and so never marked as
        // different.
        node.set("differedWithDefault", PlistValue(!sameValue(value, defaultValue)));
        settings.push_back(PlistValue(std::move(node)));
    }
    resolved.set("items", PlistValue(std::move(settings)));
    return resolved;
}

} // namespace vorn
