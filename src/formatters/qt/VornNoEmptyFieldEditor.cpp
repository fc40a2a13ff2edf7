/*
 * Keeps the focus in a line edit while its text is empty. The editor filters the field's events,
 * and a focus-out queues a call of resignFirstResponder; a refusal shows a modal alert and then
 * returns the focus. An empty text is refused only once a delegate is set.
 */
#include "formatters/qt/VornNoEmptyFieldEditor.h"

#include "formatters/VornFormatString.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace vorn {

// The field becomes the parent, so it deletes the editor with itself.
VornNoEmptyFieldEditor::VornNoEmptyFieldEditor(QLineEdit* field)
    : QObject(field)
    , m_field(field)
{
    if (field)
        field->installEventFilter(this);
}

QString VornNoEmptyFieldEditor::fieldTitle() const
{
    const QVariant title = m_field ? m_field->property("title") : QVariant();
    return title.isValid() && !title.toString().isEmpty() ? title.toString() : QStringLiteral("--");
}

QString VornNoEmptyFieldEditor::emptyMessage() const
{
    return QString::fromStdString(
        formatMessage(BSLocalizedString("Enter the %@."), { fieldTitle().toStdString() }));
}

bool VornNoEmptyFieldEditor::resignFirstResponder()
{
    if (!m_field || !m_field->window()->isVisible() || !m_delegate || !m_field->text().isEmpty())
        return true;
    AlertRequest request;
    request.title = emptyMessage().toStdString();
    AlertSeam::current().runModal(request);
    return false;
}

bool VornNoEmptyFieldEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a pop-up menu or switching windows does not count as leaving the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // Queued, so that the focus change is finished before the alert opens or the focus is
            // moved back.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_checking || !m_field)
                        return;
                    // While this is set, a focus-out caused by the alert queues no further check.
                    m_checking = true;
                    if (!resignFirstResponder() && m_field)
                        m_field->setFocus(Qt::OtherFocusReason);
                    m_checking = false;
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorn
