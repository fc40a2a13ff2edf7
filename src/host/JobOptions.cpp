#include "host/JobOptions.h"

#include "host/HostPpd.h"
#include "platform/PrintHost.h"

#include <algorithm>

namespace vorn {

namespace {

constexpr const char* kInputSlotSetting = "QVInputSlot";
constexpr const char* kInputSlotKeyword = "InputSlot";

} // namespace

JobOptions JobOptions::build(const HostPpd& ppd, const PrintSettings& settings, int copies)
{
    JobOptions options;
    for (const auto& [keyword, choice] : ppd.markedChoices())
        options.set(keyword, choice);
    for (const auto& [key, value] : settings.entries())
        options.set(key, value);
    // The panel keeps the tray in its own settings key; the filter and CUPS
    // read the PPD's InputSlot, so a slot the PPD knows wins over the mark.
    if (auto slot = settings.value(kInputSlotSetting); slot && ppd.hasChoice(kInputSlotKeyword, *slot))
        options.set(kInputSlotKeyword, *slot);
    options.set("copies", std::to_string(copies));
    options.set("collate", settings.collate() ? "true" : "false");
    return options;
}

void JobOptions::set(const std::string& name, const std::string& value)
{
    auto it
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (it != m_entries.end())
        it->second = value;
    else
        m_entries.emplace_back(name, value);
}

std::optional<std::string> JobOptions::value(std::string_view name) const
{
    auto it
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

std::string JobOptions::escapeValue(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string JobOptions::toText() const
{
    std::string text;
    for (const auto& [name, value] : m_entries)
        text += name + "=" + escapeValue(value) + "\n";
    return text;
}

} // namespace vorn
