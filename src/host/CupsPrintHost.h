// The print dialog host's side of the extension interface, on CUPS: the
// session with its current printer, the job's print settings, the printer's
// open PPD and marking PPD choices.
#pragma once

#include "host/vorn_host_export.h"
#include "host/HostPpd.h"
#include "host/HostPrinter.h"
#include "host/JobOptions.h"
#include "platform/PrintHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vorn {

class VORN_HOST_EXPORT CupsPrintHost : public PrintHostCallback, public PrintSession {
public:
    CupsPrintHost(std::unique_ptr<HostPrinter> printer, std::unique_ptr<HostPpd> ppd);

    PrintSession* printSession() override { return this; }
    PrintSettings* printSettings() override { return &m_settings; }
    ppd_file_t* ppdFile() override { return m_ppd->ppd(); }
    bool respondsToWillChangePPDOptionKeyValue() const override { return true; }
    void willChangePPDOptionKeyValue(const std::string& mainKeyword, const std::string& choice) override;
    Printer* currentPrinter() override { return m_printer.get(); }

    // Called after every mark asked for through willChangePPDOptionKeyValue,
    // so that the dialog's own controls follow the panels.
    void setMarkListener(std::function<void(const std::string&, const std::string&)> listener)
    {
        m_markListener = std::move(listener);
    }

    HostPrinter& printer() { return *m_printer; }
    HostPpd& ppd() { return *m_ppd; }
    const HostPpd& ppd() const { return *m_ppd; }
    const PrintSettings& settings() const { return m_settings; }

    int copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies; }

    // The pages to print in CUPS's page-ranges spelling; nullopt for all.
    const std::optional<std::string>& pageRanges() const { return m_pageRanges; }
    // False with the reason, and the pages unchanged, for ranges CUPS refuses.
    bool setPageRanges(const std::optional<std::string>& ranges, std::string* error);

    enum class Orientation { Portrait, Landscape };
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }

    // A job option given by the user (-o): a PPD option gets its choice
    // marked, anything else becomes a print setting. False with a reason for a
    // choice the PPD does not offer.
    bool applyOption(const std::string& name, const std::string& value, std::string* error);
    // Whether a print setting came from applyOption: it belongs to this job
    // only and is not kept as a last setting.
    bool isPassedThrough(const std::string& key) const { return m_passedThrough.count(key) != 0; }

    JobOptions jobOptions() const;
    Submission submit(const std::filesystem::path& document, const std::string& title);

private:
    std::unique_ptr<HostPrinter> m_printer;
    std::unique_ptr<HostPpd> m_ppd;
    PrintSettings m_settings;
    int m_copies = 1;
    std::optional<std::string> m_pageRanges;
    Orientation m_orientation = Orientation::Portrait;
    std::set<std::string> m_passedThrough;
    std::function<void(const std::string&, const std::string&)> m_markListener;
};

} // namespace vorn
