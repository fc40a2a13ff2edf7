// Collects the lines written to the log sink while it lives and puts the
// previous sink back afterwards.
#pragma once

#include "platform/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    // Every line, each followed by a newline.
    std::string all() const;
    bool contains(std::string_view text) const;

    std::vector<std::string> lines;

private:
    Log::Sink m_previous;
};

} // namespace vorn::test
