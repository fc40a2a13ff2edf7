/*
 * Sends each log line to the installed sink or, when there is none, to syslog or standard error.
 * Both printf-style methods first format into a string, and all writing ends in writeVerbatim,
 * which picks the destination. One mutex guards the installed sink.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <syslog.h>

namespace vorn {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Log::Sink& installedSink()
{
    static Log::Sink sink;
    return sink;
}

void defaultSink(std::string_view line)
{
    // The environment is read once, at the first line that reaches this sink; later changes to it
    // have no effect.
    static const bool useSyslog = [] {
        const char* mode = std::getenv("VORN_LOG");
        return mode && std::strcmp(mode, "syslog") == 0;
    }();
    if (useSyslog) {
        ::syslog(LOG_NOTICE, "%.*s", static_cast<int>(line.size()), line.data());
        return;
    }
    // Text and line break go out in one call, so lines from several threads do not mix.
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string formatted(const char* format, va_list args)
{
    // Measuring uses up an argument list, so it works on a copy and leaves args for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

void Log::write(std::string_view line)
{
    if (line.substr(0, 3) == "###") {
        writeVerbatim(line);
        return;
    }
    writeVerbatim("###" + std::string(line));
}

void Log::writeVerbatim(std::string_view line)
{
    Sink sink;
    {
        // The sink is called on a copy after unlocking, so it may itself log or call setSink
        // without deadlocking.
        std::lock_guard lock(sinkMutex());
        sink = installedSink();
    }
    if (sink)
        sink(line);
    else
        defaultSink(line);
}

void Log::writef(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    write(text);
}

void Log::writeVerbatimf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatted(format, args);
    va_end(args);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    writeVerbatim(text);
}

Log::Sink Log::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

} // namespace vorn
