// The C entry points of the extension's modal dialogs (see VornDialogExports.h).
#include "dialogs/VornDialogExports.h"

#include "dialogs/VornFavoriteWindowController.h"
#include "dialogs/VornPrintOptionTreeDataSource.h"
#include "dialogs/VornJobNameWinController.h"
#include "dialogs/VornSaveFavoriteWindowController.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlistValue.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <dlfcn.h>

namespace {

// The bundle holding this library: <bundle>/Contents/Linux/<executable>.
std::shared_ptr<vorn::Bundle> ownBundle()
{
    // The address of this very function makes dladdr report the library that contains it, wherever
    // the host loaded it from.
    Dl_info info {};
    if (!::dladdr(reinterpret_cast<void*>(&ownBundle), &info) || !info.dli_fname)
        return nullptr;
    // Three steps up from the library file: /x/V.bundle/Contents/Linux/V gives Linux, then
    // Contents, then /x/V.bundle.
    const std::filesystem::path bundlePath
        = std::filesystem::path(info.dli_fname).parent_path().parent_path().parent_path();
    return vorn::Bundle::open(bundlePath);
}

// A caller that only loaded the bundle has set up nothing: the bundle's own
// texts and windows, and an application for the widgets.
void prepareCaller()
{
    // A principal bundle the host already set is kept, and so is its localization bundle. When
    // ownBundle() finds nothing, both stay unset.
    if (!BSPrincipalBundle()) {
        if (auto bundle = ownBundle()) {
            vorn::setPrincipalBundle(bundle);
            if (!vorn::localizationBundle())
                vorn::setLocalizationBundle(bundle);
        }
    }
    if (!QApplication::instance()) {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so all
        // three must be static rather than locals of this call.
        static int argc = 1;
        static char name[] = "VornPDE";
        static char* argv[] = { name, nullptr };
        // Lives for the process: the dialogs are made once and kept.
        new QApplication(argc, argv);
    }
}

// Both a null reference and a null string give nullopt, while an empty string stays a present,
// empty value.
std::optional<std::string> textOf(char** reference)
{
    return reference && *reference ? std::optional<std::string>(*reference) : std::nullopt;
}

// A null reference is skipped, which lets a caller pass NULL for escapedJobName. The text comes in
// as a separate std::string, so freeing the old string first cannot harm it.
void replace(char** reference, const std::string& text)
{
    if (!reference)
        return;
    std::free(*reference);
    *reference = ::strdup(text.c_str());
}

// Keeps C++ exceptions from crossing the C boundary: they are logged under the entry point's name
// and answered with 0, the same value as Cancel. The set-up runs inside the try block too, so its
// failures end the same way.
template <class Run> int guarded(const char* name, Run run)
{
    try {
        prepareCaller();
        return run();
    } catch (const std::exception& e) {
        vorn::Log::writef("###%s: %s", name, e.what());
    } catch (...) {
        vorn::Log::writef("###%s: unknown exception", name);
    }
    return 0;
}

} // namespace

int ShowJobNameModalDialog(char** specificJobName, char** escapedJobName, char** jobName)
{
    // Checked before guarded(), so a refused call makes neither a bundle nor an application.
    if (!specificJobName || !jobName)
        return 0;
    return guarded("ShowJobNameModalDialog", [&] {
        auto& dialog = vorn::VornJobNameWinController::sharedInstance();
        // The name comes as typed; the dialog keeps it escaped.
        dialog.restoreValues(textOf(specificJobName), std::nullopt);
        // A non-empty escaped name wins and jobName is then not read. Otherwise the typed name
        // goes straight into the edit field, and a missing one clears what an earlier showing of
        // the shared dialog left there.
        if (escapedJobName && *escapedJobName)
            dialog.restoreValues(std::nullopt, std::string(*escapedJobName));
        else if (auto* field = dialog.jobNameEdit())
            field->setText(QString::fromStdString(textOf(jobName).value_or(std::string())));
        if (dialog.showAsModalDialog() != vorn::kModalOK)
            return 0;
        // Reached only after OK, so Cancel leaves the caller's three strings and their pointers as
        // they were.
        replace(specificJobName, dialog.specificJobName());
        replace(escapedJobName, dialog.escapedJobName());
        replace(jobName, dialog.jobName());
        return 1;
    });
}

int ShowSaveFavoriteModalDialog(char** name, char** comment)
{
    if (!name || !comment)
        return 0;
    return guarded("ShowSaveFavoriteModalDialog", [&] {
        auto& dialog = vorn::VornSaveFavoriteWindowController::sharedInstance();
        if (dialog.showAsModalDialog(textOf(name), textOf(comment)) != vorn::kModalOK)
            return 0;
        replace(name, dialog.name());
        replace(comment, dialog.comment());
        return 1;
    });
}

int ShowFavoriteModalDialog(const char* profilePath, plist_t printOption)
{
    return guarded("ShowFavoriteModalDialog", [&] {
        // Stays empty for a null node and also for a node that is not a dictionary. The dictionary
        // is copied out because value ends with this block.
        std::optional<vorn::PlistDict> option;
        if (printOption && plist_get_node_type(printOption) == PLIST_DICT) {
            vorn::PlistValue value = vorn::PlistValue::fromPlist(printOption);
            if (const vorn::PlistDict* dict = value.asDictionary())
                option = *dict;
        }
        // Constructing a std::string from a null pointer is undefined, hence the test.
        const std::optional<std::string> profile
            = profilePath ? std::optional<std::string>(profilePath) : std::nullopt;
        return vorn::VornFavoriteWindowController::sharedInstance().showAsModalDialog(profile, option)
                == vorn::kModalOK
            ? 1
            : 0;
    });
}
