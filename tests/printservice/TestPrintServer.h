// The test print server (test_print_server.py) run as a child process on
// loopback, with helpers to set its behaviour and read what it received.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace vorn::test {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of the first header of that name (case-insensitive), or "<absent>".
    std::string header(const std::string& name) const;
};

class TestPrintServer {
public:
    TestPrintServer();
    ~TestPrintServer();
    TestPrintServer(const TestPrintServer&) = delete;
    TestPrintServer& operator=(const TestPrintServer&) = delete;

    int port() const { return m_port; }
    std::string address() const; // http://127.0.0.1:<port>/
    // Sets the behaviour (fields of /_control; cookie may repeat) and clears the record.
    void control(const std::vector<std::pair<std::string, std::string>>& fields = {});
    std::vector<RecordedRequest> requests() const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// A port on loopback where nothing listens.
int closedLoopbackPort();

} // namespace vorn::test
