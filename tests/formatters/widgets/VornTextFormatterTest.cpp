/*
 * Runs the text formatters on real Qt fields: input arrives by clipboard, key clicks or setText,
 * and the tests read back the text, the selection and what the scripted alert seam recorded. Input
 * over a maximum or outside a character set is refused at once with a beep, while minimums and
 * validity rules wait until editing ends and then raise an alert. The fixture installs a new seam
 * and a fixed encoding for each test, so counts of beeps and requests start from zero. Validation
 * and empty-field checks take effect only once the window is shown.
 */
#include "formatters/qt/VornTextFormatter.h"

#include "platform/VornTextEncoding.h"
#include "formatters/qt/VornFormatterAttach.h"
#include "formatters/qt/VornMailAddressFormatter.h"
#include "formatters/qt/VornMailAddressTextField.h"
#include "formatters/qt/VornMaxBytesFormatter.h"
#include "formatters/qt/VornMaxLengthFormatter.h"
#include "formatters/qt/VornNoEmptyFieldEditor.h"
#include "formatters/qt/VornNoEmptyTextField.h"
#include "formatters/qt/VornPageRangeFormatter.h"
#include "platform/AlertSeam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace vorn;

namespace {

// Records alerts and beeps, and fixes the default C-string encoding.
class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_seam = std::make_shared<ScriptedAlertSeam>();
        // The seam that was active is kept so that TearDown can put it back.
        m_previous = AlertSeam::install(m_seam);
        // The byte limits below are counted in this encoding, where a kanji takes two bytes; in
        // UTF-8 it would take three and the expected limits would not hold.
        VornTextEncoding::setDefaultCStringEncoding("Shift_JIS");
    }
    void TearDown() override
    {
        AlertSeam::install(m_previous);
        VornTextEncoding::setDefaultCStringEncoding({});
    }
    ScriptedAlertSeam& seam() { return *m_seam; }

    // Selects [start, start + length), pastes text and answers what the field shows.
    static void pasteOver(QLineEdit& field, int start, int length, const QString& text)
    {
        // A paste replaces the selection. With a length of 0 nothing is selected, and the text
        // goes in at start.
        field.setSelection(start, length);
        QApplication::clipboard()->setText(text);
        field.paste();
    }

private:
    std::shared_ptr<ScriptedAlertSeam> m_seam;
    std::shared_ptr<AlertSeam> m_previous;
};

} // namespace

TEST_F(FormatterTest, PasteOverTheMaximumRestoresTextAndSelection)
{
    struct Case {
        const char* what;
        bool bytes;
        unsigned maximum;
        const char* accepted; // pasted over "bc" of "abcd", exactly at the limit
        const char* refused; // one unit more
    };
    // The "a" and "d" around the selection count too. In bytes, 1 + 3 * 2 + 1 = 8 just fits and
    // the extra x makes 9; in characters, 1 + 3 + 1 = 5 fits and x makes 6.
    const Case cases[] = {
        { "bytes: a Japanese character is two bytes", true, 8, "日本語", "日本語x" },
        { "length: a Japanese character is one", false, 5, "日本語", "日本語x" },
    };
    for (const auto& c : cases) {
        QLineEdit field;
        // The cast names the common base class, to which the pointer from the other branch then
        // converts.
        auto* formatter = c.bytes
            ? static_cast<VornTextFormatter*>(VornMaxBytesFormatter::setMaxBytesFormatter(&field, c.maximum))
            : VornMaxLengthFormatter::setMaxLengthFormatter(&field, c.maximum);
        ASSERT_EQ(VornTextFormatter::formatterOf(&field), formatter);
        field.setText("abcd");
        // The test never gives the field focus, so it announces the start of editing itself, after
        // the text to be restored is in place.
        formatter->didBeginEditing();

        pasteOver(field, 1, 2, QString::fromUtf8(c.refused));
        EXPECT_EQ(field.text(), "abcd") << c.what;
        // The refused paste had already replaced "bc" in the field's terms, so both the text and
        // the selection must come back for the user to try again.
        EXPECT_EQ(field.selectionStart(), 1) << c.what;
        EXPECT_EQ(field.selectedText(), "bc") << c.what;
        EXPECT_EQ(seam().beeps(), 1) << c.what;

        pasteOver(field, 1, 2, QString::fromUtf8(c.accepted));
        EXPECT_EQ(field.text(), QString::fromUtf8("a") + QString::fromUtf8(c.accepted) + "d") << c.what;
        // Accepted text becomes the new state to return to, so a later refusal would not bring
        // back "abcd".
        EXPECT_EQ(formatter->undoBuffer(), field.text()) << c.what;
        // Still the one beep of the refused paste: an accepted one is silent.
        EXPECT_EQ(seam().beeps(), 1) << c.what;
        // The seam is shared by both cases, so its count must be reset before the next one expects
        // a single beep.
        seam().clear();
    }
}

TEST_F(FormatterTest, TypingPastTheMaximumIsRefused)
{
    QLineEdit field;
    VornMaxLengthFormatter::setMaxLengthFormatter(&field, 3);
    QTest::keyClicks(&field, "abcd");
    EXPECT_EQ(field.text(), "abc");
    EXPECT_EQ(field.cursorPosition(), 3);
    // Only the fourth key beeps; the three that fit are silent.
    EXPECT_EQ(seam().beeps(), 1);
}

TEST_F(FormatterTest, ControlCharactersAndCharacterSets)
{
    QLineEdit plain;
    auto* formatter = VornMaxBytesFormatter::setMaxBytesFormatter(&plain, 20);
    plain.setText("ab");
    formatter->didBeginEditing();
    pasteOver(plain, 2, 0, "\tc");
    // The tab makes the formatter refuse the whole paste, so the harmless "c" does not get in
    // either.
    EXPECT_EQ(plain.text(), "ab");
    formatter->setControlCharactersEnabled(true);
    pasteOver(plain, 2, 0, "\tc");
    EXPECT_EQ(plain.text(), "ab\tc");

    QLineEdit digits;
    VornMaxBytesFormatter::setMaxBytesFormatter(&digits, 20, VornCharacterSet::withRange(U'0', U'9'));
    QTest::keyClicks(&digits, "12a3");
    EXPECT_EQ(digits.text(), "123");
    // One beep is for the refused tab and one for the letter a. The same paste with control
    // characters enabled adds none.
    EXPECT_EQ(seam().beeps(), 2);
}

TEST_F(FormatterTest, SecureFieldsAreMeasuredByTheirOwnText)
{
    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    VornMaxBytesFormatter::setMaxBytesFormatter(&field, 4);
    // The echo mode changes what is displayed, not what text() returns. Each of these letters is
    // one byte, so four of the six fit.
    QTest::keyClicks(&field, "secret");
    EXPECT_EQ(field.text(), "secr");
}

TEST_F(FormatterTest, MinimumWhenEditingEnds)
{
    QLineEdit field;
    // The alert takes the field's name from this property; the untitled field further down gets
    // "--" in its place.
    field.setProperty("title", "User Name");
    auto* formatter = VornMaxLengthFormatter::setLengthFormatter(&field, 3, 10);
    // An empty field may be left although the minimum is 3: the minimum applies only once
    // something has been entered.
    EXPECT_TRUE(formatter->textShouldEndEditing()); // empty
    field.setText("ab");
    EXPECT_FALSE(formatter->textShouldEndEditing());
    ASSERT_EQ(seam().requests().size(), 1u);
    EXPECT_EQ(seam().requests()[0].title, "Please specify at least 3 characters for User Name.");
    field.setText("abc");
    EXPECT_TRUE(formatter->textShouldEndEditing());

    QLineEdit untitled;
    auto* other = VornMaxLengthFormatter::setLengthFormatter(&untitled, 3, 10);
    untitled.setText("a");
    EXPECT_FALSE(other->textShouldEndEditing());
    EXPECT_EQ(seam().requests().back().title, "Please specify at least 3 characters for --.");
}

TEST_F(FormatterTest, LeavingAFieldShortOfTheMinimumKeepsTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit;
    auto* other = new QLineEdit;
    layout->addWidget(name);
    layout->addWidget(other);
    VornMaxLengthFormatter::setLengthFormatter(name, 3, 10);
    window.show();
    window.activateWindow();
    // A widget has keyboard focus only in an active window, so the focus checks below would mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    QTest::keyClicks(name, "ab");
    other->setFocus(Qt::TabFocusReason);
    // Focus changes that were posted rather than made at once are delivered before the checks.
    QApplication::processEvents();
    // Exactly one alert: handing the focus back must not ask a second time.
    EXPECT_EQ(seam().requests().size(), 1u);
    EXPECT_TRUE(name->hasFocus());
}

TEST_F(FormatterTest, EscapeVariantsStoreTheEscapedText)
{
    QLineEdit field;
    // The maximum replaces %d in the message, which then serves as both placeholder and tool tip.
    auto* formatter = attachMaxBytesFormatterWithEscape(&field, 40, "Up to %d bytes");
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(field.placeholderText(), "Up to 40 bytes");
    EXPECT_EQ(field.toolTip(), "Up to 40 bytes");
    // The object value holds quotes and line breaks in backslash form, while the field holds the
    // plain characters. Setting decodes and reading encodes again, so the value comes back
    // unchanged.
    formatter->setObjectValue(QString("say \\\"hi\\\"\\nbye"));
    EXPECT_EQ(field.text(), "say \"hi\"\nbye");
    EXPECT_EQ(formatter->objectValue().toString(), "say \\\"hi\\\"\\nbye");
    // A number is not accepted as an object value, so there is no string for it.
    EXPECT_EQ(formatter->stringForObjectValue(QVariant(5)), std::nullopt);
    EXPECT_FALSE(formatter->getObjectValue(nullptr, "x", nullptr));

    QLineEdit plain;
    auto* limited = attachMaxLengthFormatter(&plain, 5, QString(), VornCharacterSet::withRange(U'a', U'z'));
    // Passing a character set selects the formatter class that checks one; the empty message
    // leaves the placeholder empty.
    EXPECT_NE(dynamic_cast<VornMaxLengthFormatterWithCharacterSet*>(limited), nullptr);
    EXPECT_TRUE(plain.placeholderText().isEmpty());
    EXPECT_EQ(limited->objectValue().toString(), "");
    EXPECT_EQ(attachMaxBytesFormatter(nullptr, 5, "x"), nullptr);
}

TEST_F(FormatterTest, ValidationFormattersCheckWhenTheFieldIsLeft)
{
    QWidget window;
    auto* pages = new QLineEdit(&window);
    auto* pageFormatter = new VornPageRangeFormatter(0, 100, std::nullopt, "Enter a valid page range.");
    pageFormatter->attachTo(pages);
    pages->setText("3-1");
    // The range is already wrong here, but nothing is asked while the window is hidden. The same
    // call fails once it is shown.
    EXPECT_TRUE(pageFormatter->textShouldEndEditing()); // window not shown
    window.show();
    EXPECT_FALSE(pageFormatter->textShouldEndEditing());
    ASSERT_EQ(seam().requests().size(), 1u);
    EXPECT_EQ(seam().requests()[0].title, "Enter a valid page range.");
    pages->setText("1-3,5");
    EXPECT_TRUE(pageFormatter->textShouldEndEditing());
    // An empty page range counts as valid, so this field may be left blank.
    pages->setText("");
    EXPECT_TRUE(pageFormatter->textShouldEndEditing());

    auto* mail = new QLineEdit(&window);
    auto* mailFormatter = new VornMailAddressFormatter(0, 128, std::nullopt, QString());
    mailFormatter->attachTo(mail);
    // Separators alone name no address, so this is refused although the text is not empty. The
    // formatter was given an empty message, which the alert shows as "--".
    mail->setText(";,");
    EXPECT_FALSE(mailFormatter->textShouldEndEditing());
    EXPECT_EQ(seam().requests().back().title, "--");
    mail->setText("ann@example.com; bob@example.com");
    EXPECT_TRUE(mailFormatter->textShouldEndEditing());
    // Registers a substitution that is applied when the object value is read; each quote then
    // gains a backslash.
    mailFormatter->replace("\"", "\\\"");
    mail->setText("\"Ann\" ann@example.com");
    EXPECT_EQ(mailFormatter->objectValue().toString(), "\\\"Ann\\\" ann@example.com");

    // The general validation formatter has no rule of its own here and lets arbitrary text pass.
    auto* generic
        = VornValidationFormatter::setValidationFormatter(new QLineEdit(&window), 10, std::nullopt, "m");
    generic->control()->setText("anything");
    EXPECT_TRUE(generic->textShouldEndEditing());
}

TEST_F(FormatterTest, FieldsThatMustNotStayEmpty)
{
    QWidget window;
    auto* name = new VornNoEmptyTextField(&window);
    name->setProperty("title", "Job Name");
    auto* mail = new VornMailAddressTextField(&window);
    ASSERT_NE(name->fieldEditor(), nullptr);
    EXPECT_TRUE(name->fieldEditor()->isFieldEditor());
    EXPECT_EQ(name->fieldEditor()->delegate(), name);

    // The name is empty, but as with the validation formatters a hidden window lets the editor go.
    EXPECT_TRUE(name->fieldEditor()->resignFirstResponder()); // window not shown
    window.show();
    EXPECT_FALSE(name->fieldEditor()->resignFirstResponder());
    EXPECT_FALSE(mail->fieldEditor()->resignFirstResponder());
    ASSERT_EQ(seam().requests().size(), 2u);
    // The first field builds its message from its title property, while the mail field brings a
    // fixed text.
    EXPECT_EQ(seam().requests()[0].title, "Enter the Job Name.");
    EXPECT_EQ(seam().requests()[1].title, "Enter a valid E-mail address.");
    name->setText("Proof");
    EXPECT_TRUE(name->fieldEditor()->resignFirstResponder());
    // The editor reaches the emptiness check through its delegate. Without one, even a cleared
    // field in a shown window may be left.
    name->fieldEditor()->setDelegate(nullptr);
    name->clear();
    EXPECT_TRUE(name->fieldEditor()->resignFirstResponder());
}
