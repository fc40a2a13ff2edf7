/*
 * Draws an analogue clock and turns clicks and wheel steps into a new date-time. User input goes
 * through edit(), which clamps, repaints and emits dateTimeEdited only when the value really
 * changes. Setting the time from code clamps and repaints without a signal, and both limit setters
 * take that path so the shown time moves into the new range at once.
 */
#include "VornClockView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace vorn {

VornClockView::VornClockView(QWidget* parent)
    : QWidget(parent)
    , m_dateTime(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
    setFocusPolicy(Qt::ClickFocus);
}

QDateTime VornClockView::clamp(const QDateTime& dateTime) const
{
    // An invalid limit, as both are until set, leaves that side unbounded.
    if (m_min.isValid() && dateTime < m_min)
        return m_min;
    if (m_max.isValid() && dateTime > m_max)
        return m_max;
    return dateTime;
}

void VornClockView::setDateTime(const QDateTime& dateTime)
{
    m_dateTime = clamp(dateTime);
    update();
}

void VornClockView::setMinimumDateTime(const QDateTime& dateTime)
{
    m_min = dateTime;
    setDateTime(m_dateTime);
}

void VornClockView::setMaximumDateTime(const QDateTime& dateTime)
{
    m_max = dateTime;
    setDateTime(m_dateTime);
}

void VornClockView::edit(const QDateTime& dateTime)
{
    if (!isEnabled())
        return;
    QDateTime next = clamp(dateTime);
    // Compared after clamping, so input that pushes against a limit already reached neither
    // repaints nor emits.
    if (next == m_dateTime)
        return;
    m_dateTime = next;
    update();
    emit dateTimeEdited(m_dateTime);
}

void VornClockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4;
    painter.translate(width() / 2.0, height() / 2.0);
    // From here the face is a 200-unit square around the origin with negative y pointing up,
    // whatever the widget's size.
    painter.scale(side / 200.0, side / 200.0);
    const QPalette& pal = palette();
    painter.setPen(QPen(pal.color(QPalette::WindowText), 2));
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawEllipse(QPointF(0, 0), 98, 98);
    for (int i = 0; i < 60; ++i) {
        painter.drawLine(QPointF(0, -92), QPointF(0, i % 5 == 0 ? -82 : -88));
        // Sixty turns of 6 degrees make a full circle, so the painter is upright again for the
        // hands.
        painter.rotate(6);
    }
    const QTime time = m_dateTime.time();
    const double minutes = time.minute() + time.second() / 60.0;
    // The hour hand moves between marks: 15:30 gives 3.5, drawn at 105 degrees.
    const double hours = (time.hour() % 12) + minutes / 60.0;
    painter.save();
    painter.rotate(hours * 30);
    painter.setPen(QPen(pal.color(QPalette::WindowText), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 8), QPointF(0, -50));
    painter.restore();
    painter.save();
    painter.rotate(minutes * 6);
    painter.setPen(QPen(pal.color(QPalette::WindowText), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 10), QPointF(0, -78));
    painter.restore();
}

void VornClockView::mousePressEvent(QMouseEvent* event)
{
    const QPointF offset = event->position() - QPointF(width() / 2.0, height() / 2.0);
    if (offset.manhattanLength() < 2)
        return;
    // Passing x first and negated y second puts zero at twelve o'clock and counts clockwise: a
    // click straight right gives 90 degrees, minute 15. Straight left gives -90, raised to 270,
    // minute 45.
    double angle = std::atan2(offset.x(), -offset.y()) * 180 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    // From 357 degrees on, rounding gives 60, which the remainder turns into minute 0; the hour
    // stays as it was.
    const int minute = int(std::lround(angle / 6)) % 60;
    const QTime time = m_dateTime.time();
    edit(QDateTime(m_dateTime.date(), QTime(time.hour(), minute), m_dateTime.timeZone()));
}

void VornClockView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    // The date rolls over with the hours: one step up from 23:30 gives 00:30 on the next day.
    if (steps != 0)
        edit(m_dateTime.addSecs(3600LL * steps));
}

} // namespace vorn
