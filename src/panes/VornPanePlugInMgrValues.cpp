// Option values by main keyword, the whole print option, the defaults
// snapshot, the PPD's information and aliases, and the summary.
#include "panes/VornPanePlugInMgr.h"

#include "favorites/VornNamedException.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/VornApplicationFolders.h"
#include "ppd/VornPpdFileExt.h"

#include <exception>

namespace fs = std::filesystem;

namespace vorn {

namespace {

// A value where text belongs: text stays, a boolean is "True" or "False",
// anything else has no text.
std::optional<std::string> stringFromObject(const PlistValue& value)
{
    if (const PlistString* text = value.asString())
        return std::string(*text);
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    return std::nullopt;
}

// Fills the first "%@" only. A format without one comes back unchanged, and the text is then not
// shown at all.
std::string replacePlaceholder(std::string format, const std::string& text)
{
    if (const auto at = format.find("%@"); at != std::string::npos)
        format.replace(at, 2, text);
    return format;
}

void showExceptionAlert(const std::string& name, const std::string& reason)
{
    AlertRequest request;
    request.title = name;
    // The reason serves as a localization key before it goes into the message, while the name
    // becomes the title as given.
    request.message = replacePlaceholder(BSLocalizedString("Exception: %@"), BSLocalizedString(reason));
    request.style = AlertStyle::Critical;
    AlertSeam::current().runModal(request);
}

// The PPD resource of the principal bundle: the name as given, else with the
// type "ppd" (the application information names it without one).
fs::path ppdResourcePath(const std::string& name)
{
    // An empty path is the one sign of failure, be it a missing bundle, an empty name or a
    // resource found under neither spelling; ppdInformation tests for it.
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    if (!bundle || name.empty())
        return {};
    fs::path path = bundle->pathForResource(name, "");
    if (path.empty())
        path = bundle->pathForResource(name, "ppd");
    return path;
}

} // namespace

// ---- Values by main keyword ------------------------------------------------

std::optional<std::string> VornPanePlugInMgr::getStringValueFromKey(const std::string& key) const
{
    if (!m_krmqMgr || key.empty())
        return std::nullopt;
    return m_krmqMgr->getStringValue(key);
}

// Only the key is checked here; an absent value is passed on to the engine as such.
void VornPanePlugInMgr::setStringValue(const std::optional<std::string>& value, const std::string& key)
{
    if (m_krmqMgr && !key.empty())
        m_krmqMgr->setStringValue(key, value);
}

// The engine takes the key first, this method the value first. Both are strings, so the compiler
// would not notice a swap.
std::optional<std::vector<std::string>> VornPanePlugInMgr::setStringValueWithRestoreConfliction(
    const std::string& value, const std::string& key)
{
    if (!m_krmqMgr || key.empty())
        return std::nullopt;
    return m_krmqMgr->setStringValueWithRestoreConfliction(key, value);
}

// Without an engine the answer is false, the same as for a change that does not pass.
bool VornPanePlugInMgr::validateBeforeChange(
    const std::string& mainKeyword, const std::string& value, const std::optional<std::string>& name)
{
    if (!m_krmqMgr)
        return false;
    return m_krmqMgr->validateBeforeChange(mainKeyword, value, name);
}

void VornPanePlugInMgr::updateOldValue(const std::string& mainKeyword)
{
    if (m_krmqMgr)
        m_krmqMgr->updateOldValue(mainKeyword);
}

// ---- The whole print option ------------------------------------------------

std::optional<PlistDict> VornPanePlugInMgr::gatherPrintOptionValues(const void* /*object*/, int /*fileType*/,
    bool useServerSetting, bool /*sameSettingForNext*/, int /*unifiedFileType*/) const
{
    // With the server's settings in use there is nothing to gather, and the caller gets no
    // dictionary rather than an empty one. The remaining parameters have no influence on the
    // result.
    if (useServerSetting || !m_krmqMgr)
        return std::nullopt;
    return m_krmqMgr->getAllValueDictionary();
}

// The result is true on every path, also after a caught exception; a failure shows only in the log
// and the alert.
bool VornPanePlugInMgr::restorePrintOptionValues(const std::optional<PlistDict>& printOption)
{
    if (m_plugInTable.empty() || !printOption || !m_krmqMgr)
        return true;
    // The handlers surround the whole loop, so an exception from one pane ends the round and the
    // panes after it are not invoked. Values set before that point are not rolled back here.
    try {
        // The engine skips, with a log line, entries that carry no text.
        m_krmqMgr->setSettings(*printOption);
        // The engine has to hold the new settings before the panes are invoked. For "Page" the
        // automatic tray selection is written before its own panel view is invoked.
        for (auto& [key, entry] : m_plugInTable) {
            if (key == "Page" && entry.controller->respondsToWriteAutomaticPapaerTraySelection())
                entry.controller->writeAutomaticPapaerTraySelection();
            safeInvokePanelViewFor(entry.controller.get());
        }
    } catch (const VornNamedException& exception) {
        Log::write("###restorePrintOptionValues: " + exception.name() + ": " + exception.reason());
        showExceptionAlert(exception.name(), exception.reason());
    } catch (const std::exception& exception) {
        Log::write(std::string("###restorePrintOptionValues: ") + exception.what());
        showExceptionAlert("Exception", exception.what());
    } catch (...) {
        Log::write("###restorePrintOptionValues: an exception of unknown kind");
        showExceptionAlert("Exception", "unknown");
    }
    return true;
}

// The first call with an engine takes the snapshot and later calls return a copy of it. It
// therefore holds the values of that moment, and a first call after the user has changed something
// would record the changes as defaults. Without an engine nothing is stored, so a later call can
// still take it.
std::optional<PlistDict> VornPanePlugInMgr::defaultSettings()
{
    if (!m_defaultDictionary) {
        if (!m_krmqMgr)
            return std::nullopt;
        m_defaultDictionary = m_krmqMgr->getAllValueDictionary();
    }
    return *m_defaultDictionary;
}

void VornPanePlugInMgr::updateEnabledStates(
    int fileType, int unifiedFileType, bool useServerSetting, bool sameSettingForNext)
{
    if (m_plugInTable.empty()) {
        Log::write("###Internal error: ## plug-in table is nil");
        return;
    }
    // Goes over the list from plugInKeys() and hands each pane the same four arguments unchanged.
    for (const std::string& key : plugInKeys())
        updateEnabledStatesByBundleName(key, fileType, unifiedFileType, useServerSetting, sameSettingForNext);
}

void VornPanePlugInMgr::updateEnabledStatesByBundleName(const std::string& /*plugInKey*/, int /*fileType*/,
    int /*unifiedFileType*/, bool /*useServerSetting*/, bool /*sameSettingForNext*/)
{
    // The panes keep their enabled states through the rule engine's
    // conditions; nothing depends on the file type here.
}

// ---- PPD and aliases -------------------------------------------------------

VornPpdFileExt* VornPanePlugInMgr::ppdInformation()
{
    // The PPD is loaded at the first request and kept; the pointer returned belongs to m_ppdFile,
    // so callers must not delete it. A failed attempt is not remembered: each later call looks
    // again and writes its log line again.
    if (m_ppdFile)
        return m_ppdFile.get();
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    const std::optional<std::string> name
        = bundle ? VornApplicationFolders(bundle).ppdFileNameWithAppName() : std::nullopt;
    if (!name) {
        Log::write("###ppdInformation: no PPD file name in the application information");
        return nullptr;
    }
    const fs::path path = ppdResourcePath(*name);
    // Tested apart from a failed load, so that the log tells a missing resource from a file that
    // could not be opened.
    if (path.empty()) {
        Log::write("###ppdInformation: the PPD " + *name + " is not among the resources");
        return nullptr;
    }
    m_ppdFile = VornPpdFileExt::initWithContentsOfFile(path);
    if (!m_ppdFile)
        Log::write("###ppdInformation: " + path.string() + ": " + VornPpdFile::lastOpenError());
    return m_ppdFile.get();
}

// Without an option keyword the question is about the main keyword alone. False also stands for a
// PPD that could not be loaded.
bool VornPanePlugInMgr::isExistsInPpd(
    const std::optional<std::string>& mainKeyword, const std::optional<std::string>& optionKeyword)
{
    if (!mainKeyword)
        return false;
    const VornPpdFileExt* ppd = ppdInformation();
    if (!ppd)
        return false;
    if (!optionKeyword)
        return ppd->isExists(*mainKeyword);
    return ppd->isExists(*mainKeyword, *optionKeyword);
}

// Either output pointer may be null when the caller wants just the other alias. An output that is
// given is always written, with nothing for an unknown alias, so no earlier value survives the
// call.
void VornPanePlugInMgr::getAlias(std::optional<std::string>* mainAlias,
    std::optional<std::string>* optionAlias, const std::optional<std::string>& mainKeyword,
    const std::optional<std::string>& optionKeyword)
{
    // The PPD pointer stays null without a main keyword, so testing it below also guards the
    // dereference of mainKeyword.
    const VornPpdFileExt* ppd = mainKeyword ? ppdInformation() : nullptr;
    if (mainAlias)
        *mainAlias = ppd ? ppd->mainAlias(*mainKeyword) : std::nullopt;
    if (optionAlias)
        *optionAlias = ppd && optionKeyword ? ppd->optionAlias(*mainKeyword, *optionKeyword) : std::nullopt;
}

// Answers from the defaults snapshot, not from the current values, and may be the call that takes
// the snapshot.
std::optional<std::string> VornPanePlugInMgr::selectedOptionKeyword(const std::string& mainKeyword)
{
    if (mainKeyword.empty())
        return std::nullopt;
    const std::optional<PlistDict> defaults = defaultSettings();
    if (!defaults)
        return std::nullopt;
    const PlistValue* value = defaults->find(mainKeyword);
    if (!value)
        return std::nullopt;
    // A default that is a number has no text here and gives no keyword. "CMYK1" turns into "CMYK2"
    // only for ColorModel and only when the PPD lists the latter; otherwise it is returned as
    // stored.
    std::optional<std::string> keyword = stringFromObject(*value);
    // Presses that know a second CMYK mode default to it.
    if (mainKeyword == "ColorModel" && keyword == "CMYK1" && isExistsInPpd(mainKeyword, std::string("CMYK2")))
        return std::string("CMYK2");
    return keyword;
}

// No print option gives no summary, and a missing PPD gives an empty one, because the entries are
// made of PPD aliases on both sides.
std::optional<PlistDict> VornPanePlugInMgr::summaryInfoFromPrintOption(
    const std::optional<PlistDict>& printOption)
{
    if (!printOption)
        return std::nullopt;
    PlistDict summary;
    const VornPpdFileExt* ppd = ppdInformation();
    if (!ppd)
        return summary;
    for (const auto& [mainKeyword, value] : *printOption) {
        // A boolean true is looked up as the option "True"; a number is logged and left out.
        const std::optional<std::string> optionKeyword = stringFromObject(value);
        if (!optionKeyword) {
            Log::write("###summary: the value of " + std::string(mainKeyword) + " is no text; left out");
            continue;
        }
        const std::optional<std::string> mainAlias = ppd->mainAlias(mainKeyword);
        const std::optional<std::string> optionAlias = ppd->optionAlias(mainKeyword, *optionKeyword);
        // Both aliases are needed: an option the PPD does not know is dropped without a log line,
        // not shown by its raw keyword.
        if (mainAlias && optionAlias)
            summary.set(*mainAlias, *optionAlias);
    }
    return summary;
}

} // namespace vorn
