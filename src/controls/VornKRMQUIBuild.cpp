// Building an option control from its description: parts at the frames of
// the layout formulas, then the children, then the default.
#include "VornKRMQUI.h"

#include "controls/VornClockView.h"
#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornStepper.h"
#include "controls/core/DateExpression.h"
#include "controls/core/MessageText.h"
#include "platform/NumberText.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/Log.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>

#include <cmath>

namespace vorn {

namespace {

// Compared with the length of m_keyChain, which is empty in a top control and grows by one key per
// level. Children are therefore built down to 16 levels below the top control; a control whose
// chain already holds 16 keys builds none.
constexpr int kMaxChildDepth = 16;

// Used both to measure label widths in layoutContext() and to draw the end labels in
// buildSlider(). The two must stay the same font, or the computed frames no longer fit the drawn
// texts.
QFont sliderEndFont()
{
    QFont font(QStringLiteral("Helvetica Neue"), 15);
    font.setBold(true);
    return font;
}

QString displayText(const std::string& text)
{
    // Multi-line texts of the descriptions separate their lines with "\r".
    return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Gives the layout formulas what they cannot know themselves: whether an image can be found and
// how wide a text is. The image callback captures this control, so the context must not outlive
// it; createControls() uses it as a temporary.
vorn::LayoutContext VornKRMQUI::layoutContext() const
{
    vorn::LayoutContext context;
    context.imageExists = [this](const std::string& name) { return !imagePath(name).empty(); };
    context.labelWidth = [](const std::string& text) {
        // The width is rounded up so that a fraction of a pixel does not cut off the last
        // character: 41.2 becomes 42. An empty text takes no room.
        return text.empty() ? 0.0
                            : std::ceil(QFontMetricsF(sliderEndFont()).horizontalAdvance(displayText(text)));
    };
    return context;
}

// Turns a frame into Qt coordinates with the control's present height: at height 100, a frame with
// y 10 and height 20 gets its top at 100 - 30 = 70. The widget must be a direct child of this
// control, and the control must already have its size, since nothing here moves the part when the
// height changes later.
void VornKRMQUI::place(const std::string& name, QWidget* widget, const vorn::LayoutRect& frame)
{
    // Frames have their origin at the bottom left; Qt's at the top left.
    const double top = height() - (frame.y + frame.height);
    widget->setGeometry(int(std::lround(frame.x)), int(std::lround(top)), int(std::lround(frame.width)),
        int(std::lround(frame.height)));
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it is
    // shown explicitly. Code that wants a part hidden must therefore hide it after placing it.
    widget->show();
    // Keeps the frame as computed, not the rounded geometry. hideAllParts() works from this list,
    // so it reaches just the widgets that went through here.
    m_parts.push_back({ name, widget, frame });
}

// A name the layout does not have is no error: the widget comes back without a frame, is not shown
// here and is not entered in m_parts. The name must match the layout's spelling exactly, odd
// spellings included.
QWidget* VornKRMQUI::placeNamed(const vorn::ControlLayout& layout, const std::string& name, QWidget* widget)
{
    if (const vorn::LayoutPart* part = layout.find(name))
        place(name, widget, part->frame);
    return widget;
}

QLabel* VornKRMQUI::makeLabel(const std::string& text)
{
    auto* label = new QLabel(displayText(text), this);
    // Keeps Qt from guessing rich text, so a description text such as "<b>" appears as written.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

void VornKRMQUI::updateControl()
{
    // Passes the held dictionary itself and not a copy, because createControls() recognises it by
    // its address and then shares it.
    createControls(*m_dictionary);
}

void VornKRMQUI::updateControl(const std::string& paneName)
{
    createControls(*m_dictionary, paneName);
}

void VornKRMQUI::createControls(const vorn::PlistDict& description)
{
    createControls(description, std::string());
}

// Builds once; a call while m_built is set returns at once. The frames are computed from the
// current width() and height(), so the control must have its final size before this is called. Own
// parts come first, then the children, which start at the top the layout reports, then the default
// value and the log line.
void VornKRMQUI::createControls(const vorn::PlistDict& description, const std::string& paneName)
{
    if (m_built)
        return;
    m_built = true;
    // An item index or field text remembered from before says nothing about the widgets about to
    // be built.
    forgetValueSource();
    // The control's own description is shared, not copied.
    m_desc = &description == m_dictionary.get()
        ? vorn::ControlDescription::read(m_dictionary, paneName, m_bundle.get())
        : vorn::ControlDescription::read(description, paneName, m_bundle.get());
    // The assignment starts a new list from what reading the description found. The steps below
    // append to it, and reportProblems() writes the whole list at the end.
    m_problems = m_desc.problems;
    if (m_desc.controlType == ControlType::Other)
        m_problems.push_back(
            "unknown \"control_type\" " + m_desc.controlTypeText + "; only labels and children are built");
    // Reported just for descriptions with a title or choices, as these are the texts looked up in
    // the table. A control without a bundle is not reported here.
    if (m_bundle && m_bundle->pathForResource("UI", "strings").empty()
        && (!m_desc.rawTitle.empty() || !m_desc.choices.empty()))
        m_problems.push_back("the bundle has no \"UI\" strings table; texts show their keys");

    const vorn::ControlLayout layout
        = vorn::ControlLayout::compute(m_desc, width(), height(), layoutContext());
    buildParts(layout);
    // Must stay before buildChildren(): the children are entered in m_parts too, and hiding them
    // here would override the visibility they decide for themselves.
    if (m_desc.isHidden)
        hideAllParts();
    if (!m_desc.otherControls.empty())
        buildChildren(layout.top, paneName);
    // The widgets have to exist before a default can be shown on them. Each child has already run
    // this same sequence inside buildChildren(), so its log line comes before its parent's.
    setDefault();
    reportProblems();
}

void VornKRMQUI::buildParts(const vorn::ControlLayout& layout)
{
    // A radio button's value icon uses the group icon's view; it is built
    // with the buttons.
    const bool valueIcon = m_desc.isEnabledIcon && vorn::isRadioControl(m_desc.controlType);
    if (layout.find("icon_imageview_group") && !valueIcon) {
        m_iconGroupView = new QLabel(this);
        m_iconGroupView->setPixmap(loadImage(m_desc.groupIcon, false));
        placeNamed(layout, "icon_imageview_group", m_iconGroupView);
    }
    if (m_desc.groupTitle) {
        m_groupTitleText = makeLabel(*m_desc.groupTitle);
        placeNamed(layout, "groupTitleText", m_groupTitleText);
    }
    // A check box shows its title as its own button text, set in buildCheckBox(), so separate
    // labels would show it twice.
    if (m_desc.controlType != ControlType::CheckBox) {
        // placeNamed() returns the very widget it was given, so the cast merely restores the label
        // type.
        if (layout.find("headTitleText"))
            m_headTitleText
                = static_cast<QLabel*>(placeNamed(layout, "headTitleText", makeLabel(m_desc.headTitleText)));
        if (layout.find("titleText"))
            m_titleText = static_cast<QLabel*>(placeNamed(layout, "titleText", makeLabel(m_desc.title)));
        if (layout.find("headText"))
            m_headText = static_cast<QLabel*>(placeNamed(layout, "headText", makeLabel(m_desc.headText)));
    }
    switch (m_desc.controlType) {
    case ControlType::TextFieldText:
    case ControlType::SecureTextFieldText:
        buildTextField(layout);
        break;
    case ControlType::TextFieldNumber:
        buildNumberField(layout);
        break;
    case ControlType::Slider:
        buildSlider(layout);
        break;
    case ControlType::RadioButton:
    case ControlType::HRadioButton:
        buildRadio(layout);
        break;
    case ControlType::CheckBox:
        buildCheckBox(layout);
        break;
    case ControlType::PopupButton:
        buildPopup(layout);
        break;
    case ControlType::DatePicker:
        buildDatePicker(layout);
        break;
    // These types get no input element; their labels are already built and their children follow
    // in createControls().
    case ControlType::None:
    case ControlType::Other:
        break;
    }
}

void VornKRMQUI::buildTextField(const vorn::ControlLayout& layout)
{
    // Both kinds are held by the same pointer, so the code after this point does not need to tell
    // them apart.
    if (m_desc.controlType == ControlType::SecureTextFieldText)
        m_text = new VornKRMQSecureTextField(this);
    else
        m_text = new VornKRMQTextField(this);
    m_text->setKeyword(mainKeyword());
    m_text->setDigit(m_desc.maxDigit);
    m_text->setUnit(vorn::TextFieldRules::unitForTextType(m_desc.textType));
    m_text->setNum(false);
    // Set before the signal is connected, so the first text cannot reach textAction() as if the
    // user had entered it.
    m_text->setText(QString::fromStdString(m_desc.buildDefault().value_or(std::string())));
    connect(m_text, &VornKRMQTextField::actionTriggered, this, &VornKRMQUI::textAction);
    placeNamed(layout, "text", m_text);
    // Comes after placeNamed(), which shows the field. Just the field is hidden; labels and the
    // button below keep their state.
    if (m_desc.isTargetOnlyHidden)
        m_text->hide();
    if (m_desc.isEnabledButton) {
        m_button = new QPushButton(QString::fromStdString(m_desc.buttonText), this);
        connect(m_button, &QPushButton::clicked, this, &VornKRMQUI::buttonAction);
        placeNamed(layout, "button", m_button);
    }
}

void VornKRMQUI::buildNumberField(const vorn::ControlLayout& layout)
{
    // The layout is what decides whether the icon is built. An icon that is enabled but has no
    // frame is reported as a missing image.
    if (layout.find("icon_imageview_value")) {
        m_iconValueView = new QLabel(this);
        m_iconValueView->setPixmap(loadImage(mainKeyword(), false));
        placeNamed(layout, "icon_imageview_value", m_iconValueView);
    } else if (m_desc.isEnabledIcon) {
        m_problems.push_back("image " + mainKeyword() + " not found");
    }
    // A missing bound becomes an empty text, which the precision, the limits and the description
    // text below all work from.
    const std::string min = m_desc.min.value_or(std::string());
    const std::string max = m_desc.max.value_or(std::string());
    const vorn::NumberPrecision precision = vorn::numberPrecision(min, max);

    m_text = new VornKRMQTextField(this);
    m_text->setKeyword(mainKeyword());
    // A passing text: the stepper takes its first value from it further down, and the default
    // replaces it after that.
    m_text->setText(QStringLiteral("1"));
    m_text->setNum(true);
    // A negative result means there is no unit for this number of decimals; the field then keeps
    // the unit it has.
    if (int unit = vorn::TextFieldRules::unitForDecimals(precision.decimals); unit >= 0)
        m_text->setUnit(unit);
    m_text->setMax(vorn::textDoubleValue(max));
    m_text->setMin(vorn::textDoubleValue(min));
    connect(m_text, &VornKRMQTextField::actionTriggered, this, &VornKRMQUI::textAction);
    // Qt emits textEdited for typing but not for setText(), so texts set by the program do not
    // arrive in controlTextDidChange().
    connect(m_text, &QLineEdit::textEdited, this, &VornKRMQUI::controlTextDidChange);
    placeNamed(layout, "text", m_text);

    m_stepper = new VornStepper(this);
    // The same two bound texts limit the field and the stepper. Change them together, or the
    // arrows could reach a number the field does not allow.
    m_stepper->setMinValue(vorn::textDoubleValue(min));
    m_stepper->setMaxValue(vorn::textDoubleValue(max));
    m_stepper->setIncrement(precision.increment);
    m_stepper->setAutorepeat(true);
    m_stepper->setValueWraps(false);
    m_stepper->setDoubleValue(m_text->doubleValue());
    connect(m_stepper, &VornStepper::stepped, this, &VornKRMQUI::stepperAction);
    placeNamed(layout, "stepper", m_stepper);

    m_text->setText(QString::fromStdString(m_desc.buildDefault().value_or(std::string())));
    std::string desc = m_desc.descText;
    // The bounds are filled in, minimum first, when both are present; with one missing the text is
    // shown unchanged, "%@" included.
    if (desc.find("%@") != std::string::npos && !min.empty() && !max.empty())
        desc = vorn::formatObjects(desc, { min, max });
    m_descText = makeLabel(desc);
    QFont small = m_descText->font();
    // Relative to the label's own font, so a 10 point font gives 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_descText->setFont(small);
    placeNamed(layout, "descText", m_descText);
}

void VornKRMQUI::buildSlider(const vorn::ControlLayout& layout)
{
    if (m_desc.isEnabledIcon) {
        m_sliderMinIconView = new QLabel(this);
        // A single icon goes into the view for the minimum, and m_sliderMaxIconView stays null, so
        // users of that pointer must test it.
        if (layout.sliderSingleIcon) {
            m_sliderMinIconView->setPixmap(loadImage(m_desc.icon, true));
        } else {
            m_sliderMinIconView->setPixmap(loadImage(m_desc.minIcon, true));
            m_sliderMaxIconView = new QLabel(this);
            m_sliderMaxIconView->setPixmap(loadImage(m_desc.maxIcon, true));
            placeNamed(layout, "icon_imageview_slider_max", m_sliderMaxIconView);
        }
        placeNamed(layout, "icon_imageview_slider_min", m_sliderMinIconView);
    }
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setPageStep(1);
    const std::size_t n = m_desc.choices.size();
    // The slider works in one of two modes. Without choices its ten positions 0 to 9 stand for
    // evenly spaced values between m_sliderMin and m_sliderMax; with choices the position is the
    // index of a choice.
    if (n == 0) {
        m_sliderMin = m_desc.min ? double(vorn::textIntegerValue(*m_desc.min)) : 0;
        m_sliderMax = m_desc.max ? double(vorn::textIntegerValue(*m_desc.max)) : 100;
        // Ten tick marks; the slider takes only their values.
        m_slider->setRange(0, 9);
        const auto def = m_desc.buildDefault();
        const double start = def ? double(vorn::textIntegerValue(*def)) : 50;
        const double span = m_sliderMax - m_sliderMin;
        // Scales the start value to a position: with the bounds 0 and 100 and a start of 50 this
        // is 0.5 * 9 = 4.5, which lround takes to 5. Equal bounds would divide by zero and give
        // position 0 instead. QSlider clamps a result outside 0 to 9.
        m_slider->setValue(span == 0 ? 0 : int(std::lround((start - m_sliderMin) / span * 9)));
    } else {
        m_slider->setRange(0, int(n) - 1);
        for (std::size_t k = 0; k < n; ++k) {
            const vorn::ControlChoice& choice = m_desc.choices[k];
            // Key and text are added in step with the tick positions, so index k means the same
            // choice in both lists, on the slider and among the tick labels.
            m_optionsKey.push_back(choice.choice);
            m_optionsText.push_back(choice.text);
            // A text of one character gets a leading space, so "5" becomes " 5" while "10" stays
            // as it is.
            std::string text = vorn::characterCount(choice.text) == 1 ? " " + choice.text : choice.text;
            QLabel* tick = makeLabel(text);
            tick->setEnabled(false);
            m_sliderTickLabels.push_back(tick);
            placeNamed(layout, "sliderLavelTextArray[" + std::to_string(k) + "]", tick);
        }
    }
    // valueChanged also fires when code moves the slider, so m_settingByProgram separates that
    // from the user's moves. Connecting after the range and start value are set keeps the build
    // itself from calling sliderAction().
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_settingByProgram)
            sliderAction();
    });
    placeNamed(layout, "slider", m_slider);

    QFont mini = sliderEndFont();
    m_sliderStartLabel = makeLabel(m_desc.minIconText);
    m_sliderStartLabel->setFont(mini);
    m_sliderStartLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_sliderStartLabel->setEnabled(false);
    placeNamed(layout, "sliderStartLavelText", m_sliderStartLabel);
    m_sliderEndLabel = makeLabel(m_desc.maxIconText);
    m_sliderEndLabel->setFont(mini);
    m_sliderEndLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sliderEndLabel->setEnabled(false);
    placeNamed(layout, "sliderEndLavelText", m_sliderEndLabel);
}

void VornKRMQUI::buildRadio(const vorn::ControlLayout& layout)
{
    // The picture belongs to a value: its name is the main keyword, an underscore and the default,
    // as in "Key_A" for keyword "Key" and default "A". Without a default there is no name to load.
    if (layout.find("icon_imageview_group") && m_desc.defaultValue) {
        m_iconGroupView = new QLabel(this);
        m_iconGroupView->setPixmap(loadImage(mainKeyword() + "_" + *m_desc.defaultValue, false));
        placeNamed(layout, "icon_imageview_group", m_iconGroupView);
    }
    m_radioButtonMatrix = new QWidget(this);
    // The matrix owns the group as well as the buttons, so deleting the matrix removes them
    // together.
    m_radioGroup = new QButtonGroup(m_radioButtonMatrix);
    const vorn::LayoutPart* matrix = layout.find("radioButtonMatrix");
    // The buttons are as wide as the matrix frame; without a frame they take the control's width
    // less 24 pixels.
    const int cellWidth = matrix ? int(std::lround(matrix->frame.width)) : width() - 24;
    for (std::size_t k = 0; k < m_desc.choices.size(); ++k) {
        auto* button = new QRadioButton(
            QString::fromStdString(localized(m_desc.choices[k].text)), m_radioButtonMatrix);
        // Rows are placed in Qt's own coordinates inside the matrix, so nothing is flipped: the
        // first choice is at the top and the third (k = 2) starts at 48. The buttons need no
        // place() call, as they appear with the matrix.
        button->setGeometry(0, int(k) * 24, cellWidth, 24);
        // The button's id is the index of its choice, which links a checked button back to
        // m_desc.choices.
        m_radioGroup->addButton(button, int(k));
        m_radioButtons.push_back(button);
    }
    // idClicked comes from clicks, not from setChecked(), so selecting a button in code does not
    // start the action.
    connect(m_radioGroup, &QButtonGroup::idClicked, this, [this] { radioButtonAction(); });
    placeNamed(layout, "radioButtonMatrix", m_radioButtonMatrix);
}

void VornKRMQUI::buildCheckBox(const vorn::ControlLayout& layout)
{
    if (m_desc.isEnabledIcon) {
        // The two pictures are looked up by the main keyword with "_True" or "_False" added.
        // Either may be missing without stopping the build; it is then reported and its view
        // pointer stays null.
        if (layout.find("icon_imageview_true")) {
            m_iconTrueView = new QLabel(this);
            m_iconTrueView->setPixmap(loadImage(mainKeyword() + "_True", false));
            placeNamed(layout, "icon_imageview_true", m_iconTrueView);
        } else {
            m_problems.push_back("image " + mainKeyword() + "_True not found");
        }
        if (layout.find("icon_imageview_false")) {
            m_iconFalseView = new QLabel(this);
            m_iconFalseView->setPixmap(loadImage(mainKeyword() + "_False", false));
            placeNamed(layout, "icon_imageview_false", m_iconFalseView);
        } else {
            m_problems.push_back("image " + mainKeyword() + "_False not found");
        }
    }
    m_checkbox = new QCheckBox(displayText(m_desc.title), this);
    connect(m_checkbox, &QCheckBox::clicked, this, &VornKRMQUI::checkboxAction);
    placeNamed(layout, "checkbox", m_checkbox);
    const auto def = m_desc.buildDefault();
    // The icon follows the position of the default among the choices: the first choice selects the
    // true picture, the second the false one. A default that is neither leaves the icons
    // untouched.
    if (m_desc.isEnabledIcon) {
        if (def && m_desc.choices.size() >= 1 && *def == m_desc.choices[0].choice)
            setIconImage(true);
        else if (def && m_desc.choices.size() >= 2 && *def == m_desc.choices[1].choice)
            setIconImage(false);
    }
    // The state compares with the literal text "True", not with the choices; another default, or
    // none, gives 0.
    setCheckBoxState(def && *def == "True" ? 1 : 0);
}

void VornKRMQUI::buildPopup(const vorn::ControlLayout& layout)
{
    m_popupButton = new QComboBox(this);
    // Needs the combo box to exist, and leaves the names of pictures it could not find in
    // m_missingImages, which is why the test follows it.
    rebuildPopupMenu();
    if (!m_missingImages.empty()) {
        std::string names;
        for (const std::string& name : m_missingImages)
            names += (names.empty() ? "" : ", ") + name;
        m_problems.push_back("images not found: " + names);
    }
    // Qt emits activated for a user's pick, even of the item already selected, but not for
    // setCurrentIndex(), so filling or setting the pop-up in code does not start the action.
    connect(m_popupButton, &QComboBox::activated, this, [this] { popupButtonAction(); });
    placeNamed(layout, "popupButton", m_popupButton);
}

void VornKRMQUI::buildDatePicker(const vorn::ControlLayout& layout)
{
    const auto def = m_desc.buildDefault();
    const double seconds = def ? vorn::DateExpression::toSeconds(*def) : vorn::DateExpression::currentTime();
    // The date is kept in UTC, as are the limits and both edit fields below. Mixing in local time
    // would shift the shown hour, and near midnight the day.
    m_pickerDate = QDateTime::fromSecsSinceEpoch(vorn::DateExpression::wholeSeconds(seconds), Qt::UTC);
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    // An empty bound counts as no bound, just like a missing one.
    if (m_desc.min && !m_desc.min->empty())
        earliest = datePickerDictionaryValueToDate(*m_desc.min);
    if (m_desc.max && !m_desc.max->empty())
        latest = datePickerDictionaryValueToDate(*m_desc.max);
    // The widgets need a minimum that is not later than the maximum, so reversed bounds are
    // exchanged and reported rather than dropped.
    if (earliest && latest && *earliest > *latest) {
        m_problems.push_back("\"min\" is later than \"max\"; the two are swapped");
        std::swap(earliest, latest);
    }

    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    for (QDateTimeEdit* edit :
        { static_cast<QDateTimeEdit*>(m_dateEdit), static_cast<QDateTimeEdit*>(m_timeEdit) }) {
        // Set before the limits, so that limits and value are read in the same time zone.
        edit->setTimeSpec(Qt::UTC);
        // Without a bound the range is opened explicitly, since QDateTimeEdit by default accepts
        // nothing before the year 1752.
        edit->setMinimumDateTime(earliest.value_or(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC)));
        edit->setMaximumDateTime(latest.value_or(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)));
        // Setting a date in code changes the edits and the calendar too; the flag keeps those
        // changes from being taken for user input. The edit is passed along so that the action
        // knows which picker was used.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, edit] {
            if (!m_settingByProgram)
                datePickerAction(edit);
        });
    }
    m_calendar = new QCalendarWidget(this);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar knows days and no times, so a bound's time of day limits the edits and the
    // clock but not the calendar.
    if (earliest)
        m_calendar->setMinimumDate(earliest->date());
    if (latest)
        m_calendar->setMaximumDate(latest->date());
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_settingByProgram)
            datePickerAction(m_calendar);
    });
    m_clock = new VornClockView(this);
    if (earliest)
        m_clock->setMinimumDateTime(*earliest);
    if (latest)
        m_clock->setMaximumDateTime(*latest);
    // Connected without the flag test, so it relies on the clock emitting this signal for edits by
    // the user.
    connect(m_clock, &VornClockView::dateTimeEdited, this, [this] { datePickerAction(m_clock); });

    placeNamed(layout, "datePickers[0]", m_dateEdit);
    placeNamed(layout, "datePickers[1]", m_timeEdit);
    placeNamed(layout, "datePickers[2]", m_calendar);
    placeNamed(layout, "datePickers[3]", m_clock);
    // Brings the pickers to the starting date. No picker is the source of this change, so none is
    // named as the exception.
    applyPickerDate(m_pickerDate, nullptr);
    // Has to follow the placeNamed() calls, which show the pickers.
    if (m_desc.isTargetOnlyHidden) {
        for (QWidget* picker : getDatePickers())
            picker->hide();
    }
}

// Works in two passes. The first reads the descriptions, because the frame of one child depends on
// the heights and flags of its siblings; the second creates the controls at the computed frames. A
// child builds its own children the same way, so this recurses through updateControl().
void VornKRMQUI::buildChildren(double top, const std::string& paneName)
{
    if (int(m_keyChain.size()) >= kMaxChildDepth) {
        m_problems.push_back("child controls nested too deeply; not built");
        return;
    }
    // The sources are tried in order: a description handed in, the file from getUIFilePath(), then
    // "UI.plist" in the bundle. Without any of them no child is built.
    std::shared_ptr<const vorn::PlistDict> file = m_uiDescription;
    std::string reason;
    std::filesystem::path path;
    if (!file) {
        path = getUIFilePath();
        if (path.empty() && m_bundle)
            path = m_bundle->pathForResource("UI", "plist");
        if (!path.empty())
            file = vorn::UIDescriptionFile::load(path, &reason);
    }
    if (!file) {
        m_problems.push_back(path.empty() ? "no UI description file for the child controls" : reason);
        return;
    }

    struct Pending {
        std::string key;
        std::shared_ptr<const vorn::PlistDict> description; // inside the file's dictionary
        vorn::ControlDescription read;
    };
    std::vector<Pending> pending;
    for (const std::string& key : m_desc.otherControls) {
        // The chain holds the ancestors' keys, so a control below A and B that lists A again would
        // build without end; that entry is skipped. Two siblings with the same key are allowed,
        // since siblings are not in the chain.
        if (std::find(m_keyChain.begin(), m_keyChain.end(), key) != m_keyChain.end()) {
            m_problems.push_back("child control " + key + " contains itself; not built");
            continue;
        }
        // A key the file lacks still yields a child, built from the empty dictionary, after being
        // reported. For a key that is found, the pointer made below refers to the entry but shares
        // ownership of the whole file dictionary, so the entry stays valid without a copy.
        std::shared_ptr<const vorn::PlistDict> description = vorn::ControlDescription::emptyDictionary();
        const vorn::PlistValue* entry = file->find(key);
        if (!entry || !entry->isDictionary())
            m_problems.push_back("child control " + key + " is not in the UI description file");
        else
            description = std::shared_ptr<const vorn::PlistDict>(file, entry->asDictionary());
        vorn::ControlDescription read = vorn::ControlDescription::read(description, paneName, m_bundle.get());
        pending.push_back({ key, std::move(description), std::move(read) });
    }

    std::vector<vorn::ChildLayoutInfo> infos;
    for (const Pending& child : pending) {
        infos.push_back({ child.read.holizontally, child.read.indentCount, child.read.isParagraph,
            child.read.controlHeight(), child.read.controlType == ControlType::Slider });
    }
    // Frames come back in the order of infos, so index i below means the same child in pending and
    // in frames.
    const std::vector<vorn::LayoutRect> frames
        = vorn::layoutChildren(infos, width(), top, getControlHeight());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto* child = new VornKRMQUI(this);
        // The chain and the description source must be set before updateControl(), which already
        // uses them to build the next level.
        child->m_keyChain = m_keyChain;
        child->m_keyChain.push_back(pending[i].key);
        child->m_uiDescription = m_uiDescription;
        // Gives the child its size first, as its layout is computed from its own width and height
        // inside updateControl().
        place("child[" + std::to_string(i) + "]", child, frames[i]);
        child->setControlDictionary(pending[i].description, m_bundle);
        child->updateControl(paneName);
        m_children.push_back(child);
    }
}

void VornKRMQUI::hideAllParts()
{
    for (const BuiltPart& part : m_parts)
        part.widget->hide();
}

// Writes one log line per control, with the problems joined by "; ", and nothing when there are
// none.
void VornKRMQUI::reportProblems()
{
    if (m_problems.empty())
        return;
    std::string line = "###UISetting control ";
    // A child is named by its key in the description file, the last in its chain. A top control
    // has no chain and goes by its main keyword, or by its tool tip key when it has no keyword.
    line += m_keyChain.empty() ? (mainKeyword().empty() ? controlKey().toStdString() : mainKeyword())
                               : m_keyChain.back();
    line += ":";
    for (std::size_t i = 0; i < m_problems.size(); ++i)
        line += (i ? "; " : " ") + m_problems[i];
    vorn::Log::write(line);
}

} // namespace vorn
