// A cupsd of the tests' own: its configuration, spool and logs in a folder,
// listening on a free loopback port, with a backend that records what each
// job was given (copies, options, document) in a file.
#pragma once

#include "support/ProcessRunner.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorn::test {

class TestCupsd {
public:
    // A program the daemon needs that is not installed, with its Debian package.
    static std::optional<std::string> missingProgram();

    // folder must be reachable by the daemon's children (under /tmp).
    explicit TestCupsd(std::filesystem::path folder);
    ~TestCupsd();
    TestCupsd(const TestCupsd&) = delete;
    TestCupsd& operator=(const TestCupsd&) = delete;

    // Starts the daemon; false with what its logs say.
    bool start(std::string* error);
    // A queue on a copy of the PPD that takes PDF as it is; its jobs are
    // recorded in recordFile.
    bool addQueue(const std::string& name, const std::filesystem::path& ppd,
        const std::filesystem::path& recordFile, std::string* error);
    void stop();

    // "127.0.0.1:PORT", for CUPS_SERVER.
    const std::string& server() const { return m_server; }
    std::string errorLog() const;

private:
    std::filesystem::path m_dir;
    std::string m_server;
    std::unique_ptr<BackgroundProcess> m_cupsd;
};

} // namespace vorn::test
