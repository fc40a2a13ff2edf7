/*
 * Helpers for running a modal dialog. A window is built from a bundle's interface file, its
 * buttons report to callbacks supplied by the caller, and closing the window is turned into such a
 * callback too, which can finish through endModal. Header texts serve as column identifiers, so
 * columnIdentifiers has to run before setColumnTitle puts a translated title over them. No state
 * is kept between calls: bundle, window and callbacks all come in as arguments.
 */
#include "panes/specialtoner/dialogs/DialogSupport_p.h"

#include "controls/VornUiLoader.h"
#include "platform/AlertSeam.h"
#include "platform/Log.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace vorn::specialtoner {

namespace {

// Escape and the window's close box go through the dialog's own Cancel path.
class CloseGuard : public QObject {
public:
    CloseGuard(QDialog* window, std::function<void()> onClose)
        : QObject(window)
        , m_onClose(std::move(onClose))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool escape
            = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        // With a callback set, both events stop here and QDialog's own reject and close handling
        // doesn't run, so the callback decides whether the window goes away. With an empty
        // callback they take Qt's usual route.
        if ((escape || event->type() == QEvent::Close) && m_onClose) {
            // Close events start out accepted. Without this, Qt would hide the window even though
            // the filter swallowed the event.
            event->ignore();
            m_onClose();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

QDialog* loadDialog(const std::shared_ptr<Bundle>& bundle, const char* nibName, std::function<void()> onClose)
{
    const std::filesystem::path path
        = bundle ? bundle->pathForResource(nibName, "ui") : std::filesystem::path();
    if (path.empty()) {
        Log::writef("###Error:%s.ui not found", nibName);
        return nullptr;
    }
    std::string error;
    QWidget* root = VornUiLoader::loadFile(path, &error);
    // The cast is null both for a failed load and for a root of another class; root tells the two
    // apart for the log text.
    auto* window = qobject_cast<QDialog*>(root);
    if (!window) {
        const std::string reason = root ? "not a dialog: " + path.string() : error;
        Log::writef("###Error:%s", reason.c_str());
        delete root;
        return nullptr;
    }
    window->setWindowModality(Qt::ApplicationModal);
    // The guard is a child of the window and is destroyed with it, so no pointer to it is kept.
    window->installEventFilter(new CloseGuard(window, std::move(onClose)));
    return window;
}

void connectSelectionButtons(QDialog* window, QPushButton* ok, QPushButton* cancel, QPushButton* update,
    QTableWidget* table, std::function<void(int tag)> stopModal, std::function<void()> updateList)
{
    // Tags as the dialogs' own: 1 for OK, 0 for Cancel.
    if (ok) {
        ok->setDefault(true);
        // The window is the context object, which ends the connection when it is destroyed.
        QObject::connect(ok, &QPushButton::clicked, window, [stopModal] { stopModal(1); });
    }
    if (cancel)
        QObject::connect(cancel, &QPushButton::clicked, window, [stopModal] { stopModal(0); });
    if (update)
        QObject::connect(update, &QPushButton::clicked, window, std::move(updateList));
    // A double click chooses and confirms in one step, with the same tag as OK.
    if (table)
        QObject::connect(table, &QTableWidget::cellDoubleClicked, window, [stopModal] { stopModal(1); });
}

void setSelectionButtonTexts(
    const std::shared_ptr<Bundle>& bundle, QPushButton* ok, QPushButton* cancel, QPushButton* update)
{
    if (ok)
        ok->setText(localizedQ(bundle, "LABEL_OK"));
    if (cancel)
        cancel->setText(localizedQ(bundle, "LABEL_CANCEL"));
    if (update)
        update->setText(localizedQ(bundle, "LABEL_UPDATING_LIST"));
}

std::string localized(const std::shared_ptr<Bundle>& bundle, const std::string& key)
{
    return bundle ? bundle->localizedString(key) : key;
}

QString localizedQ(const std::shared_ptr<Bundle>& bundle, const std::string& key)
{
    return QString::fromStdString(localized(bundle, key));
}

std::vector<std::string> columnIdentifiers(const QTableWidget* table)
{
    std::vector<std::string> identifiers;
    for (int column = 0; table && column < table->columnCount(); ++column) {
        const QTableWidgetItem* header = table->horizontalHeaderItem(column);
        // A column without a header item still adds an empty string, so positions in the result
        // stay equal to column numbers.
        identifiers.push_back(header ? header->text().toStdString() : std::string());
    }
    return identifiers;
}

int columnOf(const std::vector<std::string>& identifiers, const std::string& identifier)
{
    const auto found = std::find(identifiers.begin(), identifiers.end(), identifier);
    return found == identifiers.end() ? -1 : int(found - identifiers.begin());
}

void setColumnTitle(QTableWidget* table, const std::vector<std::string>& identifiers,
    const std::string& identifier, const QString& title)
{
    const int column = columnOf(identifiers, identifier);
    if (!table || column < 0)
        return;
    // The table owns the new item and deletes the old one with its identifier text, hence the
    // lookup in the saved list.
    table->setHorizontalHeaderItem(column, new QTableWidgetItem(title));
}

int askAlert(const std::shared_ptr<Bundle>& bundle, const char* titleKey, const char* messageKey,
    const std::vector<const char*>& buttonKeys)
{
    AlertRequest request;
    request.title = localized(bundle, titleKey);
    if (messageKey)
        request.message = localized(bundle, messageKey);
    for (const char* key : buttonKeys)
        request.buttons.push_back(localized(bundle, key));
    // Buttons are added in key order, so the subtraction gives a zero-based index: the second key
    // answers 1.
    return AlertSeam::current().runModal(request) - kAlertFirstButtonReturn;
}

void endModal(QDialog* window, int code)
{
    if (!window)
        return;
    // Losing focus makes a field finish its edit, which has to happen before done() closes the
    // window.
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    window->done(code);
}

} // namespace vorn::specialtoner
