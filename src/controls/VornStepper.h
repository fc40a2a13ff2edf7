// The small up/down control beside a numeric field: a double value kept
// within a minimum and a maximum, stepped by an increment, auto-repeating.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QWidget>

class QToolButton;

namespace vorn {

class VORN_CONTROLS_EXPORT VornStepper : public QWidget {
    Q_OBJECT
public:
    explicit VornStepper(QWidget* parent = nullptr);

    double doubleValue() const { return m_value; }
    void setDoubleValue(double value); // clamped; emits nothing
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    void setMinValue(double value);
    void setMaxValue(double value);
    double increment() const { return m_increment; }
    void setIncrement(double value) { m_increment = value; }
    void setAutorepeat(bool on);
    void setValueWraps(bool on) { m_wraps = on; }

    void stepUp();
    void stepDown();

signals:
    // A user step changed the value.
    void stepped();

private:
    void step(int direction);
    double clamp(double value) const;

    QToolButton* m_up;
    QToolButton* m_down;
    double m_value = 0;
    double m_min = 0;
    double m_max = 100;
    double m_increment = 1;
    bool m_wraps = false;
};

} // namespace vorn
