/*
 * Opens a PPD in two stages and then answers questions about it. The path is first examined
 * through a descriptor of its own, and a file that passes goes to VornPpdFile for parsing.
 * Defaults are marked before the object is handed out, so lookups of marked choices have the PPD's
 * defaults to start from. After that the methods translate between the wrapper's optional and
 * plist values and plain strings, where an empty string stands for nothing found. Marks live in
 * the wrapped file, so markChoice changes what markedChoices and the conflict queries report next.
 */
#include "host/HostPpd.h"

#include "ppd/PpdConflicts.h"
#include "ppd/PpdFileWriter.h"
#include "ppd/VornPpdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn {

namespace {

// Why the path is no PPD for libcups to open, or empty. Looked at through a
// non-blocking descriptor, so a FIFO is refused instead of waiting for a
// writer, and a device or a huge file is refused unread.
std::string refusalOf(const std::filesystem::path& path)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of child processes started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    struct stat st { };
    const bool known = ::fstat(fd, &st) == 0;
    // close() may overwrite errno, so the reason fstat gave is saved first.
    const int code = errno;
    ::close(fd);
    if (!known)
        return std::strerror(code);
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // The limit itself is still accepted. Both sides are unsigned here, as st_size is a signed
    // type.
    if (static_cast<std::uintmax_t>(st.st_size) > PpdFileWriter::kMaxFileBytes)
        return "larger than " + std::to_string(PpdFileWriter::kMaxFileBytes) + " bytes";
    return {};
}

} // namespace

bool HostPpd::checkFile(const std::filesystem::path& path, std::string* error)
{
    const std::string reason = refusalOf(path);
    if (!reason.empty() && error)
        *error = path.string() + ": " + reason;
    return reason.empty();
}

std::unique_ptr<HostPpd> HostPpd::open(const std::filesystem::path& path, std::string* error)
{
    // The same check as checkFile runs here too, so callers need not have called that first.
    std::string reason = refusalOf(path);
    std::unique_ptr<VornPpdFile> file;
    if (reason.empty()) {
        file = VornPpdFile::initWithContentsOfFile(path);
        if (!file)
            reason = "not a valid PPD file: " + VornPpdFile::lastOpenError();
    }
    // Covers both failures, a path refused above and a file the parser rejected; reason is set in
    // either case.
    if (!file) {
        if (error)
            *error = path.string() + ": " + reason;
        return nullptr;
    }
    file->markDefaults();
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<HostPpd>(new HostPpd(std::move(file)));
}

HostPpd::HostPpd(std::unique_ptr<VornPpdFile> file)
    : m_file(std::move(file))
{
}

// Defined here because the header merely declares VornPpdFile, and destroying the unique_ptr needs
// the complete type.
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
    // The wrapper can report a mark as a boolean. It is turned back into the PPD's own spelling,
    // so that the result can be compared with defaultChoice or written as a job option.
    if (const bool* flag = marked.asBoolean())
        return *flag ? "True" : "False";
    return marked.stringOr();
}

std::string HostPpd::defaultChoice(const std::string& keyword) const
{
    return m_file->defaultChoice(keyword).value_or("");
}

std::vector<std::pair<std::string, std::string>> HostPpd::markedChoices() const
{
    std::vector<std::pair<std::string, std::string>> marked;
    for (const std::string& keyword : m_file->mainKeywords()) {
        std::string choice = markedChoice(keyword);
        // Options without a mark are left out, so the list can be shorter than the list of
        // keywords.
        if (!choice.empty())
            marked.emplace_back(keyword, std::move(choice));
    }
    return marked;
}

std::vector<std::pair<std::string, std::string>> HostPpd::choices(const std::string& keyword) const
{
    std::vector<std::pair<std::string, std::string>> list;
    const auto keywords = m_file->optionKeywords(keyword);
    if (!keywords)
        return list;
    for (const std::string& choice : *keywords)
        list.emplace_back(choice, choiceText(keyword, choice));
    return list;
}

std::string HostPpd::optionText(const std::string& keyword) const
{
    const std::string text = m_file->mainAlias(keyword).value_or("");
    // A text that is present but empty is treated like a missing one, so the user does not see a
    // blank label.
    return text.empty() ? keyword : text;
}

std::string HostPpd::choiceText(const std::string& keyword, const std::string& choice) const
{
    const std::string text = m_file->optionAlias(keyword, choice).value_or("");
    return text.empty() ? choice : text;
}

std::vector<std::pair<std::string, std::string>> HostPpd::conflictingChoices() const
{
    // The qualifier is needed: inside the class the plain name would find this member instead of
    // the free function.
    return vorn::conflictingChoices(*m_file);
}

std::optional<std::vector<std::pair<std::string, std::string>>> HostPpd::conflictResolution() const
{
    return vorn::conflictResolution(*m_file);
}

} // namespace vorn
