// Helpers of the panel controller that need no widget.
#pragma once

#include "platform/PlistValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class VornPpdFile;

// The plug-in keys a panes tree names, depth first: a node's "bundleName",
// the "bundleName" of each of its dependencies, then its items. Repeats stay.
std::vector<std::string> plugInKeysOfPanesTree(const PlistDict& root);

// A summary entry that belongs at the place of a PPD option it does not
// name itself (a setting the PPD holds in parts).
struct SummaryEntryAt {
    std::string ppdKeyword;
    std::string mainAlias;
    std::string optionAlias;
};

// The summary's entries in the order of the PPD's options, each main alias at
// the place of the first option that has it, each placed entry right after
// its PPD option (an alias already there wins); entries the PPD does not name
// keep their order after them. Without a PPD the summary as it is.
PlistDict summaryInPpdOrder(
    const PlistDict& summary, const VornPpdFile* ppd, const std::vector<SummaryEntryAt>& placed = {});

// Whether a print option differs from a favourite's settings, both in
// internal form: only keywords with a value on both sides count; booleans
// count as "True"/"False"; the two password keywords are unscrambled with
// keyPhrase first; values that are not equal text must both be numbers of
// equal value ("1.0" matches "1", "A4" does not match "a4").
bool printOptionDiffersFromFavorite(
    const PlistDict& printOption, const PlistDict& favorite, std::string_view keyPhrase);

} // namespace vorn
