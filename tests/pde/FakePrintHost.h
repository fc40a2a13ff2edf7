// A print dialog host for panel tests: one printer with an optional device
// URI, print settings, the system version it reports and a record of marked
// PPD choices and printer commands. A choice is marked in the host's PPD too,
// when it has one, as a print dialog does.
#pragma once

#include "platform/PrintHost.h"
#include "ppd/VornPpdFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class FakePrintHost : public vorn::PrintHostCallback, public vorn::PrintSession, public vorn::Printer {
public:
    explicit FakePrintHost(std::optional<std::string> deviceURI = std::nullopt,
        bool constraintHandling = true, bool hasPrinter = true)
        : m_deviceURI(std::move(deviceURI))
        , m_constraintHandling(constraintHandling)
        , m_hasPrinter(hasPrinter)
    {
    }

    vorn::PrintSession* printSession() override { return this; }
    vorn::PrintSettings* printSettings() override { return &settings; }
    ppd_file_t* ppdFile() override { return ppd; }
    bool respondsToWillChangePPDOptionKeyValue() const override { return m_constraintHandling; }
    void willChangePPDOptionKeyValue(const std::string& key, const std::string& choice) override
    {
        marks.emplace_back(key, choice);
        if (ppd)
            vorn::VornPpdFile::initWithPpdFile(ppd)->markOption(key, choice);
    }
    vorn::Printer* currentPrinter() override { return m_hasPrinter ? this : nullptr; }
    std::string name() const override { return "press"; }
    std::optional<std::string> deviceURI() const override { return m_deviceURI; }
    int sendCommand(const std::string& command, const std::string& jobTitle) override
    {
        commands.emplace_back(command, jobTitle);
        return 0;
    }
    std::pair<int, int> systemVersion() const override { return version; }

    vorn::PrintSettings settings;
    ppd_file_t* ppd = nullptr;
    std::vector<std::pair<std::string, std::string>> marks;
    std::vector<std::pair<std::string, std::string>> commands; // command, job title
    std::pair<int, int> version { 10, 15 };

private:
    std::optional<std::string> m_deviceURI;
    bool m_constraintHandling;
    bool m_hasPrinter;
};
