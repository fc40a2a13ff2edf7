// The manager's consistency check of a whole print option before the
// detailed settings are accepted; the rules live in vorn_panes_core.
#include "panes/VornPanePlugInMgr.h"

#include "panes/core/PrintOptionConsistency.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"

namespace vorn {

bool VornPanePlugInMgr::isPrintOptionConsistencyCheck(const PlistDict& printOption)
{
    const std::vector<std::string> keys = PrintOptionConsistency::violatedMessageKeys(printOption);
    if (keys.empty())
        return true;
    AlertRequest request;
    request.title = BSLocalizedString(PrintOptionConsistency::kAlertMessageKey);
    request.message = PrintOptionConsistency::listText(keys, &BSLocalizedString);
    request.buttons = { "OK" };
    AlertSeam::current().runModal(request);
    return false;
}

int VornPanePlugInMgr::checkPageRangeForSpecialToner(const std::string& pageRange)
{
    return PrintOptionConsistency::checkPageRangeForSpecialToner(pageRange);
}

// The main panel's constraint handling asks this and finds nothing to restore.
PlistDict VornPanePlugInMgr::resloveConflictAlertDuplex(const void*, const void*, const void*) const
{
    return {};
}

} // namespace vorn
