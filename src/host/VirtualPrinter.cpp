#include "host/VirtualPrinter.h"

#include "host/JobOptions.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

namespace {

// Writes through a temporary file and a rename, so a failed write leaves no
// half-written file behind.
bool writeFileAtomically(const fs::path& path, const std::string& text, std::string* error)
{
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            *error = "cannot write " + temporary.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        *error = "cannot write " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool copyFileAtomically(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec))
        return true;
    const fs::path temporary = to.string() + ".part";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.parent_path().string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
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
    return m_name + " (jobs go to " + m_outputFolder.string() + ")";
}

bool VirtualPrinter::prepareFolder(std::string* error) const
{
    std::error_code ec;
    if (fs::exists(m_outputFolder, ec)) {
        if (!fs::is_directory(m_outputFolder, ec)) {
            *error = m_outputFolder.string() + " is not a folder";
            return false;
        }
        if (!fs::is_empty(m_outputFolder, ec) && !fs::exists(m_outputFolder / kOptionsFileName, ec)) {
            *error = "output folder " + m_outputFolder.string() + " is not empty and holds no earlier job";
            return false;
        }
        return true;
    }
    fs::create_directories(m_outputFolder, ec);
    if (ec) {
        *error = "cannot create " + m_outputFolder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

int VirtualPrinter::sendCommand(const std::string& command, const std::string&)
{
    std::string error;
    if (!prepareFolder(&error))
        return -1;
    const fs::path file = m_outputFolder / ("command-" + std::to_string(++m_commandCount) + ".cups-command");
    return writeFileAtomically(file, "#CUPS-COMMAND\n" + command + "\n", &error) ? 0 : -1;
}

Submission VirtualPrinter::submit(const fs::path& document, const std::string&, const JobOptions& options)
{
    Submission result;
    if (document.filename() == kOptionsFileName) {
        result.error = "a document named " + std::string(kOptionsFileName)
            + " would be overwritten by the job options";
        return result;
    }
    if (!prepareFolder(&result.error))
        return result;
    if (!copyFileAtomically(document, m_outputFolder / document.filename(), &result.error))
        return result;
    if (!writeFileAtomically(m_outputFolder / kOptionsFileName, options.toText(), &result.error))
        return result;
    result.ok = true;
    result.where = m_outputFolder.string();
    return result;
}

} // namespace vorn
