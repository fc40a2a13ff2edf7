// The CUPS job options of a print job, built from what the print dialog and
// its extensions left in the PPD marks and the print settings.
#pragma once

#include "host/vorn_host_export.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class HostPpd;
class PrintSettings;

// Ordered name=value pairs; a name appears once.
class VORN_HOST_EXPORT JobOptions {
public:
    using Entry = std::pair<std::string, std::string>;

    // Every marked PPD choice as Keyword=Choice, every print-settings key with
    // its value, the input slot, copies and collation.
    static JobOptions build(const HostPpd& ppd, const PrintSettings& settings, int copies);

    // Replaces the value of an existing name in place; appends a new name.
    void set(const std::string& name, const std::string& value);
    std::optional<std::string> value(std::string_view name) const;
    const std::vector<Entry>& entries() const { return m_entries; }

    // One name=value per line; backslashes and line breaks in values are
    // written as \\, \n and \r so that every option stays on its line.
    std::string toText() const;
    static std::string escapeValue(std::string_view value);
    // The inverse of toText: nullopt with a one-line reason naming the line
    // for a line that is not name=value, a name given twice or a broken escape.
    static std::optional<JobOptions> fromText(std::string_view text, std::string* error);

private:
    std::vector<Entry> m_entries;
};

} // namespace vorn
