// An error with a name and a reason, raised to callers that catch it by name.
#pragma once

#include "favorites/vorn_favorites_export.h"

#include <stdexcept>
#include <string>

namespace vorn {

class VORN_FAVORITES_EXPORT VornNamedException : public std::runtime_error {
public:
    VornNamedException(std::string name, const std::string& reason)
        : std::runtime_error(reason)
        , m_name(std::move(name))
    {
    }
    const std::string& name() const noexcept { return m_name; }
    std::string reason() const { return what(); }

private:
    std::string m_name;
};

} // namespace vorn
