/*
 * Carries the print service calls over HTTP with libcurl, either on the calling thread or on one
 * worker thread per call. Each generated method wraps its parameters in an operation object and
 * runs its main(); sendHTTPCallUsingBody does the exchange and reports the outcome through that
 * object's connection handlers. Asynchronous calls wait in a thread-local queue until the thread
 * that started them drains it. Settings sit behind a mutex and are copied once per exchange, so a
 * change affects only exchanges that begin later.
 */
#include "printservice/PrintServiceSoap.h"

#include "printservice/VornPrintService.h"
#include "printservice/VornPrintServiceSoapOperation.h"

#include <curl/curl.h>

#include <strings.h>

#include <condition_variable>
#include <list>
#include <thread>

namespace vorn {

namespace {

// ---- HTTP exchange ---------------------------------------------------------

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// What one curl_easy_perform collected: the head and body of the last answer
// (an answer that curl answered itself, such as a challenge it retried with
// the credential, is replaced by the next).
struct Exchange {
    HttpResponseHead head;
    // Set by the blank line that ends a final head; it stays false for an interim 1xx answer.
    bool headComplete = false;
    bool challenged = false;
    std::string body;
    // Tells an abort made by onBody apart from other failed writes, which libcurl reports with the
    // same code.
    bool tooLarge = false;
};

// Called by libcurl for each header line of each answer in the exchange, status lines included.
// The data is not NUL-terminated, hence the view with an explicit length.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A status line starts a new answer, so whatever the previous one left is dropped. After a 401
    // that libcurl retried with success, this clears challenged again.
    if (line.substr(0, 5) == "HTTP/") {
        exchange->head = HttpResponseHead {};
        exchange->headComplete = false;
        exchange->challenged = false;
        exchange->body.clear();
        // For "HTTP/1.1 401 Unauthorized" the space is at index 8, and the three characters from
        // index 9 give 401. Without a space the code stays at its default.
        const auto space = line.find(' ');
        if (space != std::string_view::npos)
            exchange->head.statusCode
                = std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
    } else if (line.empty()) {
        exchange->headComplete = exchange->head.statusCode >= 200;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        // Status and field must agree: a 401 without WWW-Authenticate is passed on as an ordinary
        // answer. Field names are case-insensitive in HTTP, hence strcasecmp.
        if ((exchange->head.statusCode == 401 && strcasecmp(name.c_str(), "WWW-Authenticate") == 0)
            || (exchange->head.statusCode == 407 && strcasecmp(name.c_str(), "Proxy-Authenticate") == 0))
            exchange->challenged = true;
        exchange->head.fields.emplace_back(std::move(name), std::string(value));
    }
    // A count other than the one received would make libcurl abort the transfer.
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the buffer never grows past the limit; a body of exactly
    // 16777216 bytes is still accepted.
    if (exchange->body.size() + bytes > PrintServiceSoap::kMaxAnswerSize) {
        exchange->tooLarge = true;
        return 0; // ends the transfer
    }
    exchange->body.append(data, bytes);
    return bytes;
}

// The host part of the address as it goes into the Host field: bracketed for
// an IPv6 address, without the zone index (which means nothing to the server).
std::optional<std::string> hostField(const std::string& address)
{
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    // Flags of 0 let libcurl guess nothing, so an address without a scheme, such as
    // "printer/service", yields nullopt.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host)
        return std::nullopt;
    std::string result(host);
    // The host text was allocated by libcurl and has to be released with its own function, after
    // the copy is made.
    curl_free(host);
    return result;
}

PrintServiceError curlError(CURLcode code, const char* detail)
{
    // The error buffer is preferred because it is more specific; when it is null or empty, the
    // generic text for the code is used.
    return { kPrintServiceTransportErrorDomain, static_cast<long>(code),
        detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code)) };
}

// ---- queue of asynchronous calls of one thread -----------------------------

class CallbackQueue {
public:
    ~CallbackQueue()
    {
        // The calls are moved out under the lock but joined without it: each worker takes m_mutex
        // to mark itself done, so joining while holding it would deadlock. The local list keeps
        // the operations alive until their workers have ended.
        std::list<Call> calls;
        {
            std::lock_guard lock(m_mutex);
            calls.swap(m_calls);
        }
        for (Call& call : calls) {
            if (call.worker.joinable())
                call.worker.join();
        }
    }

    void start(std::shared_ptr<VornPrintServiceSoapOperation> operation)
    {
        // Held until the thread object is stored, so a very fast worker cannot mark the call done
        // before call.worker is set.
        std::lock_guard lock(m_mutex);
        Call& call = m_calls.emplace_back();
        call.operation = std::move(operation);
        // The worker gets a plain pointer; the queue entry owns the operation and is dropped only
        // after the join.
        VornPrintServiceSoapOperation* raw = call.operation.get();
        call.worker = std::thread([this, raw] {
            // Runs without the lock, so several exchanges can proceed at once.
            raw->main();
            std::lock_guard inner(m_mutex);
            // Looks the entry up by operation. If the destructor has already taken the list,
            // nothing matches and the worker simply ends.
            for (Call& c : m_calls) {
                if (c.operation.get() == raw)
                    c.done = true;
            }
            m_finished.notify_all();
        });
    }

    // Takes the finished calls out in the order they were started. If A, B and C were started and
    // A and C are done, A is told first, then C, the result is 2 and B stays queued.
    std::size_t deliver(std::chrono::milliseconds wait)
    {
        std::list<Call> finished;
        {
            std::unique_lock lock(m_mutex);
            auto anyDone = [this] {
                return std::any_of(m_calls.begin(), m_calls.end(), [](const Call& c) { return c.done; });
            };
            // With an empty queue nothing could ever finish, so it returns at once instead of
            // sleeping for the whole wait. The predicate also ends the wait immediately when a
            // call is already done.
            if (wait.count() > 0 && !m_calls.empty())
                m_finished.wait_for(lock, wait, anyDone);
            for (auto it = m_calls.begin(); it != m_calls.end();) {
                // Fetched before the splice, which moves the node into the other list and would
                // lead the loop there.
                auto next = std::next(it);
                if (it->done)
                    finished.splice(finished.end(), m_calls, it);
                it = next;
            }
        }
        for (Call& call : finished) {
            // Done is set shortly before the thread really ends, so the join is brief but still
            // required before the thread object is destroyed. The lock is already released, which
            // also lets delegates call start().
            call.worker.join();
            // A delegate may start further calls; they go into the queue, not this list.
            if (auto* delegate = call.operation->delegate())
                delegate->operation(call.operation.get(), call.operation->response());
        }
        // Counts calls without a delegate too.
        return finished.size();
    }

    std::size_t pending() const
    {
        std::lock_guard lock(m_mutex);
        // Includes calls that are done but not yet delivered.
        return m_calls.size();
    }

private:
    struct Call {
        std::shared_ptr<VornPrintServiceSoapOperation> operation;
        std::thread worker;
        bool done = false;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::list<Call> m_calls;
};

CallbackQueue& threadQueue()
{
    // Created on a thread's first use and destroyed when that thread ends, which is when the
    // destructor waits for open exchanges. Draining from another thread reaches only that thread's
    // own queue.
    thread_local CallbackQueue queue;
    return queue;
}

} // namespace

std::string PrintServiceError::toString() const
{
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + description + "\"";
}

bool PrintServiceError::isConnectionFailure() const
{
    // Codes are comparable only within the libcurl domain; the same number elsewhere means
    // something else.
    if (domain != kPrintServiceTransportErrorDomain)
        return false;
    switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    // The time limit spans the whole exchange, so a server that began to answer and then stalled
    // counts here as well.
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    default:
        return false;
    }
}

// ---- binding ---------------------------------------------------------------

PrintServiceSoap::PrintServiceSoap(std::string address)
    : m_address(std::move(address))
{
}

// The address is not checked here; a malformed one shows up as an error of the first HTTP call.
// The constructor is private, so make_shared cannot be used.
std::shared_ptr<PrintServiceSoap> PrintServiceSoap::initWithAddress(std::string_view address)
{
    VornPrintService::initialize();
    return std::shared_ptr<PrintServiceSoap>(new PrintServiceSoap(std::string(address)));
}

PrintServiceSoap::Settings PrintServiceSoap::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

double PrintServiceSoap::defaultTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.defaultTimeout;
}

// In seconds; zero or less removes the limit on the whole exchange.
void PrintServiceSoap::setDefaultTimeout(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_settings.defaultTimeout = seconds;
}

bool PrintServiceSoap::logXMLInOut() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.logXMLInOut;
}

void PrintServiceSoap::setLogXMLInOut(bool on)
{
    std::lock_guard lock(m_mutex);
    m_settings.logXMLInOut = on;
}

std::optional<std::vector<HttpCookie>> PrintServiceSoap::cookies() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.cookies;
}

void PrintServiceSoap::setCookies(std::optional<std::vector<HttpCookie>> cookies)
{
    std::lock_guard lock(m_mutex);
    m_settings.cookies = std::move(cookies);
}

// Cookies are appended without comparing names, so adding the same name twice sends both.
void PrintServiceSoap::addCookie(std::optional<HttpCookie> cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_settings.cookies)
        m_settings.cookies.emplace();
    m_settings.cookies->push_back(std::move(*cookie));
}

std::optional<std::string> PrintServiceSoap::authUsername() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.authUsername;
}

void PrintServiceSoap::setAuthUsername(std::optional<std::string> name)
{
    std::lock_guard lock(m_mutex);
    m_settings.authUsername = std::move(name);
}

// Used only when a user name is set as well.
void PrintServiceSoap::setAuthPassword(std::optional<std::string> password)
{
    std::lock_guard lock(m_mutex);
    m_settings.authPassword = std::move(password);
}

// The function runs on the thread that performs the call, so with asynchronous calls it may be
// entered by several workers at once.
void PrintServiceSoap::setAnswerSource(AnswerSource source)
{
    std::lock_guard lock(m_mutex);
    m_settings.answerSource = std::move(source);
}

void PrintServiceSoap::operation(
    VornPrintServiceSoapOperation*, std::shared_ptr<VornPrintServiceSoapResponse>)
{
    // Only the flag matters here, since performSynchronousOperation takes the response from the
    // operation itself.
    m_synchronousOperationComplete = true;
}

std::shared_ptr<VornPrintServiceSoapResponse> PrintServiceSoap::performSynchronousOperation(
    const std::shared_ptr<VornPrintServiceSoapOperation>& operation)
{
    // Cleared before main() so that a true value afterwards comes from this run. The flag belongs
    // to the binding, so overlapping synchronous calls share it.
    m_synchronousOperationComplete = false;
    operation->m_completion = nullptr;
    operation->main();
    return operation->response();
}

void PrintServiceSoap::performAsynchronousOperation(
    const std::shared_ptr<VornPrintServiceSoapOperation>& operation)
{
    // The queue tells the delegate once the worker is done.
    operation->m_completion = [] {};
    // Comes after m_completion is set, because the worker may enter main() before start() returns.
    threadQueue().start(operation);
}

std::size_t PrintServiceSoap::processPendingCallbacks(std::chrono::milliseconds wait)
{
    return threadQueue().deliver(wait);
}

std::size_t PrintServiceSoap::pendingOperationCount()
{
    return threadQueue().pending();
}

template <class Operation>
std::shared_ptr<VornPrintServiceSoapResponse> PrintServiceSoap::performSync(
    const typename Operation::Request& parameters)
{
    // shared_from_this() needs the binding to be owned by a shared_ptr, which initWithAddress
    // ensures.
    auto call = std::make_shared<Operation>(shared_from_this(), parameters, this);
    return performSynchronousOperation(call);
}

template <class Operation>
void PrintServiceSoap::performAsync(
    const typename Operation::Request& parameters, PrintServiceSoapResponseDelegate* delegate)
{
    performAsynchronousOperation(std::make_shared<Operation>(shared_from_this(), parameters, delegate));
}

// Defines both forms of one operation by pasting its name: getFontList gives
// getFontListUsingParameters and getFontListAsyncUsingParameters, built on
// VornPrintService_getFontList and VornPrintServiceSoap_getFontList.
#define VORN_BINDING_OPERATION(op)                                                                           \
    std::shared_ptr<VornPrintServiceSoapResponse> PrintServiceSoap::op##UsingParameters(                     \
        const VornPrintService_##op& parameters)                                                             \
    {                                                                                                        \
        return performSync<VornPrintServiceSoap_##op>(parameters);                                           \
    }                                                                                                        \
    void PrintServiceSoap::op##AsyncUsingParameters(                                                         \
        const VornPrintService_##op& parameters, PrintServiceSoapResponseDelegate* delegate)                 \
    {                                                                                                        \
        performAsync<VornPrintServiceSoap_##op>(parameters, delegate);                                       \
    }

// Each name must match its types exactly, including case, as in GetJobResourceList. A pair
// declared in the class but not listed here fails to link when used.
VORN_BINDING_OPERATION(getStackerInfoList)
VORN_BINDING_OPERATION(getFeederInfoList)
VORN_BINDING_OPERATION(getJobFolderList)
VORN_BINDING_OPERATION(getPrePostDeviceList)
VORN_BINDING_OPERATION(getCmsSpotGetAllListData)
VORN_BINDING_OPERATION(getSpotColorAllInfoListData)
VORN_BINDING_OPERATION(getColorSubstListData)
VORN_BINDING_OPERATION(GetJobResourceList)
VORN_BINDING_OPERATION(getCalibFileList)
VORN_BINDING_OPERATION(getDensityAdjustProfileList)
VORN_BINDING_OPERATION(getUserTrcProfileList)
VORN_BINDING_OPERATION(getFontList)
VORN_BINDING_OPERATION(getOutputProfileList)
VORN_BINDING_OPERATION(getRGBInputProfileList)
VORN_BINDING_OPERATION(getCMYKInputProfileList)
VORN_BINDING_OPERATION(getDeviceLinkFileList)

#undef VORN_BINDING_OPERATION

void PrintServiceSoap::sendHTTPCallUsingBody(
    const std::string& body, std::string_view soapAction, VornPrintServiceSoapOperation& forOperation)
{
    // One snapshot for the whole exchange, so no lock is held during network waits.
    const Settings current = settings();
    if (current.answerSource) {
        // Replayed answers skip the response head and are cut at kMaxAnswerSize, whereas an
        // oversized HTTP answer ends in an error.
        const std::string answer = current.answerSource(body);
        if (!answer.empty())
            forOperation.connectionDidReceiveData(answer.substr(0, kMaxAnswerSize));
        forOperation.connectionDidFinishLoading();
        return;
    }
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    const auto host = hostField(m_address);
    if (!curl || !host) {
        forOperation.connectionDidFailWithError(curl ? curlError(CURLE_URL_MALFORMAT, "Bad service address")
                                                     : curlError(CURLE_OUT_OF_MEMORY, nullptr));
        return;
    }

    // Header fields in this order; libcurl's own Accept and Expect are removed.
    curl_slist* raw = nullptr;
    // On failure curl_slist_append returns null and leaves the list intact, so raw keeps the
    // earlier fields and only this one is missing.
    auto append = [&raw](const std::string& field) {
        if (curl_slist* next = curl_slist_append(raw, field.c_str()))
            raw = next;
    };
    // Cookies a=1 and b=2 become one field, "Cookie: a=1; b=2".
    if (current.cookies && !current.cookies->empty()) {
        std::string field = "Cookie: ";
        for (std::size_t i = 0; i < current.cookies->size(); ++i) {
            if (i)
                field += "; ";
            field += (*current.cookies)[i].name + "=" + (*current.cookies)[i].value;
        }
        append(field);
    }
    append(std::string("User-Agent: ") + kUserAgent);
    // "Name;" is libcurl's spelling of a field with an empty value.
    append(soapAction.empty() ? std::string("SOAPAction;") : "SOAPAction: " + std::string(soapAction));
    // Replaces the form content type that libcurl would otherwise send with a POST.
    append("Content-Type: text/xml; charset=utf-8");
    append("Content-Length: " + std::to_string(static_cast<unsigned>(body.size())));
    append("Host: " + *host);
    append("Accept:");
    append("Expect:");
    std::unique_ptr<curl_slist, SlistFree> headers(raw);

    Exchange exchange;
    char errorText[CURL_ERROR_SIZE] = {};
    // 30.0 becomes 30000 ms. A positive value below one millisecond, such as 0.0004, truncates to
    // 0, which libcurl takes as no limit on the transfer.
    const long timeoutMs
        = current.defaultTimeout > 0 ? static_cast<long>(current.defaultTimeout * 1000.0) : 0;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, m_address.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // Exchanges run on worker threads, where libcurl's signal-based timeouts must stay off.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps the pointer without copying, so body has to stay unchanged until the transfer
    // ends. The size is given separately and does not depend on a terminating NUL.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // Refuses an answer whose announced length is too large before its body is read; onBody covers
    // answers that announce no length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerSize));
    if (current.authUsername) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(h, CURLOPT_USERNAME, current.authUsername->c_str());
        // The temporary string may die after this statement because libcurl copies string options.
        // A missing password is sent as an empty one.
        curl_easy_setopt(h, CURLOPT_PASSWORD, current.authPassword.value_or(std::string()).c_str());
    }

    // Blocks until the exchange ends; onHeader and onBody fill exchange on this same thread.
    const CURLcode result = curl_easy_perform(h);
    // Reported before any outcome, so a call that fails halfway through the body has still seen
    // its status and fields.
    if (exchange.headComplete)
        forOperation.connectionDidReceiveResponse(exchange.head);
    // Checked ahead of the general failure, because an abort by onBody comes back as a write error
    // and would hide the real reason.
    if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        forOperation.connectionDidFailWithError(
            { kPrintServiceTransportErrorDomain, static_cast<long>(CURLE_FILESIZE_EXCEEDED),
                "Answer larger than " + std::to_string(kMaxAnswerSize / (1024 * 1024)) + " MiB" });
        return;
    }
    // Body bytes received before the failure are dropped, not handed to the call.
    if (result != CURLE_OK) {
        forOperation.connectionDidFailWithError(curlError(result, errorText));
        return;
    }
    if (exchange.challenged) {
        // libcurl has already offered the credential once (or there is none
        // to offer); a challenge that is still standing is the repeated one.
        forOperation.connectionDidReceiveAuthenticationChallenge();
        return;
    }
    // An empty body skips the data handler but still finishes the call. Each path through this
    // method ends in one closing handler: finished, failed or challenged.
    if (!exchange.body.empty())
        forOperation.connectionDidReceiveData(exchange.body);
    forOperation.connectionDidFinishLoading();
}

} // namespace vorn
