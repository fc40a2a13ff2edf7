/*
 * Swaps in a sink that copies each line into a list, which the queries then search or join.
 */
#include "support/LogCatcher.h"

#include <algorithm>

namespace vorn::test {

LogCatcher::LogCatcher()
{
    // The sink captures this, so the object must stay in place until the destructor replaces the
    // sink.
    m_previous = Log::setSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCatcher::~LogCatcher()
{
    Log::setSink(m_previous);
}

std::string LogCatcher::all() const
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\n");
    return text;
}

bool LogCatcher::contains(std::string_view text) const
{
    return std::any_of(lines.begin(), lines.end(),
        [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace vorn::test
