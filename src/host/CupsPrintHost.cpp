/*
 * Holds the state of one print job and turns it into job options for the printer. Choices wanted
 * by panels or by the user are marked in the PPD, and options the PPD does not know become print
 * settings. jobOptions combines both with copies, pages and orientation each time it is called, so
 * submit sends the state of that moment.
 */
#include "host/CupsPrintHost.h"

#include "host/PageRanges.h"
#include "platform/Log.h"

namespace vorn {

CupsPrintHost::CupsPrintHost(std::unique_ptr<HostPrinter> printer, std::unique_ptr<HostPpd> ppd)
    : m_printer(std::move(printer))
    , m_ppd(std::move(ppd))
{
}

void CupsPrintHost::willChangePPDOptionKeyValue(const std::string& mainKeyword, const std::string& choice)
{
    // The listener hears only of marks that took effect; a choice the PPD lacks is logged and
    // dropped.
    if (!m_ppd->markChoice(mainKeyword, choice)) {
        Log::write("###Warning: the printer's PPD has no choice " + choice + " for " + mainKeyword);
        return;
    }
    if (m_markListener)
        m_markListener(mainKeyword, choice);
}

bool CupsPrintHost::applyOption(const std::string& name, const std::string& value, std::string* error)
{
    // A wrong choice for a PPD option is an error and does not fall through to the settings.
    if (m_ppd->hasOption(name)) {
        if (m_ppd->markChoice(name, value))
            return true;
        *error = "\"" + value + "\" is not a choice of " + name + " on this printer";
        return false;
    }
    m_settings.setValue(name, value);
    m_passedThrough.insert(name);
    return true;
}

bool CupsPrintHost::setPageRanges(const std::optional<std::string>& ranges, std::string* error)
{
    if (!ranges) {
        m_pageRanges.reset();
        return true;
    }
    // The result goes to a local first, so refused ranges leave the earlier ones in place.
    std::optional<std::string> normalized = normalizePageRanges(*ranges, error);
    if (!normalized)
        return false;
    m_pageRanges = std::move(normalized);
    return true;
}

JobOptions CupsPrintHost::jobOptions() const
{
    JobOptions options = JobOptions::build(*m_ppd, m_settings, m_copies);
    if (m_pageRanges)
        options.set("page-ranges", *m_pageRanges);
    // Portrait is what CUPS assumes without the option.
    if (m_orientation == Orientation::Landscape)
        options.set("orientation-requested", "4");
    return options;
}

Submission CupsPrintHost::submit(const std::filesystem::path& document, const std::string& title)
{
    return m_printer->submit(document, title, jobOptions());
}

} // namespace vorn
