// The dialog that asks for a new favourite's name and comment. The name and
// comment must pass the favourite rules before OK closes it; the caller
// writes the file (and asks before replacing one) with the answers.
//
// Lifetime: one instance for the process, made on first use and kept.
#pragma once

#include "dialogs/VornTDWindowController.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <string>

namespace vorn {

class VornSaveFavoriteWindowController : public VornTDWindowController {
public:
    static VornSaveFavoriteWindowController& sharedInstance();
    ~VornSaveFavoriteWindowController() override;

    // The fields start with the proposal (empty for the default favourite's
    // name); answers kModalOK or kModalCancel.
    int showAsModalDialog(const std::optional<std::string>& name, const std::optional<std::string>& comment);
    // The fields' current texts.
    std::string name() const;
    std::string comment() const;

    // Closes with kModalOK only when name and comment are valid; otherwise
    // alerts with the rule's message and focuses the failing field.
    void okButton();
    void cancelButton();

    QDialog* window() const { return m_window; }
    QLineEdit* favoriteNameField() const { return m_favoriteName; }
    QLineEdit* commentField() const { return m_comment; }

private:
    VornSaveFavoriteWindowController();
    void windowDidLoad() override;

    QPointer<QDialog> m_window;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QLineEdit> m_comment;
    QPointer<QLineEdit> m_favoriteName;
    QPointer<QPushButton> m_okButton;
    QPointer<QLabel> m_titleComment;
    QPointer<QLabel> m_titleFavoriteName;
};

} // namespace vorn
