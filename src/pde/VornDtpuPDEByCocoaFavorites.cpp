// The favourites pop-up of the panel: which favourite the print option is
// compared with, the changed item that marks a difference, and the buttons
// that save, delete and manage favourites and set the job name.
#include "pde/VornDtpuPDEByCocoa.h"

// Before the favourites window, whose inline accessor needs the whole class.
#include "dialogs/VornPrintOptionTreeDataSource.h"

#include "dialogs/VornDetailedSettingsWinController.h"
#include "dialogs/VornFavoriteChanges.h"
#include "dialogs/VornFavoriteWindowController.h"
#include "dialogs/VornJobNameWinController.h"
#include "dialogs/VornSaveFavoriteWindowController.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornFavoriteItem.h"
#include "favorites/qt/VornFavoritePopup.h"
#include "pde/VornDtpuPDEByCocoaBuild_p.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "util/PasswordScrambler.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

// The values of these keywords are decrypted before printOptionDiffersFromFavorite() compares
// them.
constexpr const char* kPasswordKeywords[] = { "QVFormPassword", "QVSecurityPassword" };

// A value as the comparison reads it: booleans as "True"/"False", numbers as
// their shortest text; nullopt for anything else.
std::optional<std::string> comparedText(const PlistValue& value)
{
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    if (const PlistString* text = value.asString())
        return std::string(*text);
    if (const std::int64_t* integer = value.asInteger())
        return std::to_string(*integer);
    if (const double* real = value.asReal())
        return formatShortest(*real);
    return std::nullopt;
}

// The whole text as one decimal number (blanks around it allowed); nullopt
// for a text that holds anything else, or no finite number.
std::optional<double> wholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus sign, so "+5" has to lose its sign here to
    // read as 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end must be the end of the text, so "12 mm" is refused although 12 was read. The finite
    // check is needed because std::from_chars also accepts "inf" and "nan".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

bool isPasswordKeyword(std::string_view keyword)
{
    for (const char* password : kPasswordKeywords)
        if (keyword == password)
            return true;
    return false;
}

// The favourite's settings that give nothing in PPD keyword form: leaving
// one out changes nothing (some settings only count together with others,
// so each is weighed within the whole).
std::vector<std::string> settingsNotTaken(const PlistDict& settings)
{
    // Without a convert table nothing can be weighed, and the empty result then means that no
    // setting is reported.
    const std::optional<PlistDict> table = VornPrintOptionConverter::sharedInstance().convertTable();
    if (!table)
        return {};
    const PlistDict whole = VornPrintOptionConverter::toPpdKeywordFormat(settings, *table);
    std::vector<std::string> notTaken;
    // Each non-empty setting costs a copy of the dictionary and one more conversion: 30 such
    // settings make 31 conversions with the one for the whole.
    for (const auto& [tag, value] : settings) {
        // An empty setting carries nothing to leave out.
        if (comparedText(value).value_or("x").empty())
            continue;
        PlistDict without = settings;
        without.remove(tag);
        if (VornPrintOptionConverter::toPpdKeywordFormat(without, *table) == whole)
            notTaken.push_back(std::string(tag) + "=" + comparedText(value).value_or("?"));
    }
    return notTaken;
}

} // namespace

// Walks the print option and stops at the first real difference. A keyword that only one side has,
// or whose value is none on either side, does not count, so a favourite holding a few settings can
// still match a full print option.
bool printOptionDiffersFromFavorite(
    const PlistDict& printOption, const PlistDict& favorite, std::string_view keyPhrase)
{
    for (const auto& [keyword, value] : printOption) {
        const PlistValue* other = favorite.find(keyword);
        if (!other || value.isNone() || other->isNone())
            continue;
        // Only texts and booleans of the print option are compared.
        if (!value.isString() && !value.isBoolean())
            continue;
        // This has a text from here on, because the check above lets only strings and booleans
        // through. The favourite's value may be of another kind, and one without a text form
        // counts as a difference.
        std::optional<std::string> mine = comparedText(value);
        std::optional<std::string> theirs = comparedText(*other);
        if (!theirs)
            return true;
        // Passwords are compared in decrypted form, so two stored texts that decrypt to the same
        // password are equal.
        if (isPasswordKeyword(keyword)) {
            mine = decryptString(keyPhrase, *mine);
            theirs = decryptString(keyPhrase, *theirs);
        }
        if (*mine == *theirs)
            continue;
        // Texts that differ may still be the same number: "1.50" and "1.5" both read as 1.5 and
        // match, while "True" against "1" is a difference because "True" is no number.
        const std::optional<double> a = wholeNumber(*mine);
        const std::optional<double> b = wholeNumber(*theirs);
        if (!a || !b || *a != *b)
            return true;
    }
    return false;
}

// ---- The pop-up's bookkeeping -----------------------------------------------

QComboBox* VornDtpuPDEByCocoa::favoritePopup() const
{
    return m_favorite;
}

QPushButton* VornDtpuPDEByCocoa::deleteFavoriteButton() const
{
    return m_deleteFavoriteButton;
}

// This helper and those below hand m_favorite to VornFavoritePopup, so the pop-up itself is the
// record of which favourite is current. Code that asks often goes through _favoritePopupState(),
// which keeps the answers.
int VornDtpuPDEByCocoa::_currentFavoriteIndex() const
{
    return VornFavoritePopup::currentFavoriteIndex(m_favorite);
}

std::optional<std::string> VornDtpuPDEByCocoa::_currentFavoritePath() const
{
    return VornFavoritePopup::currentFavoritePath(m_favorite);
}

std::optional<std::string> VornDtpuPDEByCocoa::_currentFavoriteName() const
{
    return VornFavoritePopup::currentFavoriteName(m_favorite);
}

int VornDtpuPDEByCocoa::_indexOfChangePreset() const
{
    return VornFavoritePopup::indexOfChangePreset(m_favorite);
}

int VornDtpuPDEByCocoa::_removeChangeingPreset()
{
    return VornFavoritePopup::removeChangeingPreset(m_favorite);
}

void VornDtpuPDEByCocoa::_removeChangedPresetTitleFromFavoritePopup()
{
    VornFavoritePopup::removeChangedPresetTitleFromFavoritePopup(m_favorite);
}

int VornDtpuPDEByCocoa::_insertChangingPreset(std::string* title)
{
    return VornFavoritePopup::insertChangingPreset(m_favorite, title);
}

bool VornDtpuPDEByCocoa::selectItem(QComboBox* popup, const std::optional<std::string>& object)
{
    return VornFavoritePopup::selectItem(popup, object);
}

// ---- Comparing and applying -------------------------------------------------

std::optional<PlistDict> VornDtpuPDEByCocoa::_currentFavoriteDictionary(const PlistDict& printOption)
{
    // A path means a favourite file, whose options are converted to PPD keywords. Without one the
    // default favourite is current, and the given print option stands in for it in canonical form.
    // A file that cannot be read gives nullopt, which callers must tell apart from an empty
    // dictionary.
    const std::optional<std::string> path = _currentFavoritePath();
    if (path && !path->empty()) {
        std::string error;
        const VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(*path, &error);
        if (!file.isValid()) {
            Log::writef("###Error:favourite \"%s\" not read: %s", path->c_str(), error.c_str());
            return std::nullopt;
        }
        return VornPrintOptionConverter::sharedInstance().toPpdKeywordFormat(&*file.options());
    }
    PlistDict canonical = printOption;
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(canonical, true);
    return canonical;
}

// Without a print option there is nothing to compare, and the answer is false.
bool VornDtpuPDEByCocoa::_isDifferFromCurrentFavorite(const std::optional<PlistDict>& printOption)
{
    return printOption && _differsFromFavorite(*printOption, _currentFavoritePath());
}

bool VornDtpuPDEByCocoa::_differsFromFavorite(
    const PlistDict& printOption, const std::optional<std::string>& path)
{
    // The default favourite's settings are the print option itself: nothing
    // to compare, and a change of the panel need not convert it twice.
    if (!path || path->empty())
        return false;
    // Path, modification time and size together identify the converted favourite kept in
    // m_favoriteReference. While all three match, a comparison needs neither to read the file nor
    // to convert it; a file saved anew under the same path is noticed by its time or size.
    std::error_code error;
    const std::int64_t modified = std::filesystem::last_write_time(*path, error).time_since_epoch().count();
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(*path, error);
    const bool cached = !error && m_favoriteReference && m_favoriteReference->path == *path
        && m_favoriteReference->modified == modified && m_favoriteReference->size == size;
    if (!cached) {
        // Dropped before the file is read, so that a failed read does not leave the settings of an
        // earlier favourite behind.
        m_favoriteReference.reset();
        std::optional<PlistDict> favorite = _currentFavoriteDictionary(printOption);
        // A favourite that cannot be read counts as not different, so no changed item appears
        // because of it.
        if (!favorite)
            return false;
        // The print option is held with internal keywords and the favourite comes back in PPD
        // keyword form. Without this step the look-up by keyword could miss entries, and those
        // would pass as equal.
        VornPrintOptionConverter::convertToInternalPpdKeyword(*favorite);
        // Without a readable time and size there is nothing to recognise the file by later, so
        // this result is used once and not kept.
        if (error)
            return printOptionDiffersFromFavorite(printOption, *favorite, scramblerKeyPhrase());
        m_favoriteReference = FavoriteReference { *path, modified, size, std::move(*favorite) };
    }
    return printOptionDiffersFromFavorite(printOption, m_favoriteReference->settings, scramblerKeyPhrase());
}

// Keeps the path and the changed item's index until the items or the selection change. The
// revision covers the items, but choosing another item does not alter the model, so the selected
// index is checked as well. The reference points into the member, and a later call may overwrite
// what it shows.
const VornDtpuPDEByCocoa::FavoritePopupState& VornDtpuPDEByCocoa::_favoritePopupState()
{
    const int selected = m_favorite ? m_favorite->currentIndex() : -1;
    if (!m_favoritePopupState || m_favoritePopupState->revision != m_favoritePopupRevision
        || m_favoritePopupState->selected != selected)
        m_favoritePopupState = FavoritePopupState { m_favoritePopupRevision, selected, _currentFavoritePath(),
            _indexOfChangePreset() };
    return *m_favoritePopupState;
}

void VornDtpuPDEByCocoa::_checkDifferenceFromCurrentFavorite(bool complete)
{
    try {
        // Only the detailed settings window's completion needs a copy.
        std::optional<PlistDict> completed;
        const PlistDict* printOption = m_printOption ? &*m_printOption : nullptr;
        if (printOption && complete && m_detailedSettingsWinController) {
            completed = *printOption;
            m_detailedSettingsWinController->reformatPrintOption(*completed);
            printOption = &*completed;
        }
        if (printOption && _differsFromFavorite(*printOption, _favoritePopupState().path)) {
            // A changed item already there stays where it is.
            if (_favoritePopupState().changedItem == kNotFound) {
                std::string title;
                const int index = _insertChangingPreset(&title);
                if (!title.empty())
                    m_backupFavoriteName = title;
                if (index != kNotFound && m_favorite) {
                    const QSignalBlocker quiet(m_favorite);
                    m_favorite->setCurrentIndex(index);
                }
            }
            setButtonEnabled(m_deleteFavoriteButton, false);
            _favoritesChangedIfNew();
            return;
        }
        if (_favoritePopupState().changedItem != kNotFound)
            _removeChangedPresetTitleFromFavoritePopup();
        const std::optional<std::string>& path = _favoritePopupState().path;
        const bool isFile = path && !path->empty();
        // The default favourite is the print option itself: laying the
        // defaults over it would undo every change the user makes.
        if (isFile)
            _reflectCurrentFavoriteToUi();
        setButtonEnabled(m_deleteFavoriteButton, isFile);
        _favoritesChangedIfNew();
    } catch (const std::exception& e) {
        Log::writef("###Exception:%s while comparing with the favourite", e.what());
    }
}

// Lays the current favourite over m_printOption and then shows the result on the controls. Entries
// that the favourite lacks keep their value in m_printOption. For the default favourite the
// manager's default settings take the place of a file, so this call brings the panel back to them.
void VornDtpuPDEByCocoa::_reflectCurrentFavoriteToUi()
{
    const std::optional<PlistDict> defaults = m_panePlugInMgr->defaultSettings();
    std::optional<PlistDict> favorite = _currentFavoriteDictionary(defaults.value_or(PlistDict()));
    // With an unreadable file, both the print option and the controls stay untouched.
    if (!favorite)
        return;
    // m_printOption uses internal keywords; merging the favourite without this conversion could
    // add a second entry for a setting instead of replacing the first.
    VornPrintOptionConverter::convertToInternalPpdKeyword(*favorite);
    if (!m_printOption)
        m_printOption = PlistDict();
    for (const auto& [keyword, value] : *favorite)
        m_printOption->set(keyword, value);
    // The panel shows the favourite's own entries too (the tray dialogs'
    // fields): showing the defaults would gather them back over it.
    _restoreValuesToPane(m_printOption);
    m_panePlugInMgr->restorePrintOptionValues(m_printOption);
    // These read the merged print option, so a favourite without a number of copies passes on the
    // one already there. An integer 3 arrives as "3", and a missing entry as nullopt.
    setCopies(printOptionString(*m_printOption, "NumCopies"));
    setQVInputSlot(printOptionString(*m_printOption, "QVInputSlot"));
    if (m_bypassPaperTraySelectionButton) {
        const std::optional<std::string> bypass
            = printOptionString(*m_printOption, "AutoTraySettingToBypass");
        // Both spellings are needed because printOptionString() gives an integer as "1" and a
        // boolean as "True". An absent or other value leaves the button's state alone.
        if (bypass == "1" || bypass == "True")
            m_bypassPaperTraySelectionButton->setEnabled(false);
        else if (bypass == "0" || bypass == "False")
            m_bypassPaperTraySelectionButton->setEnabled(true);
    }
}

// Runs when the user picks an item, and from chooseFavorite(). A real favourite is applied to the
// panel; the changed item stands for the settings already shown, so picking it applies nothing.
// The observer is told in both cases.
void VornDtpuPDEByCocoa::selectFavorite()
{
    if (!m_favorite)
        return;
    const QString title = m_favorite->currentIndex() >= 0 ? m_favorite->currentText() : QString();
    if (!title.isEmpty()) {
        m_selectedFavorite = title.toStdString();
    } else {
        // With no title to go by, the pop-up falls back to its first item, and m_selectedFavorite
        // keeps its earlier name.
        const QSignalBlocker quiet(m_favorite);
        m_favorite->setCurrentIndex(0);
    }
    const bool changed = VornFavoritePopup::isChangedTitle(title);
    const std::optional<std::string> path = _currentFavoritePath();
    // Only a favourite with a file can be deleted, and not while the changed item is the one
    // chosen.
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setEnabled(path && !path->empty() && !changed);
    // A selection made while the panel is still being built does not touch the backup name.
    if (m_isInitializedUi)
        m_backupFavoriteName = m_selectedFavorite;
    if (changed) {
        _favoritesChanged();
        return;
    }
    // From here the panel takes over the favourite's own settings, so an item that marks a
    // difference no longer applies.
    _removeChangedPresetTitleFromFavoritePopup();
    _reflectCurrentFavoriteToUi();
    if (m_printOption) {
        // Collate is set only for a value that is clearly on or off; an absent entry leaves the
        // control as it is. DuplexMode below is handed over even when absent, as nullopt.
        const std::optional<std::string> collate = printOptionString(*m_printOption, "Collate");
        if (collate == "1" || collate == "True")
            setCollate(true);
        else if (collate == "0" || collate == "False")
            setCollate(false);
        m_panePlugInMgr->setStringValue(printOptionString(*m_printOption, "DuplexMode"), "DuplexMode");
    }
    _favoritesChanged();
}

// ---- Buttons ----------------------------------------------------------------

void VornDtpuPDEByCocoa::clickedSaveFavoriteButton()
{
    // Name and comment of the current favourite are the dialog's proposal. The dialog gets both by
    // reference, and after OK they hold what the user entered.
    const std::string path = _currentFavoritePath().value_or("");
    std::string name = _currentFavoriteName().value_or("");
    std::string comment;
    if (!path.empty())
        comment = VornFavoriteFile::favoriteFileWithContentsOfFile(path).comment().value_or("");
    // The save dialog starts empty for the default favourite.
    if (name == BSLocalizedString("DefaultFavorite"))
        name.clear(), comment.clear();
    // Without a save dialog set, the click does nothing, just as when the user cancels.
    if (!m_favoriteDialogs.saveFavorite || m_favoriteDialogs.saveFavorite(name, comment) != kModalOK)
        return;
    std::string error;
    if (!saveFavorite(name, comment, &error))
        Log::write("###Error:favourite not saved: " + error);
}

// Checks the name and comment, gathers the panel's values, converts them, writes the file and then
// selects it in the rebuilt pop-up. The result is the new file's path. On failure it is nullopt
// with the reason in error, which may be null if the caller does not want it.
std::optional<std::string> VornDtpuPDEByCocoa::saveFavorite(
    const std::string& name, const std::string& comment, std::string* error)
{
    auto failed = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // Both checks come before anything is gathered or written, so a refused name or comment leaves
    // the print option unchanged.
    if (const std::optional<std::string> refusal = VornFavoriteItem::checkName(name))
        return failed(*refusal);
    if (const std::optional<std::string> refusal = VornFavoriteItem::checkComment(comment))
        return failed(*refusal);
    if (!m_printOption)
        m_printOption = PlistDict();
    // Gathered first, so the favourite gets what the controls show now and not what was last
    // stored.
    _gatherValuesFromPane(*m_printOption);
    // The conversion works on a copy, because m_printOption must keep its internal keywords for
    // later comparisons.
    PlistDict canonical = *m_printOption;
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(canonical, true);
    const PlistDict settings = VornPrintOptionConverter::sharedInstance().toInputMgrFormat(&canonical);
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setEnabled(false);
    if (settings.empty())
        return failed("the settings could not be converted for a favourite (no convert table?)");
    const std::optional<std::string> path
        = VornAppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(name, comment, &settings);
    if (!path)
        return failed("the favourite \"" + name + "\" could not be written to the favourites folder");
    _rebuildFavoritePopup();
    // The item is found by its path, which the rebuilt list must hold by now; hence the rebuild
    // comes first. Its title then becomes the selected name.
    selectItem(m_favorite, path);
    if (m_favorite)
        m_selectedFavorite = m_favorite->currentText().toStdString();
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setEnabled(true);
    _favoritesChanged();
    return path;
}

void VornDtpuPDEByCocoa::clickedDeleteFavoriteButton()
{
    const AlertRequest request { BSLocalizedString("Warning"),
        BSLocalizedString("fmtDeleteSelectionFavorite"),
        { BSLocalizedString("Yes"), BSLocalizedString("No") }, AlertStyle::Warning };
    if (AlertSeam::current().runModal(request) != kAlertFirstButtonReturn)
        return;
    // Read once the user has agreed. The default favourite has no path, so it can never be deleted
    // here.
    const int index = _currentFavoriteIndex();
    const std::optional<std::string> path = _currentFavoritePath();
    if (index == kNotFound || !path || path->empty())
        return;
    // To the Trash, where the user finds it again.
    std::string error;
    // The item leaves the pop-up only after its file has been moved. If the move fails, the list
    // still shows a favourite that exists.
    if (!moveFileToTrash(*path, &error)) {
        Log::writef("###Error:favourite \"%s\" not removed: %s", path->c_str(), error.c_str());
        return;
    }
    {
        // Removing the current item makes the pop-up pick another one by itself; blocked, these
        // in-between selections are not signalled.
        const QSignalBlocker quiet(m_favorite);
        m_favorite->removeItem(index);
        _removeChangeingPreset();
        // Left with the default favourite and its separator.
        if (m_favorite->count() == 2)
            m_favorite->removeItem(1);
        m_favorite->setCurrentIndex(0);
    }
    m_selectedFavorite = m_favorite->currentText().toStdString();
    // The controls go back to the default print option first and are then gathered, so
    // m_printOption matches what they show.
    _restoreValuesToPane(m_defaultPrintOption);
    if (!m_printOption)
        m_printOption = PlistDict();
    _gatherValuesFromPane(*m_printOption);
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setEnabled(false);
    _favoritesChanged();
}

void VornDtpuPDEByCocoa::clickedBrowseFavoriteButton()
{
    const std::string path = _currentFavoritePath().value_or("");
    // The dialog gets a copy of the settings, or an empty dictionary when there is no print option
    // yet.
    const PlistDict printOption = m_printOption.value_or(PlistDict());
    if (!m_favoriteDialogs.favorites
        || m_favoriteDialogs.favorites(m_selectedProfilePath, printOption) != kModalOK || !m_favorite)
        return;
    _rebuildFavoritePopup();
    // Rebuilding may lose the selection, so the earlier favourite is looked up by path. If it was
    // deleted or renamed in the dialog, the first item is selected.
    if (!path.empty() && !selectItem(m_favorite, path)) {
        const QSignalBlocker quiet(m_favorite);
        m_favorite->setCurrentIndex(0);
    }
    _checkDifferenceFromCurrentFavorite(true);
}

// Supplies the dialogs as functions, so the button handlers depend only on the answer and the
// values handed back. Each one that edits text writes to its arguments only on OK, so a cancelled
// dialog leaves the caller's strings alone.
VornDtpuPDEByCocoa::FavoriteDialogs VornDtpuPDEByCocoa::extensionFavoriteDialogs()
{
    FavoriteDialogs dialogs;
    dialogs.saveFavorite = [](std::string& name, std::string& comment) {
        VornSaveFavoriteWindowController& dialog = VornSaveFavoriteWindowController::sharedInstance();
        const int answer = dialog.showAsModalDialog(name, comment);
        if (answer == kModalOK) {
            name = dialog.name();
            comment = dialog.comment();
        }
        return answer;
    };
    dialogs.favorites = [](const std::string& profilePath, const PlistDict& printOption) {
        return VornFavoriteWindowController::sharedInstance().showAsModalDialog(profilePath, printOption);
    };
    dialogs.jobName = [](std::string& mode, std::string& escapedName, std::string& name) {
        VornJobNameWinController& dialog = VornJobNameWinController::sharedInstance();
        // Mode and escaped name go in and come out again, while the plain name is only an output.
        dialog.restoreValues(mode, escapedName);
        const int answer = dialog.showAsModalDialog();
        if (answer == kModalOK) {
            mode = dialog.specificJobName();
            escapedName = dialog.escapedJobName();
            name = dialog.jobName();
        }
        return answer;
    };
    return dialogs;
}

void VornDtpuPDEByCocoa::clickedJobNameButton()
{
    if (!m_favoriteDialogs.jobName)
        return;
    // The dialog works on copies, and all three values are stored together after OK. Cancelling
    // thus keeps the old job name whole.
    std::string mode = m_specificJobNameValue;
    std::string escaped = m_escapedJobNameValue;
    std::string name = m_jobNameValue;
    if (m_favoriteDialogs.jobName(mode, escaped, name) != kModalOK)
        return;
    m_specificJobNameValue = mode;
    m_escapedJobNameValue = escaped;
    m_jobNameValue = name;
    _updateJobNameUI();
}

// Makes the pop-up show the favourite at path without applying its settings to the panel, unlike
// selectFavorite(). If the list does not hold the path, the stored names and the delete button
// stay as they were.
void VornDtpuPDEByCocoa::_selectRestoredFavorite(const std::string& path)
{
    if (!m_favorite || path.empty())
        return;
    {
        const QSignalBlocker quiet(m_favorite);
        _removeChangedPresetTitleFromFavoritePopup();
        if (!selectItem(m_favorite, path))
            return;
    }
    m_selectedFavorite = m_favorite->currentText().toStdString();
    if (m_isInitializedUi)
        m_backupFavoriteName = m_selectedFavorite;
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setEnabled(true);
}

// The lambdas capture this, and actions is their context object: the connections end when it is
// destroyed, so it must not outlive the panel object.
void VornDtpuPDEByCocoa::_connectFavoriteButtons(QObject* actions)
{
    if (m_favorite) {
        // The activated signal comes from the user's choice and not from setCurrentIndex(), so
        // selections made in code do not run selectFavorite() again.
        QObject::connect(m_favorite, &QComboBox::activated, actions, [this] { selectFavorite(); });
        // The model tells every change of the items, even with the pop-up's
        // own signals blocked.
        QAbstractItemModel* items = m_favorite->model();
        // A higher revision makes _favoritePopupState() look everything up again and lets
        // _favoritesChangedIfNew() see that the list is new. Without it, a stored index could
        // point at the wrong item after an insertion or removal.
        const auto changed = [this] { ++m_favoritePopupRevision; };
        QObject::connect(items, &QAbstractItemModel::rowsInserted, actions, changed);
        QObject::connect(items, &QAbstractItemModel::rowsRemoved, actions, changed);
        QObject::connect(items, &QAbstractItemModel::rowsMoved, actions, changed);
        QObject::connect(items, &QAbstractItemModel::dataChanged, actions, changed);
        QObject::connect(items, &QAbstractItemModel::modelReset, actions, changed);
        QObject::connect(items, &QAbstractItemModel::layoutChanged, actions, changed);
    }
    const std::pair<QPushButton*, void (VornDtpuPDEByCocoa::*)()> buttons[] = {
        { m_saveFavoriteButton, &VornDtpuPDEByCocoa::clickedSaveFavoriteButton },
        { m_deleteFavoriteButton, &VornDtpuPDEByCocoa::clickedDeleteFavoriteButton },
        { m_jobNameButton, &VornDtpuPDEByCocoa::clickedJobNameButton },
    };
    // A button that the panel lacks is null and is skipped.
    for (const auto& [button, action] : buttons)
        if (button)
            QObject::connect(button, &QPushButton::clicked, actions, [this, action] { (this->*action)(); });
}

void VornDtpuPDEByCocoa::_rebuildFavoritePopup()
{
    if (!m_favorite)
        return;
    // Blocks the pop-up's own signals while its items are replaced. The model's signals still
    // arrive, so the revision rises all the same.
    const QSignalBlocker quiet(m_favorite);
    VornFavoritePopup::buildFavoritePopup(m_favorite);
}

void VornDtpuPDEByCocoa::_favoritesChanged()
{
    // Recorded before the observer runs: if the observer's work leads back to
    // _favoritesChangedIfNew() with the pop-up unchanged, it is not called a second time.
    m_notifiedFavorites.emplace(m_favoritePopupRevision, m_favorite ? m_favorite->currentIndex() : -1);
    if (m_favoritesObserver)
        m_favoritesObserver();
}

// Tells the observer only if the items or the selection differ from the last notice. After a
// notice for revision 7 and index 2, another check with the same pair stays silent; inserting an
// item raises the revision and triggers a notice.
void VornDtpuPDEByCocoa::_favoritesChangedIfNew()
{
    const std::pair<std::uint64_t, int> shown(
        m_favoritePopupRevision, m_favorite ? m_favorite->currentIndex() : -1);
    if (m_notifiedFavorites != shown)
        _favoritesChanged();
}

// ---- For the host's presets -------------------------------------------------

std::vector<PDEPanelFavorites::Item> VornDtpuPDEByCocoa::favoriteItems(int* selected)
{
    std::vector<Item> items;
    if (selected)
        *selected = -1;
    // The pop-up is filled when the panel is built.
    if (!m_isInitializedUi)
        _buildUi();
    if (!m_favorite)
        return items;
    for (int i = 0; i < m_favorite->count(); ++i) {
        // Qt marks a combo box separator with this text under the accessible description role;
        // separators are not favourites and are left out.
        if (m_favorite->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            continue;
        // The index counts in the returned list and not in the pop-up. With the default at 0, the
        // separator at 1 and a chosen favourite at 2, it is 1. Without a selection it stays -1.
        if (selected && i == m_favorite->currentIndex())
            *selected = static_cast<int>(items.size());
        const QString title = m_favorite->itemText(i);
        // An item without data gives an empty path, which chooseFavorite() takes as the first
        // item.
        items.push_back({ title.toStdString(), m_favorite->itemData(i).toString().toStdString(),
            VornFavoritePopup::isChangedTitle(title) });
    }
    return items;
}

// Selects the favourite at path, or the first item for an empty path, applies it and gathers the
// outcome into m_printOption. The file is checked before the pop-up is touched, so an unusable one
// changes neither selection nor settings. On success, ignored receives the settings of the file
// that had no effect in the conversion.
bool VornDtpuPDEByCocoa::chooseFavorite(
    const std::string& path, std::string* error, std::vector<std::string>* ignored)
{
    // Built first: building fills the pop-up and restores the settings once more.
    if (!m_isInitializedUi)
        _buildUi();
    if (!m_favorite) {
        if (error)
            *error = "the panel has no favourites";
        return false;
    }
    if (!path.empty()) {
        std::string reason;
        const VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(path, &reason);
        if (!file.isValid()) {
            if (error)
                *error = "favourite \"" + path + "\" cannot be used: " + reason;
            return false;
        }
        if (ignored)
            *ignored = settingsNotTaken(*file.options());
        // A favourite from elsewhere joins the list, as an imported one would.
        const QSignalBlocker quiet(m_favorite);
        _removeChangedPresetTitleFromFavoritePopup();
        if (!selectItem(m_favorite, path)) {
            // A pop-up with only the default gets its separator first: the new item then lands at
            // index 2, and count() - 1 selects it.
            if (m_favorite->count() == 1)
                m_favorite->insertSeparator(1);
            m_favorite->addItem(
                QString::fromStdString(VornFavoriteFile::nameWithPath(path)), QString::fromStdString(path));
            m_favorite->setCurrentIndex(m_favorite->count() - 1);
        }
    } else {
        const QSignalBlocker quiet(m_favorite);
        m_favorite->setCurrentIndex(0);
    }
    // Called directly, because selecting an item in code does not emit activated. The signal
    // blockers above have ended by now.
    selectFavorite();
    if (!m_printOption)
        m_printOption = PlistDict();
    _gatherValuesFromPane(*m_printOption);
    return true;
}

// Gives the name and comment that a save dialog can start from. The default favourite has no file
// and gives two empty texts.
std::pair<std::string, std::string> VornDtpuPDEByCocoa::favoriteProposal()
{
    const std::string path = _currentFavoritePath().value_or("");
    if (path.empty())
        return {};
    return { _currentFavoriteName().value_or(""),
        VornFavoriteFile::favoriteFileWithContentsOfFile(path).comment().value_or("") };
}

PlistDict VornDtpuPDEByCocoa::favoritesPrintOption(std::string* profilePath)
{
    if (profilePath)
        *profilePath = m_selectedProfilePath;
    if (!m_printOption)
        return {};
    // Gathering fills a copy, so asking for the current settings does not alter m_printOption.
    PlistDict printOption = *m_printOption;
    _gatherValuesFromPane(printOption);
    return printOption;
}

void VornDtpuPDEByCocoa::favoritesFolderChanged()
{
    if (!m_favorite)
        return;
    // Must be read before the rebuild, which replaces the items that hold the paths. A favourite
    // whose file has gone is not found again, and the first item takes its place.
    const std::optional<std::string> path = _currentFavoritePath();
    _rebuildFavoritePopup();
    if (path && !path->empty() && !selectItem(m_favorite, path)) {
        const QSignalBlocker quiet(m_favorite);
        m_favorite->setCurrentIndex(0);
    }
    // The file behind the same path may have new content, so the panel is compared again, with the
    // detailed settings completed.
    _checkDifferenceFromCurrentFavorite(true);
}

} // namespace vorn
