/*
 * Builds controls from property list descriptions and checks that the value, the inner widgets,
 * the posted notifications and the log agree. Most tests build a control by its key, reach its
 * widgets through VornKRMQUIParts, change one side and read the other back. NotificationRecorder
 * and LogCatcher see only what happens while they exist, so where they are created decides what
 * the counts mean. Two ways of setting a value recur: setStringValue brings the widgets along
 * where they can show the value, while setValue merely stores it.
 */
#include "controls/VornClockView.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornKRMQUIParts_p.h"
#include "controls/VornStepper.h"
#include "support/PlistDictionary.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeEdit>

using vorn::VornKRMQMgr;
using vorn::VornKRMQTextField;
using vorn::VornKRMQUI;
using vorn::VornKRMQUIParts;

using namespace controls_test;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

using vorn::test::dict;

// Lists the item titles in order, with "---" for a separator. A Qt combo box marks a separator
// through the item's accessible description, and a plain itemText would not tell it from an item
// without a title. The cast works because a QComboBox uses a QStandardItemModel unless it is given
// another.
std::vector<QString> comboTitles(QComboBox* combo)
{
    std::vector<QString> titles;
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    for (int i = 0; i < combo->count(); ++i) {
        const bool separator = model->item(i)->accessibleDescription() == QLatin1String("separator");
        titles.push_back(separator ? QStringLiteral("---") : combo->itemText(i));
    }
    return titles;
}

} // namespace

TEST(VornKRMQUI, CheckBoxDefaultAndValues)
{
    auto control = build("Check");
    // The description's default is already applied when build returns, before the test sets
    // anything.
    EXPECT_TRUE(VornKRMQUIParts(control).checkboxWidget()->isChecked());
    EXPECT_EQ(control->getStringValue(), "True");
    control->setStringValue(std::string("False"));
    EXPECT_FALSE(VornKRMQUIParts(control).checkboxWidget()->isChecked());
    control->setStringValue(std::string("Maybe")); // unknown: the box stays as it is
    EXPECT_FALSE(VornKRMQUIParts(control).checkboxWidget()->isChecked());
    EXPECT_EQ(control->getStringValue(), "False");
    // The value and the text shown for it are separate: "True" is shown as "On", and after the
    // change to "False" the selected text is "Off".
    EXPECT_EQ(control->getOptionText("True"), "On");
    EXPECT_EQ(control->getSelectedOptionText(), "Off");
}

TEST(VornKRMQUI, CheckBoxInversion)
{
    // With inversion the box shows the opposite of the value. For "True" the box is unticked while
    // checkBoxState still answers 1, so that state is the logical one and must not be read as the
    // look of the box.
    auto control = build("CheckInvert");
    control->setStringValue(std::string("True"));
    EXPECT_FALSE(VornKRMQUIParts(control).checkboxWidget()->isChecked()); // visibly off
    EXPECT_EQ(control->checkBoxState(), 1);
    EXPECT_EQ(control->getStringValue(), "True");
    // The user ticks the box: logically off.
    NotificationRecorder posted("CheckInvert");
    // The point lies near the left edge, over the indicator. QCheckBox takes clicks only on its
    // indicator and label, so the middle of a wide box could miss.
    QTest::mouseClick(VornKRMQUIParts(control).checkboxWidget(), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_TRUE(VornKRMQUIParts(control).checkboxWidget()->isChecked());
    EXPECT_EQ(control->getStringValue(), "False");
    // The recorder was made after the value was set, so the single post belongs to the click.
    ASSERT_EQ(posted.posted.size(), 1u);
    EXPECT_EQ(posted.posted[0].object, control.get());
    EXPECT_EQ(posted.posted[0].userInfo.find("action")->stringOr(), "checkbox");
    // The lookup has to use the key exactly as it is posted, spelling included. The value posted
    // is the logical one, not the tick.
    EXPECT_EQ(posted.posted[0].userInfo.find("Paramater")->stringOr(), "False");
}

TEST(VornKRMQUI, CheckBoxWithoutBoxLogs)
{
    // Catching begins before the control is built. The two lines expected below are one for the
    // read and one for the write, which leaves none for the building.
    LogCatcher log;
    auto control = build("Pick");
    // A pop-up control has no check box, yet the state still answers 1 and not 0.
    EXPECT_EQ(control->checkBoxState(), 1);
    control->setCheckBoxState(0);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "###checkbox object is invalid");
}

TEST(VornKRMQUI, CheckBoxIconsFollowStateAndEnableChildren)
{
    auto control = build("CheckIcon", 300, 200);
    ASSERT_TRUE(VornKRMQUIParts(control).checkboxWidget());
    auto parts = control->builtParts();
    QWidget* trueView = nullptr;
    QWidget* falseView = nullptr;
    // The two pictures are told apart by part name only, so a renamed part leaves its pointer null
    // and the assertion below stops the test.
    for (const auto& part : parts) {
        if (part.name == "icon_imageview_true")
            trueView = part.widget;
        if (part.name == "icon_imageview_false")
            falseView = part.widget;
    }
    ASSERT_TRUE(trueView && falseView);
    // isHidden looks at the widget's own flag. isVisible would also depend on the parents being on
    // screen.
    EXPECT_FALSE(trueView->isHidden());
    EXPECT_TRUE(falseView->isHidden());
    ASSERT_EQ(control->childControls().size(), 1u);
    // One click clears the box, which swaps the two pictures and disables the child control.
    QTest::mouseClick(VornKRMQUIParts(control).checkboxWidget(), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_TRUE(trueView->isHidden());
    EXPECT_FALSE(falseView->isHidden());
    EXPECT_FALSE(control->childControls()[0]->isControlEnabled());
}

TEST(VornKRMQUI, PopupItemsSeparatorsAndUnsupportedValues)
{
    auto control = build("Pick");
    QComboBox* popup = VornKRMQUIParts(control).popupButtonWidget();
    ASSERT_TRUE(popup);
    // The separator is an item of the combo box with an index of its own: Alpha is 0, the
    // separator 1, Beta 2 and Gamma 3. Other tests of "Pick" rely on these numbers.
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "Alpha", "---", "Beta", "Gamma" }));
    EXPECT_EQ(control->getStringValue(), "A");
    control->setStringValue(std::string("C"));
    EXPECT_EQ(popup->currentText(), "Gamma");
    EXPECT_EQ(control->getStringValue(), "C");
    // A value that is not among the choices moves nothing, but it is remembered apart, so it can
    // still be asked for.
    control->setStringValue(std::string("Z"));
    EXPECT_EQ(popup->currentText(), "Gamma"); // keeps its selection
    EXPECT_EQ(control->getUnsportValue(), "Z");
    control->setStringValue(std::string("B"));
    // Setting a listed value clears the remembered one; otherwise a stale "Z" would be reported
    // beside a valid selection.
    EXPECT_FALSE(control->getUnsportValue());
    EXPECT_EQ(control->getSelectedOptionText(), "Beta");
}

TEST(VornKRMQUI, PopupActionPostsTheNewValue)
{
    auto control = build("Pick");
    NotificationRecorder posted("Pick");
    // Index 3 is Gamma, since the separator takes index 1. A combo box reports a choice as the
    // user's only when the user makes it, so the test calls the action itself.
    VornKRMQUIParts(control).popupButtonWidget()->setCurrentIndex(3);
    control->popupButtonAction();
    EXPECT_EQ(control->value(), "C");
    ASSERT_EQ(posted.posted.size(), 1u);
    EXPECT_EQ(posted.posted[0].object, control.get());
    EXPECT_EQ(posted.posted[0].userInfo.find("Paramater")->stringOr(), "C");
    // The check box adds an "action" entry to its notification; the pop-up does not, so a receiver
    // cannot count on that entry.
    EXPECT_FALSE(posted.posted[0].userInfo.contains("action"));
}

// What a control answers follows its widget however the widget changed: by
// the program, by editing in place, by a new item list at the same place, or
// with a value set behind its back.
TEST(VornKRMQUI, ValueReadFollowsTheWidget)
{
    auto pick = build("Pick");
    QComboBox* popup = VornKRMQUIParts(pick).popupButtonWidget();
    ASSERT_TRUE(popup);
    // Reads the value directly from the current item's data, where the combo box keeps it beside
    // the title. It is wrapped in an optional to match what getStringValue returns.
    auto shown = [popup] { return std::optional(popup->currentData().toString().toStdString()); };
    EXPECT_EQ(pick->getStringValue(), "A");
    popup->setCurrentIndex(3);
    EXPECT_EQ(pick->getStringValue(), "C");
    pick->setValue(std::string("B")); // not shown: the widget still says C
    EXPECT_EQ(pick->getStringValue(), "C");
    // Each pair is the title followed by the value. The list has no separator, so index 1 is now
    // the second entry.
    pick->setPopupButtonArray({ { "One", "one" }, { "Two", "two" } });
    popup->setCurrentIndex(1);
    EXPECT_EQ(pick->getStringValue(), "two");
    // The new list has its second item at the same index as the old one. An answer remembered by
    // index alone would still be "two" where "four" is right.
    pick->setPopupButtonArray({ { "Three", "three" }, { "Four", "four" } });
    // Which item is selected after the list is replaced is left open; the control only has to
    // agree with the widget.
    EXPECT_EQ(pick->getStringValue(), shown());
    popup->setCurrentIndex(1);
    EXPECT_EQ(pick->getStringValue(), "four");

    auto text = build("Text");
    VornKRMQTextField* field = VornKRMQUIParts(text).textWidget();
    ASSERT_TRUE(field);
    EXPECT_EQ(text->getStringValue(), "1-3");
    field->setText(QStringLiteral("2-4"));
    EXPECT_EQ(text->getStringValue(), "2-4");
    // Moves the cursor to the end without selecting, so the backspace takes one character: "2-4"
    // becomes "2-".
    field->end(false);
    field->backspace(); // edits the field's own text
    EXPECT_EQ(text->getStringValue(), "2-");
    text->setValue(std::string("9"));
    EXPECT_EQ(text->getStringValue(), "2-");
    // QString shares its characters between copies, so putting this copy back can bring back the
    // same buffer as before the clear. An answer remembered by that buffer has to be right both
    // after the clear and after the text returns.
    const QString kept = field->text(); // the very text the value came from
    field->clear();
    EXPECT_EQ(text->getStringValue(), "");
    field->setText(kept);
    EXPECT_EQ(text->getStringValue(), "2-");
    // setText leaves the cursor at the end, so the digit is appended: "2-" becomes "2-5".
    field->insert(QStringLiteral("5"));
    EXPECT_EQ(text->getStringValue(), "2-5");
}

TEST(VornKRMQUI, PopupItemLists)
{
    LogCatcher log;
    auto control = build("Pick");
    QComboBox* popup = VornKRMQUIParts(control).popupButtonWidget();
    // Items are removed by value, not by title. The separator has no value to name, so it stays
    // even when the choices on both sides of it are gone.
    control->removePopupButtonArray({ "A", "B" });
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "---", "Gamma" }));
    control->removePopupButtonArray({ "A", "B", "C" });
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "---" }));

    // An empty list is refused with a log line and leaves the items alone. Removing an empty list
    // logs as well, which makes the second line.
    control->addPopupButtonArray({});
    EXPECT_EQ(log.lines, (std::vector<std::string> { "##### Invalid list!" }));
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "---" }));
    control->removePopupButtonArray({});
    EXPECT_EQ(log.lines.size(), 2u);

    // Adding starts again from the choices of the description: the three items removed above are
    // back, and the new ones follow them.
    control->addPopupButtonArray({ { "Custom 1", "Custom_1" }, { "Custom 2", "Custom_2" } });
    EXPECT_EQ(comboTitles(popup),
        (std::vector<QString> { "Alpha", "---", "Beta", "Gamma", "Custom 1", "Custom 2" }));
    control->setStringValue(std::string("Custom_2"));
    EXPECT_EQ(control->getStringValue(), "Custom_2");
    EXPECT_FALSE(control->getUnsportValue());

    // Setting, unlike adding, replaces the whole list, including the choices from the description.
    control->setPopupButtonArray({ { "Only", "only" } });
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "Only" }));
    control->setPopupButtonArray({}); // nothing for an empty list
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "Only" }));
}

// A pop-up filled from outside keeps a value it does not list as an item of
// its own, once, and drops that item when a new list has the value.
TEST(VornKRMQUI, PopupUnlistedValueGetsAnItemOfItsOwn)
{
    // Catching starts before the control is built, so the single line expected below also says
    // that building "Pick" logs nothing.
    LogCatcher log;
    auto control = build("Pick");
    QComboBox* popup = VornKRMQUIParts(control).popupButtonWidget();
    // The value takes the place of %@ in the title, so "Z" is shown as "Z (gone)". The item still
    // carries the plain "Z" as its value, and that is what getStringValue gives back.
    control->setUnlistedValueFormat(std::string("%@ (gone)"));
    control->setStringValue(std::string("Z"));
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "Alpha", "---", "Beta", "Gamma", "Z (gone)" }));
    EXPECT_EQ(popup->currentText(), "Z (gone)");
    EXPECT_EQ(control->getStringValue(), "Z");
    // The value now has an item, so it no longer counts as unsupported. The log line is what still
    // tells that it was not among the choices.
    EXPECT_FALSE(control->getUnsportValue());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Z\" is not among its choices"), std::string::npos) << log.lines[0];

    // Leaving the extra item and coming back has to find it again. The count of 5 is Alpha, the
    // separator, Beta, Gamma and the one extra item.
    control->setStringValue(std::string("B"));
    control->setStringValue(std::string("Z"));
    EXPECT_EQ(popup->count(), 5) << "the item is there already";
    control->setStringValue(std::string(""));
    EXPECT_EQ(control->getUnsportValue(), "") << "an empty value names nothing to keep";
    EXPECT_EQ(popup->count(), 5);

    // The new list has "Z" under a title of its own, so "Zed" is selected, no "Z (gone)" is added
    // and nothing more is logged.
    control->setPopupButtonArray({ { "Alpha", "A" }, { "Zed", "Z" } });
    control->setStringValue(std::string("Z"));
    EXPECT_EQ(comboTitles(popup), (std::vector<QString> { "Alpha", "Zed" }));
    EXPECT_EQ(log.lines.size(), 1u);

    // Without a format the control goes back to remembering an unlisted value apart, and the list
    // keeps its two items.
    control->setUnlistedValueFormat(std::nullopt);
    control->setStringValue(std::string("Q"));
    EXPECT_EQ(control->getUnsportValue(), "Q");
    EXPECT_EQ(popup->count(), 2);
}

TEST(VornKRMQUI, PopupItemsEnabledByDictionary)
{
    auto control = build("Pick");
    // Made after the control, because setting the default while building posts too and would spoil
    // the count of one.
    NotificationRecorder posted("Pick");
    // The dictionary goes from an item's value to whether it can be chosen.
    PlistDict enabled;
    enabled.set("A", false);
    enabled.set("B", true);
    enabled.set("C", true);
    control->setEnabledByDictionary(enabled);
    auto* model = qobject_cast<QStandardItemModel*>(VornKRMQUIParts(control).popupButtonWidget()->model());
    EXPECT_FALSE(model->item(0)->isEnabled());
    // Model index 2 is Beta, because the separator is at index 1.
    EXPECT_TRUE(model->item(2)->isEnabled());
    // The selected "A" went off: the first enabled item is selected and posted.
    EXPECT_EQ(control->getStringValue(), "B");
    ASSERT_EQ(posted.posted.size(), 1u);
    EXPECT_EQ(posted.posted[0].userInfo.find("Paramater")->stringOr(), "B");
}

TEST(VornKRMQUI, PopupIconsScaledTo16)
{
    auto control = build("PickIcon");
    QComboBox* popup = VornKRMQUIParts(control).popupButtonWidget();
    // value(0) gives an invalid size when the icon has none, so a missing picture fails the
    // comparison instead of reading past the end of the list.
    const QSize a = popup->itemIcon(0).availableSizes().value(0);
    const QSize b = popup->itemIcon(1).availableSizes().value(0);
    // The larger picture ends up square: its sides are not scaled in proportion.
    EXPECT_EQ(a, QSize(16, 16)); // 32 x 20: both sides 16
    EXPECT_EQ(b, QSize(8, 8)); // small images keep their size
}

TEST(VornKRMQUI, NumberFieldDecimals)
{
    auto control = build("Number2");
    VornKRMQTextField* field = VornKRMQUIParts(control).textWidget();
    ASSERT_TRUE(field);
    // The default is shown with two decimals at once, and the range in the description label uses
    // the same format.
    EXPECT_EQ(field->text(), "1.00");
    EXPECT_EQ(VornKRMQUIParts(control).descLabel()->text(), "mm (0.00 - 99.99)");
    control->setStringValue(std::string("3"));
    EXPECT_EQ(field->text(), "3.00");
    control->setStringValue(std::string("2.5"));
    EXPECT_EQ(field->text(), "2.50");
    EXPECT_EQ(control->getStringValue(), "2.50");
    // The stepper follows a value set by the program, and its step is one unit of the last decimal
    // shown: two decimals give 0.01.
    EXPECT_DOUBLE_EQ(VornKRMQUIParts(control).stepperWidget()->doubleValue(), 2.5);
    EXPECT_DOUBLE_EQ(VornKRMQUIParts(control).stepperWidget()->increment(), 0.01);
    // A field with no text yet shows the value with its decimals too.
    field->setText(QString());
    control->setStringValue(std::string("2.5"));
    EXPECT_EQ(field->text(), "2.50");
    // The text is read as a number and then written in the field's own format, so the exponent
    // form 1e1 comes out as "10.00".
    control->setStringValue(std::string("1e1"));
    EXPECT_EQ(field->text(), "10.00");
}

TEST(VornKRMQUI, NumberStepperAndRangeUpdate)
{
    auto control = build("Number2");
    NotificationRecorder posted("Number2");
    control->setStringValue(std::string("99.99"));
    // The value is already at the maximum, so stepping up leaves it at 99.99 and does not wrap
    // round to the minimum.
    VornKRMQUIParts(control).stepperWidget()->stepUp();
    EXPECT_EQ(VornKRMQUIParts(control).textWidget()->text(), "99.99");
    VornKRMQUIParts(control).stepperWidget()->stepDown();
    EXPECT_EQ(VornKRMQUIParts(control).textWidget()->text(), "99.98");
    // The count covers what came since the recorder was made: setting the value, the step up and
    // the step down post twice together.
    EXPECT_EQ(posted.posted.size(), 2u);
    // New limits are shown with the field's two decimals, so 1.234 appears as 1.23 and 50 as
    // 50.00.
    control->updateMin(1.234, 50);
    EXPECT_EQ(VornKRMQUIParts(control).descLabel()->text(), "mm (1.23 - 50.00)");
    VornKRMQUIParts(control).textWidget()->setText("70");
    // Setting the text does not check it against the limits; validating does. 70 is above the new
    // maximum, so it becomes 50 and is written with its decimals.
    VornKRMQUIParts(control).textWidget()->validateTextField();
    EXPECT_EQ(VornKRMQUIParts(control).textWidget()->text(), "50.00");
}

TEST(VornKRMQUI, SliderChoicesAndNumbers)
{
    auto control = build("Slide");
    QSlider* slider = VornKRMQUIParts(control).sliderWidget();
    ASSERT_TRUE(slider);
    // With choices, the slider's position is the index of a choice, counted from 0: position 1 is
    // "mid" and 2 is "high".
    slider->setValue(1);
    EXPECT_EQ(control->getStringValue(), "mid");
    control->setStringValue(std::string("high"));
    EXPECT_EQ(slider->value(), 2);
    control->setStringValue(std::string("none")); // no such tick: no move
    EXPECT_EQ(slider->value(), 2);

    auto numeric = build("SlideNum");
    EXPECT_EQ(numeric->getStringValue(), "30");
    // The value read back is that of the tick: 44 moves the slider to 40, and the 44 itself is not
    // kept.
    numeric->setStringValue(std::string("44")); // snaps to the nearest tick
    EXPECT_EQ(numeric->getStringValue(), "40");
}

TEST(VornKRMQUI, SliderTickLabels)
{
    auto control = build("Slide", 300, 120);
    std::vector<QString> ticks;
    for (const auto& part : control->builtParts()) {
        // The labels are found by the start of their part name, spelled as the control spells it.
        // The cast to QLabel is unchecked and relies on that name being used for labels only.
        if (part.name.starts_with("sliderLavelTextArray"))
            ticks.push_back(static_cast<QLabel*>(part.widget)->text());
    }
    // The order is that in which the parts were built, from the first tick to the last. The space
    // in front of "L" belongs to the expected text.
    EXPECT_EQ(ticks, (std::vector<QString> { " L", "Medium", "High" }));
}

TEST(VornKRMQUI, DatePickerAtZero)
{
    auto control = build("Date", 420, 260);
    // The time is given in UTC, so the result does not depend on the time zone of the machine
    // running the test.
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(VornKRMQUIParts(control).dateEditWidget()->dateTime(), epoch);
    EXPECT_EQ(VornKRMQUIParts(control).timeEditWidget()->time(), QTime(0, 0));
    EXPECT_EQ(VornKRMQUIParts(control).calendarWidget()->selectedDate(), epoch.date());
    EXPECT_EQ(VornKRMQUIParts(control).clockWidget()->dateTime(), epoch);
    EXPECT_EQ(control->getStringValue(), "0");

    NotificationRecorder posted("Date");
    VornKRMQUIParts(control).timeEditWidget()->setTime(QTime(13, 30)); // as the user does
    // The value counts seconds from the start of 1970: 13 hours are 46800 and 30 minutes 1800, so
    // "48600" is expected.
    EXPECT_EQ(control->getStringValue(), std::to_string(13 * 3600 + 30 * 60));
    EXPECT_EQ(VornKRMQUIParts(control).clockWidget()->dateTime().time(), QTime(13, 30));
    EXPECT_EQ(posted.posted.size(), 1u);
    // 86400 seconds are one day, so the calendar moves to 2 January.
    control->setStringValue(std::string("86400"));
    EXPECT_EQ(VornKRMQUIParts(control).calendarWidget()->selectedDate(), QDate(1970, 1, 2));
    EXPECT_EQ(posted.posted.size(), 1u); // shown by program: nothing posted
    // Beyond what a date-time holds: the last second the picker shows.
    control->setStringValue(std::string("1e300"));
    // Far too large a number is brought down to the end of the range, 23:59:59 on 31 December
    // 9999, before it is turned into a date. The value read back is the limited one.
    EXPECT_EQ(control->getStringValue(), "253402300799");
    EXPECT_EQ(VornKRMQUIParts(control).calendarWidget()->selectedDate(), QDate(9999, 12, 31));
    control->setStringValue(std::string("-1e300"));
    // The lower end lies 683003 days of 86400 seconds before 1970, which is the start of 1 January
    // in the year 100.
    EXPECT_EQ(control->getStringValue(), "-59011459200");
}

TEST(VornKRMQUI, RadioButtonsAndDeferredReselection)
{
    auto control = build("Radio", 300, 120);
    ASSERT_EQ(VornKRMQUIParts(control).radioButtons().size(), 3u);
    // Qt unchecks the other buttons of an exclusive group by itself, but the control has to pick
    // the right one: the default is the second button.
    EXPECT_TRUE(VornKRMQUIParts(control).radioButtons()[1]->isChecked());
    control->setStringValue(std::string("r3"));
    EXPECT_TRUE(VornKRMQUIParts(control).radioButtons()[2]->isChecked());
    EXPECT_FALSE(VornKRMQUIParts(control).radioButtons()[1]->isChecked());
    // A value without a button leaves the selection on the third and is remembered as unsupported.
    control->setStringValue(std::string("r9"));
    EXPECT_TRUE(VornKRMQUIParts(control).radioButtons()[2]->isChecked());
    EXPECT_EQ(control->getUnsportValue(), "r9");
    // setValue only stores the value. The buttons catch up when selectMatrix applies what is
    // stored, so the two calls have to come in this order.
    control->setValue(std::string("r1"));
    control->selectMatrix();
    EXPECT_TRUE(VornKRMQUIParts(control).radioButtons()[0]->isChecked());
    control->disableForPDE();
    // At this point the first button is the selected one. It stays enabled while the third, which
    // is not selected, is switched off.
    EXPECT_FALSE(VornKRMQUIParts(control).radioButtons()[2]->isEnabled());
    EXPECT_TRUE(VornKRMQUIParts(control).radioButtons()[0]->isEnabled());
}

TEST(VornKRMQUI, HRadioButtonStoresButDoesNotMove)
{
    auto control = build("HRadio", 300, 100);
    ASSERT_EQ(VornKRMQUIParts(control).radioButtons().size(), 2u);
    EXPECT_EQ(VornKRMQUIParts(control).radioButtons()[0]->pos(), QPoint(0, 0)); // one column, top down
    EXPECT_EQ(VornKRMQUIParts(control).radioButtons()[1]->pos(), QPoint(0, 24));
    // The height answered is 0 although two rows of 24 are laid out, so it cannot be used to find
    // out how much room the buttons take.
    EXPECT_EQ(control->getControlHeight(), 0);
    // The starting state is noted, not assumed: what matters is that setting a value does not
    // change it.
    const bool firstChecked = VornKRMQUIParts(control).radioButtons()[0]->isChecked();
    control->setStringValue(std::string("r2"));
    EXPECT_EQ(control->getStringValue(), "r2");
    EXPECT_EQ(VornKRMQUIParts(control).radioButtons()[0]->isChecked(), firstChecked);
    EXPECT_FALSE(VornKRMQUIParts(control).radioButtons()[1]->isChecked());
    // The user's choice is the value.
    QTest::mouseClick(VornKRMQUIParts(control).radioButtons()[1], Qt::LeftButton, {}, QPoint(8, 12));
    // Here the stored value is "r1" while the second button is still checked. Clicking a checked
    // radio button does not toggle it, so the control has to take the value from the click itself
    // and not from a change of state.
    control->setStringValue(std::string("r1"));
    QTest::mouseClick(VornKRMQUIParts(control).radioButtons()[1], Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(control->getStringValue(), "r2");
}

TEST(VornKRMQUI, ChildrenOnOneRow)
{
    // Two widths show that the positions follow the width: at 300 the children start at 0, 100 and
    // 216, at 450 at 0, 150 and 316. The 16 is added to the third child only.
    for (int W : { 300, 450 }) {
        auto control = build("Parent", W, 200);
        ASSERT_EQ(control->childControls().size(), 3u);
        const auto& kids = control->childControls();
        EXPECT_EQ(kids[0]->x(), 0);
        EXPECT_EQ(kids[1]->x(), W / 3);
        EXPECT_EQ(kids[2]->x(), 2 * W / 3 + 16);
        EXPECT_EQ(kids[0]->y(), kids[1]->y());
        EXPECT_EQ(kids[1]->y(), kids[2]->y());
        EXPECT_EQ(kids[0]->y(), 0); // a = 72 and no own height: the row's top is the control's
        // Looking a child up by its key gives the very control in the list, not another one built
        // from the same description.
        EXPECT_EQ(control->getChildKRMQUI("ChildC"), kids[2]);
        EXPECT_EQ(kids[2]->getStringValue(), "c");
    }
}

TEST(VornKRMQUI, ChildrenEnabledByChoice)
{
    auto control = build("Enabler", 300, 200);
    ASSERT_EQ(control->childControls().size(), 1u);
    // The child's state is already worked out while building, from the default choice, before a
    // value is set.
    EXPECT_FALSE(control->childControls()[0]->isControlEnabled()); // default "off"
    control->setStringValue(std::string("on"));
    EXPECT_TRUE(control->childControls()[0]->isControlEnabled());
}

TEST(VornKRMQUI, EnablingBySourcesAndLogicalSums)
{
    auto control = build("Pick");
    // Each source switches off on its own account. Taking back "A" is not enough while "B" still
    // holds the control off; it comes on when both are taken back.
    control->setEnabled(false, "A");
    control->setEnabled(false, "B");
    control->setEnabled(true, "A");
    EXPECT_FALSE(control->isControlEnabled());
    control->setEnabled(true, "B");
    EXPECT_TRUE(control->isControlEnabled());

    // Here the rule is the other way round: one source in favour is enough. With S1 and S2 in,
    // dropping S1 leaves S2 and the control stays on; dropping S2 empties the list and it goes
    // off.
    control->setEnabledPositively(true, "S1");
    control->setEnabledPositively(true, "S2");
    control->setEnabledPositively(false, "S1");
    EXPECT_TRUE(control->isControlEnabled());
    EXPECT_EQ(VornKRMQUIParts(control).enablingSources(), (std::vector<std::string> { "S2" }));
    control->setEnabledPositively(false, "S2");
    EXPECT_FALSE(control->isControlEnabled());
    control->setEnabledPositively(false, "S9"); // not a source of a non-empty list: nothing
    EXPECT_FALSE(control->isControlEnabled());
    // Labels take the disabled colour with their elements.
    EXPECT_EQ(VornKRMQUIParts(control).titleLabel()->palette().color(QPalette::WindowText),
        control->palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST(VornKRMQUI, StateIsTheSameWhicheverWayItIsSet)
{
    // Through a QWidget pointer (as an interface file's property does) the
    // rules see the same state as through the control's own calls.
    auto control = build("Pick");
    // QWidget's setEnabled is not virtual, so a call through this pointer does not pass through a
    // function of the control. The control has to notice the change itself, and the colour of its
    // title shows whether it did.
    QWidget* widget = control.get();
    widget->setEnabled(false);
    EXPECT_FALSE(control->isControlEnabled());
    EXPECT_EQ(VornKRMQUIParts(control).titleLabel()->palette().color(QPalette::WindowText),
        control->palette().color(QPalette::Disabled, QPalette::WindowText));
    widget->setEnabled(true);
    EXPECT_TRUE(control->isControlEnabled());
    EXPECT_EQ(VornKRMQUIParts(control).titleLabel()->palette().color(QPalette::WindowText),
        control->palette().color(QPalette::Active, QPalette::WindowText));
    control->setEnabled(false); // QWidget's own, not hidden by the control
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_FALSE(control->isControlEnabled());
    // Switched on again, so that the checks of hiding below start from an enabled control.
    control->setEnabled(true);

    widget->setHidden(true);
    EXPECT_TRUE(control->isControlHidden());
    widget->setHidden(false);
    EXPECT_FALSE(control->isControlHidden());
    // A control that was merely never shown is not hidden.
    EXPECT_FALSE(build("Pick")->isControlHidden());
}

TEST(VornKRMQUI, HidingAndEmptyCheck)
{
    auto control = build("Text");
    EXPECT_FALSE(control->isControlHidden());
    // Hiding has to reach the title and the button as well. Their own hidden flags are read, which
    // does not need the control to be on screen.
    control->setControlHidden(true);
    EXPECT_TRUE(control->isControlHidden());
    EXPECT_TRUE(VornKRMQUIParts(control).titleLabel()->isHidden());
    EXPECT_TRUE(VornKRMQUIParts(control).buttonWidget()->isHidden());
    control->setControlHidden(false);
    EXPECT_FALSE(control->isControlHidden());
    // Despite the name, true means that the check is passed: the field holds its default text.
    EXPECT_TRUE(control->isEmptycheck());
    control->setStringValue(std::string(""));
    EXPECT_FALSE(control->isEmptycheck());
    // The same text that failed the check a moment ago passes once the control is disabled, so a
    // field the user cannot fill in does not block.
    control->setControlEnabled(false);
    EXPECT_TRUE(control->isEmptycheck());
}

TEST(VornKRMQUI, TextFieldButtonAndDefaults)
{
    auto control = build("Text");
    EXPECT_EQ(control->getStringValue(), "1-3");
    EXPECT_EQ(VornKRMQUIParts(control).textWidget()->rules().m_unit, 9);
    EXPECT_EQ(VornKRMQUIParts(control).textWidget()->rules().m_maxDigit, 8);
    EXPECT_FALSE(VornKRMQUIParts(control).textWidget()->rules().m_isNum);
    // The button posts under the control's key with "_Button" added, so listening for "Text" alone
    // would not catch it.
    NotificationRecorder button("Text_Button");
    QTest::mouseClick(VornKRMQUIParts(control).buttonWidget(), Qt::LeftButton);
    EXPECT_EQ(button.posted.size(), 1u);
    EXPECT_EQ(VornKRMQUIParts(control).buttonWidget()->text(), "Browse");
}

TEST(VornKRMQUI, DefaultPostsAndOldValue)
{
    // Has to exist before the control is built, because the post it waits for comes while
    // building.
    NotificationRecorder posted("Pick");
    auto control = build("Pick");
    EXPECT_EQ(posted.posted.size(), 1u); // setDefault while building
    // The empty user info tells this post from those of a user's choice, which carry the new
    // value.
    EXPECT_TRUE(posted.posted[0].userInfo.empty());
    // There is no old value until updateOldValue copies the current one. Setting "B" afterwards
    // leaves that copy at "A".
    EXPECT_FALSE(control->getOldValue());
    control->updateOldValue();
    EXPECT_EQ(control->getOldValue(), "A");
    control->setStringValue(std::string("B"));
    EXPECT_EQ(control->getOldValue(), "A");
}

TEST(VornKRMQUI, TemporaryPrintOption)
{
    auto control = build("Check");
    PlistDict option;
    // The option is found by the control's key, and its boolean false becomes the string "False"
    // that a check box takes.
    option.set("Check", false);
    VornKRMQMgr engine;
    // The result tells whether something was applied. It is false without a print option and, as
    // "Pick" shows below, also when the option does not name the control.
    EXPECT_FALSE(engine.updateWithPrintOption(*control));
    engine.setUpdateWithPrintOption(option);
    EXPECT_TRUE(engine.updateWithPrintOption(*control));
    EXPECT_EQ(control->getStringValue(), "False");
    // Applying the option moves the old value along too, so the temporary value does not look like
    // a change made by the user.
    EXPECT_EQ(control->getOldValue(), "False");
    auto other = build("Pick");
    EXPECT_FALSE(engine.updateWithPrintOption(*other));
    // Each engine holds its own print option.
    VornKRMQMgr second;
    EXPECT_FALSE(second.updateWithPrintOption(*control));
    // Taking the option away stops it from being applied; it is not used up by the first control
    // that gets it.
    engine.setUpdateWithPrintOption(std::nullopt);
    EXPECT_FALSE(engine.updateWithPrintOption(*control));
}

TEST(VornKRMQUI, PaneTitleGroupAndLocalisedTexts)
{
    // The last argument names a pane. A title given for that pane comes before the general one,
    // and the main keyword text follows it; without a pane the default title is used.
    auto front = build("Panel", 300, 100, "Front");
    EXPECT_EQ(VornKRMQUIParts(front).titleLabel()->text(), "Front title");
    EXPECT_EQ(front->mainKeywordText(), "Front title");
    auto plain = build("Panel");
    EXPECT_EQ(VornKRMQUIParts(plain).titleLabel()->text(), "Default title");

    // The group title takes the first row of 24, so the pop-up lies two rows down at y = 48. It
    // starts at x = 50 + 24 = 74, which leaves 226 of the width of 300.
    auto group = build("Group", 300, 100);
    ASSERT_TRUE(VornKRMQUIParts(group).groupImageView());
    EXPECT_EQ(VornKRMQUIParts(group).groupImageView()->geometry(), QRect(0, 0, 24, 24));
    // Group title row, then title and head on the next rows.
    EXPECT_EQ(VornKRMQUIParts(group).popupButtonWidget()->geometry(), QRect(50 + 24, 24 + 24, 300 - 74, 24));
}

TEST(VornKRMQUI, BuiltFramesMatchTheirFormulas)
{
    // One key for each kind of layout, so that a change to a shared formula is tried on check box,
    // pop-up, number field, slider, radio buttons, text field, date picker and group.
    for (const char* key : { "Check", "Pick", "Number2", "Slide", "Radio", "Text", "Date", "Group" }) {
        auto control = build(key, 420, 260);
        for (const auto& part : control->builtParts()) {
            const vorn::LayoutRect frame = control->bottomLeftFrame(part.widget);
            EXPECT_NEAR(frame.x, part.frame.x, 0.5) << key << " " << part.name;
            // These frames count y upwards from the bottom, so y plus height is the upper edge.
            // That edge is compared, not the height, so a widget may differ from its formula at
            // the lower edge. The half unit allows for widgets sitting on whole pixels while a
            // formula can give fractions.
            EXPECT_NEAR(frame.y + frame.height, part.frame.y + part.frame.height, 0.5)
                << key << " " << part.name;
            EXPECT_NEAR(frame.width, part.frame.width, 0.5) << key << " " << part.name;
        }
    }
}

TEST(VornKRMQUI, BadDescriptionsBuildAndLogOnce)
{
    // Each case is a faulty description and a piece of the line it has to log.
    struct Case {
        const char* what;
        PlistDict description;
        const char* logged;
    };
    // Neither a string nor a number is a dictionary, so the pop-up of the first case gets no
    // usable choice from this list.
    PlistArray notDicts { PlistValue("A"), PlistValue(3) };
    const Case cases[] = {
        { "wrong types",
            dict({ { "mainKeyword", "K" }, { "control_type", "PopupButton" }, { "text", 5 },
                { "choices", notDicts }, { "isHidden", PlistArray {} } }),
            "\"text\" is a number, not a string" },
        { "unknown type", dict({ { "mainKeyword", "K" }, { "control_type", "Dial" } }),
            "unknown \"control_type\" Dial" },
        { "min above max",
            dict({ { "mainKeyword", "K" }, { "control_type", "TextField_number" }, { "min", "9" },
                { "max", "1" } }),
            "\"min\" 9 is greater than \"max\" 1" },
        { "slider min above max",
            dict({ { "mainKeyword", "K" }, { "control_type", "Slider" }, { "min", "50" }, { "max", "5" } }),
            "\"min\"" },
        { "date min after max",
            dict({ { "mainKeyword", "K" }, { "control_type", "DatePicker" }, { "min", "100" },
                { "max", "1" } }),
            "\"min\" is later" },
    };
    for (const Case& c : cases) {
        LogCatcher log;
        // The catcher exists before the building, since the complaint may come there or at the
        // read on the next line.
        auto control = buildFrom(c.description);
        control->getStringValue();
        // One line for each control, however much is wrong: the first case has a bad text, bad
        // choices and a bad hidden flag, and still logs once.
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << c.what << ": " << log.lines[0];
        // rfind from position 0 can match only at the very start, so this checks the prefix that
        // names the control.
        EXPECT_EQ(log.lines[0].rfind("###UISetting control K:", 0), 0u) << log.lines[0];
    }
}

TEST(VornKRMQUI, MissingStringsImagesAndChildren)
{
    LogCatcher log;
    // This bundle has a description but no table of texts for it, and the description also names
    // pictures and a child that cannot be found.
    auto bundle = vorn::Bundle::open(VORN_TEST_DATA_DIR "/controls/NoStrings.bundle");
    ASSERT_TRUE(bundle);
    auto file = vorn::UIDescriptionFile::load(bundle->pathForResource("UI", "plist"));
    ASSERT_TRUE(file);
    auto control = buildFrom(*file->find("Pick")->asDictionary(), 300, 200, bundle);
    EXPECT_EQ(VornKRMQUIParts(control).popupButtonWidget()->itemText(0), "Alpha"); // the key itself
    // The control's one line (the bundle may report its missing table itself).
    std::vector<std::string> own;
    // Counts only the lines the control writes itself, known by their prefix.
    for (const std::string& line : log.lines) {
        if (line.starts_with("###UISetting"))
            own.push_back(line);
    }
    // The missing table, picture and child are gathered into one line, so the checks below search
    // the same text three times.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(own[0].find("no \"UI\" strings table"), std::string::npos) << own[0];
    EXPECT_NE(own[0].find("images not found: Pick_A"), std::string::npos) << own[0];
    EXPECT_NE(own[0].find("child control Missing is not in the UI description file"), std::string::npos);
    // The child is still made, so the list of children matches the description, but it has no
    // value to give.
    EXPECT_EQ(control->childControls().size(), 1u); // built without a type
    EXPECT_EQ(control->childControls()[0]->getStringValue(), std::nullopt);
}

TEST(VornKRMQUI, ChildLoopsStop)
{
    LogCatcher log;
    // The description names itself as its own child, so without a stop the building would go on
    // without end.
    auto file = std::make_shared<PlistDict>();
    file->set(
        "Loop", dict({ { "mainKeyword", "Loop" }, { "other_controls", PlistArray { PlistValue("Loop") } } }));
    auto control = std::make_unique<VornKRMQUI>();
    control->resize(300, 200);
    // The file is handed over before the update, because the child's key has to be looked up in
    // it.
    control->setUIDescription(file);
    control->setControlDictionary(*file->find("Loop")->asDictionary());
    control->updateControl();
    // The top control is not in the chain of keys; its child is, and stops there.
    ASSERT_EQ(control->childControls().size(), 1u);
    EXPECT_TRUE(control->childControls()[0]->childControls().empty());
    EXPECT_FALSE(log.lines.empty());
}

TEST(VornKRMQUI, NoDescriptionKeepsGivenValue)
{
    auto control = buildFrom(PlistDict());
    // With an empty description there is no value at all until one is given, and then it is kept
    // although no widget shows it.
    EXPECT_FALSE(control->getStringValue());
    control->setStringValue(std::string("x"));
    EXPECT_EQ(control->getStringValue(), "x");
    EXPECT_TRUE(control->isControlEnabled());
    // -1 tells a control without a list of choices from one whose list has run empty.
    EXPECT_EQ(control->getChoicesCount(), -1);
}
