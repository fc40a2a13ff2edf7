/*
 * Writes print jobs into a folder and uses a marker file there to tell its own files from other
 * people's. submit and sendCommand both go through writeJobFile, which prepares the folder, checks
 * the target against the marker, records the name and then writes the file. The list of names
 * lives on disk and is read again for each file, so the object holds no copy that could go stale.
 * Failures come back as a one-line reason, except in sendCommand, which answers -1.
 */
#include "host/VirtualPrinter.h"

#include "host/HostStrings.h"
#include "host/JobOptions.h"
#include "platform/FileIO.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

namespace {

// readMarker demands this exact beginning, so changing the text makes existing job folders be
// refused as foreign.
constexpr std::string_view kMarkerHeading = "vorn-print job folder\n";
// A marker names a handful of files; anything much larger is not ours.
constexpr std::size_t kMaxMarkerBytes = 64 * 1024;

// The files the marker names; nullopt when the folder has no marker of ours.
std::optional<std::set<std::string>> readMarker(const fs::path& folder)
{
    const fs::path path = folder / VirtualPrinter::kMarkerFileName;
    // A link is no marker of ours: writing it would change what it points to.
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const FileReadResult marker = readFile(path, kMaxMarkerBytes);
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    if (!marker.bytes || marker.bytes->rfind(kMarkerHeading, 0) != 0)
        return std::nullopt;
    std::set<std::string> names;
    std::size_t start = kMarkerHeading.size();
    // Takes one name a line and skips blank lines. After the heading, "a.pdf\n\njob.options" gives
    // two names; the last needs no line break, since end then becomes the size and start moves
    // past it.
    while (start < marker.bytes->size()) {
        std::size_t end = marker.bytes->find('\n', start);
        if (end == std::string::npos)
            end = marker.bytes->size();
        if (end > start)
            names.insert(marker.bytes->substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Rewrites the whole marker from names, so the caller passes the full set, not just the new name.
bool writeMarker(const fs::path& folder, const std::set<std::string>& names, std::string* error)
{
    std::string text(kMarkerHeading);
    for (const std::string& name : names)
        text += name + '\n';
    const fs::path path = folder / VirtualPrinter::kMarkerFileName;
    std::string reason;
    if (replaceFileAtomically(path, text, {}, &reason))
        return true;
    *error = "cannot write " + path.string() + ": " + reason;
    return false;
}

} // namespace

VirtualPrinter::VirtualPrinter(std::string name, std::optional<std::string> deviceURI, fs::path outputFolder)
    : m_name(std::move(name))
    , m_deviceURI(std::move(deviceURI))
    , m_outputFolder(std::move(outputFolder))
{
}

std::string VirtualPrinter::description() const
{
    return hostText("%1 (jobs go to %2)", { m_name, m_outputFolder.string() });
}

bool VirtualPrinter::canWriteJobTo(const fs::path& folder, std::string* error)
{
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status))
        return true;
    if (!fs::is_directory(status)) {
        *error = folder.string() + " is not a folder";
        return false;
    }
    // Asked before the emptiness test, because a folder with an earlier job is not empty.
    if (readMarker(folder))
        return true;
    const bool empty = fs::is_empty(folder, ec);
    // The error is looked at before empty, whose value means nothing when the folder could not be
    // read.
    if (ec) {
        *error = "cannot look into " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!empty) {
        *error = "output folder " + folder.string()
            + " is not empty and holds no job of vorn-print; give a new or empty folder";
        return false;
    }
    return true;
}

std::optional<std::set<std::string>> VirtualPrinter::prepareFolder(std::string* error) const
{
    std::error_code ec;
    if (!fs::exists(m_outputFolder, ec)) {
        fs::create_directories(m_outputFolder, ec);
        if (ec) {
            *error = "cannot create " + m_outputFolder.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    if (!canWriteJobTo(m_outputFolder, error))
        return std::nullopt;
    // canWriteJobTo has just accepted the folder, so a missing marker here means that it is empty.
    if (auto names = readMarker(m_outputFolder))
        return names;
    // An empty folder becomes a job folder.
    if (!writeMarker(m_outputFolder, {}, error))
        return std::nullopt;
    // An empty set means a ready folder without files; nullopt is kept for failure.
    return std::set<std::string>();
}

bool VirtualPrinter::writeJobFile(
    const std::string& fileName, std::string_view bytes, std::string* error) const
{
    // Reading the marker anew lets the second file of a job see the name that the first one added.
    std::optional<std::set<std::string>> names = prepareFolder(error);
    if (!names)
        return false;
    const fs::path path = m_outputFolder / fileName;
    struct stat st { };
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    // A link is no file of ours either: writing through it would change
    // whatever it points to.
    if (exists && (!S_ISREG(st.st_mode) || !names->count(fileName))) {
        *error = path.string() + " is not a file of an earlier job; nothing written";
        return false;
    }
    // Named first, so that the file is known as ours however the write ends.
    if (names->insert(fileName).second && !writeMarker(m_outputFolder, *names, error))
        return false;
    std::string reason;
    if (!replaceFileAtomically(path, bytes, {}, &reason)) {
        *error = "cannot write " + path.string() + ": " + reason;
        return false;
    }
    return true;
}

int VirtualPrinter::sendCommand(const std::string& command, const std::string&)
{
    std::string error;
    // The count starts at 0 in each object, so the first command goes to "command-1.cups-command",
    // and a later object using the same folder replaces that file.
    const std::string name = "command-" + std::to_string(++m_commandCount) + ".cups-command";
    return writeJobFile(name, "#CUPS-COMMAND\n" + command + "\n", &error) ? 0 : -1;
}

Submission VirtualPrinter::submit(const fs::path& document, const std::string&, const JobOptions& options)
{
    Submission result;
    const std::string name = document.filename().string();
    // Both names are written by the job itself; a document called job.options would be lost when
    // the options are written after it.
    if (name == kOptionsFileName || name == kMarkerFileName) {
        result.error = "a document named " + name + " would be overwritten by the job";
        return result;
    }
    // The marker names one file a line.
    if (name.find('\n') != std::string::npos) {
        result.error = "a document name with a line break cannot be written to a job folder";
        return result;
    }
    const fs::path copy = m_outputFolder / name;
    std::error_code ec;
    // A document printed again from its job folder is there already.
    const bool inPlace = fs::exists(copy, ec) && fs::equivalent(document, copy, ec);
    if (!inPlace) {
        // Preparing first reports an unusable folder before a document of up to 1 GiB is read into
        // memory.
        if (!prepareFolder(&result.error))
            return result;
        const FileReadResult bytes = readFile(document, kMaxDocumentBytes);
        if (!bytes.bytes) {
            result.error = "cannot read " + document.string() + ": " + bytes.error;
            return result;
        }
        if (!writeJobFile(name, *bytes.bytes, &result.error))
            return result;
    }
    // The options come last and are written for a document in place too; if this fails, the
    // document already copied stays in the folder.
    if (!writeJobFile(kOptionsFileName, options.toText(), &result.error))
        return result;
    result.ok = true;
    result.where = m_outputFolder.string();
    return result;
}

} // namespace vorn
