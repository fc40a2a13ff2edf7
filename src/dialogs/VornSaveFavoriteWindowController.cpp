/*
 * Runs a modal dialog whose two text fields are both its input and its result. Construction loads
 * the interface file, which leads to windowDidLoad, where the widgets are found by object name,
 * labelled and wired. showAsModalDialog then fills the fields and blocks in exec until the dialog
 * is ended, for instance by okButton or cancelButton through done. The texts stay in the fields
 * once the dialog is hidden, so a caller reads name and comment after kModalOK and before the next
 * showing overwrites them.
 */
#include "dialogs/VornSaveFavoriteWindowController.h"

#include "dialogs/ApplicationSingleton_p.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornFavoriteItem.h"
#include "formatters/VornFormatString.h"
#include "formatters/qt/VornFormatterAttach.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <filesystem>

namespace vorn {

namespace {

constexpr const char* kNibName = "SaveFavorite";

QString localized(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

// An existing favourite of that name would be replaced by saving.
bool favoriteFileExists(const std::string& name)
{
    const std::vector<std::string> folders
        = VornAppPreference::sharedInstance().favoriteFolderPathArray(false);
    // front() below needs a non-empty list; with no folder there is nothing to replace.
    if (folders.empty())
        return false;
    const std::optional<std::string> path = VornFavoriteFile::pathWithName(name, folders.front());
    std::error_code ec;
    // symlink_status does not follow a link, so even a dangling link under that name counts as
    // existing. With the error code passed in, a failed lookup does not throw but yields false.
    return path && std::filesystem::exists(std::filesystem::symlink_status(*path, ec));
}

} // namespace

VornSaveFavoriteWindowController& VornSaveFavoriteWindowController::sharedInstance()
{
    static VornSaveFavoriteWindowController* instance = nullptr;
    return applicationSingleton(instance, [] { return new VornSaveFavoriteWindowController(); });
}

VornSaveFavoriteWindowController::VornSaveFavoriteWindowController()
    : VornTDWindowController(kNibName)
{
    // Called here and not in the base's constructor, where the virtual call would still reach the
    // base's empty windowDidLoad.
    loadWindow();
}

VornSaveFavoriteWindowController::~VornSaveFavoriteWindowController() = default;

void VornSaveFavoriteWindowController::windowDidLoad()
{
    // The window() of this class returns m_window, which is still null at this point, so the
    // base's version is asked.
    auto* dialog = qobject_cast<QDialog*>(VornTDWindowController::window());
    if (!dialog) {
        Log::writef("###Error:%s.ui does not hold a dialog", kNibName);
        return;
    }
    m_window = dialog;
    m_cancelButton = dialog->findChild<QPushButton*>(QStringLiteral("_cancelButton"));
    m_okButton = dialog->findChild<QPushButton*>(QStringLiteral("_okButton"));
    m_comment = dialog->findChild<QLineEdit*>(QStringLiteral("_comment"));
    m_favoriteName = dialog->findChild<QLineEdit*>(QStringLiteral("_favoriteName"));
    m_titleComment = dialog->findChild<QLabel*>(QStringLiteral("_titleComment"));
    m_titleFavoriteName = dialog->findChild<QLabel*>(QStringLiteral("_titleFavoriteName"));

    if (m_titleFavoriteName)
        m_titleFavoriteName->setText(localized("Favorite name") + ":");
    if (m_titleComment)
        m_titleComment->setText(localized("Comment") + ":");
    if (m_okButton) {
        m_okButton->setText(localized("Save"));
        // With the dialog as context object the connection ends when the dialog is destroyed.
        QObject::connect(m_okButton, &QPushButton::clicked, dialog, [this] { okButton(); });
    }
    if (m_cancelButton) {
        m_cancelButton->setText(localized("Cancel"));
        QObject::connect(m_cancelButton, &QPushButton::clicked, dialog, [this] { cancelButton(); });
    }
    dialog->setWindowTitle(localized("Save Favorite"));
    const QString placeholder = localized("Placeholder Max chars");
    attachMaxBytesFormatter(m_favoriteName, VornFavoriteItem::maxNameLength(), placeholder);
    attachMaxBytesFormatter(m_comment, VornFavoriteItem::maxCommentLength(), placeholder);
}

int VornSaveFavoriteWindowController::showAsModalDialog(
    const std::optional<std::string>& name, const std::optional<std::string>& comment)
{
    // m_window stays null when loading failed or the file held no dialog; the caller then sees a
    // plain cancel.
    if (!m_window)
        return kModalCancel;
    // For the default favourite the comment is dropped together with the name. A missing name is
    // not the default, so a comment passed without one is still shown.
    const bool isDefault = name && VornFavoriteItem::isEqualToDefaultFavoriteName(*name);
    if (m_favoriteName)
        m_favoriteName->setText(isDefault ? QString() : QString::fromStdString(name.value_or(std::string())));
    if (m_comment)
        m_comment->setText(isDefault ? QString() : QString::fromStdString(comment.value_or(std::string())));
    if (m_favoriteName)
        m_favoriteName->setFocus();
    // Escape or closing the window also ends exec; whatever is not kModalOK is reported as
    // kModalCancel.
    const int code = m_window->exec() == kModalOK ? kModalOK : kModalCancel;
    m_window->hide();
    return code;
}

std::string VornSaveFavoriteWindowController::name() const
{
    return m_favoriteName ? m_favoriteName->text().toStdString() : std::string();
}

std::string VornSaveFavoriteWindowController::comment() const
{
    return m_comment ? m_comment->text().toStdString() : std::string();
}

void VornSaveFavoriteWindowController::okButton()
{
    if (!m_window)
        return;
    const auto refuse = [](const std::string& message, QLineEdit* field) {
        AlertRequest request;
        request.title = message;
        AlertSeam::current().runModal(request);
        if (field)
            field->setFocus();
    };
    // The name is checked before the comment, so with both wrong only the name's message appears.
    // The file lookup comes last and therefore sees a name that has passed checkName.
    if (auto message = VornFavoriteItem::checkName(name())) {
        refuse(*message, m_favoriteName);
        return;
    }
    if (auto message = VornFavoriteItem::checkComment(comment())) {
        refuse(*message, m_comment);
        return;
    }
    // Saving replaces a favourite of the same name: only when the user says so.
    if (favoriteFileExists(name())) {
        AlertRequest request;
        request.title = formatMessage(BSLocalizedString("fmtConfirmationOfReplaceFavorite"), { name() });
        request.buttons = { BSLocalizedString("Replace"), BSLocalizedString("Cancel") };
        // Any answer but the first button, Replace, returns to the open dialog with both texts
        // kept.
        if (AlertSeam::current().runModal(request) != kAlertFirstButtonReturn) {
            if (m_favoriteName)
                m_favoriteName->setFocus();
            return;
        }
    }
    m_window->done(kModalOK);
}

void VornSaveFavoriteWindowController::cancelButton()
{
    if (m_window)
        m_window->done(kModalCancel);
}

} // namespace vorn
