/*
 * Decides whether the marked PPD choices may go to print, asking the user when they conflict. The
 * run collects the conflicts and libcups' resolution, words both for an alert, and marks the
 * resolution only after a Yes. The marks are then checked once more, and that second look gives
 * the final answer. The describing functions turn keyword and choice pairs into readable text for
 * the alert or for a log.
 */
#include "host/ConstraintCheck.h"

#include "host/HostPpd.h"
#include "host/HostStrings.h"
#include "platform/AlertSeam.h"

namespace vorn {

std::string ConstraintCheck::describe(const HostPpd& ppd, const Choice& choice)
{
    return ppd.optionText(choice.first) + ": " + ppd.choiceText(choice.first, choice.second);
}

std::string ConstraintCheck::describeForLog(const HostPpd& ppd, const Choice& choice)
{
    return choice.first + "=" + choice.second + " (" + describe(ppd, choice) + ")";
}

std::string ConstraintCheck::describeAll(const HostPpd& ppd, const std::vector<Choice>& choices, bool forLog)
{
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Three entries read "A, B and C", two read "A and B", and a single one gets no separator.
        if (i > 0)
            text += i + 1 == choices.size() ? hostText(" and ") : hostText(", ");
        text += forLog ? describeForLog(ppd, choices[i]) : describe(ppd, choices[i]);
    }
    return text;
}

ConstraintCheck::Outcome ConstraintCheck::run(HostPpd& ppd, const std::function<void(const Choice&)>& changed)
{
    Outcome outcome;
    outcome.conflicting = ppd.conflictingChoices();
    if (outcome.conflicting.empty())
        return outcome;
    outcome.resolution = ppd.conflictResolution();
    const std::string conflicts = describeAll(ppd, outcome.conflicting, false);
    // A missing resolution and an empty one are treated alike, since neither leaves a change to
    // offer.
    if (!outcome.resolution || outcome.resolution->empty()) {
        AlertSeam::current().runModal({ hostText("These settings cannot be used together."),
            hostText("%1 conflict on this printer, and no change of other settings resolves it. Change the "
                     "settings and try again.",
                { conflicts }),
            { hostText("OK") }, AlertStyle::Warning });
        outcome.mayPrint = false;
        return outcome;
    }
    std::string changes;
    for (std::size_t i = 0; i < outcome.resolution->size(); ++i) {
        const Choice& to = (*outcome.resolution)[i];
        if (i > 0)
            changes += hostText(", ");
        changes += hostText("%1 to %2", { ppd.optionText(to.first), ppd.choiceText(to.first, to.second) });
    }
    const int answer = AlertSeam::current().runModal({ hostText("These settings cannot be used together."),
        hostText(
            "%1 conflict on this printer. Change %2 so that the job can be printed?", { conflicts, changes }),
        { hostText("Yes"), hostText("No") }, AlertStyle::Warning });
    // Yes is the first button of the list above, so its position there must stay in step with this
    // test.
    if (answer != kAlertFirstButtonReturn) {
        outcome.mayPrint = false;
        return outcome;
    }
    // Each mark is set before changed is called, so the listener finds the PPD already updated.
    // outcome.conflicting keeps the conflicts found at the start.
    for (const Choice& to : *outcome.resolution) {
        ppd.markChoice(to.first, to.second);
        outcome.applied.push_back(to);
        if (changed)
            changed(to);
    }
    // A resolution libcups answers is one the marks now satisfy; should they
    // not, the job still does not go out.
    outcome.mayPrint = ppd.conflictingChoices().empty();
    return outcome;
}

} // namespace vorn
