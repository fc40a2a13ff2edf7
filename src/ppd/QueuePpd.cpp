/*
 * Asks the default CUPS server for the queue's PPD and copies the answered path at once, since
 * libcups keeps it in a buffer it reuses.
 */
#include "ppd/QueuePpd.h"

#include <cups/cups.h>
#include <cups/ppd.h>

namespace vorn {

std::optional<std::filesystem::path> fetchQueuePpd(std::string_view queue, std::string* error)
{
    const std::string name(queue);
    const char* path = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.c_str());
    if (!path) {
        const char* message = cupsLastErrorString();
        if (error)
            *error = message && *message ? message : ippErrorString(cupsLastError());
        return std::nullopt;
    }
    return std::filesystem::path(path);
}

} // namespace vorn
