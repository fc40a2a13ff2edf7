// Helpers of the panel controller that need no widget.
#pragma once

#include "platform/PlistValue.h"

#include <string>
#include <vector>

namespace vorn {

class VornPpdFile;

// The plug-in keys a panes tree names, depth first: a node's "bundleName",
// the "bundleName" of each of its dependencies, then its items. Repeats stay.
std::vector<std::string> plugInKeysOfPanesTree(const PlistDict& root);

// The summary's entries in the order of the PPD's options, each main alias at
// the place of the first option that has it; entries the PPD does not name
// keep their order after them. Without a PPD the summary as it is.
PlistDict summaryInPpdOrder(const PlistDict& summary, const VornPpdFile* ppd);

} // namespace vorn
