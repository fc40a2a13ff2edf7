// The built parts of an option control, for the controls' own tests: users
// of a control go through its value and its rule state, never its parts.
#pragma once

#include "controls/VornKRMQUI.h"

#include <string>
#include <vector>

namespace vorn {

class VornKRMQUIParts {
public:
    explicit VornKRMQUIParts(const VornKRMQUI& control)
        : m_control(control)
    {
    }
    // Through a raw or smart pointer.
    template <typename Pointer>
    explicit VornKRMQUIParts(const Pointer& control)
        : m_control(*control)
    {
    }

    QComboBox* popupButtonWidget() const { return m_control.m_popupButton; }
    QCheckBox* checkboxWidget() const { return m_control.m_checkbox; }
    QSlider* sliderWidget() const { return m_control.m_slider; }
    VornKRMQTextField* textWidget() const { return m_control.m_text; }
    VornStepper* stepperWidget() const { return m_control.m_stepper; }
    QPushButton* buttonWidget() const { return m_control.m_button; }
    std::vector<QRadioButton*> radioButtons() const { return m_control.m_radioButtons; }
    QLabel* titleLabel() const { return m_control.m_titleText; }
    QLabel* descLabel() const { return m_control.m_descText; }
    QLabel* groupImageView() const { return m_control.m_iconGroupView; }
    QDateEdit* dateEditWidget() const { return m_control.m_dateEdit; }
    QTimeEdit* timeEditWidget() const { return m_control.m_timeEdit; }
    QCalendarWidget* calendarWidget() const { return m_control.m_calendar; }
    VornClockView* clockWidget() const { return m_control.m_clock; }
    const std::vector<std::string>& disablingSources() const { return m_control.m_disabledBy; }
    const std::vector<std::string>& enablingSources() const { return m_control.m_enabledBy; }

private:
    const VornKRMQUI& m_control;
};

} // namespace vorn
