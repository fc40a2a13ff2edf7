#include "host/HostPpd.h"

#include "ppd/VornPpdFile.h"

#include <fstream>
#include <system_error>

namespace vorn {

std::unique_ptr<HostPpd> HostPpd::open(const std::filesystem::path& path, std::string* error)
{
    std::error_code ec;
    std::string reason;
    if (!std::filesystem::exists(path, ec))
        reason = "no such file";
    else if (std::filesystem::is_directory(path, ec))
        reason = "is a folder";
    else if (!std::ifstream(path).good())
        reason = "cannot be read";
    std::unique_ptr<VornPpdFile> file;
    if (reason.empty()) {
        file = VornPpdFile::initWithContentsOfFile(path);
        if (!file)
            reason = "not a valid PPD file: " + VornPpdFile::lastOpenError();
    }
    if (!file) {
        if (error)
            *error = path.string() + ": " + reason;
        return nullptr;
    }
    file->markDefaults();
    return std::unique_ptr<HostPpd>(new HostPpd(std::move(file)));
}

HostPpd::HostPpd(std::unique_ptr<VornPpdFile> file)
    : m_file(std::move(file))
{
}

HostPpd::~HostPpd() = default;

ppd_file_t* HostPpd::ppd() const
{
    return m_file->ppdFile();
}

bool HostPpd::hasOption(const std::string& keyword) const
{
    return m_file->isExists(keyword);
}

bool HostPpd::hasChoice(const std::string& keyword, const std::string& choice) const
{
    return m_file->isExists(keyword, choice);
}

bool HostPpd::markChoice(const std::string& keyword, const std::string& choice)
{
    return m_file->markOption(keyword, choice);
}

std::string HostPpd::markedChoice(const std::string& keyword) const
{
    const PlistValue marked = m_file->findMarkedChoice(keyword);
    if (const bool* flag = marked.asBoolean())
        return *flag ? "True" : "False";
    return marked.stringOr();
}

std::vector<std::pair<std::string, std::string>> HostPpd::markedChoices() const
{
    std::vector<std::pair<std::string, std::string>> marked;
    for (const std::string& keyword : m_file->mainKeywords()) {
        std::string choice = markedChoice(keyword);
        if (!choice.empty())
            marked.emplace_back(keyword, std::move(choice));
    }
    return marked;
}

} // namespace vorn
