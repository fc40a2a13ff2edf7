// The one log sink of the system: "###" lines (and the encryption bridge's
// "xxx" lines) on standard error by default, syslog when VORN_LOG=syslog, or
// a function installed by a test. Never standard output, which the tools'
// readers parse.
#pragma once

#include "platform/vorn_platform_export.h"

#include <functional>
#include <string>
#include <string_view>

namespace vorn {

class VORN_PLATFORM_EXPORT Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line; a line without the "###" mark gets it.
    static void write(std::string_view line);
    // Writes one line as it is, for lines with a mark of their own ("xxx").
    static void writeVerbatim(std::string_view line);
    // printf-style convenience for the system's fixed message formats.
    static void writef(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // printf-style writeVerbatim; a trailing line break is dropped.
    static void writeVerbatimf(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Replaces the sink; an empty function restores the default. Answers the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace vorn
