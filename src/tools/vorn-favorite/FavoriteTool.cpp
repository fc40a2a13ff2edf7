/*
 * Carries out one command per run: run picks it, helpers parse the options and load favourites,
 * results go to one stream and complaints to the other. Showing and exporting work on a single
 * favourite given by path. Creating settles names, settings and the target before it writes,
 * either into a folder given with --folder or through VornAppPreference into the user's own.
 * Listing loads every candidate file and prints those that prove to be favourites. The bundle is
 * registered before the commands run, because creating and listing hand principalBundle() to
 * VornAppPreference.
 */
#include "FavoriteTool.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornFavoriteItem.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace vorn {

namespace {

// The extension bundle installed beside the tool, for its strings and names.
std::shared_ptr<Bundle> installedBundle()
{
    std::error_code ec;
    // The link leads to the real executable, so the bundle is found however the tool was started.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return nullptr;
    // Two steps up drop the file name and its folder: /usr/bin/vorn-favorite leads to
    // /usr/lib/vorn/VornPDE.plugin.
    const auto path = executable.parent_path().parent_path() / "lib" / "vorn" / "VornPDE.plugin";
    if (!std::filesystem::is_directory(path, ec))
        return nullptr;
    return Bundle::open(path);
}

// "--name value" options after the command, and the flags among known that
// take no value (given as ""); nullopt for an unknown option or a missing value.
std::optional<std::vector<std::pair<std::string, std::string>>> parseOptions(
    const std::vector<std::string>& arguments, const std::vector<std::string>& known,
    const std::vector<std::string>& flags = {})
{
    std::vector<std::pair<std::string, std::string>> options;
    // Index 0 holds the command itself, so options start at 1.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Flags are tested first because they must not swallow the argument after them.
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            options.emplace_back(name, "");
            continue;
        }
        // The value is taken as it stands, even if it looks like an option: "--name --replace"
        // gives the name "--replace". A name in last place has no value and fails.
        if (std::find(known.begin(), known.end(), name) == known.end() || i + 1 >= arguments.size())
            return std::nullopt;
        options.emplace_back(name, arguments[++i]);
    }
    return options;
}

// The favourite at path, or nullopt after one line on err: the file name once, then why.
std::optional<VornFavoriteFile> readFavorite(const std::string& path, std::ostream& err)
{
    std::string error;
    auto file = VornFavoriteFile::favoriteFileWithContentsOfFile(path, &error);
    if (!file.isValid()) {
        err << "vorn-favorite: " << path << ": " << error << "\n";
        return std::nullopt;
    }
    return file;
}

// The last occurrence wins, as the loop runs on and overwrites: "--name A --name B" gives B. A
// flag that was given comes back as an empty string, so callers must test for presence, not for
// text.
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
              "  create --name NAME [--comment TEXT] --from SETTINGS.plist [--folder DIR] [--replace]\n"
              "                       write a favourite as the print panel does; a favourite\n"
              "                       of the same name is replaced only with --replace\n"
              "  list [--folder DIR]  one NAME<TAB>PATH line per favourite; other files are left out\n"
              "Without --folder the user's favourites folder is used.\n"
              "Exit status: 0 done, 1 wrong usage, 2 failure (a file that cannot be read, is\n"
              "no favourite or cannot be written, a favourite that exists, a missing folder).\n";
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
    // Without an installed bundle the tool carries on, and no bundle is registered.
    if (auto bundle = installedBundle()) {
        setLocalizationBundle(bundle);
        setPrincipalBundle(bundle);
    }
    // Both commands take exactly one file. With none or several the test fails and control falls
    // through to the usage text at the end.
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
    const auto file = readFavorite(path, m_err);
    if (!file)
        return Failure;
    // A favourite without a comment still gets its comment line, with nothing after the colon.
    m_out << "version: " << file->version() << "\n"
          << "device type: " << file->iotType() << "\n"
          << "language code: " << file->encoding() << "\n"
          << "comment: " << file->comment().value_or("") << "\n";
    for (const auto& [key, value] : *file->options())
        m_out << key << "=" << value.stringOr() << "\n";
    return Ok;
}

int FavoriteTool::exportSettings(const std::string& path)
{
    const auto file = readFavorite(path, m_err);
    if (!file)
        return Failure;
    m_out << PlistValue(*file->options()).serialize(PlistValue::Format::Xml);
    return Ok;
}

int FavoriteTool::create(const std::vector<std::string>& arguments)
{
    const auto options
        = parseOptions(arguments, { "--name", "--comment", "--from", "--folder" }, { "--replace" });
    // A failed parse leaves both values empty, so the one test below covers bad options as well as
    // missing ones. Past that test options is known to hold a value and can be dereferenced.
    const auto name = options ? option(*options, "--name") : std::nullopt;
    const auto from = options ? option(*options, "--from") : std::nullopt;
    if (!name || !from) {
        usage(m_err);
        return Usage;
    }
    const auto comment = option(*options, "--comment");
    const bool replace = option(*options, "--replace").has_value();
    // The check returns a message when the name is refused and nothing when it is accepted. A
    // refusal counts as wrong usage and comes before any file is read.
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
    // Two failures meet here: an unreadable file has its reason in error, while a readable one of
    // another type sets none and needs the fixed text.
    if (!settings || !settings->isDictionary()) {
        m_err << "vorn-favorite: " << *from << ": "
              << (settings ? std::string("not a property-list dictionary") : error) << "\n";
        return Failure;
    }
    VornFavoriteFile file;
    file.setComment(comment);
    file.setOptions(*settings->asDictionary());
    // A trial encoding whose bytes are dropped: settings that cannot be encoded end the command
    // before a folder is chosen or anything is written.
    if (!file.fileBytes(VornFavoriteFile::applicationTextEncoding(), nullptr, &error)) {
        m_err << "vorn-favorite: " << error << "\n";
        return Failure;
    }

    // Kept apart from folder, which is filled in below and then no longer tells whether the user
    // named one.
    const bool inUserFolder = !option(*options, "--folder");
    std::optional<std::string> folder = option(*options, "--folder");
    if (inUserFolder) {
        const auto folders = VornAppPreference(principalBundle()).favoriteFolderPathArray(true);
        if (folders.empty()) {
            m_err << "vorn-favorite: cannot make the favourites folder\n";
            return Failure;
        }
        folder = folders.front();
    }
    const auto path = VornFavoriteFile::pathWithName(name, folder);
    // A favourite of the same name is the user's work too: replaced only when asked.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing. So does a path
    // whose status cannot be read, since only a clear not_found lets the write go ahead.
    if (!replace
        && std::filesystem::symlink_status(*path, ec).type() != std::filesystem::file_type::not_found) {
        m_err << "vorn-favorite: " << *path
              << ": a favourite of this name exists; give --replace to replace it\n";
        return Failure;
    }
    // This way saves by name, comment and settings, so path serves only for the existence test and
    // the messages. The other way writes the file object built above to path.
    if (inUserFolder) {
        if (!VornAppPreference(principalBundle())
                 .saveFavoriteOnFavoriteDirectory(name, comment, settings->asDictionary())) {
            m_err << "vorn-favorite: " << *path << ": cannot be written\n";
            return Failure;
        }
    } else if (!file.writeToFile(*path, &error)) {
        m_err << "vorn-favorite: " << *path << ": " << error << "\n";
        return Failure;
    }
    // Reached only after a successful write, so a run that fails puts no path on the output.
    m_out << *path << "\n";
    return Ok;
}

int FavoriteTool::list(const std::vector<std::string>& arguments)
{
    // No flags are passed, so --replace is an unknown option here.
    const auto options = parseOptions(arguments, { "--folder" });
    if (!options) {
        usage(m_err);
        return Usage;
    }
    std::vector<std::string> paths;
    if (auto folder = option(*options, "--folder")) {
        std::error_code ec;
        // is_directory is false for a missing path and for a plain file alike; exists then picks
        // the wording.
        if (!std::filesystem::is_directory(*folder, ec)) {
            m_err << "vorn-favorite: " << *folder << ": "
                  << (std::filesystem::exists(*folder, ec) ? "not a folder" : "no such folder") << "\n";
            return Failure;
        }
        paths = VornAppPreference::favoriteFilesInFolder(*folder);
    } else {
        paths = VornAppPreference(principalBundle()).arrayForFavoritePath();
    }
    // Only favourites: a file that merely has the extension would fail when chosen.
    for (const auto& path : paths)
        if (VornFavoriteFile::favoriteFileWithContentsOfFile(path).isValid())
            m_out << VornFavoriteFile::nameWithPath(path) << "\t" << path << "\n";
    // An empty folder, or one without a valid favourite, prints nothing and still succeeds.
    return Ok;
}

} // namespace vorn
