// The rules of the consistency check as data: settings switched on without
// the value they need. Each rule adds its message key when it is violated.
#pragma once

#include "panes/core/vorn_panes_core_export.h"

#include <string>
#include <vector>

namespace vorn {

// One test on an entry of a print option. An entry that is absent (or not
// text) and an empty text read alike: "not set".
struct VORN_PANES_CORE_EXPORT OptionCondition {
    enum class Test {
        Equals, // the entry is exactly value
        SetOtherThan, // the entry is set and not value
        UnsetOr, // the entry is not set, or exactly value
    };
    std::string keyword;
    Test test = Test::Equals;
    std::string value;
};

struct VORN_PANES_CORE_EXPORT ConsistencyRule {
    // The switch: on when every condition of at least one group holds.
    std::vector<std::vector<OptionCondition>> whenAny;
    // With the switch on, this entry must be set; with none, the switch alone
    // violates the rule.
    std::string dependent;
    std::string messageKey;
};

// The page range of one special-toner side: with the mode on, the range must
// be set and pass the page-range check.
struct VORN_PANES_CORE_EXPORT PageRangeRule {
    OptionCondition when;
    std::string range;
    std::string missingKey; // the range is not set
    std::string incorrectKey; // the check answers 2
    std::string maxPageKey; // the check answers 1
};

// One side of the special toner: its rules apply when "UseSpToner" is "True"
// and "SpTonerUseMode" is one of useModes.
struct VORN_PANES_CORE_EXPORT SpecialTonerSide {
    std::vector<std::string> useModes;
    PageRangeRule pageRange;
    std::vector<ConsistencyRule> rules; // after the page range
};

// The plain rules in the order their messages are listed.
VORN_PANES_CORE_EXPORT const std::vector<ConsistencyRule>& consistencyRules();
// Front, then back; checked after every plain rule.
VORN_PANES_CORE_EXPORT const std::vector<SpecialTonerSide>& specialTonerSides();

} // namespace vorn
