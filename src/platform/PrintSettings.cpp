/*
 * Keeps print settings as a list of key and value pairs searched one by one, so entries() shows
 * keys in the order they were first stored.
 */
#include "platform/PrintHost.h"

#include <algorithm>

namespace vorn {

std::optional<std::string> PrintSettings::value(const std::string& key) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

void PrintSettings::setValue(const std::string& key, std::optional<std::string> value)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
    if (!value) {
        if (it != m_entries.end())
            m_entries.erase(it);
        return;
    }
    // An existing key keeps its place in the order; one removed and then set again goes to the
    // end.
    if (it != m_entries.end())
        it->second = std::move(*value);
    else
        m_entries.emplace_back(key, std::move(*value));
}

std::pair<int, int> hostSystemVersion()
{
    return { 10, 15 };
}

std::pair<int, int> PrintHostCallback::systemVersion() const
{
    return hostSystemVersion();
}

} // namespace vorn
