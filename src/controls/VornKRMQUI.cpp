/*
 * Turns a control description into a working option control: it holds the value as text, shows it
 * in whichever widget the control type uses, and posts the main keyword when the user changes it.
 * User actions write the new value through updateValue() and then post; callers set values through
 * setStringValue() and read them with getStringValue(), which takes the widget's state as the
 * truth. m_valueItem and m_valueText remember which widget state m_value came from, so code that
 * changes the value or the menu must forget them. Pop-up rows, m_popupItems and the item model
 * share one numbering, as do radio buttons and choices.
 */
#include "VornKRMQUI.h"

#include "controls/VornClockView.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornStepper.h"
#include "controls/core/DateExpression.h"
#include "controls/core/MessageText.h"
#include "platform/NumberText.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/Log.h"
#include "util/VornNotifyUnit.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The bundles' images are PNG files. Read as such, no image format plug-in
// is loaded to be asked whether it reads them; a file that is something
// else after all still loads by its content. asPixmap turns the image as
// its file says, as a pixmap read from a file is.
QImage readImage(const QString& path, bool asPixmap)
{
    const auto read = [&](QImageReader& reader) {
        if (asPixmap)
            reader.setAutoTransform(true);
        return reader.read();
    };
    QImageReader png(path, QByteArrayLiteral("png"));
    png.setAutoDetectImageFormat(false);
    QImage image = read(png);
    if (image.isNull()) {
        // The second reader starts afresh on the path with format detection left on, which is what
        // lets a misnamed file load by its content.
        QImageReader any(path);
        image = read(any);
    }
    return image;
}

// Gives a print option as the text setStringValue() expects: strings as they are, booleans as
// "True" or "False", numbers in their shortest form. An entry of another kind gives nothing, and
// updateWithPrintOption() then leaves the control alone.
std::optional<std::string> printOptionText(const vorn::PlistValue& value)
{
    if (const auto* text = value.asString())
        return *text;
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    if (auto number = value.toDouble())
        return vorn::formatShortest(*number);
    return std::nullopt;
}

// Removes at most one entry. That is enough for the source lists, because sources are added to
// them after a contains() check and so do not repeat.
void eraseFirst(std::vector<std::string>& list, const std::string& item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

VornKRMQUI::VornKRMQUI(QWidget* parent)
    : QWidget(parent)
{
}

// The children are deleted here, while the members still exist. Left to QWidget's destructor they
// would go after the members, and a signal sent during their deletion could reach destroyed state.
VornKRMQUI::~VornKRMQUI()
{
    controlRemoveAll();
}

// ---- Building and structure ----------------------------------------------

void VornKRMQUI::setControlDictionary(
    const vorn::PlistDict& description, std::shared_ptr<vorn::Bundle> pluginBundle)
{
    setControlDictionary(std::make_shared<const vorn::PlistDict>(description), std::move(pluginBundle));
}

void VornKRMQUI::setControlDictionary(
    std::shared_ptr<const vorn::PlistDict> description, std::shared_ptr<vorn::Bundle> pluginBundle)
{
    // A null description becomes the empty dictionary, so that checkBoxState() and
    // setCheckBoxState() can dereference m_dictionary without a null check.
    m_dictionary = description ? std::move(description) : vorn::ControlDescription::emptyDictionary();
    m_bundle = std::move(pluginBundle);
}

// Replaces the description alone; the bundle set earlier stays in use for images and texts.
void VornKRMQUI::setControlDictionary(const vorn::PlistDict& description)
{
    m_dictionary = std::make_shared<const vorn::PlistDict>(description);
}

void VornKRMQUI::controlRemoveAll()
{
    // Forgetting the shown state makes styleLabels() colour the labels of the next build, even if
    // the control's enabled state has not changed meanwhile.
    m_shownEnabled.reset();
    forgetValueSource();
    // The loop runs over a copy of the list, because deleting a child widget takes it out of
    // children() at once. Later children go first.
    const QObjectList kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto* widget = qobject_cast<QWidget*>(*it))
            delete widget;
    }
    // From here on the stored widget pointers dangle, so each must be cleared before other code
    // tests it. A widget pointer added to the class needs its reset here too.
    m_parts.clear();
    m_children.clear();
    m_iconGroupView = m_iconValueView = m_groupTitleText = m_titleText = m_descText = m_headText
        = m_headTitleText = nullptr;
    m_sliderStartLabel = m_sliderEndLabel = nullptr;
    m_sliderTickLabels.clear();
    m_checkbox = nullptr;
    m_popupButton = nullptr;
    m_radioButtonMatrix = nullptr;
    m_radioGroup = nullptr;
    m_radioButtons.clear();
    m_text = nullptr;
    m_stepper = nullptr;
    m_slider = nullptr;
    m_dateEdit = nullptr;
    m_timeEdit = nullptr;
    m_calendar = nullptr;
    m_clock = nullptr;
    m_button = nullptr;
    m_iconTrueView = m_iconFalseView = m_sliderMinIconView = m_sliderMaxIconView = nullptr;
    m_bundle.reset();
    // The old value and the lists of enabling and disabling sources belong to the control just
    // removed; kept, they could hold a newly built one disabled. m_value itself is not cleared.
    m_oldValue.reset();
    m_disabledBy.clear();
    m_enabledBy.clear();
    m_desc.conflict = nullptr;
    m_desc.unrestorableConflict = nullptr;
    m_desc.condition = nullptr;
    m_desc.logicalSumCondition = nullptr;
    m_desc.cooperation = nullptr;
    m_desc.hide = nullptr;
    m_built = false;
}

std::filesystem::path VornKRMQUI::getUIFilePath() const
{
    if (!m_bundle)
        return {};
    return vorn::UIDescriptionFile::getUIFilePath(m_bundle->bundlePath());
}

int VornKRMQUI::getLineCount(const std::string& text)
{
    return vorn::ControlDescription::getLineCount(text);
}

double VornKRMQUI::getControlHeight() const
{
    return m_desc.controlHeight();
}

std::string VornKRMQUI::mainKeyword() const
{
    return m_desc.mainKeyword.value_or(std::string());
}

// Looks through the direct children and returns the first with this keyword. Children without a
// main keyword are skipped, and null means there was no match.
VornKRMQUI* VornKRMQUI::getChildKRMQUI(const std::string& keyword) const
{
    for (VornKRMQUI* child : m_children) {
        if (child->m_desc.mainKeyword && *child->m_desc.mainKeyword == keyword)
            return child;
    }
    return nullptr;
}

const vorn::PlistDict* VornKRMQUI::getConflictDictionary() const
{
    return m_desc.conflict;
}

const vorn::PlistDict* VornKRMQUI::getUnrestorableConflictDictionary() const
{
    return m_desc.unrestorableConflict;
}

const vorn::PlistDict* VornKRMQUI::getConditionDictionary() const
{
    return m_desc.condition;
}

const vorn::PlistDict* VornKRMQUI::getLogicalSumConditionDictionary() const
{
    return m_desc.logicalSumCondition;
}

const vorn::PlistDict* VornKRMQUI::getCooperationDictionary() const
{
    return m_desc.cooperation;
}

const vorn::PlistDict* VornKRMQUI::getHideDictionary() const
{
    return m_desc.hide;
}

std::vector<QWidget*> VornKRMQUI::getDatePickers() const
{
    // The date edit stands for the whole group: the other three are returned without a check and
    // setControlHidden() dereferences them, so the four must be built together.
    if (!m_dateEdit)
        return {};
    return { m_dateEdit, m_timeEdit, m_calendar, m_clock };
}

int VornKRMQUI::getChoicesCount() const
{
    // A result of -1 means the description has no choice list, which is different from a list with
    // 0 entries.
    return m_desc.hasChoices ? int(m_desc.choices.size()) : -1;
}

// ---- Value ---------------------------------------------------------------

const std::optional<std::string>& VornKRMQUI::getStringValue()
{
    // The rules and gathering read every control at each change, and what
    // they read is mostly what the control already holds: a pop-up still on
    // the item its value came from, or a field still holding the very text
    // its value was converted from (shared text that nobody can change while
    // it is held), is answered without reading again.
    const ControlType type = m_desc.controlType;
    if (type == ControlType::PopupButton) {
        const int index = m_popupButton ? m_popupButton->currentIndex() : -1;
        if (index >= 0 && index == m_valueItem)
            return m_value;
        // Cleared before reading, so that a separator or an empty selection leaves no remembered
        // row. In that case m_value keeps its former content.
        m_valueItem = -1;
        if (const std::string* keyword = selectedPopupKeyword()) {
            if (m_value != *keyword)
                m_value = *keyword;
            m_valueItem = index;
        }
    } else if (vorn::isTextFieldControl(type)) {
        if (m_text) {
            const QString text = m_text->text();
            if (text.isEmpty()) {
                // An empty field gives an empty string, not a missing value; callers can tell
                // "cleared" from "never set".
                if (!m_value || !m_value->empty()) {
                    m_value.emplace();
                    m_valueText = QString();
                }
            } else if (text.constData() != m_valueText.constData() || text.size() != m_valueText.size()) {
                // The new text is compared before it is stored, so a field whose text buffer
                // changed but whose content did not keeps its string.
                if (std::string value = text.toStdString(); m_value != value)
                    m_value = std::move(value);
                m_valueText = text;
            }
        }
    } else if (type == ControlType::CheckBox) {
        // The first choice is the keyword for "on" and the second for "off". With fewer than two
        // choices m_value is left as it was.
        if (m_checkbox && m_desc.choices.size() >= 2) {
            const std::string& choice = m_desc.choices[checkBoxState() ? 0 : 1].choice;
            if (m_value != choice)
                m_value = choice;
        }
    } else if (type == ControlType::RadioButton) {
        // With no button checked the loop assigns nothing and the last known value stays.
        for (std::size_t k = 0; k < m_radioButtons.size(); ++k) {
            if (m_radioButtons[k]->isChecked())
                m_value = m_desc.choices[k].choice;
        }
    } else if (type == ControlType::Slider) {
        if (m_slider) {
            const int position = m_slider->value();
            // With option keys the slider position is an index into them, and a position outside
            // the list changes nothing.
            if (!m_optionsKey.empty()) {
                if (position >= 0 && std::size_t(position) < m_optionsKey.size())
                    m_value = m_optionsKey[std::size_t(position)];
            } else {
                // Without keys, positions 0 to 9 divide the range into nine equal steps. With a
                // range of 10 to 100, position 3 gives 10 + 90 * 3 / 9 = 40.
                m_value = vorn::formatShortest(m_sliderMin + (m_sliderMax - m_sliderMin) * position / 9.0);
            }
        }
    } else if (type == ControlType::DatePicker) {
        // The value is m_pickerDate, not the content of a widget, so it has to be kept current by
        // applyPickerDate(). It is written as whole seconds since the epoch.
        if (m_dateEdit)
            m_value = std::to_string(m_pickerDate.toSecsSinceEpoch());
    }
    return m_value;
}

// Must run whenever m_value is set from elsewhere or the menu rows change. Otherwise the shortcut
// in getStringValue() would answer with a value that no longer belongs to the selected row or the
// field's text.
void VornKRMQUI::forgetValueSource()
{
    m_valueItem = -1;
    m_valueText = QString();
}

// Sets the held value without showing it. Because the source is forgotten, the next
// getStringValue() reads the widget again and may replace this value with what is shown there.
void VornKRMQUI::setValue(std::optional<std::string> value)
{
    forgetValueSource();
    m_value = std::move(value);
}

// Sets the value and shows it, without posting a notification itself. A missing value keeps
// m_value: text fields, pop-ups and radio buttons are then shown again from it, while check boxes,
// sliders and date pickers are left alone.
void VornKRMQUI::setStringValue(const std::optional<std::string>& v)
{
    forgetValueSource();
    if (v)
        m_value = v;
    // Child controls belong to one particular choice: they are enabled when the new value is that
    // choice and disabled for any other value.
    if (m_desc.otherControlsEnableChoice && v)
        setEnabledChildControl(*v == *m_desc.otherControlsEnableChoice);

    const ControlType type = m_desc.controlType;
    if (type == ControlType::TextFieldNumber) {
        showNumberValue();
    } else if (vorn::isTextFieldControl(type)) {
        if (m_text)
            m_text->setText(QString::fromStdString(m_value.value_or(std::string())));
    } else if (type == ControlType::CheckBox) {
        // A value that matches neither choice leaves the box as it is, and the next
        // getStringValue() goes back to the keyword of the box's state.
        if (v && m_desc.choices.size() >= 1 && *v == m_desc.choices[0].choice)
            setCheckBoxState(1);
        else if (v && m_desc.choices.size() >= 2 && *v == m_desc.choices[1].choice)
            setCheckBoxState(0);
    } else if (type == ControlType::PopupButton) {
        if (!m_popupButton)
            return;
        int match = -1;
        // The first item with the keyword wins. The test of m_value in the loop condition ends the
        // search at once when there is no value to look for.
        for (std::size_t k = 0; k < m_popupItems.size() && m_value; ++k) {
            if (!m_popupItems[k].separator && m_popupItems[k].keyword == *m_value) {
                match = int(k);
                break;
            }
        }
        // With a format for unlisted values, an unknown value gets an item of its own and counts
        // as matched. An empty value never does.
        if (match < 0 && m_value && !m_value->empty() && m_unlistedValueFormat)
            match = addUnlistedPopupItem(*m_value);
        if (match >= 0) {
            m_popupButton->setCurrentIndex(match);
            m_unsportValue.reset();
        } else {
            // The menu stays on its current item, so the next getStringValue() overwrites m_value
            // with that item's keyword. The value that could not be shown survives in
            // m_unsportValue.
            m_unsportValue = m_value;
        }
    } else if (type == ControlType::RadioButton) {
        bool matched = false;
        for (std::size_t k = 0; k < m_radioButtons.size(); ++k) {
            if (m_value && m_desc.choices[k].choice == *m_value)
                matched = true;
        }
        // The buttons are touched when the value is among the choices; an unknown value leaves the
        // present selection standing.
        if (matched) {
            selectMatrix();
            m_unsportValue.reset();
            // The selection is applied once more when control returns to the event loop. It reads
            // m_value at that time, so a value set in between wins; the call is dropped if this
            // object is destroyed first.
            QTimer::singleShot(0, this, &VornKRMQUI::selectMatrix);
        } else {
            m_unsportValue = m_value;
        }
    } else if (type == ControlType::Slider) {
        if (!v || !m_slider)
            return;
        // Raised around the change so that slots run by setValue() can tell it from the user
        // moving the slider. It must be lowered again on every path, hence no return in between.
        m_settingByProgram = true;
        if (m_optionsKey.empty()) {
            const double span = m_sliderMax - m_sliderMin;
            const double value = vorn::textDoubleValue(*v);
            // The inverse of the reading formula, rounded to the nearest step. In a range of 10 to
            // 100 the value 47 gives 37 / 90 * 9 = 3.7, so position 4, which reads back as 50. An
            // empty span would divide by zero and gives position 0.
            m_slider->setValue(span == 0 ? 0 : int(std::lround((value - m_sliderMin) / span * 9)));
        } else {
            auto it = std::find(m_optionsKey.begin(), m_optionsKey.end(), *v);
            // A value that is not among the keys leaves the slider where it is.
            if (it != m_optionsKey.end())
                m_slider->setValue(int(it - m_optionsKey.begin()));
        }
        m_settingByProgram = false;
    } else if (type == ControlType::DatePicker) {
        if (v && m_dateEdit)
            showDate(vorn::textDoubleValue(*v));
    }
}

void VornKRMQUI::showNumberValue()
{
    if (!m_text)
        return;
    // The value is shown with the field's decimals, whatever the text held before.
    if (m_value && !m_value->empty())
        m_text->setText(
            QString::fromStdString(m_text->rules().formatDisplay(vorn::textDoubleValue(*m_value))));
    else
        m_text->setText(QString::fromStdString(m_value.value_or(std::string())));
    // The stepper takes its number from the text just shown, not from m_value, so that both hold
    // the same decimals.
    if (m_stepper)
        m_stepper->setDoubleValue(m_text->doubleValue());
}

void VornKRMQUI::selectMatrix()
{
    if (!m_radioGroup)
        return;
    // Exclusive groups cannot show "all off"; lift that while setting.
    m_radioGroup->setExclusive(false);
    // With no value, or one that matches no choice, every button ends up off. The group is made
    // exclusive again right after, so that user clicks behave normally.
    for (std::size_t k = 0; k < m_radioButtons.size(); ++k)
        m_radioButtons[k]->setChecked(m_value && m_desc.choices[k].choice == *m_value);
    m_radioGroup->setExclusive(true);
}

// Remembers the value as the widget shows it now, since getStringValue() reads the widget before
// answering.
void VornKRMQUI::updateOldValue()
{
    m_oldValue = getStringValue();
}

// The way user actions record a value. A first value is just stored, a different one goes through
// setStringValue() with its effects on child controls, and an equal one does nothing.
void VornKRMQUI::updateValue(const std::string& value)
{
    if (!m_value) {
        forgetValueSource();
        m_value = value;
    } else if (*m_value != value)
        setStringValue(value);
}

// Unlike updateValue(), shows the value again even when it equals the one held, so that the widget
// is rewritten in any case.
void VornKRMQUI::updateValueFont(const std::string& value)
{
    if (!m_value) {
        forgetValueSource();
        m_value = value;
    }
    setStringValue(value);
}

std::optional<std::string> VornKRMQUI::getDefault() const
{
    // A date picker's default is a date expression, turned here into the seconds text that
    // setStringValue() reads for that type. Other types use the default as written.
    auto def = m_desc.resetDefault();
    if (def && m_desc.controlType == ControlType::DatePicker)
        return datePickerDictionaryValueToStringValue(*def);
    return def;
}

// The keyword is posted even when the description has no default, in which case the value is
// unchanged.
void VornKRMQUI::setDefault()
{
    if (auto def = getDefault())
        setStringValue(def);
    postMainKeyword();
}

bool VornKRMQUI::isOfferedValue(const std::string& value) const
{
    const ControlType type = m_desc.controlType;
    if (type == ControlType::PopupButton) {
        // An item disabled by setEnabledByDictionary() is still in the menu but no longer offered.
        // If the model has no item for the row, the keyword being listed is enough.
        auto* model = m_popupButton ? qobject_cast<QStandardItemModel*>(m_popupButton->model()) : nullptr;
        for (std::size_t k = 0; k < m_popupItems.size(); ++k) {
            if (m_popupItems[k].separator || m_popupItems[k].keyword != value)
                continue;
            const QStandardItem* item = model ? model->item(int(k)) : nullptr;
            return !item || item->isEnabled();
        }
        return false;
    }
    // A listed choice counts as offered while its button does not exist yet; once built, the
    // button's own enabled flag decides.
    if (vorn::isRadioControl(type)) {
        for (std::size_t k = 0; k < m_desc.choices.size(); ++k)
            if (m_desc.choices[k].choice == value)
                return k >= m_radioButtons.size() || m_radioButtons[k]->isEnabled();
        return false;
    }
    // A slider with choices is checked against that list here. One without choices goes on to the
    // numeric check below.
    if (type == ControlType::CheckBox || (type == ControlType::Slider && !m_desc.choices.empty()))
        return std::any_of(m_desc.choices.begin(), m_desc.choices.end(),
            [&](const vorn::ControlChoice& choice) { return !choice.separator && choice.choice == value; });
    // A value for an entry field is offered when a user could type it there:
    // the field's keystroke rule (length, characters, e-mail, page ranges)
    // takes it as a whole.
    if (m_text && !m_text->shouldChangeText(QString::fromStdString(value)))
        return false;
    if (type == ControlType::TextFieldNumber || type == ControlType::Slider) {
        const std::string_view text(value);
        // The characters are checked before converting, so that text which is not a number cannot
        // pass by whatever it converts to. "1e3" gets through; "-", "12 pt" and "nan" do not.
        if (text.find_first_of("0123456789") == std::string_view::npos
            || text.find_first_not_of("+-.0123456789eE ") != std::string_view::npos)
            return false;
        const double number = vorn::textDoubleValue(text);
        // Both limits are inclusive and a missing one leaves that side open. With a maximum of
        // "10", "10" is offered and "10.5" is not.
        return (!m_desc.min || number >= vorn::textDoubleValue(*m_desc.min))
            && (!m_desc.max || number <= vorn::textDoubleValue(*m_desc.max));
    }
    return true;
}

std::optional<std::string> VornKRMQUI::getOptionText(const std::string& optionKeyword) const
{
    const ControlType type = m_desc.controlType;
    if (type == ControlType::CheckBox) {
        // A check box goes by position: "True" means the first choice and any other keyword the
        // second, whatever keywords the choices carry.
        std::size_t index = optionKeyword == "True" ? 0 : 1;
        if (index < m_desc.choices.size())
            return m_desc.choices[index].text;
        return std::nullopt;
    }
    if (type == ControlType::PopupButton || type == ControlType::RadioButton) {
        for (const vorn::ControlChoice& choice : m_desc.choices) {
            if (choice.choice == optionKeyword)
                return choice.text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> VornKRMQUI::getSelectedOptionText() const
{
    const ControlType type = m_desc.controlType;
    // A pop-up or text field answers with what is on screen, so a pop-up title comes back
    // localized. Check boxes and radio buttons answer with the text from the description.
    if (vorn::isTextFieldControl(type))
        return m_text ? std::optional(m_text->text().toStdString()) : std::nullopt;
    if (type == ControlType::CheckBox) {
        std::size_t index = checkBoxState() ? 0 : 1;
        if (m_checkbox && index < m_desc.choices.size())
            return m_desc.choices[index].text;
        return std::nullopt;
    }
    if (type == ControlType::PopupButton) {
        if (m_popupButton && m_popupButton->currentIndex() >= 0)
            return m_popupButton->currentText().toStdString();
        return std::nullopt;
    }
    if (type == ControlType::RadioButton) {
        for (std::size_t k = 0; k < m_radioButtons.size(); ++k) {
            if (m_radioButtons[k]->isChecked())
                return m_desc.choices[k].text;
        }
    }
    return std::nullopt;
}

// Changes just the field's text, with the unit's decimals. m_value follows at the next
// getStringValue(), and the stepper is not moved.
void VornKRMQUI::setDoubleValue(double value)
{
    if (m_text)
        m_text->setText(QString::fromStdString(m_text->rules().formatDisplay(value)));
}

void VornKRMQUI::updateMin(double min, double max)
{
    if (m_desc.controlType != ControlType::TextFieldNumber || !m_text)
        return;
    // The limits are formatted and read back, so that the field and the stepper use exactly the
    // numbers the description text shows the user.
    const std::string minText = m_text->rules().formatDisplay(min);
    const std::string maxText = m_text->rules().formatDisplay(max);
    const double lo = vorn::textDoubleValue(minText);
    const double hi = vorn::textDoubleValue(maxText);
    m_text->setMin(lo);
    m_text->setMax(hi);
    if (m_stepper) {
        m_stepper->setMinValue(lo);
        m_stepper->setMaxValue(hi);
    }
    // The placeholders are filled from the description's own text, the minimum first and then the
    // maximum. As the label's current text is not the source, this can be repeated for each new
    // range.
    if (m_descText && m_desc.descText.find("%@") != std::string::npos)
        m_descText->setText(
            QString::fromStdString(vorn::formatObjects(m_desc.descText, { minText, maxText })));
}

int VornKRMQUI::checkBoxState() const
{
    // Without a box or a description the answer is 1, the same as "on". Callers that must not
    // mistake this for a real state test m_checkbox themselves.
    if (m_dictionary->empty() || !m_checkbox) {
        vorn::Log::write("###checkbox object is invalid");
        return 1;
    }
    const bool on = m_checkbox->isChecked();
    // An inverted box means the opposite of its tick: ticked gives 0, unticked gives 1.
    return (m_desc.isInvert ? !on : on) ? 1 : 0;
}

void VornKRMQUI::setCheckBoxState(int state)
{
    if (m_dictionary->empty() || !m_checkbox) {
        vorn::Log::write("###checkbox object is invalid");
        return;
    }
    const bool on = state != 0;
    // Mirrors checkBoxState(): on an inverted box state 1 removes the tick, and reading it back
    // gives 1 again.
    m_checkbox->setChecked(m_desc.isInvert ? !on : on);
}

QDateTime VornKRMQUI::datePickerDictionaryValueToDate(const std::string& expression)
{
    // Times are handled as UTC here, in showDate() and in datePickerAction(). Mixing in local time
    // would shift the shown hour by the zone's offset.
    return QDateTime::fromSecsSinceEpoch(
        vorn::DateExpression::wholeSeconds(vorn::DateExpression::toSeconds(expression)), Qt::UTC);
}

std::string VornKRMQUI::datePickerDictionaryValueToStringValue(const std::string& expression)
{
    return vorn::DateExpression::toStringValue(expression);
}

// Takes this control's value from a set of print options. The result is false, with the control
// unchanged, when there is no main keyword, no entry for it, or an entry that has no text form.
bool VornKRMQUI::updateWithPrintOption(const vorn::PlistDict& printOption)
{
    if (!m_desc.mainKeyword)
        return false;
    const vorn::PlistValue* entry = printOption.find(*m_desc.mainKeyword);
    if (!entry)
        return false;
    auto text = printOptionText(*entry);
    if (!text)
        return false;
    setStringValue(text);
    // The loaded text becomes the old value as well, so it is the baseline for later comparisons.
    m_oldValue = text;
    return true;
}

// False means an enabled text field has been left empty; true means nothing is missing. The
// enabled state is taken relative to this control, so a disabled pane around it does not excuse an
// empty field.
bool VornKRMQUI::isEmptycheck() const
{
    return !(m_text && m_text->isEnabledTo(this) && m_text->text().isEmpty());
}

// ---- Pop-up item lists ---------------------------------------------------

std::vector<VornKRMQUI::PopupItem> VornKRMQUI::choiceItems(const std::vector<std::string>& excluded) const
{
    std::vector<PopupItem> items;
    for (const vorn::ControlChoice& choice : m_desc.choices) {
        if (contains(excluded, choice.choice))
            continue;
        // Text decides before the separator flag: a choice with text becomes an ordinary item even
        // if marked as a separator. One with neither is left out.
        if (!choice.text.empty())
            items.push_back({ localized(choice.text), choice.choice, false, false });
        else if (choice.separator)
            items.push_back({ std::string(), std::string(), true, false });
    }
    return items;
}

void VornKRMQUI::rebuildPopupMenu()
{
    // Row numbers may mean other items after the rebuild, so the remembered row cannot be kept.
    forgetValueSource();
    if (!m_popupButton)
        return;
    // A list set by a caller replaces the description's choices completely. Without one, the items
    // already held are used again, and the choices are read when there are none.
    if (m_popupButtonArray) {
        m_popupItems.clear();
        for (const auto& entry : *m_popupButtonArray) {
            PopupItem item;
            item.title = entry.empty() ? std::string() : localized(entry[0]);
            // An entry is a title and a keyword. With a title alone, the localized title also
            // serves as the keyword; an entry with neither becomes a separator.
            item.keyword = entry.size() > 1 ? entry[1] : item.title;
            item.separator = item.title.empty() && item.keyword.empty();
            m_popupItems.push_back(std::move(item));
        }
    } else if (m_popupItems.empty()) {
        m_popupItems = choiceItems({});
    }
    // Clearing and refilling move the current row, and without the blocker this would be reported
    // as a selection. The former selection is not restored; callers that need it must set it
    // again.
    QSignalBlocker blocker(m_popupButton);
    m_popupButton->clear();
    m_missingImages.clear();
    for (const PopupItem& item : m_popupItems) {
        if (item.separator) {
            // A separator takes a row of its own. This keeps row k of the pop-up equal to
            // m_popupItems[k], on which selection, enabling and value lookup rely.
            m_popupButton->insertSeparator(m_popupButton->count());
            continue;
        }
        QIcon icon;
        if (m_desc.isEnabledIcon) {
            // An item's image is named by the main keyword, an underscore and the item's keyword.
            // A missing image is noted in m_missingImages and the item is added without an icon.
            QPixmap image = loadImage(mainKeyword() + "_" + item.keyword, true);
            if (!image.isNull())
                icon = QIcon(image);
            else
                m_missingImages.push_back(mainKeyword() + "_" + item.keyword);
        }
        m_popupButton->addItem(
            icon, QString::fromStdString(item.title), QString::fromStdString(item.keyword));
    }
}

// The pointer leads into m_popupItems and dies with the next rebuild, so copy the keyword before
// doing anything that may change the menu. Null means no selection or a separator.
const std::string* VornKRMQUI::selectedPopupKeyword() const
{
    if (!m_popupButton)
        return nullptr;
    const int index = m_popupButton->currentIndex();
    if (index < 0 || std::size_t(index) >= m_popupItems.size() || m_popupItems[std::size_t(index)].separator)
        return nullptr;
    return &m_popupItems[std::size_t(index)].keyword;
}

// The value stays what it is, visibly: an item of its own at the end, which
// the next replacement of the item list drops again unless it is still set.
int VornKRMQUI::addUnlistedPopupItem(const std::string& value)
{
    // The format must be set before this is called. Its first "%@" is replaced by the value:
    // "Other (%@)" with "B7" gives "Other (B7)". A format without the placeholder shows the bare
    // value.
    std::string title = *m_unlistedValueFormat;
    if (const std::size_t at = title.find("%@"); at != std::string::npos)
        title.replace(at, 2, value);
    else
        title = value;
    // Once m_popupButtonArray is set it is the whole source of the menu, so the present items are
    // copied into it first. Without this the rebuilt menu would hold the new item alone.
    // Separators survive as pairs of empty strings.
    if (!m_popupButtonArray) {
        PopupList current;
        for (const PopupItem& item : m_popupItems)
            current.push_back({ item.title, item.keyword });
        m_popupButtonArray = std::move(current);
    }
    m_popupButtonArray->push_back({ title, value });
    rebuildPopupMenu();
    vorn::Log::writef("###%s: \"%s\" is not among its choices; shown as \"%s\"", mainKeyword().c_str(),
        value.c_str(), title.c_str());
    // The new item was appended last, so with five items before it the result is row 5.
    return int(m_popupItems.size()) - 1;
}

// Replaces the whole menu. An empty list is ignored and the menu stays as it was.
void VornKRMQUI::setPopupButtonArray(const PopupList& list)
{
    if (m_desc.controlType != ControlType::PopupButton || list.empty())
        return;
    m_popupButtonArray = list;
    rebuildPopupMenu();
}

void VornKRMQUI::addPopupButtonArray(const PopupList& list)
{
    if (m_desc.controlType != ControlType::PopupButton)
        return;
    if (list.empty()) {
        vorn::Log::write("##### Invalid list!");
        return;
    }
    // The list is built from the description's choices each time, so a second call replaces the
    // items added by the first instead of adding to them.
    PopupList combined;
    for (const vorn::ControlChoice& choice : m_desc.choices) {
        if (!choice.text.empty())
            combined.push_back({ localized(choice.text), choice.choice });
        else if (choice.separator)
            combined.push_back({ std::string(), std::string() });
    }
    combined.insert(combined.end(), list.begin(), list.end());
    m_popupButtonArray = std::move(combined);
    rebuildPopupMenu();
}

void VornKRMQUI::removePopupButtonArray(const std::vector<std::string>& optionKeywords)
{
    if (m_desc.controlType != ControlType::PopupButton)
        return;
    if (optionKeywords.empty()) {
        vorn::Log::write("##### Invalid list!");
        return;
    }
    // This too starts from the description's choices: items added or removed by earlier calls are
    // not carried over.
    PopupList remaining;
    for (const PopupItem& item : choiceItems(optionKeywords))
        remaining.push_back({ item.title, item.keyword });
    m_popupButtonArray = std::move(remaining);
    rebuildPopupMenu();
}

// ---- Enabling and visibility ---------------------------------------------

std::vector<QWidget*> VornKRMQUI::inputElements() const
{
    // The order matters: isControlEnabled() and isControlHidden() take the first element found as
    // speaking for the whole control.
    std::vector<QWidget*> elements;
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_checkbox, m_popupButton, m_radioButtonMatrix, m_text, m_stepper, m_slider, m_button }) {
        if (w)
            elements.push_back(w);
    }
    return elements;
}

std::vector<QLabel*> VornKRMQUI::labels() const
{
    std::vector<QLabel*> list;
    for (QLabel* label : { m_titleText, m_descText, m_headText, m_headTitleText, m_groupTitleText,
             m_sliderStartLabel, m_sliderEndLabel }) {
        if (label)
            list.push_back(label);
    }
    list.insert(list.end(), m_sliderTickLabels.begin(), m_sliderTickLabels.end());
    return list;
}

void VornKRMQUI::setControlEnabled(bool enabled)
{
    for (QWidget* element : inputElements())
        element->setEnabled(enabled);
    // Disabling the elements sends no enabled change to this widget itself, so changeEvent() does
    // not run and the labels must be coloured from here.
    styleLabels();
}

// Labels are no input elements: they take the disabled colour whenever the
// control counts as disabled, whichever way it was disabled.
void VornKRMQUI::styleLabels()
{
    const bool enabled = isControlEnabled();
    // After a reset m_shownEnabled is empty and equals neither state, so the first call always
    // colours the labels.
    if (m_shownEnabled == enabled)
        return;
    m_shownEnabled = enabled;
    for (QLabel* label : labels()) {
        QPalette pal = label->palette();
        // The colour is set for every state of the label, taken from the active or disabled group
        // of this widget's palette. The label thus looks disabled without being disabled.
        pal.setColor(QPalette::WindowText,
            palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        label->setPalette(pal);
    }
}

void VornKRMQUI::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Covers the case where the widget as a whole is enabled or disabled, past
    // setControlEnabled(). A change in an ancestor also arrives here, but styleLabels() finds the
    // control's own state unchanged and returns.
    if (event->type() == QEvent::EnabledChange)
        styleLabels();
}

// Several sources can hold the control disabled, and it is enabled again when the last of them
// lets go. If A and B both disable it, enabling by A leaves it disabled and enabling by B then
// frees it.
void VornKRMQUI::setEnabled(bool enabled, const std::string& source)
{
    if (!enabled) {
        if (!contains(m_disabledBy, source))
            m_disabledBy.push_back(source);
        setControlEnabled(false);
        return;
    }
    // With no source on record the control is enabled outright. This also lifts a state set
    // directly by setControlEnabled(), as a parent does for its children.
    if (m_disabledBy.empty()) {
        setControlEnabled(true);
        return;
    }
    eraseFirst(m_disabledBy, source);
    if (m_disabledBy.empty())
        setControlEnabled(true);
}

// The counterpart of setEnabled(): one enabling source is enough. With A and B both on, A going
// off changes nothing and B going off disables the control. The outcome enters setEnabled() under
// a single source name, so other reasons for disabling still count.
void VornKRMQUI::setEnabledPositively(bool enabled, const std::string& source)
{
    static const std::string kSource = "logical_sum_condition";
    if (enabled) {
        if (!contains(m_enabledBy, source))
            m_enabledBy.push_back(source);
        setEnabled(true, kSource);
        return;
    }
    if (m_enabledBy.empty() || (m_enabledBy.size() == 1 && m_enabledBy.front() == source)) {
        m_enabledBy.clear();
        setEnabled(false, kSource);
        return;
    }
    eraseFirst(m_enabledBy, source);
}

void VornKRMQUI::setEnabledByDictionary(const vorn::PlistDict& enabledByOptionKeyword)
{
    if (!m_popupButton)
        return;
    auto* model = qobject_cast<QStandardItemModel*>(m_popupButton->model());
    if (!model)
        return;
    for (std::size_t k = 0; k < m_popupItems.size(); ++k) {
        if (m_popupItems[k].separator)
            continue;
        const vorn::PlistValue* flag = enabledByOptionKeyword.find(m_popupItems[k].keyword);
        // An item is enabled by an explicit true. A keyword that is absent from the dictionary, or
        // has an entry of another kind, is disabled.
        const bool on = flag && flag->asBoolean() && *flag->asBoolean();
        if (QStandardItem* item = model->item(int(k)))
            item->setEnabled(on);
    }
    const int current = m_popupButton->currentIndex();
    QStandardItem* selected = current >= 0 ? model->item(current) : nullptr;
    if (selected && selected->isEnabled())
        return;
    // When the selected item has just been disabled, the first enabled one takes its place. The
    // action is called by hand so that the new value is recorded and posted as if the user had
    // chosen it. With no enabled item the selection stays.
    for (std::size_t k = 0; k < m_popupItems.size(); ++k) {
        QStandardItem* item = model->item(int(k));
        if (!m_popupItems[k].separator && item && item->isEnabled()) {
            m_popupButton->setCurrentIndex(int(k));
            popupButtonAction();
            return;
        }
    }
}

// Acts on the children's widgets directly and leaves their lists of disabling sources untouched.
void VornKRMQUI::setEnabledChildControl(bool enabled)
{
    for (VornKRMQUI* child : m_children)
        child->setControlEnabled(enabled);
}

// Disables the radio buttons whose keywords the description lists for this case. Buttons with
// other keywords keep their state.
void VornKRMQUI::disableForPDE()
{
    for (std::size_t k = 0; k < m_radioButtons.size(); ++k) {
        if (contains(m_desc.disableForPDE, m_desc.choices[k].choice))
            m_radioButtons[k]->setEnabled(false);
    }
}

bool VornKRMQUI::isControlEnabled() const
{
    // The view's own state, not its ancestors': a disabled pane does not
    // change what the rules give.
    if (testAttribute(Qt::WA_ForceDisabled))
        return false;
    std::vector<QWidget*> elements = inputElements();
    // inputElements() leaves the date pickers out, so the date edit is added here to speak for a
    // date control. A control with no elements at all counts as enabled.
    if (m_dateEdit)
        elements.push_back(m_dateEdit);
    return elements.empty() ? true : elements.front()->isEnabledTo(this);
}

bool VornKRMQUI::isControlHidden() const
{
    // Hidden on purpose, not merely not shown yet.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden))
        return true;
    std::vector<QWidget*> elements = inputElements();
    if (m_dateEdit)
        elements.push_back(m_dateEdit);
    // Unlike the enabled state, a control with no input elements counts as hidden.
    return elements.empty() ? true : elements.front()->isHidden();
}

void VornKRMQUI::setControlHidden(bool hidden)
{
    // The parts are hidden one by one while this widget itself stays as it is. Child controls are
    // skipped, as their visibility is set on them separately.
    for (const BuiltPart& part : m_parts) {
        if (part.name.starts_with("child["))
            continue;
        part.widget->setHidden(hidden);
    }
    // The loop has just shown every part except the children, so parts that should stay out of
    // sight must be hidden again: here the field and pickers, and below one of the two check box
    // icons.
    if (!hidden && m_desc.isTargetOnlyHidden) {
        if (m_text)
            m_text->hide();
        for (QWidget* picker : getDatePickers())
            picker->hide();
    }
    if (!hidden && m_iconTrueView && m_iconFalseView)
        setIconImage(checkBoxState() == 1);
}

// ---- Actions --------------------------------------------------------------

void VornKRMQUI::postMainKeyword()
{
    // A control without a main keyword, or with an empty one, posts nothing.
    if (m_desc.mainKeyword && !m_desc.mainKeyword->empty())
        vorn::VornNotifyUnit::postNotificationName(*m_desc.mainKeyword);
}

void VornKRMQUI::postMainKeyword(const vorn::PlistDict& userInfo)
{
    if (m_desc.mainKeyword && !m_desc.mainKeyword->empty())
        vorn::VornNotifyUnit::postNotificationName(*m_desc.mainKeyword, this, userInfo);
}

void VornKRMQUI::popupButtonAction()
{
    if (const std::string* selected = selectedPopupKeyword()) {
        // Updating may rebuild the menu: the keyword is kept apart from it.
        const std::string keyword = *selected;
        // The value is recorded before the notification goes out, so that receivers reading the
        // control find the new choice.
        updateValue(keyword);
        vorn::PlistDict info;
        // checkboxAction() uses the same spelling of this key; receivers of either notification
        // depend on it.
        info.set("Paramater", keyword);
        postMainKeyword(info);
        return;
    }
    postMainKeyword();
}

void VornKRMQUI::radioButtonAction()
{
    if (m_radioGroup) {
        // Button ids must be the indexes of the choices, because the id is used directly to find
        // the keyword. No checked button gives -1 and the value is left alone.
        const int row = m_radioGroup->checkedId();
        if (row >= 0 && std::size_t(row) < m_desc.choices.size()) {
            const std::string keyword = m_desc.choices[std::size_t(row)].choice;
            updateValue(keyword);
            if (m_desc.isEnabledIcon) {
                QPixmap image = loadImage(mainKeyword() + "_" + keyword, false);
                // If the choice has no image, the group keeps the picture it had.
                if (!image.isNull() && m_iconGroupView)
                    m_iconGroupView->setPixmap(image);
            }
        }
    }
    postMainKeyword();
}

void VornKRMQUI::checkboxAction()
{
    if (m_checkbox && m_desc.choices.size() >= 2) {
        const bool on = checkBoxState() == 1;
        const std::string keyword = m_desc.choices[on ? 0 : 1].choice;
        updateValue(keyword);
        if (m_desc.isEnabledIcon) {
            setIconImage(on);
            // With icons enabled the box also works as a switch for its child controls: on enables
            // them, off disables them.
            setEnabledChildControl(on);
        }
        vorn::PlistDict info;
        info.set("action", "checkbox");
        info.set("Paramater", keyword);
        postMainKeyword(info);
        return;
    }
    postMainKeyword();
}

// Nothing is stored here; getStringValue() works the value out from the slider's position when a
// receiver asks.
void VornKRMQUI::sliderAction()
{
    postMainKeyword();
}

// The field takes the stepper's number and is the one whose text becomes the value. textAction()
// goes the other way after an edit.
void VornKRMQUI::stepperAction()
{
    if (m_text && m_stepper)
        m_text->setDoubleValue(m_stepper->doubleValue());
    postMainKeyword();
}

void VornKRMQUI::textAction()
{
    if (m_stepper && m_text)
        m_stepper->setDoubleValue(m_text->doubleValue());
    postMainKeyword();
}

void VornKRMQUI::radioAction()
{
    postMainKeyword();
}

// While the user types, the stepper follows the field but nothing is posted; textAction() does
// that.
void VornKRMQUI::controlTextDidChange()
{
    if (m_stepper && m_text)
        m_stepper->setDoubleValue(m_text->doubleValue());
}

QDateTime VornKRMQUI::pickerDateTime() const
{
    return m_pickerDate;
}

// Makes this the date of the control and brings the pickers into line with it. The widget passed
// as except is the one the user is working in; it already shows the date and is not written to,
// which leaves its editing state alone.
void VornKRMQUI::applyPickerDate(const QDateTime& dateTime, QWidget* except)
{
    m_pickerDate = dateTime;
    // Setting the widgets emits their change signals; the flag lets slots tell these from a user's
    // change, which would otherwise start another round of updates.
    m_settingByProgram = true;
    if (m_dateEdit && except != m_dateEdit)
        m_dateEdit->setDateTime(dateTime);
    if (m_timeEdit && except != m_timeEdit)
        m_timeEdit->setDateTime(dateTime);
    if (m_calendar && except != m_calendar)
        m_calendar->setSelectedDate(dateTime.date());
    if (m_clock && except != m_clock)
        m_clock->setDateTime(dateTime);
    m_settingByProgram = false;
}

void VornKRMQUI::showDate(double seconds)
{
    applyPickerDate(
        QDateTime::fromSecsSinceEpoch(vorn::DateExpression::wholeSeconds(seconds), Qt::UTC), nullptr);
}

void VornKRMQUI::datePickerAction(QWidget* sender)
{
    // Each picker gives the part it knows and the rest comes from the stored date. With the 5th at
    // 14:30 stored, clicking the 9th in the calendar gives the 9th at 14:30. The clock supplies
    // date and time together.
    QDateTime next = m_pickerDate;
    if (sender == m_dateEdit)
        next = QDateTime(m_dateEdit->date(), m_pickerDate.time(), Qt::UTC);
    else if (sender == m_timeEdit)
        next = QDateTime(m_pickerDate.date(), m_timeEdit->time(), Qt::UTC);
    else if (sender == m_calendar)
        next = QDateTime(m_calendar->selectedDate(), m_pickerDate.time(), Qt::UTC);
    else if (sender == m_clock)
        next = m_clock->dateTime();
    applyPickerDate(next, sender);
    postMainKeyword();
}

void VornKRMQUI::buttonAction()
{
    // The suffix keeps a press of the button apart from a change of value, which posts the bare
    // keyword.
    if (m_button && m_desc.mainKeyword)
        vorn::VornNotifyUnit::postNotificationName(*m_desc.mainKeyword + "_Button");
}

// The triangle's checked state decides the height, so it is made checkable first. maxHeight is the
// height when opened; a null triangle turns the feature off.
void VornKRMQUI::setDisclosureTriangle(QAbstractButton* triangle, int maxHeight)
{
    m_disclosureTriangle = triangle;
    m_maxHeight = maxHeight;
    if (triangle) {
        triangle->setCheckable(true);
        connect(triangle, &QAbstractButton::clicked, this, &VornKRMQUI::disclosureTriangleAction);
    }
}

void VornKRMQUI::disclosureTriangleAction()
{
    if (!m_disclosureTriangle)
        return;
    QRect frame = geometry();
    // Closed, the control is 24 pixels high. The top left corner stays put, so it opens downwards.
    frame.setHeight(m_disclosureTriangle->isChecked() ? m_maxHeight : 24);
    setGeometry(frame);
    update();
}

// ---- Images and texts -----------------------------------------------------

std::filesystem::path VornKRMQUI::imagePath(const std::string& name) const
{
    if (!m_bundle || name.empty())
        return {};
    return m_bundle->pathForResource(name, "png");
}

QPixmap VornKRMQUI::loadImage(const std::string& name, bool scaled) const
{
    const std::filesystem::path path = imagePath(name);
    if (path.empty())
        return {};
    // The panel, its dialogs and the panes show many of the same images:
    // each is read once, kept in the pixmap cache by file, time and size as
    // a pixmap read from a file is.
    // The file's own time, read without the local time zone QFileInfo
    // would convert it to on every look-up.
    const QString file = QString::fromStdString(path.string());
    struct stat info { };
    // A file that cannot be examined gives a null image, which callers treat as "no image".
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // Time and size in the key make a replaced file load anew instead of showing the old picture.
    // The small and the full version of a file are separate entries.
    const QString key
        = QStringLiteral("vorn_image_%1_%2_%3_%4_%5")
              .arg(scaled ? QLatin1String("icon") : QLatin1String("full"), file,
                  QString::number(qint64(info.st_mtim.tv_sec)), QString::number(qint64(info.st_mtim.tv_nsec)),
                  QString::number(qint64(info.st_size)));
    QPixmap image;
    if (QPixmapCache::find(key, &image))
        return image;
    image = scaled ? getIconImage(path) : QPixmap::fromImage(readImage(file, true));
    // A failed read is not cached, so the next request tries the file again.
    if (!image.isNull())
        QPixmapCache::insert(key, image);
    return image;
}

QPixmap VornKRMQUI::getIconImage(const std::filesystem::path& path) const
{
    const QImage source = readImage(QString::fromStdString(path.string()), false);
    if (source.isNull())
        return {};
    // An image larger than 16 in either direction is drawn into a 16 by 16 square, whatever its
    // proportions: 32 by 20 becomes 16 by 16. A 12 by 10 image keeps its size.
    const QSize size = (source.width() > 16 || source.height() > 16) ? QSize(16, 16) : source.size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content; without the fill, transparent areas of the source would
    // show it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    // The painter has to let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// Shows one of the two pictures and hides the other, so the pair acts as a single icon with two
// states.
void VornKRMQUI::setIconImage(bool on)
{
    if (m_iconTrueView)
        m_iconTrueView->setVisible(on);
    if (m_iconFalseView)
        m_iconFalseView->setVisible(!on);
}

std::string VornKRMQUI::localized(const std::string& key) const
{
    return vorn::ControlDescription::localized(m_bundle.get(), key);
}

std::vector<VornKRMQUI::BuiltPart> VornKRMQUI::builtParts() const
{
    return m_parts;
}

vorn::LayoutRect VornKRMQUI::bottomLeftFrame(const QWidget* part) const
{
    const QRect g = part->geometry();
    // Qt measures y from the top down, and the result is measured from the bottom up. In a control
    // 100 high, a part at y 10 with height 20 ends at 30, so its bottom edge is at 70.
    return { double(g.x()), double(height() - (g.y() + g.height())), double(g.width()), double(g.height()) };
}

} // namespace vorn
