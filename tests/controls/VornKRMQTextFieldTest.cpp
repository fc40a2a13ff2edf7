/*
 * Drives the text fields in the ways a value can reach them: key presses, which pass a filter for
 * the field's unit, length and limits, and setText, which does not. Ending an edit or posting a
 * validate request then checks the whole text, corrects a number to its limits, shows an alert if
 * a strings bundle is set, and posts under the field's keyword. The keyword, mode, unit and limits
 * therefore have to be set before typing or validating.
 */
#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using vorn::VornKRMQSecureTextField;
using vorn::VornKRMQTextField;

using namespace controls_test;

namespace {

// The text is emptied last, because setting a unit can rewrite the text as a formatted number and
// typing has to start from nothing.
std::unique_ptr<VornKRMQTextField> numberField(int unit, double min, double max)
{
    auto field = std::make_unique<VornKRMQTextField>();
    field->setKeyword("Gap");
    field->setNum(true);
    field->setUnit(unit);
    field->setMin(min);
    field->setMax(max);
    field->setText(QString());
    return field;
}

} // namespace

TEST(VornKRMQTextField, TypingIsFilteredByTheNumberRule)
{
    auto field = numberField(3, 0, 99.9);
    // Each key is judged by the text it would produce. The 4 would be a second decimal and is
    // dropped; below, the minus sign is refused with a minimum of 0, and the last 0 of "100" is
    // refused because 100 exceeds 99.9.
    QTest::keyClicks(field.get(), "12.34");
    EXPECT_EQ(field->text(), "12.3");
    field->setText(QString());
    QTest::keyClicks(field.get(), "-1");
    EXPECT_EQ(field->text(), "1");
    field->setText(QString());
    QTest::keyClicks(field.get(), "100");
    EXPECT_EQ(field->text(), "10");
    // Values given by program are not filtered.
    field->setText("abc");
    EXPECT_EQ(field->text(), "abc");
}

TEST(VornKRMQTextField, EndOfEditClampsAlertsAndPosts)
{
    ScopedAlerts alerts;
    ScopedLocalizationBundle strings(testBundle());
    NotificationRecorder posted("Gap");
    auto field = numberField(4, 0, 100);
    // 150 is over the limit of 100, so it becomes "100.00" with the two decimals of this unit, and
    // the alert names both limits in the same format. The second end of edit finds the corrected
    // text and raises no further alert.
    field->setText("150");
    field->textDidEndEditing(true);
    EXPECT_EQ(field->text(), "100.00");
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(alerts.seam->requests()[0].title, "");
    EXPECT_EQ(alerts.seam->requests()[0].message, "Enter a value between 0.00 and 100.00.");
    // Number mode keeps no last text: every end of an edit is a change.
    field->textDidEndEditing(true);
    EXPECT_EQ(posted.posted.size(), 2u);
    EXPECT_EQ(alerts.seam->requests().size(), 1u); // in range now
}

TEST(VornKRMQTextField, WithoutStringsBundleNoAlertButStillClamped)
{
    ScopedAlerts alerts;
    // Without a bundle there is no text for the alert, so none is shown. The correction does not
    // depend on it: 150 still becomes "100", without decimals in this unit.
    ScopedLocalizationBundle none(nullptr);
    auto field = numberField(0, 0, 100);
    field->setText("150");
    field->textDidEndEditing(false);
    EXPECT_EQ(field->text(), "100");
    EXPECT_TRUE(alerts.seam->requests().empty());
}

TEST(VornKRMQTextField, TextModePostsOnlyChanges)
{
    NotificationRecorder posted("Name");
    VornKRMQTextField field;
    field.setKeyword("Name");
    field.setDigit(20);
    field.setUnit(10);
    QTest::keyClicks(&field, "Any text, 100%!");
    EXPECT_EQ(field.text(), "Any text, 100%!");
    // The first end stores the text and posts it; the second finds the same text and posts
    // nothing. The 15 characters fit within the limit of 20, so the filter drops none.
    field.textDidEndEditing(true);
    field.textDidEndEditing(true);
    EXPECT_EQ(posted.posted.size(), 1u);
    ASSERT_TRUE(field.sValue());
    EXPECT_EQ(*field.sValue(), "Any text, 100%!");
}

TEST(VornKRMQTextField, PageRangeTyping)
{
    VornKRMQTextField field;
    field.setDigit(8);
    field.setUnit(9);
    // The second comma would leave an empty entry between the two, so it is dropped and the 5
    // follows the first comma. A page number cannot start with 0, so that key leaves the field
    // empty.
    QTest::keyClicks(&field, "1-3,,5");
    EXPECT_EQ(field.text(), "1-3,5");
    field.setText(QString());
    QTest::keyClicks(&field, "0");
    EXPECT_EQ(field.text(), "");
}

TEST(VornKRMQTextField, SetUnitReformatsNumbersOnly)
{
    VornKRMQTextField field;
    field.setText("2");
    field.setUnit(4);
    EXPECT_EQ(field.text(), "2.00");
    field.setUnit(7);
    EXPECT_EQ(field.text(), "2.00");
}

TEST(VornKRMQTextField, ValidateRequestFromInterfaceFile)
{
    ScopedAlerts alerts;
    ScopedLocalizationBundle strings(testBundle());
    NotificationRecorder cancel("TEXTFIELD_VALIDATE_CANCEL");
    VornKRMQTextField field;
    // Stands in for loading from an interface file and switches the field to number mode with unit
    // 2. The limits are set afterwards, so the "0" given below is under the minimum of 1 and is
    // corrected.
    field.awakeFromInterfaceFile();
    EXPECT_TRUE(field.rules().m_isNum);
    EXPECT_EQ(field.rules().m_unit, 2);
    field.setMin(1);
    field.setMax(10);
    field.setText("0");
    vorn::VornNotifyUnit::postNotificationName("VALIDATE");
    EXPECT_EQ(cancel.posted.size(), 1u);
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(field.text(), "1");
    // A disabled field is not checked.
    field.setText("0");
    field.setEnabled(false);
    vorn::VornNotifyUnit::postNotificationName("VALIDATE");
    EXPECT_EQ(cancel.posted.size(), 1u);
}

TEST(VornKRMQSecureTextField, SecureTextRuleAndEcho)
{
    VornKRMQSecureTextField field;
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    field.setDigit(6);
    field.setUnit(8);
    // Five characters are in the field after this. The accented letter is refused although it is
    // inserted rather than typed, "f" fills the sixth place, and "g" and "h" no longer fit.
    QTest::keyClicks(&field, "ab cd");
    field.insert(QStringLiteral("é")); // as pasted or composed
    QTest::keyClicks(&field, "fgh");
    EXPECT_EQ(field.text(), "ab cdf");
    // Number mode: the maximum is not consulted while typing.
    VornKRMQSecureTextField number;
    number.setNum(true);
    number.setUnit(0);
    number.setMin(0);
    number.setMax(50);
    number.setText(QString());
    QTest::keyClicks(&number, "99");
    EXPECT_EQ(number.text(), "99");
}
