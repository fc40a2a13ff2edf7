#include "host/CupsPrintHost.h"

#include "platform/Log.h"

namespace vorn {

CupsPrintHost::CupsPrintHost(std::unique_ptr<HostPrinter> printer, std::unique_ptr<HostPpd> ppd)
    : m_printer(std::move(printer))
    , m_ppd(std::move(ppd))
{
}

void CupsPrintHost::willChangePPDOptionKeyValue(const std::string& mainKeyword, const std::string& choice)
{
    if (!m_ppd->markChoice(mainKeyword, choice))
        Log::write("###Warning: the printer's PPD has no choice " + choice + " for " + mainKeyword);
}

bool CupsPrintHost::applyOption(const std::string& name, const std::string& value, std::string* error)
{
    if (m_ppd->hasOption(name)) {
        if (m_ppd->markChoice(name, value))
            return true;
        *error = "\"" + value + "\" is not a choice of " + name + " on this printer";
        return false;
    }
    m_settings.setValue(name, value);
    return true;
}

JobOptions CupsPrintHost::jobOptions() const
{
    return JobOptions::build(*m_ppd, m_settings, m_copies);
}

Submission CupsPrintHost::submit(const std::filesystem::path& document, const std::string& title)
{
    return m_printer->submit(document, title, jobOptions());
}

} // namespace vorn
