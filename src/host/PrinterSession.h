// One printer of the dialog with what belongs to it: the host (its PPD, print
// settings, copies and pages) and the panels the extensions made for it.
#pragma once

#include "host/PrinterList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class CupsPrintHost;
class PDEPanel;

class PrinterSession {
public:
    PrinterSession(PrinterChoice printer, std::unique_ptr<CupsPrintHost> host);
    // The panels go before the host they were made with.
    ~PrinterSession();
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    const PrinterChoice& printer() const { return m_printer; }
    CupsPrintHost& host() { return *m_host; }
    const CupsPrintHost& host() const { return *m_host; }

    void setPanels(std::vector<std::unique_ptr<PDEPanel>> panels);
    const std::vector<std::unique_ptr<PDEPanel>>& panels() const { return m_panels; }
    std::vector<PDEPanel*> panelPointers() const;

    // Each panel takes its values from the print settings; a panel that
    // fails says so on the log and keeps what it restored.
    void restorePanels() { restore(m_panels); }
    static void restore(const std::vector<std::unique_ptr<PDEPanel>>& panels);
    // What a dialog does when it opens: the first panel loads its view and is
    // told it will show, so it builds its controls and shows what it restored.
    void showFirstPanel();
    struct Refusal {
        std::string panelName;
        std::string why; // the panel's own reason; may be empty
        std::string line() const; // one line for the command line
    };
    // Every panel saves, in order; the first that refuses or throws stops
    // it, and its settings must not be printed.
    std::optional<Refusal> savePanels();
    // The messages of every panel's consistency check of its settings, panel
    // by panel in order; empty when every panel's settings are complete.
    std::vector<std::string> inconsistentSettings();
    // The same check with each panel's own alert; false at the first panel
    // that lists anything.
    bool checkConsistency();
    // Tells every panel that the host marked a PPD choice.
    void tellPanels(const std::string& keyword, const std::string& choice);

private:
    PrinterChoice m_printer;
    std::unique_ptr<CupsPrintHost> m_host;
    std::vector<std::unique_ptr<PDEPanel>> m_panels;
};

} // namespace vorn
