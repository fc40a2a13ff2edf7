/*
 * Starts a Python script as a child process and talks to it over loopback HTTP through libcurl.
 * The constructor spawns the script and reads a port number from its standard output; the URLs
 * used later are built from that port. One call posts form fields that steer the script, another
 * fetches a property list of what it received and turns it into records. The destructor stops the
 * child and reaps it.
 */
#include "printservice/TestPrintServer.h"

#include "platform/PlistValue.h"

#include <curl/curl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorn::test {

namespace {

// libcurl treats a return value other than the byte count it passed as a write error and ends the
// transfer, so the full size is returned.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string httpCall(const std::string& url, const std::string* postBody)
{
    CURL* curl = curl_easy_init();
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    // Setting the post fields turns the call into a POST. libcurl keeps the pointer without
    // copying the text, so the body must outlive the perform call.
    if (postBody)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Only a failed transfer throws. An HTTP error status still returns its body as the answer.
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("test server call failed: ") + curl_easy_strerror(rc));
    return answer;
}

std::string formEncode(const std::string& text)
{
    // Escaping stops an & or = inside a value from splitting the field. The buffer belongs to
    // libcurl and is released with curl_free after it is copied.
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

} // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return "<absent>";
}

TestPrintServer::TestPrintServer()
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/printservice/test_print_server.py";
    const std::string fixtures = std::string(VORN_TEST_DATA_DIR) + "/printservice";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Debian's interpreter when there is one; any python3 on the path otherwise.
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const char* argv[] = { python, script.c_str(), "--fixtures", fixtures.c_str(), nullptr };
    const int rc = posix_spawnp(&m_pid, python, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or the read loop would never see end of
    // file when the child exits early.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start python3");
    }
    std::string line;
    pollfd pfd { out[0], POLLIN, 0 };
    // The line may arrive in pieces, so chunks are joined until a newline. The 10 second limit
    // applies to each wait, not to the whole start.
    while (line.find('\n') == std::string::npos && poll(&pfd, 1, 10000) > 0) {
        char buffer[64];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    if (line.rfind("PORT ", 0) != 0)
        throw std::runtime_error("test print server did not start");
    // For "PORT 8123\n" the text from offset 5 is "8123\n", and stoi stops at the newline.
    m_port = std::stoi(line.substr(5));
}

TestPrintServer::~TestPrintServer()
{
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string TestPrintServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void TestPrintServer::control(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += formEncode(name) + "=" + formEncode(value);
    }
    // An empty field list still sends a POST, because the body pointer is not null.
    httpCall(address() + "_control", &body);
}

std::vector<RecordedRequest> TestPrintServer::requests() const
{
    const std::string data = httpCall(address() + "_requests", nullptr);
    auto list = PlistValue::fromMemory(data);
    std::vector<RecordedRequest> result;
    if (!list || !list->asArray())
        throw std::runtime_error("bad request record");
    for (const PlistValue& entry : *list->asArray()) {
        RecordedRequest request;
        // A key that is absent from an entry becomes an empty string, not an error.
        request.method = entry.get("method") ? entry.get("method")->stringOr() : "";
        request.path = entry.get("path") ? entry.get("path")->stringOr() : "";
        request.body = entry.get("body") ? entry.get("body")->stringOr() : "";
        if (const PlistValue* headers = entry.get("headers"); headers && headers->asArray()) {
            for (const PlistValue& pair : *headers->asArray()) {
                const auto* items = pair.asArray();
                if (items && items->size() == 2)
                    request.headers.emplace_back((*items)[0].stringOr(), (*items)[1].stringOr());
            }
        }
        result.push_back(std::move(request));
    }
    return result;
}

int closedLoopbackPort()
{
    // Bind a port, then close it: nothing listens there afterwards.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the system picks a free one at bind and getsockname tells which.
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

} // namespace vorn::test
