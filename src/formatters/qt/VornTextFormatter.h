// What every limited text field formatter does: attached to a QLineEdit as its
// formatter and its delegate, it refuses a change that breaks the limits with
// a beep and puts back the last good text and selection, and checks the
// minimum when editing ends. The families and variants differ only in the
// limits and the escape converter they are made with.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"
#include "formatters/VornStringEscapeConverter.h"
#include "formatters/VornTextLimits.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornTextFormatter : public QObject {
    Q_OBJECT
public:
    ~VornTextFormatter() override;

    // Makes this the field's formatter and delegate (the field owns it).
    void attachTo(QLineEdit* control);
    QLineEdit* control() const { return m_control; }
    // The formatter attached to a field, or nullptr.
    static VornTextFormatter* formatterOf(const QLineEdit* control);

    void setControlCharactersEnabled(bool enabled) { m_limits.setControlCharactersEnabled(enabled); }
    bool controlCharactersEnabled() const { return m_limits.controlCharactersEnabled(); }
    const VornTextLimits& limits() const { return m_limits; }
    const std::optional<VornCharacterSet>& characterSet() const { return m_limits.characterSet(); }
    const std::optional<QString>& undoBuffer() const { return m_undoBuffer; }
    void setUndoBuffer(const std::optional<QString>& text) { m_undoBuffer = text; }

    // Formatter protocol: the object value is what the program stores, the
    // string what the user sees.
    virtual std::optional<QString> stringForObjectValue(const QVariant& object) const;
    virtual bool getObjectValue(QVariant* object, const QString& string, QString* errorDescription) const;
    // The field's value through the formatter, and back.
    QVariant objectValue() const;
    void setObjectValue(const QVariant& object);

    // The escape converter of the escape variants (nullptr elsewhere).
    VornStringEscapeConverter* escapeConverter() const { return m_escape.get(); }
    void replace(const QString& original, const QString& escaped);

    bool containNotAllowedCharactor(const QString& text) const;

    // Delegate methods.
    void didBeginEditing();
    void didChange();
    // True when the field may be left; otherwise an alert has been shown.
    virtual bool textShouldEndEditing();

protected:
    VornTextFormatter(VornTextLimits::Measure measure, std::uint32_t minimum, std::uint32_t maximum,
        std::optional<VornCharacterSet> characterSet, bool withEscape);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The title of the field in messages: its "title" property, or "--".
    QString controlTitle() const;
    // Shows an alert with the message for the field.
    void showAlert(const QString& message) const;

    VornTextLimits m_limits;

private:
    void rememberSelection();
    void restoreSelection();
    void checkWhenFocusLeaves();

    QPointer<QLineEdit> m_control;
    std::optional<QString> m_undoBuffer;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_cursorPosition = 0;
    bool m_restoring = false;
    bool m_checking = false;
    std::unique_ptr<VornStringEscapeConverter> m_escape;
};

} // namespace vorn
