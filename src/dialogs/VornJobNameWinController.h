// The job name dialog: the job is named automatically ("Auto") or by the
// text typed ("Input"). The field shows the name as typed and stores it
// escaped for the print settings.
//
// Lifetime: one instance for the process, made on first use and kept.
// Callers restore the values before every showing
// and take nothing from a cancelled dialog.
#pragma once

#include "dialogs/VornTDWindowController.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <string>

namespace vorn {

class VornJobNameWinController : public VornTDWindowController {
public:
    static constexpr const char* kAuto = "Auto";
    static constexpr const char* kInput = "Input";
    static constexpr int kMaxJobNameLength = 255;

    static VornJobNameWinController& sharedInstance();
    ~VornJobNameWinController() override;

    // mode selects its radio button; jobName (escaped form) fills the field,
    // which shows it unescaped. The field is enabled for "Input" only.
    void restoreValues(const std::optional<std::string>& mode, const std::optional<std::string>& jobName);
    // kModalOK or kModalCancel.
    int showAsModalDialog();

    // "Auto" or "Input"; "Auto" when nothing is selected.
    std::string specificJobName() const;
    // The name escaped for the print settings, and as typed.
    std::string escapedJobName() const;
    std::string jobName() const;

    // The radio buttons' action.
    void selectRatio();
    // "Auto" closes at once; "Input" needs 1 to 255 characters, else alerts and stays.
    void okButton();
    // Selects "Auto" and closes with kModalCancel.
    void cancelButton();

    QDialog* window() const { return m_window; }
    QLineEdit* jobNameEdit() const { return m_JobNameEdit; }
    QButtonGroup* specificJobNameRadio() const { return m_SpecificJobNameRadio; }

private:
    VornJobNameWinController();
    void windowDidLoad() override;

    QPointer<QDialog> m_window;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QLabel> m_JobNameCaption;
    QPointer<QLineEdit> m_JobNameEdit;
    QPointer<QButtonGroup> m_SpecificJobNameRadio;
};

} // namespace vorn
