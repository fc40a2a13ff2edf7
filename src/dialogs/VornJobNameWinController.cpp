/*
 * Asks in a modal dialog whether a print job gets an automatic name or one typed by the user. The
 * widgets themselves hold the state: restoreValues sets them before a showing, and
 * specificJobName, escapedJobName and jobName read them afterwards. The radio group decides
 * whether the name field is enabled and whether okButton checks its length.
 */
#include "dialogs/VornJobNameWinController.h"

#include "dialogs/ApplicationSingleton_p.h"
#include "formatters/qt/VornFormatterAttach.h"
#include "formatters/qt/VornTextFormatter.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace vorn {

namespace {

constexpr const char* kNibName = "JobName";
// Dynamic property holding a radio button's mode. The visible text is localised, so the mode is
// stored and compared through this property instead.
constexpr const char* kRepresentedObject = "representedObject";

QString localized(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

} // namespace

VornJobNameWinController& VornJobNameWinController::sharedInstance()
{
    static VornJobNameWinController* instance = nullptr;
    return applicationSingleton(instance, [] { return new VornJobNameWinController(); });
}

VornJobNameWinController::VornJobNameWinController()
    : VornTDWindowController(kNibName)
{
    loadWindow();
}

VornJobNameWinController::~VornJobNameWinController() = default;

void VornJobNameWinController::windowDidLoad()
{
    auto* dialog = qobject_cast<QDialog*>(VornTDWindowController::window());
    // Without a dialog m_window stays null, and showAsModalDialog answers kModalCancel.
    if (!dialog) {
        Log::writef("###Error:%s.ui does not hold a dialog", kNibName);
        return;
    }
    m_window = dialog;
    m_okButton = dialog->findChild<QPushButton*>(QStringLiteral("_okButton"));
    m_cancelButton = dialog->findChild<QPushButton*>(QStringLiteral("_cancelButton"));
    m_JobNameCaption = dialog->findChild<QLabel*>(QStringLiteral("_JobNameCaption"));
    m_JobNameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("_JobNameEdit"));

    // Row 0 "Auto", row 1 "Input"; the id is the row.
    m_SpecificJobNameRadio = new QButtonGroup(dialog);
    // The second string does double duty: as the key for the visible label and, untranslated, as
    // the mode the other methods compare and return.
    const std::pair<const char*, const char*> rows[] = { { "_autoRadio", kAuto }, { "_inputRadio", kInput } };
    for (int row = 0; row < 2; ++row) {
        auto* radio = dialog->findChild<QRadioButton*>(QString::fromLatin1(rows[row].first));
        if (!radio)
            continue;
        radio->setText(localized(rows[row].second));
        radio->setProperty(kRepresentedObject, QString::fromLatin1(rows[row].second));
        m_SpecificJobNameRadio->addButton(radio, row);
    }
    // idClicked reports clicks by the user, not setChecked calls, so restoreValues and
    // cancelButton call selectRatio themselves.
    QObject::connect(m_SpecificJobNameRadio, &QButtonGroup::idClicked, dialog, [this] { selectRatio(); });

    if (m_JobNameCaption)
        m_JobNameCaption->setText(localized("Job name") + ":");
    if (m_okButton) {
        m_okButton->setText(localized("OK"));
        QObject::connect(m_okButton, &QPushButton::clicked, dialog, [this] { okButton(); });
    }
    if (m_cancelButton) {
        m_cancelButton->setText(localized("Cancel"));
        QObject::connect(m_cancelButton, &QPushButton::clicked, dialog, [this] { cancelButton(); });
    }
    attachMaxLengthFormatterWithEscape(m_JobNameEdit, kMaxJobNameLength, localized("Placeholder Max chars"));
    dialog->setWindowTitle(localized("Job name setting"));
    // Comes after the formatter is attached, because restoreValues looks it up to set the name.
    restoreValues(std::string(kAuto), std::string());
}

// An absent argument leaves its part of the dialog as it is, and a mode that matches no button
// leaves the checked button alone.
void VornJobNameWinController::restoreValues(
    const std::optional<std::string>& mode, const std::optional<std::string>& jobName)
{
    if (mode && m_SpecificJobNameRadio) {
        for (QAbstractButton* radio : m_SpecificJobNameRadio->buttons()) {
            if (radio->property(kRepresentedObject).toString().toStdString() == *mode)
                radio->setChecked(true);
        }
    }
    if (jobName && m_JobNameEdit) {
        // The name goes in as the formatter's object value, the same form escapedJobName returns,
        // so a value read there can be restored here. Without a formatter both use the plain text.
        if (VornTextFormatter* formatter = VornTextFormatter::formatterOf(m_JobNameEdit))
            formatter->setObjectValue(QString::fromStdString(*jobName));
        else
            m_JobNameEdit->setText(QString::fromStdString(*jobName));
    }
    selectRatio();
}

// Opens with whatever the widgets hold, so values from the previous showing remain unless
// restoreValues is called first.
int VornJobNameWinController::showAsModalDialog()
{
    if (!m_window)
        return kModalCancel;
    const int code = m_window->exec() == kModalOK ? kModalOK : kModalCancel;
    m_window->hide();
    return code;
}

// Falls back to kAuto when no button is checked, so callers get a usable mode even if the form
// lacks the radio buttons.
std::string VornJobNameWinController::specificJobName() const
{
    if (!m_SpecificJobNameRadio || !m_SpecificJobNameRadio->checkedButton())
        return kAuto;
    return m_SpecificJobNameRadio->checkedButton()->property(kRepresentedObject).toString().toStdString();
}

// Returns the formatter's object value, whereas jobName returns the text as the field shows it.
std::string VornJobNameWinController::escapedJobName() const
{
    if (!m_JobNameEdit)
        return std::string();
    if (VornTextFormatter* formatter = VornTextFormatter::formatterOf(m_JobNameEdit))
        return formatter->objectValue().toString().toStdString();
    return m_JobNameEdit->text().toStdString();
}

std::string VornJobNameWinController::jobName() const
{
    return m_JobNameEdit ? m_JobNameEdit->text().toStdString() : std::string();
}

void VornJobNameWinController::selectRatio()
{
    // checkedId is -1 with nothing checked, 0 for automatic and 1 for typed input, so only the
    // last enables the field.
    const bool input = m_SpecificJobNameRadio && m_SpecificJobNameRadio->checkedId() > 0;
    if (m_JobNameCaption)
        m_JobNameCaption->setEnabled(input);
    if (m_JobNameEdit)
        m_JobNameEdit->setEnabled(input);
}

void VornJobNameWinController::okButton()
{
    if (!m_window)
        return;
    // Covers both automatic and nothing checked; the name is not used then, so an empty or
    // overlong one does not block OK.
    if (m_SpecificJobNameRadio && m_SpecificJobNameRadio->checkedId() <= 0) {
        m_window->done(kModalOK);
        return;
    }
    // Characters as the user counts them, not UTF-16 units.
    const qsizetype length = m_JobNameEdit ? m_JobNameEdit->text().toUcs4().size() : 0;
    // Both ends are inclusive. A character outside the basic plane counts as 1 here although
    // QString stores it as 2 units. An empty or overlong name falls through to the alert and the
    // dialog stays open.
    if (length >= 1 && length <= kMaxJobNameLength) {
        m_window->done(kModalOK);
        return;
    }
    AlertRequest request;
    request.buttons = { BSLocalizedString("OK") };
    request.message = BSLocalizedString("1 to 255 byte alart");
    AlertSeam::current().runModal(request);
    if (m_JobNameEdit)
        m_JobNameEdit->setFocus();
}

void VornJobNameWinController::cancelButton()
{
    // Cancelling selects automatic whatever mode was set before, so specificJobName then answers
    // kAuto. The typed name stays in the field, which selectRatio disables.
    if (m_SpecificJobNameRadio) {
        if (QAbstractButton* autoRadio = m_SpecificJobNameRadio->button(0))
            autoRadio->setChecked(true);
    }
    selectRatio();
    if (m_window)
        m_window->done(kModalCancel);
}

} // namespace vorn
