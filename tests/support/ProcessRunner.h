// Runs a program without a shell, with extra environment variables, and
// collects its exit status and output within a deadline.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

struct ProcessResult {
    int status = -1; // exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv,
    const std::vector<std::pair<std::string, std::string>>& env = {},
    std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A program started in the background; stopped (SIGTERM, then SIGKILL) when destroyed.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const std::string& logFile);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;
    bool started() const { return m_pid > 0; }
    bool running();
    void stop();

private:
    int m_pid = -1;
};

} // namespace vorn::test
