// The graphical time picker of a date picker control: an analogue clock.
// A click sets the minute hand where it points (keeping the hour); the
// mouse wheel moves the time by hours.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QDateTime>
#include <QWidget>

namespace vorn {

class VORN_CONTROLS_EXPORT VornClockView : public QWidget {
    Q_OBJECT
public:
    explicit VornClockView(QWidget* parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    void setDateTime(const QDateTime& dateTime); // clamped to the range; emits nothing
    void setMinimumDateTime(const QDateTime& dateTime);
    void setMaximumDateTime(const QDateTime& dateTime);

signals:
    // The user changed the time.
    void dateTimeEdited(const QDateTime& dateTime);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void edit(const QDateTime& dateTime);
    QDateTime clamp(const QDateTime& dateTime) const;

    QDateTime m_dateTime;
    QDateTime m_min;
    QDateTime m_max;
};

} // namespace vorn
