// What the three special-toner dialogs share: loading their window from the
// bundle, strings, column identifiers and the alerts they ask.
#pragma once

#include "platform/Bundle.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class QTableWidget;

namespace vorn::specialtoner {

// The dialog "<nibName>.ui" of the bundle; nullptr with a log line when the
// bundle, the file or its root dialog is missing. The window is made
// application modal, and closing it (Escape, the title bar) calls onClose
// instead, so each dialog ends the way its Cancel button does.
QDialog* loadDialog(
    const std::shared_ptr<Bundle>& bundle, const char* nibName, std::function<void()> onClose);

// The text of a key in the bundle's strings table; the key without a bundle.
std::string localized(const std::shared_ptr<Bundle>& bundle, const std::string& key);
QString localizedQ(const std::shared_ptr<Bundle>& bundle, const std::string& key);

// The identifiers of a table's columns: the header texts the interface file
// gives them, read once before any title replaces them.
std::vector<std::string> columnIdentifiers(const QTableWidget* table);
int columnOf(const std::vector<std::string>& identifiers, const std::string& identifier);
void setColumnTitle(QTableWidget* table, const std::vector<std::string>& identifiers,
    const std::string& identifier, const QString& title);

// Asks through the alert seam; answers the index of the chosen button.
int askAlert(const std::shared_ptr<Bundle>& bundle, const char* titleKey, const char* messageKey,
    const std::vector<const char*>& buttonKeys);

// The OK, Cancel and update buttons of a selection dialog, with a double
// click in its table: OK is the default; each calls back into the dialog.
void connectSelectionButtons(QDialog* window, QPushButton* ok, QPushButton* cancel, QPushButton* update,
    QTableWidget* table, std::function<void(int tag)> stopModal, std::function<void()> updateList);
void setSelectionButtonTexts(
    const std::shared_ptr<Bundle>& bundle, QPushButton* ok, QPushButton* cancel, QPushButton* update);

// Ends a modal run with the given code after the focused field gives up its edit.
void endModal(QDialog* window, int code);

} // namespace vorn::specialtoner
