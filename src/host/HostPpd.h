// The printer's PPD as the print dialog host holds it: opened through the PPD
// wrapper, defaults marked, choices marked on request. The open record is
// what an extension receives through PrintHostCallback::ppdFile().
#pragma once

#include "host/vorn_host_export.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

class VornPpdFile;

class VORN_HOST_EXPORT HostPpd {
public:
    // Refuses at once, before libcups opens anything, a path that is no
    // regular file (a FIFO would block the open) or too large for a PPD.
    static bool checkFile(const std::filesystem::path& path, std::string* error);
    // Opens the PPD and marks its defaults; nullptr with a reason on failure.
    static std::unique_ptr<HostPpd> open(const std::filesystem::path& path, std::string* error = nullptr);
    ~HostPpd();
    HostPpd(const HostPpd&) = delete;
    HostPpd& operator=(const HostPpd&) = delete;

    ppd_file_t* ppd() const;

    bool hasOption(const std::string& keyword) const;
    bool hasChoice(const std::string& keyword, const std::string& choice) const;
    // Marks a choice; false when the PPD has no such option or choice.
    bool markChoice(const std::string& keyword, const std::string& choice);
    // The marked choice of an option; empty when none is marked.
    std::string markedChoice(const std::string& keyword) const;
    // The option's default choice as the PPD gives it; empty without one.
    std::string defaultChoice(const std::string& keyword) const;
    // Every option's marked choice as (keyword, choice), in the PPD's order.
    std::vector<std::pair<std::string, std::string>> markedChoices() const;

    // The option's choices as (choice, text) in the PPD's order; empty when
    // the PPD has no such option.
    std::vector<std::pair<std::string, std::string>> choices(const std::string& keyword) const;
    // What the PPD calls the option and a choice, for the user; the keyword
    // itself when the PPD gives no text.
    std::string optionText(const std::string& keyword) const;
    std::string choiceText(const std::string& keyword, const std::string& choice) const;

    // The marked choices of every option in conflict under the PPD's
    // UIConstraints, in the PPD's order; empty when the marks agree.
    std::vector<std::pair<std::string, std::string>> conflictingChoices() const;
    // libcups' resolution of the conflicts: the choices to mark instead of
    // the marked ones, none when nothing conflicts; nullopt when libcups
    // finds no resolution. Marks nothing.
    std::optional<std::vector<std::pair<std::string, std::string>>> conflictResolution() const;

private:
    explicit HostPpd(std::unique_ptr<VornPpdFile> file);
    std::unique_ptr<VornPpdFile> m_file;
};

} // namespace vorn
