// The command line's job options (-o) applied to the dialog in the order
// given: the standard lp options onto the dialog's own settings, the rest
// through the panels as if the user had chosen them there, and what no panel
// takes to CUPS. None is dropped without a word.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class CupsPrintHost;
class HostPpd;
class PDEPanel;

class PanelOptions {
public:
    static constexpr int kUsage = 1; // an option the dialog cannot take
    static constexpr int kRefused = 3; // a panel refused a value

    struct Result {
        int status = 0;
        std::string reason; // one line naming the option
    };

    PanelOptions(CupsPrintHost& host, std::vector<PDEPanel*> panels);

    // Stops at the first option that cannot be taken.
    Result apply(const std::vector<std::pair<std::string, std::string>>& options);

    // The PPD's PageSize choice for an lp media name: the choice itself (in
    // any case), or the size a PWG or legacy media name stands for.
    static std::optional<std::string> pageSizeForMedia(const HostPpd& ppd, const std::string& media);

private:
    Result applyOne(const std::string& name, const std::string& value);
    Result applyMedia(const std::string& name, const std::string& value);
    // Through the panels; nullopt when no panel takes the key.
    std::optional<Result> throughPanels(
        const std::string& key, const std::string& value, const std::string& asked);
    Result toHost(const std::string& key, const std::string& value);
    Result finish();

    CupsPrintHost& m_host;
    std::vector<PDEPanel*> m_panels;
};

} // namespace vorn
