/*
 * Prints what the loaded panels report about themselves as plain text for the command line. Name,
 * kind, keys and summary come from the PDEPanel interface; loaded panes and device lists need the
 * separate PDEPanelInspection interface, which is looked up by dynamic_cast because a panel may
 * lack it.
 */
#include "host/PanelInspection.h"

#include "ppd/DeviceListText.h"

namespace vorn {

namespace {

std::string supportedKeysText(const PDEPanel& panel)
{
    std::string keys;
    const std::optional<PlistArray> supported = panel.supportedPPDOptionKeys();
    if (!supported)
        return keys;
    for (const PlistValue& key : *supported) {
        if (!key.isString())
            continue;
        // The comma depends on the text so far, not on the position, so a skipped entry that is no
        // string leaves no stray comma: PageSize, a number, Duplex gives "PageSize,Duplex".
        if (!keys.empty())
            keys += ",";
        keys += *key.asString();
    }
    return keys;
}

} // namespace

void printPanelInfo(const PanelList& panels, std::ostream& out)
{
    for (const auto& panel : panels) {
        out << "panel: " << panel->panelName() << "\n";
        out << "kind: " << panel->panelKind() << "\n";
        out << "ppd-keys: " << supportedKeysText(*panel) << "\n";
        out << "print-server: " << panel->printServerHostName().value_or("none") << "\n";
        auto* inspection = dynamic_cast<PDEPanelInspection*>(panel.get());
        if (!inspection)
            continue;
        for (const PDEPanelInspection::Pane& pane : inspection->loadedPanes())
            out << "pane: " << pane.plugInKey << "\t" << pane.panelName << "\t" << pane.optionControls
                << "\n";
    }
}

void printPanelSummaries(const PanelList& panels, std::ostream& out)
{
    for (const auto& panel : panels)
        for (const auto& [mainAlias, optionAlias] : panel->summaryInfo())
            out << std::string_view(mainAlias) << ": " << optionAlias.stringOr() << "\n";
}

bool printDeviceList(
    const PanelList& panels, const std::string& command, std::ostream& out, std::string* error)
{
    bool asked = false;
    for (const auto& panel : panels) {
        auto* inspection = dynamic_cast<PDEPanelInspection*>(panel.get());
        if (!inspection)
            continue;
        // Set before the list is asked for, so the closing message can tell a missing list from
        // panels that answer no lists.
        asked = true;
        const std::optional<PlistValue> list = inspection->listForCommand(command);
        if (!list)
            continue;
        // Converted as a whole before printing, so a malformed list writes nothing to out; it also
        // ends the search, and later panels are not asked.
        const std::optional<std::string> rows = deviceListTabSeparated(*list);
        if (!rows) {
            *error = "list " + command + " is not a list of rows";
            return false;
        }
        out << *rows;
        return true;
    }
    *error = asked ? "no list " + command + " for this printer: its PPD holds no readable list of that name"
                   : "no panel answers device lists";
    return false;
}

} // namespace vorn
