/*
 * Reads conflicts out of the marks in the libcups record that a VornPpdFile wraps. Both functions
 * run ppdConflicts first: it tells whether there is anything to do and refreshes the flags that
 * the listing reads. The resolving function only asks libcups for a proposal and leaves the
 * marking to the caller.
 */
#include "ppd/PpdConflicts.h"

#include "ppd/VornPpdFile.h"

#include <cups/ppd.h>

namespace vorn {

namespace {

// The marked choice keyword of an option; empty when none is marked.
std::string markedChoice(ppd_file_t* ppd, const char* keyword)
{
    const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, keyword);
    return choice ? choice->choice : "";
}

} // namespace

std::vector<PpdChoice> conflictingChoices(const VornPpdFile& file)
{
    std::vector<PpdChoice> conflicting;
    ppd_file_t* ppd = file.ppdFile();
    // ppdConflicts flags every option that takes part in a conflict.
    if (!ppd || ppdConflicts(ppd) == 0)
        return conflicting;
    for (const std::string& keyword : file.mainKeywords()) {
        const ppd_option_t* option = ppdFindOption(ppd, keyword.c_str());
        if (option && option->conflicted)
            conflicting.emplace_back(keyword, markedChoice(ppd, keyword.c_str()));
    }
    return conflicting;
}

std::optional<std::vector<PpdChoice>> conflictResolution(const VornPpdFile& file)
{
    std::vector<PpdChoice> changes;
    ppd_file_t* ppd = file.ppdFile();
    if (!ppd || ppdConflicts(ppd) == 0)
        return changes;
    int count = 0;
    cups_option_t* options = nullptr;
    const bool resolved = cupsResolveConflicts(ppd, nullptr, nullptr, &count, &options) != 0;
    if (resolved) {
        for (int i = 0; i < count; ++i) {
            // A pair equal to the current mark is no change: with A4 marked, a proposed
            // PageSize=A4 is dropped, while PageSize=Letter is kept if the PPD has that choice.
            if (file.isExists(options[i].name, options[i].value)
                && markedChoice(ppd, options[i].name) != options[i].value)
                changes.emplace_back(options[i].name, options[i].value);
        }
    }
    cupsFreeOptions(count, options);
    if (!resolved)
        return std::nullopt;
    return changes;
}

} // namespace vorn
