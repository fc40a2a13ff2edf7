// What the print dialog host offers an extension: the print session with its
// current printer, the job's print settings, the printer's open PPD, marking
// PPD choices and sending printer commands. vorn-print implements it on CUPS.
#pragma once

#include "platform/vorn_platform_export.h"
#include "platform/PlistValue.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

// Statuses answered by the settings functions.
inline constexpr int kStatusNoErr = 0;
inline constexpr int kStatusParamErr = -50;
inline constexpr int kStatusKeyNotFound = -30879; // value absent from the print settings

// The job's print settings: an ordered string map plus the collate flag.
class VORN_PLATFORM_EXPORT PrintSettings {
public:
    std::optional<std::string> value(const std::string& key) const;
    // Stores a value; nullopt removes the key. Not locked.
    void setValue(const std::string& key, std::optional<std::string> value);
    const std::vector<std::pair<std::string, std::string>>& entries() const { return m_entries; }

    bool collate() const { return m_collate; }
    void setCollate(bool collate) { m_collate = collate; }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
    bool m_collate = true;
};

class VORN_PLATFORM_EXPORT Printer {
public:
    virtual ~Printer() = default;
    virtual std::string name() const = 0;
    // The printer's device URI; nullopt when the printer has none.
    virtual std::optional<std::string> deviceURI() const = 0;
    // Sends a printer command (a CUPS command job); 0 on success.
    virtual int sendCommand(const std::string& command, const std::string& jobTitle) = 0;
};

class VORN_PLATFORM_EXPORT PrintSession {
public:
    virtual ~PrintSession() = default;
    virtual Printer* currentPrinter() = 0;
};

// The callback object handed to an extension's panels.
class VORN_PLATFORM_EXPORT PrintHostCallback {
public:
    virtual ~PrintHostCallback() = default;
    virtual PrintSession* printSession() = 0;
    virtual PrintSettings* printSettings() = 0;
    virtual ppd_file_t* ppdFile() = 0;
    // Whether the host offers constraint handling (marking PPD choices); asked once.
    virtual bool respondsToWillChangePPDOptionKeyValue() const = 0;
    virtual void willChangePPDOptionKeyValue(const std::string& mainKeyword, const std::string& choice) = 0;
    // The system version the host reports as (major, minor).
    virtual std::pair<int, int> systemVersion() const;
};

// Version of the host system as (major, minor); this host is always current,
// so no "ReportLevels" command is needed before reading embedded lists.
VORN_PLATFORM_EXPORT std::pair<int, int> hostSystemVersion();

} // namespace vorn
