// The editor of a field that must not be left empty: asked to resign while
// its window is shown, it refuses an empty text with an alert and keeps the
// focus in the field.
#pragma once

#include "formatters/qt/vorn_formatters_widgets_export.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vorn {

class VORN_FORMATTERS_WIDGETS_EXPORT VornNoEmptyFieldEditor : public QObject {
    Q_OBJECT
public:
    explicit VornNoEmptyFieldEditor(QLineEdit* field);

    bool isFieldEditor() const { return m_isFieldEditor; }
    void setFieldEditor(bool isFieldEditor) { m_isFieldEditor = isFieldEditor; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    // True when the field may be left; otherwise the alert has been shown.
    bool resignFirstResponder();

protected:
    // The alert text for an empty field.
    virtual QString emptyMessage() const;
    QString fieldTitle() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_field;
    QPointer<QObject> m_delegate;
    bool m_isFieldEditor = false;
    bool m_checking = false;
};

} // namespace vorn
