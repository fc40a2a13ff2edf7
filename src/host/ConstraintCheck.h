// The last check before a job goes out: the marked PPD choices against the
// PPD's UIConstraints, with libcups' resolution offered through an alert.
#pragma once

#include "host/vorn_host_export.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class HostPpd;

class VORN_HOST_EXPORT ConstraintCheck {
public:
    using Choice = std::pair<std::string, std::string>; // keyword, choice

    struct Outcome {
        bool mayPrint = true;
        std::vector<Choice> conflicting; // empty when the marks agree
        std::vector<Choice> applied; // libcups' changes, marked on the user's Yes
        std::optional<std::vector<Choice>> resolution; // nullopt: libcups found none
    };

    // Checks the marks; on a conflict asks the current alert seam (Yes marks
    // libcups' resolution and calls changed for each mark, No or an
    // unresolvable conflict answers mayPrint false and marks nothing).
    static Outcome run(HostPpd& ppd, const std::function<void(const Choice&)>& changed = {});

    // "Staple: Saddle" for the user, in the dialog's language.
    static std::string describe(const HostPpd& ppd, const Choice& choice);
    // "StapleMode=Saddle (Staple: Saddle)" for a command line's reader.
    static std::string describeForLog(const HostPpd& ppd, const Choice& choice);
    static std::string describeAll(const HostPpd& ppd, const std::vector<Choice>& choices, bool forLog);
};

} // namespace vorn
