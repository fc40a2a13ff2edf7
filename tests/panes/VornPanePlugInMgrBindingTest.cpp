// Panes of plain Qt controls bound to PPD options through the manager: how
// each kind is built from the PPD, read and written, offscreen.
#include "TestExtension.h"

#include "formatters/qt/VornMaxBytesFormatter.h"
#include "panes/VornPanePlugInMgr.h"
#include "panes/VornPlainControlBinding.h"
#include "util/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using vorn::PlistValue;
using vorn::VornPanePlugInMgr;
using Binding = vorn::VornPlainControlBinding;

namespace {

// The manager of an extension whose PPD holds the options the controls bind to.
class VornPanePlugInMgrBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The PPD has to be swapped first, since manager() opens the bundle.
        m_extension.setPpd("PlainPress.ppd");
        m_manager = m_extension.manager();
    }

    // Flattens a control's answer to text so that a test can compare it with a literal. No answer
    // stays nullopt, and a value that is neither boolean nor text becomes a marker no option uses.
    std::optional<std::string> read(QObject* control) const
    {
        const auto value = m_manager->getValueFromControl(control);
        if (!value)
            return std::nullopt;
        // The angle brackets keep a real boolean apart from a keyword spelled "true" or "True";
        // the check box cases depend on that difference.
        if (const bool* flag = value->asBoolean())
            return *flag ? "<true>" : "<false>";
        return value->stringOr("<not a string>");
    }

    panes_test::TestExtension m_extension;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

// A radio matrix of rows x columns in a grid, the buttons joining the group
// column by column so that the group's order is not the matrix's.
struct Matrix {
    // The host is the parent of the buttons and destroys them; the group and cells only refer to
    // them. Being declared first, the host is destroyed last.
    QWidget host;
    QButtonGroup group;
    std::vector<std::vector<QRadioButton*>> cells;

    Matrix(int rows, int columns)
    {
        auto* grid = new QGridLayout(&host);
        cells.assign(std::size_t(rows), std::vector<QRadioButton*>(std::size_t(columns)));
        // For two rows and two columns the joining order is (0,0), (1,0), (0,1), (1,1). Code that
        // walked the group instead of the grid would therefore put the second choice at (1,0),
        // where the tests expect the third.
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                auto* button = new QRadioButton(&host);
                grid->addWidget(button, r, c);
                group.addButton(button);
                cells[std::size_t(r)][std::size_t(c)] = button;
            }
        }
    }
    // Unchecked: row and column must lie within the size given to the constructor.
    QRadioButton* at(int row, int column) const { return cells[std::size_t(row)][std::size_t(column)]; }
};

} // namespace

TEST_F(VornPanePlugInMgrBinding, PopUpItemsCarryKeywordAndMainKeyword)
{
    QComboBox menu;
    menu.addItem("stale");
    EXPECT_EQ(read(&menu), std::nullopt) << "an item without payload";
    // Filling the menu replaces its contents: the count is the option's four choices, without the
    // "stale" item.
    m_manager->setupControl(&menu, "InputTray", std::nullopt);
    ASSERT_EQ(menu.count(), 4);
    EXPECT_EQ(menu.itemText(3), "Bypass Tray");
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 3, "optionKeyword"), PlistValue("Manual"));
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 3, "mainKeyword"), PlistValue("InputTray"));
    // The title is the item's text and no part of its payload, so asking for it by that key gives
    // nothing. Index 4 on the next line is one past the last item and is answered the same way,
    // without an error.
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 3, "title"), std::nullopt);
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 4, "optionKeyword"), std::nullopt);

    m_manager->setValue(PlistValue("Tray3"), &menu);
    EXPECT_EQ(menu.currentIndex(), 2);
    EXPECT_EQ(read(&menu), "Tray3");
    m_manager->setValue(PlistValue("Tray5"), &menu);
    EXPECT_EQ(read(&menu), "Tray3") << "no match keeps the selection";
    // With no current item there is nothing to read, which differs from the unmatched write above,
    // where the old choice stays readable.
    menu.setCurrentIndex(-1);
    EXPECT_EQ(read(&menu), std::nullopt);

    // A PPD without the option leaves the menu as it was.
    m_manager->setupControl(&menu, "NoSuchOption", std::nullopt);
    EXPECT_EQ(menu.count(), 4);

    // Setting an item needs all of its parts; an item without payload answers nothing.
    m_manager->setMenuItem(&menu, 0, "InputTray", std::nullopt, "Tray9");
    EXPECT_EQ(menu.itemText(0), "Tray 1");
    // A null menu is ignored. The next call then appends at index 4, directly after the four
    // choices.
    m_manager->addMenuItem(nullptr, "InputTray", "Tray 9", "Tray9");
    m_manager->addMenuItem(&menu, "InputTray", "Tray 9", "Tray9");
    EXPECT_EQ(menu.itemText(4), "Tray 9");
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 4, "optionKeyword"), PlistValue("Tray9"));
    menu.addItem("plain");
    EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, 5, "optionKeyword"), std::nullopt);
}

TEST_F(VornPanePlugInMgrBinding, SliderTopIsTheFirstChoice)
{
    QSlider slider;
    m_manager->setupControl(&slider, "Quality", "Print Quality");
    EXPECT_EQ(slider.minimum(), 0);
    // Positions count from 0, so three choices give a maximum of 2.
    EXPECT_EQ(slider.maximum(), 2);
    EXPECT_NE(slider.tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(m_manager->representedObject(&slider, "title"), PlistValue("Print Quality"));
    EXPECT_EQ(m_manager->representedObject(&slider, "mainKeyword"), PlistValue("Quality"));

    const struct {
        int position;
        const char* keyword;
    } positions[] = { { 0, "Best" }, { 1, "Normal" }, { 2, "Draft" } };
    for (const auto& p : positions) {
        slider.setValue(p.position);
        EXPECT_EQ(read(&slider), p.keyword) << p.position;
        // Moves the slider off the expected position first: it goes to 0 when 1 is expected, and
        // to 1 when 0 or 2 is expected. Without this, a write that did nothing would pass.
        slider.setValue(1 - (p.position == 1));
        m_manager->setValue(PlistValue(p.keyword), &slider);
        EXPECT_EQ(slider.value(), p.position) << p.keyword;
    }
    // The loop ended on "Draft", so the slider stands at 2 before this write.
    m_manager->setValue(PlistValue("Photo"), &slider);
    EXPECT_EQ(slider.value(), 2) << "an unknown keyword changes nothing";

    QSlider untitled;
    m_manager->setupControl(&untitled, "Quality", std::nullopt);
    // The range is still taken from the option; just the keywords needed for reading are absent.
    EXPECT_EQ(untitled.maximum(), 2);
    EXPECT_EQ(read(&untitled), std::nullopt) << "without a title the slider keeps no keywords";
}

TEST_F(VornPanePlugInMgrBinding, CheckBoxReadsAndWritesByItsKeywords)
{
    // Each case checks reading in both states and then one write. A null readOn or readOff means
    // that the box answers nothing in that state. The "Staple" rows show that text is compared
    // with case, "True" turning the box on and "true" off, while a number turns it on when it
    // isn't zero.
    const struct Case {
        const char* option;
        PlistValue written;
        bool on; // after writing, starting from the opposite state
        const char* readOn;
        const char* readOff;
    } cases[] = {
        // One keyword: reads as nothing, every value turns it off.
        { "Glossy", PlistValue("On"), false, nullptr, nullptr },
        { "Glossy", PlistValue(true), false, nullptr, nullptr },
        { "Glossy", PlistValue("True"), false, nullptr, nullptr },
        // Two keywords: the second means on.
        { "Sort", PlistValue("On"), true, "On", "Off" },
        { "Sort", PlistValue("Off"), false, "On", "Off" },
        { "Sort", PlistValue("Sideways"), false, "On", "Off" },
        // A boolean option keeps no keywords and reads as a boolean.
        { "Staple", PlistValue("True"), true, "<true>", "<false>" },
        { "Staple", PlistValue("true"), false, "<true>", "<false>" },
        { "Staple", PlistValue(true), true, "<true>", "<false>" },
        { "Staple", PlistValue(std::int64_t(0)), false, "<true>", "<false>" },
        { "Staple", PlistValue(std::int64_t(2)), true, "<true>", "<false>" },
    };
    for (const Case& c : cases) {
        // The pointer difference is the case's index in the array, which tells apart rows that
        // share an option.
        SCOPED_TRACE(std::string(c.option) + ", case " + std::to_string(&c - cases));
        QCheckBox box;
        m_manager->setupControl(&box, c.option, std::nullopt);
        EXPECT_EQ(m_manager->representedObject(&box, "mainKeyword"), PlistValue(c.option));
        box.setChecked(true);
        EXPECT_EQ(read(&box), c.readOn ? std::optional<std::string>(c.readOn) : std::nullopt);
        box.setChecked(false);
        EXPECT_EQ(read(&box), c.readOff ? std::optional<std::string>(c.readOff) : std::nullopt);
        // Because the box starts in the opposite state, each write has to change it, including
        // those of an unknown keyword such as "Sideways", which turns the box off instead of
        // leaving it alone.
        box.setChecked(!c.on);
        m_manager->setValue(c.written, &box);
        EXPECT_EQ(box.isChecked(), c.on);
    }
}

TEST_F(VornPanePlugInMgrBinding, RadioMatrixFollowsTheGrid)
{
    // The choices run along the rows: Tray 1 at (0,0), Tray 2 at (0,1), Tray 3 at (1,0) and Bypass
    // Tray at (1,1).
    Matrix matrix(2, 2);
    m_manager->setupControl(&matrix.group, "InputTray", std::nullopt);
    EXPECT_EQ(matrix.at(0, 1)->text(), "Tray 2");
    EXPECT_EQ(matrix.at(1, 0)->text(), "Tray 3");
    EXPECT_EQ(read(&matrix.group), std::nullopt) << "no cell selected";
    m_manager->setValue(PlistValue("Tray2"), &matrix.group);
    EXPECT_TRUE(matrix.at(0, 1)->isChecked());
    EXPECT_EQ(read(&matrix.group), "Tray2");
    // As with the pop-up menu, a keyword that no cell carries leaves the selection where it was.
    m_manager->setValue(PlistValue("Tray7"), &matrix.group);
    EXPECT_EQ(read(&matrix.group), "Tray2");

    // More cells than choices: the cells past the last alias stay as they were.
    Matrix large(3, 2);
    large.at(2, 0)->setText("untouched");
    m_manager->setupControl(&large.group, "InputTray", std::nullopt);
    EXPECT_EQ(large.at(1, 1)->text(), "Bypass Tray");
    EXPECT_EQ(large.at(2, 0)->text(), "untouched");
}

// When several cells carry the written value, the first match within a row counts, and a later row
// with a match overrides an earlier one. In "last row wins", row 0 matches at column 0 and row 1
// at columns 1 and 2, so (1,1) ends up selected. In "last of three rows", row 1 has no match and
// row 2 matches at column 2, giving (2,2).
TEST_F(VornPanePlugInMgrBinding, RadioMatrixWithEqualPayloads)
{
    using Grid = std::vector<std::vector<const char*>>;
    const struct Case {
        const char* name;
        Grid payloads;
        int row, column; // the cell selected by writing "A"
    } cases[] = {
        { "first cell of its row", { { "B", "A", "A" }, { "B", "C", "D" } }, 0, 1 },
        { "last row wins", { { "A", "B", "C" }, { "D", "A", "A" } }, 1, 1 },
        { "last of three rows", { { "A", "A", "B" }, { "B", "B", "B" }, { "C", "B", "A" } }, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix matrix(int(c.payloads.size()), 3);
        // The payloads are set directly on the buttons and not through setupControl(), which lets
        // several cells share one value.
        for (std::size_t r = 0; r < c.payloads.size(); ++r) {
            for (std::size_t col = 0; col < 3; ++col)
                matrix.cells[r][col]->setProperty(Binding::kRepresentedObjectProperty, c.payloads[r][col]);
        }
        m_manager->setValue(PlistValue("A"), &matrix.group);
        EXPECT_TRUE(matrix.at(c.row, c.column)->isChecked());
        EXPECT_EQ(matrix.group.checkedButton(), matrix.at(c.row, c.column));
    }
}

TEST_F(VornPanePlugInMgrBinding, SecureFieldHoldsScrambledValues)
{
    QLineEdit field;
    // The echo mode is what marks the field as secure here; the fields of the next test, which
    // leave it alone, exchange their text unscrambled.
    field.setEchoMode(QLineEdit::Password);
    const std::string key = vorn::scramblerKeyPhrase();
    // The value travels scrambled in both directions while the field shows the plain text. Reading
    // is checked twice: the answer must differ from the plain text and must decrypt to it with the
    // same key.
    m_manager->setValue(PlistValue(vorn::encryptString(key, "s3cret")), &field);
    EXPECT_EQ(field.text(), "s3cret");
    const auto scrambled = m_manager->getValueFromControl(&field);
    ASSERT_TRUE(scrambled && scrambled->isString());
    EXPECT_NE(scrambled->stringOr(), "s3cret");
    EXPECT_EQ(vorn::decryptString(key, scrambled->stringOr()), "s3cret");

    field.setText(QString::fromUtf8("pa\xC3\x9F"));
    // If nothing were read, value_or("") would give length 0, so a length of 2 also shows that the
    // field did answer.
    EXPECT_EQ(read(&field).value_or("").size(), 2u) << "a password outside ASCII is scrambled as empty";
}

TEST_F(VornPanePlugInMgrBinding, TextFieldThroughItsFormatter)
{
    QLineEdit plain;
    m_manager->setupControl(&plain, "JobName", "Job Name");
    EXPECT_EQ(m_manager->representedObject(&plain, "title"), PlistValue("Job Name"));
    // Without a formatter the backslashes are ordinary characters and appear in the field as
    // written.
    m_manager->setValue(PlistValue("say \\\"hi\\\""), &plain);
    EXPECT_EQ(plain.text(), "say \\\"hi\\\"");
    // A number is shown as its decimal text, unlike the boolean below, which is ignored.
    m_manager->setValue(PlistValue(2.5), &plain);
    EXPECT_EQ(plain.text(), "2.5");
    m_manager->setValue(PlistValue(true), &plain);
    EXPECT_EQ(plain.text(), "2.5") << "a boolean changes nothing";

    QLineEdit untitled;
    m_manager->setupControl(&untitled, "JobName", std::nullopt);
    // As with the slider, a control set up without a title gets no represented values, not even
    // the main keyword.
    EXPECT_EQ(m_manager->representedObject(&untitled, "mainKeyword"), std::nullopt);

    // An escaping formatter shows the plain text and answers the escaped one.
    QLineEdit escaped;
    auto* formatter = new vorn::VornMaxBytesFormatterWithEscape(0, 100);
    formatter->attachTo(&escaped);
    // The pair works both ways. Writing turns \" into a bare quote for display, and reading turns
    // it back, so a "b" is answered as a \"b\". It has to be registered before the first value is
    // written.
    formatter->replace("\"", "\\\"");
    m_manager->setValue(PlistValue("say \\\"hi\\\""), &escaped);
    EXPECT_EQ(escaped.text(), "say \"hi\"");
    escaped.setText("a \"b\"");
    EXPECT_EQ(read(&escaped), "a \\\"b\\\"");
}

TEST_F(VornPanePlugInMgrBinding, EnablingRecoloursReadOnlyFields)
{
    QLineEdit readOnly;
    readOnly.setReadOnly(true);
    QLineEdit editable;
    QCheckBox box;
    const QPalette standard = QApplication::palette(&readOnly);
    // If the style used one colour for both states, the comparisons below would hold without any
    // recolouring, so the test stops here.
    ASSERT_NE(
        standard.color(QPalette::Active, QPalette::Text), standard.color(QPalette::Disabled, QPalette::Text));
    // The null entry must be skipped, as must the one given to setHidden() below.
    m_manager->setEnabled(false, { &readOnly, &editable, &box, nullptr });
    EXPECT_FALSE(readOnly.isEnabled());
    EXPECT_FALSE(box.isEnabled());
    // The disabled colour is put into the Active group of the read-only field. The editable field
    // is disabled too, but its palette isn't touched.
    EXPECT_EQ(readOnly.palette().color(QPalette::Active, QPalette::Text),
        standard.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(editable.palette().color(QPalette::Active, QPalette::Text),
        standard.color(QPalette::Active, QPalette::Text));
    // Enabling has to restore the standard colour, or the field would go on looking disabled.
    m_manager->setEnabled(true, { &readOnly });
    EXPECT_TRUE(readOnly.isEnabled());
    EXPECT_EQ(readOnly.palette().color(QPalette::Active, QPalette::Text),
        standard.color(QPalette::Active, QPalette::Text));

    m_manager->setHidden(true, { &box, nullptr });
    EXPECT_TRUE(box.isHidden());
    m_manager->setHidden(false, { &box });
    EXPECT_FALSE(box.isHidden());
}

namespace {

// Receives the delayed action and records who sent it and whether the dialog was running modally
// at that moment. Q_OBJECT in a source file is why the generated .moc file is included at the end.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    // Not owned. When null, the action is recorded and no dialog is closed.
    QDialog* dialog = nullptr;
    std::vector<QObject*> senders;
    bool duringModalLoop = false;

    // Invokable because the binding knows the action by its name alone, given as text in a
    // property.
    Q_INVOKABLE void takeAction(QObject* sender)
    {
        senders.push_back(sender);
        // Has to be read before accept(), which hides the dialog and so ends its modal state.
        duringModalLoop = QApplication::activeModalWidget() == dialog;
        if (dialog)
            dialog->accept();
    }
};

} // namespace

TEST_F(VornPanePlugInMgrBinding, DelayedActionRunsInsideAModalLoop)
{
    ActionTarget target;
    QCheckBox sender;
    // The cast makes the variant hold a plain QObject pointer and not one of the derived type.
    sender.setProperty(Binding::kTargetProperty, QVariant::fromValue(static_cast<QObject*>(&target)));
    sender.setProperty(Binding::kActionProperty, QByteArray("takeAction"));
    QDialog dialog;
    target.dialog = &dialog;

    m_manager->delayedAction(&sender);
    // The action is queued, so nothing may arrive before an event loop runs; dialog.exec() below
    // provides the first one.
    EXPECT_TRUE(target.senders.empty()) << "performed at once";
    QTimer::singleShot(5000, &dialog, &QDialog::reject); // a missed action must not hang the test
    // Accepted can only come from takeAction(), since the timer rejects the dialog. The result
    // therefore tells a delivered action from a timeout.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(target.senders.size(), 1u);
    EXPECT_EQ(target.senders.front(), &sender);
    EXPECT_TRUE(target.duringModalLoop);

    // Without a target, or once the sender is gone, nothing is sent.
    QCheckBox alone;
    m_manager->delayedAction(&alone);
    auto gone = std::make_unique<QCheckBox>();
    gone->setProperty(Binding::kTargetProperty, QVariant::fromValue(static_cast<QObject*>(&target)));
    gone->setProperty(Binding::kActionProperty, QByteArray("takeAction"));
    // The sender is destroyed after its action is queued and before events are processed, so the
    // pending action must cope with a sender that no longer exists.
    m_manager->delayedAction(gone.get());
    gone.reset();
    // With no dialog to close, a stray action would show up purely as a second entry in senders.
    target.dialog = nullptr;
    // Gives pending actions their chance to run; without it the count below would prove nothing.
    QApplication::processEvents();
    EXPECT_EQ(target.senders.size(), 1u);
}

#include "VornPanePlugInMgrBindingTest.moc"
