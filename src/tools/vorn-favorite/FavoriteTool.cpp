#include "FavoriteTool.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornFavoriteItem.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

namespace vorn {

namespace {

// The extension bundle installed beside the tool, for its strings and names.
std::shared_ptr<Bundle> installedBundle()
{
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return nullptr;
    const auto path = executable.parent_path().parent_path() / "lib" / "vorn" / "VornPDE.plugin";
    if (!std::filesystem::is_directory(path, ec))
        return nullptr;
    return Bundle::open(path);
}

// Why a favourite file gave nothing: the system's reason when it cannot be read.
std::string unreadableReason(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path))
        return std::strerror(std::filesystem::is_directory(path) ? EISDIR : errno);
    return "not a valid favourite file";
}

// "--name value" options after the command; nullopt for an unknown option or a missing value.
std::optional<std::vector<std::pair<std::string, std::string>>> parseOptions(
    const std::vector<std::string>& arguments, const std::vector<std::string>& known)
{
    std::vector<std::pair<std::string, std::string>> options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (std::find(known.begin(), known.end(), name) == known.end() || i + 1 >= arguments.size())
            return std::nullopt;
        options.emplace_back(name, arguments[++i]);
    }
    return options;
}

std::optional<std::string> option(
    const std::vector<std::pair<std::string, std::string>>& options, const std::string& name)
{
    std::optional<std::string> value;
    for (const auto& [key, text] : options)
        if (key == name)
            value = text;
    return value;
}

} // namespace

void FavoriteTool::usage(std::ostream& stream) const
{
    stream << "Usage: vorn-favorite COMMAND ...\n"
              "  show FILE            version, device type, language code, comment and settings\n"
              "  export FILE          the settings as an XML property-list dictionary\n"
              "  create --name NAME [--comment TEXT] --from SETTINGS.plist [--folder DIR]\n"
              "                       write a favourite as the print panel does\n"
              "  list [--folder DIR]  one NAME<TAB>PATH line per favourite\n"
              "Without --folder the user's favourites folder is used.\n"
              "Exit status: 0 done, 1 wrong usage or refused, 2 unreadable or invalid file.\n";
}

int FavoriteTool::run(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        usage(m_err);
        return Usage;
    }
    const std::string& command = arguments.front();
    if (command == "--help" || command == "-h" || command == "help") {
        usage(m_out);
        return Ok;
    }
    if (auto bundle = installedBundle()) {
        setLocalizationBundle(bundle);
        setPrincipalBundle(bundle);
    }
    if ((command == "show" || command == "export") && arguments.size() == 2)
        return command == "show" ? show(arguments[1]) : exportSettings(arguments[1]);
    if (command == "create")
        return create(arguments);
    if (command == "list")
        return list(arguments);
    usage(m_err);
    return Usage;
}

int FavoriteTool::show(const std::string& path)
{
    const auto file = VornFavoriteFile::favoriteFileWithContentsOfFile(path);
    if (!file.isValid()) {
        m_err << "vorn-favorite: " << path << ": " << unreadableReason(path) << "\n";
        return BadFile;
    }
    m_out << "version: " << file.version() << "\n"
          << "device type: " << file.iotType() << "\n"
          << "language code: " << file.encoding() << "\n"
          << "comment: " << file.comment().value_or("") << "\n";
    for (const auto& [key, value] : *file.options())
        m_out << key << "=" << value.stringOr() << "\n";
    return Ok;
}

int FavoriteTool::exportSettings(const std::string& path)
{
    const auto file = VornFavoriteFile::favoriteFileWithContentsOfFile(path);
    if (!file.isValid()) {
        m_err << "vorn-favorite: " << path << ": " << unreadableReason(path) << "\n";
        return BadFile;
    }
    m_out << PlistValue(*file.options()).serialize(PlistValue::Format::Xml);
    return Ok;
}

int FavoriteTool::create(const std::vector<std::string>& arguments)
{
    const auto options = parseOptions(arguments, { "--name", "--comment", "--from", "--folder" });
    const auto name = options ? option(*options, "--name") : std::nullopt;
    const auto from = options ? option(*options, "--from") : std::nullopt;
    if (!name || !from) {
        usage(m_err);
        return Usage;
    }
    const auto comment = option(*options, "--comment");
    if (auto message = VornFavoriteItem::checkName(name)) {
        m_err << "vorn-favorite: " << *message << "\n";
        return Usage;
    }
    if (auto message = VornFavoriteItem::checkComment(comment)) {
        m_err << "vorn-favorite: " << *message << "\n";
        return Usage;
    }
    std::string error;
    const auto settings = PlistValue::fromFile(*from, &error);
    if (!settings || !settings->isDictionary()) {
        m_err << "vorn-favorite: " << *from << ": "
              << (settings ? std::string("not a property-list dictionary") : error) << "\n";
        return BadFile;
    }

    std::optional<std::string> path;
    if (auto folder = option(*options, "--folder")) {
        path = VornFavoriteFile::pathWithName(name, folder);
        VornFavoriteFile file;
        file.setComment(comment);
        file.setOptions(*settings->asDictionary());
        if (!file.writeToFile(*path, &error)) {
            m_err << "vorn-favorite: " << error << "\n";
            return Usage;
        }
    } else {
        VornFavoriteFile check;
        check.setComment(comment);
        check.setOptions(*settings->asDictionary());
        if (!check.fileBytes(VornFavoriteFile::applicationTextEncoding(), nullptr, &error)) {
            m_err << "vorn-favorite: " << error << "\n";
            return Usage;
        }
        path = VornAppPreference(principalBundle())
                   .saveFavoriteOnFavoriteDirectory(name, comment, settings->asDictionary());
        if (!path) {
            m_err << "vorn-favorite: cannot write the favourite into the favourites folder\n";
            return Usage;
        }
    }
    m_out << *path << "\n";
    return Ok;
}

int FavoriteTool::list(const std::vector<std::string>& arguments)
{
    const auto options = parseOptions(arguments, { "--folder" });
    if (!options) {
        usage(m_err);
        return Usage;
    }
    std::vector<std::string> paths;
    if (auto folder = option(*options, "--folder"))
        paths = VornAppPreference::favoriteFilesInFolder(*folder);
    else
        paths = VornAppPreference(principalBundle()).arrayForFavoritePath();
    for (const auto& path : paths)
        m_out << VornFavoriteFile::nameWithPath(path) << "\t" << path << "\n";
    return Ok;
}

} // namespace vorn
