/*
 * Keeps a print host and the panels working on it together, and takes the panels through
 * restoring, showing, saving and checking. setPanels has to come first, since with no panels the
 * other calls do nothing and report success. Exceptions from a panel are caught while restoring,
 * showing and saving; the consistency checks and tellPanels let them through to the caller.
 */
#include "host/PrinterSession.h"

#include "host/CupsPrintHost.h"
#include "platform/Log.h"
#include "platform/qt/PDEInterfaces.h"

#include <exception>

namespace vorn {

PrinterSession::PrinterSession(PrinterChoice printer, std::unique_ptr<CupsPrintHost> host)
    : m_printer(std::move(printer))
    , m_host(std::move(host))
{
}

PrinterSession::~PrinterSession()
{
    // Reverse member destruction would give the same order; clearing here keeps it even if the
    // members are rearranged.
    m_panels.clear();
}

void PrinterSession::setPanels(std::vector<std::unique_ptr<PDEPanel>> panels)
{
    // The previous panels are destroyed here, so pointers handed out earlier by panelPointers
    // dangle afterwards.
    m_panels = std::move(panels);
}

std::vector<PDEPanel*> PrinterSession::panelPointers() const
{
    std::vector<PDEPanel*> pointers;
    for (const auto& panel : m_panels)
        pointers.push_back(panel.get());
    return pointers;
}

void PrinterSession::showFirstPanel()
{
    if (m_panels.empty())
        return;
    // The view is loaded before willShow; if loading throws, willShow is skipped and the session
    // carries on.
    try {
        m_panels.front()->panelView();
        m_panels.front()->willShow();
    } catch (...) {
        Log::writef("###Error:panel \"%s\" could not be shown", m_panels.front()->panelName().c_str());
    }
}

void PrinterSession::restore(const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    for (const auto& panel : panels) {
        std::string why;
        // A false return and an exception both end in the log line below, and the loop goes on to
        // the next panel.
        try {
            if (panel->restoreValues(&why))
                continue;
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
            why = "unknown exception";
        }
        Log::write("###vorn-print: panel \"" + panel->panelName() + "\" could not restore all its settings"
            + (why.empty() ? std::string() : ": " + why));
    }
}

std::string PrinterSession::Refusal::line() const
{
    return "the settings of panel \"" + panelName + "\" were refused"
        + (why.empty() ? std::string() : ": " + why);
}

std::optional<PrinterSession::Refusal> PrinterSession::savePanels()
{
    // Nothing is rolled back: if the second of three panels refuses, the first has already saved
    // and the third is not asked.
    for (const auto& panel : m_panels) {
        Refusal refusal { panel->panelName(), {} };
        try {
            if (panel->saveValues(&refusal.why))
                continue;
        } catch (const std::exception& e) {
            refusal.why = std::string("it failed: ") + e.what();
        } catch (...) {
            refusal.why = "it failed";
        }
        return refusal;
    }
    return std::nullopt;
}

std::vector<std::string> PrinterSession::inconsistentSettings()
{
    std::vector<std::string> messages;
    for (const auto& panel : m_panels) {
        // The check is an optional interface of a panel; one without it counts as consistent.
        auto* check = dynamic_cast<PDEPanelConsistency*>(panel.get());
        if (!check)
            continue;
        std::vector<std::string> own = check->inconsistentSettings();
        messages.insert(messages.end(), own.begin(), own.end());
    }
    return messages;
}

bool PrinterSession::checkConsistency()
{
    for (const auto& panel : m_panels)
        if (auto* check = dynamic_cast<PDEPanelConsistency*>(panel.get());
            check && !check->checkConsistency())
            return false;
    return true;
}

void PrinterSession::tellPanels(const std::string& keyword, const std::string& choice)
{
    for (const auto& panel : m_panels)
        panel->PPDOptionKeyValueDidChange(keyword, choice);
}

} // namespace vorn
