/*
 * Keeps a number within two limits and moves it by a fixed increment when one of two arrow buttons
 * is clicked. Clicks and the public step calls all end in step(), which changes the value and
 * emits stepped(). The setters change the value silently.
 */
#include "VornStepper.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorn {

VornStepper::VornStepper(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : { m_up, m_down }) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    setAutorepeat(true);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void VornStepper::setAutorepeat(bool on)
{
    m_up->setAutoRepeat(on);
    m_down->setAutoRepeat(on);
}

// The limits are ordered first because they are set one at a time: a minimum of 200 set while the
// maximum is still 100 would otherwise make std::clamp undefined.
double VornStepper::clamp(double value) const
{
    return std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
}

void VornStepper::setDoubleValue(double value)
{
    // NaN and infinity fall back to the minimum.
    m_value = std::isfinite(value) ? clamp(value) : m_min;
}

void VornStepper::setMinValue(double value)
{
    m_min = value;
    m_value = clamp(m_value);
}

void VornStepper::setMaxValue(double value)
{
    m_max = value;
    m_value = clamp(m_value);
}

void VornStepper::stepUp()
{
    step(+1);
}

void VornStepper::stepDown()
{
    step(-1);
}

// stepped() is emitted even if the value stays at a limit; a disabled stepper does nothing.
void VornStepper::step(int direction)
{
    if (!isEnabled())
        return;
    double next = m_value + direction * m_increment;
    // Steps land on multiples of the increment, so 0.1 + 0.2 shows 0.3.
    if (m_increment > 0)
        next = std::round(next / m_increment) * m_increment;
    if (next > m_max)
        next = m_wraps ? m_min : m_max;
    else if (next < m_min)
        next = m_wraps ? m_max : m_min;
    m_value = next;
    emit stepped();
}

} // namespace vorn
