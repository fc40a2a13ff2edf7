/*
 * Limits what can be typed into a line edit and translates between the shown and the stored text.
 * After attachTo, user edits reach didChange, which either remembers the text and selection as the
 * last good state or beeps and puts that state back. A focus-in takes the current text as the
 * starting state, and a focus-out queues the check made at the end of editing. The flags
 * m_restoring and m_checking keep the formatter's own changes and alerts from setting off these
 * steps again.
 */
#include "formatters/qt/VornTextFormatter.h"

#include "formatters/VornFormatString.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace vorn {

namespace {

// This property of the field holds the formatter's pointer, so formatterOf needs nothing but the
// field.
constexpr const char* kFormatterProperty = "_vornTextFormatter";

} // namespace

VornTextFormatter::VornTextFormatter(VornTextLimits::Measure measure, std::uint32_t minimum,
    std::uint32_t maximum, std::optional<VornCharacterSet> characterSet, bool withEscape)
    : m_limits(measure, minimum, maximum, std::move(characterSet))
{
    // Without escaping m_escape stays null, and values pass through unchanged in both directions.
    if (withEscape)
        m_escape = std::make_unique<VornStringEscapeConverter>(VornStringEscapeConverter::emptyConverter());
}

VornTextFormatter::~VornTextFormatter() = default;

void VornTextFormatter::attachTo(QLineEdit* control)
{
    if (!control)
        return;
    if (VornTextFormatter* previous = formatterOf(control); previous && previous != this)
        previous->deleteLater(); // a field has one formatter
    setParent(control);
    m_control = control;
    control->setProperty(kFormatterProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    control->installEventFilter(this);
    // textEdited is sent for edits by the user but not for setText, so texts set by the program do
    // not reach didChange.
    connect(control, &QLineEdit::textEdited, this, [this] { didChange(); });
    // Moving the cursor over an accepted text is the selection to come back to.
    connect(control, &QLineEdit::selectionChanged, this, [this] {
        // The text is compared so that a cursor position in a text not yet accepted cannot replace
        // the remembered one.
        if (!m_restoring && m_undoBuffer && m_control && m_control->text() == *m_undoBuffer)
            rememberSelection();
    });
    connect(control, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!m_restoring && m_undoBuffer && m_control && m_control->text() == *m_undoBuffer)
            rememberSelection();
    });
    // A field that already has the focus sends no focus-in, so editing has to begin here.
    if (control->hasFocus())
        didBeginEditing();
}

VornTextFormatter* VornTextFormatter::formatterOf(const QLineEdit* control)
{
    if (!control)
        return nullptr;
    // A field without the property yields a null QObject pointer, which the cast passes on as
    // nullptr.
    return qobject_cast<VornTextFormatter*>(control->property(kFormatterProperty).value<QObject*>());
}

std::optional<QString> VornTextFormatter::stringForObjectValue(const QVariant& object) const
{
    // A value of another type, an invalid QVariant included, gives no string; setObjectValue then
    // empties the field.
    if (object.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = object.toString();
    if (m_escape)
        return QString::fromStdString(m_escape->unEscape(text.toStdString()));
    return text;
}

bool VornTextFormatter::getObjectValue(QVariant* object, const QString& string, QString*) const
{
    if (!object)
        return false;
    *object = m_escape ? QString::fromStdString(m_escape->escape(string.toStdString())) : string;
    return true;
}

QVariant VornTextFormatter::objectValue() const
{
    QVariant value;
    if (m_control)
        getObjectValue(&value, m_control->text(), nullptr);
    return value;
}

void VornTextFormatter::setObjectValue(const QVariant& object)
{
    if (!m_control)
        return;
    m_control->setText(stringForObjectValue(object).value_or(QString()));
    // setText does not lead to didChange, so the undo text has to be brought up to date here.
    m_undoBuffer = m_control->text();
}

void VornTextFormatter::replace(const QString& original, const QString& escaped)
{
    // Without a converter the call has no effect.
    if (m_escape)
        m_escape->replace(original.toStdString(), escaped.toStdString());
}

bool VornTextFormatter::containNotAllowedCharactor(const QString& text) const
{
    return m_limits.containNotAllowedCharactor(text.toStdString());
}

void VornTextFormatter::didBeginEditing()
{
    if (!m_control)
        return;
    // The text found now counts as good without a test; a refused first edit comes back to it.
    m_undoBuffer = m_control->text();
    rememberSelection();
}

void VornTextFormatter::didChange()
{
    if (!m_control || m_restoring)
        return;
    // A secure field's editor holds no text of its own; the field does.
    const QString text = m_control->text();
    // If "abc" with the cursor at 3 was accepted last and "abcd" is refused, the field returns to
    // "abc" with the cursor at 3.
    if (m_limits.acceptsWhileTyping(text.toStdString())) {
        m_undoBuffer = text;
        rememberSelection();
        return;
    }
    AlertSeam::current().beep();
    // setText moves the cursor, and with the undo text back in place the cursor signals would
    // overwrite the remembered selection before restoreSelection reads it. The flag holds them
    // off.
    m_restoring = true;
    m_control->setText(m_undoBuffer.value_or(QString()));
    restoreSelection();
    m_restoring = false;
}

void VornTextFormatter::rememberSelection()
{
    if (!m_control)
        return;
    m_cursorPosition = m_control->cursorPosition();
    if (m_control->hasSelectedText()) {
        m_selectionStart = m_control->selectionStart();
        m_selectionLength = m_control->selectionLength();
    } else {
        // Length 0 tells restoreSelection to place only the cursor.
        m_selectionStart = m_cursorPosition;
        m_selectionLength = 0;
    }
}

void VornTextFormatter::restoreSelection()
{
    const int length = m_control->text().size();
    // Both values are cut to the present text: start 4 and length 3 in a text of 5 characters
    // become start 4 and length 1.
    const int start = std::min(m_selectionStart, length);
    const int selected = std::min(m_selectionLength, length - start);
    // A negative length leaves the cursor at the left end. With start 2, length 3 and the cursor
    // at 2, setSelection(5, -3) selects positions 2 to 5 and puts the cursor at 2.
    if (selected > 0) {
        // Keep the cursor at the end it was on.
        if (m_cursorPosition == start)
            m_control->setSelection(start + selected, -selected);
        else
            m_control->setSelection(start, selected);
    } else {
        m_control->setCursorPosition(std::min(m_cursorPosition, length));
    }
}

QString VornTextFormatter::controlTitle() const
{
    const QVariant title = m_control ? m_control->property("title") : QVariant();
    return title.isValid() && !title.toString().isEmpty() ? title.toString() : QStringLiteral("--");
}

void VornTextFormatter::showAlert(const QString& message) const
{
    AlertRequest request;
    request.title = message.toStdString();
    request.style = AlertStyle::Warning;
    AlertSeam::current().runModal(request);
}

bool VornTextFormatter::textShouldEndEditing()
{
    if (!m_control || m_limits.minimum() == 0)
        return true;
    const std::string text = m_control->text().toStdString();
    if (m_limits.acceptsWhenEditingEnds(text))
        return true;
    showAlert(QString::fromStdString(
        formatMessage(BSLocalizedString("Please specify at least %d characters for %@."),
            { std::int64_t(m_limits.minimum()), controlTitle().toStdString() })));
    return false;
}

void VornTextFormatter::checkWhenFocusLeaves()
{
    if (m_checking || !m_control)
        return;
    m_checking = true;
    // The call is virtual, so VornValidationFormatter can put its own test in place of the minimum
    // check.
    if (!textShouldEndEditing() && m_control)
        m_control->setFocus(Qt::OtherFocusReason); // the field keeps the focus
    m_checking = false;
}

bool VornTextFormatter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        if (event->type() == QEvent::FocusIn) {
            // Coming back from a pop-up menu or another window also sends a focus-in, so the undo
            // text and selection are then taken afresh.
            didBeginEditing();
        } else if (event->type() == QEvent::FocusOut && !m_checking) {
            // The check is queued so that the focus change is complete before an alert opens or
            // setFocus is called. Being bound to this formatter, it is dropped if the formatter is
            // deleted first.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A pop-up menu or another window taking the focus is no end of editing.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                QMetaObject::invokeMethod(
                    this, [this] { checkWhenFocusLeaves(); }, Qt::QueuedConnection);
        }
    }
    // The filter only watches; the field still gets its focus events.
    return QObject::eventFilter(watched, event);
}

} // namespace vorn
