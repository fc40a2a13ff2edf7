// Sets (or, with nullopt, removes) one environment variable for the life of
// the object and puts the previous value back afterwards.
#pragma once

#include <optional>
#include <string>

namespace vorn::test {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_saved;
};

} // namespace vorn::test
