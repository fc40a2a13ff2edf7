// What vorn-print's inspection options print about the panels: --info,
// --summary and --list.
#pragma once

#include "platform/qt/PDEInterfaces.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

using PanelList = std::vector<std::unique_ptr<PDEPanel>>;

// Per panel its panel:, kind:, ppd-keys: and print-server: lines, then a
// "pane: KEY<TAB>NAME<TAB>CONTROLS" line per pane it has loaded.
void printPanelInfo(const PanelList& panels, std::ostream& out);

// Per panel one "main alias: option alias" line per entry of its summary.
void printPanelSummaries(const PanelList& panels, std::ostream& out);

// The device list the first panel that has one answers for the command, one
// row per line as tab-separated text. False with a one-line reason when no
// panel answers one, or it is no list of rows.
bool printDeviceList(
    const PanelList& panels, const std::string& command, std::ostream& out, std::string* error);

} // namespace vorn
