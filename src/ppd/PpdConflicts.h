// The PPD's UIConstraints against its marked choices, through libcups:
// which options conflict and how libcups would resolve them.
#pragma once

#include "ppd/vorn_ppd_export.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class VornPpdFile;

using PpdChoice = std::pair<std::string, std::string>; // main keyword, choice keyword

// The marked choices of every option in conflict, in the PPD's order; empty
// when the marks agree.
VORN_PPD_EXPORT std::vector<PpdChoice> conflictingChoices(const VornPpdFile& ppd);
// The choices to mark instead of the marked ones so that nothing conflicts,
// as libcups proposes them (cupsResolveConflicts, no option held fixed);
// empty when nothing conflicts, nullopt when libcups finds no way. Marks
// nothing.
VORN_PPD_EXPORT std::optional<std::vector<PpdChoice>> conflictResolution(const VornPpdFile& ppd);

} // namespace vorn
