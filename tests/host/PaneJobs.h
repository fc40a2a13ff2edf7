// The end-to-end job files of the panes: each job's -o options for
// vorn-print --batch and what the printer's filter must then receive. The
// format is described in tests/data/host/pane-options/README.md.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vorn::test {

struct ReceivedCheck {
    enum class Kind {
        Equals, // "=": KEY arrives with exactly value
        Absent, // "!": KEY does not arrive
        Changed, // "~": KEY arrives, not empty and not value
    };
    Kind kind = Kind::Equals;
    std::string key; // "~" already replaced by the panel's prefix
    std::string value;
    int line = 0;
};

struct PaneJob {
    std::string title;
    int line = 0; // of "job:"
    std::vector<std::string> options; // each one -o argument
    std::vector<ReceivedCheck> checks;
};

struct PaneJobsFile {
    std::vector<PaneJob> jobs;
    // "NAME:LINE: what is wrong", one for each line that is not understood
    // and for each job that checks nothing.
    std::vector<std::string> errors;
};

inline constexpr const char* kPanelPrefix = "com.tavric.print.PrintSettingsTicket.";

PaneJobsFile parsePaneJobs(const std::string& text, const std::string& name);

// What a job's filter received against its checks: "NAME:LINE: ..." for each
// check that fails. The value of a "~" check is a clear text (a password)
// that no other received entry may carry either.
std::vector<std::string> failedChecks(
    const PaneJob& job, const std::map<std::string, std::string>& received, const std::string& name);
// The clear values of "~" checks found in a text: anywhere in it, or with
// asOption only as the value of their key ("KEY=VALUE"), for a log full of
// numbers where a short value turns up by chance.
std::vector<std::string> leakedSecrets(const PaneJob& job, const std::string& text, const std::string& where,
    const std::string& name, bool asOption = false);

} // namespace vorn::test
