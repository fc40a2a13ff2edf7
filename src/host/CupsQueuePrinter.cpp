/*
 * Reaches a CUPS queue through libcups: open looks the queue up, settles its device URI and reads
 * its PPD, and the resulting printer sends documents and commands to that queue by name. The
 * printer and its PPD are handed out separately, the PPD through a parameter. Small owning types
 * release what libcups allocates on every way out of a function.
 */
#include "host/CupsQueuePrinter.h"

#include "host/HostPpd.h"
#include "host/HostStrings.h"
#include "host/JobOptions.h"
#include "ppd/QueuePpd.h"

#include <cups/cups.h>

#include <unistd.h>

namespace vorn {

namespace {

// cupsGetNamedDest hands out a single destination, so the count to free is 1.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

class CupsOptionArray {
public:
    // cupsAddOption may move the array and returns the new count, so pointer and count are both
    // updated on each round, starting from null and 0. It copies the strings, and a name added
    // twice keeps its last value.
    explicit CupsOptionArray(const JobOptions& options)
    {
        for (const auto& [name, value] : options.entries())
            m_count = cupsAddOption(name.c_str(), value.c_str(), m_count, &m_options);
    }
    ~CupsOptionArray() { cupsFreeOptions(m_count, m_options); }
    // A copy would free the same array a second time.
    CupsOptionArray(const CupsOptionArray&) = delete;
    CupsOptionArray& operator=(const CupsOptionArray&) = delete;
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// Reads the result of the latest CUPS call, so it has to be called before another request replaces
// that. The status code's own text stands in when there is no message.
std::string lastCupsError()
{
    const char* message = cupsLastErrorString();
    return message && *message ? message : ippErrorString(cupsLastError());
}

std::string printerURI(const cups_dest_t& dest)
{
    if (const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options))
        return uri;
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
        "/printers/%s", dest.name);
    return uri;
}

// Asks the server for the queue's device URI when the destination does not carry it.
std::optional<std::string> queryDeviceURI(const cups_dest_t& dest)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const std::string uri = printerURI(dest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "device-uri");
    // cupsDoRequest frees the request itself, so only the response gets an owner.
    IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return std::nullopt;
    ipp_attribute_t* attr = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI);
    // The string lies inside the response, so the function returns a copy before the response is
    // freed. A missing attribute and an empty one both count as no device URI.
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

bool serverReachable()
{
    // The connection attempt gives up after five seconds, so a dead server delays the error
    // message only that long.
    constexpr int kTimeoutMs = 5000;
    http_t* http
        = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kTimeoutMs, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace

std::unique_ptr<CupsQueuePrinter> CupsQueuePrinter::open(
    const std::string& queue, std::unique_ptr<HostPpd>* ppd, std::string* error)
{
    DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    if (!dest) {
        // libcups answers "not found" also when it never reached the server.
        *error = serverReachable() ? "no CUPS queue named \"" + queue + "\" on " + cupsServer()
                                   : "cannot reach the CUPS server " + std::string(cupsServer());
        return nullptr;
    }
    // The URI may stay unset when the server does not name it either; that does not stop the queue
    // from being opened.
    std::optional<std::string> deviceURI;
    if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options); uri && *uri)
        deviceURI = uri;
    else
        deviceURI = queryDeviceURI(*dest);
    std::string info = queue;
    // A queue "office" with the info text "Second floor" is shown as "Second floor (office)";
    // without that text the queue name stands alone.
    if (const char* text = cupsGetOption("printer-info", dest->num_options, dest->options); text && *text)
        info = text + std::string(" (") + queue + ")";

    std::string fetchError;
    const std::optional<std::filesystem::path> ppdPath = fetchQueuePpd(queue, &fetchError);
    if (!ppdPath) {
        *error = "queue \"" + queue + "\" has no PPD: " + fetchError;
        return nullptr;
    }
    const std::string fetched = ppdPath->string();
    std::string ppdError;
    *ppd = HostPpd::open(fetched, &ppdError);
    // The fetched copy is removed whether or not it could be read, so the path is of no use after
    // this point.
    unlink(fetched.c_str());
    if (!*ppd) {
        *error = "PPD of queue \"" + queue + "\" cannot be read: " + ppdError;
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<CupsQueuePrinter>(
        new CupsQueuePrinter(queue, std::move(deviceURI), std::move(info)));
}

CupsQueuePrinter::CupsQueuePrinter(std::string queue, std::optional<std::string> deviceURI, std::string info)
    : m_queue(std::move(queue))
    , m_deviceURI(std::move(deviceURI))
    , m_info(std::move(info))
{
}

std::string CupsQueuePrinter::description() const
{
    return hostText("%1 on %2", { m_info, cupsServer() });
}

int CupsQueuePrinter::sendCommand(const std::string& command, const std::string& jobTitle)
{
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, m_queue.c_str(), jobTitle.c_str(), 0, nullptr);
    if (job <= 0)
        return cupsLastError();
    // The final 1 marks this as the job's last document, so the server need not wait for more.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_queue.c_str(), job, jobTitle.c_str(), CUPS_FORMAT_COMMAND, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_queue.c_str(), job, 0);
        return cupsLastError();
    }
    // A CUPS command file starts with this marker line, and the command follows on a line of its
    // own.
    const std::string body = "#CUPS-COMMAND\n" + command + "\n";
    cupsWriteRequestData(CUPS_HTTP_DEFAULT, body.data(), body.size());
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_queue.c_str());
    // IPP has several success codes, some of them above 0, for example when attributes were
    // ignored. They are all folded into 0 here.
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE ? 0 : status;
}

Submission CupsQueuePrinter::submit(
    const std::filesystem::path& document, const std::string& title, const JobOptions& options)
{
    // The array has to outlive the print call, which is given only its pointer and count.
    CupsOptionArray cupsOptions(options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_queue.c_str(), document.c_str(), title.c_str(),
        cupsOptions.count(), cupsOptions.options());
    Submission result;
    // Job numbers start at 1, so 0 means failure. Job 42 on "office" is reported as "request id
    // office-42", followed by the server's name.
    if (job <= 0) {
        result.error = "CUPS refused the job for \"" + m_queue + "\": " + lastCupsError();
        return result;
    }
    result.ok = true;
    result.where = "request id " + m_queue + "-" + std::to_string(job) + " on " + cupsServer();
    return result;
}

} // namespace vorn
