/*
 * Saves the variable's value, changes it, and writes the saved value back on destruction.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace vorn::test {

namespace {

void setVariable(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name))
{
    // An unset variable leaves m_saved without a value, so the destructor removes it again; a set
    // but empty one comes back empty.
    if (const char* old = std::getenv(m_name.c_str()))
        m_saved = old;
    setVariable(m_name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    setVariable(m_name, m_saved);
}

} // namespace vorn::test
