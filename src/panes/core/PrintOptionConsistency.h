// The consistency check of a whole print option in internal form, made
// before the detailed settings are accepted: every rule of the table that the
// option violates adds its message key, and one alert lists their texts.
#pragma once

#include "panes/core/vorn_panes_core_export.h"
#include "platform/PlistValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class VORN_PANES_CORE_EXPORT PrintOptionConsistency {
public:
    // Answers of checkPageRangeForSpecialToner.
    enum PageRangeResult : int { PageRangeValid = 0, PageRangeBeyondLimit = 1, PageRangeIncorrect = 2 };
    static constexpr long long kMaxPageNumber = 200000;
    // The alert's message; its informative text is the list.
    static constexpr const char* kAlertMessageKey = "Alert_ChkMsg";

    // The message keys of every violated rule: the plain rules in table
    // order, then the special toner's front and back. Entries are read as
    // texts; a boolean reads "True"/"False", any other non-text is logged and
    // read as not set.
    static std::vector<std::string> violatedMessageKeys(const PlistDict& printOption);

    // A page range such as "1-3,5": PageRangeValid, PageRangeBeyondLimit when
    // a page number is above kMaxPageNumber, PageRangeIncorrect otherwise.
    static int checkPageRangeForSpecialToner(std::string_view pageRange);

    using Localizer = std::function<std::string(std::string_view key)>;
    // The alert's list: the text of each key followed by "\r".
    static std::string listText(const std::vector<std::string>& messageKeys, const Localizer& localize);

    // Every key the check can add, in the order it adds them.
    static std::vector<std::string> allMessageKeys();
};

} // namespace vorn
