/*
 * Drives the spot colour plate editor through its real widgets while its modal run is open.
 * PlateEditor owns the bundle, the scripted alerts and the editor; a test passes a comma-separated
 * value and a callback to run(), clicks inside the callback, and checks the returned code, the
 * names and the alerts afterwards. Results noted inside the callback are kept in locals, since
 * they describe the window while it was open. Spot colours are known only after the nested spot
 * colour dialog has loaded its list, which chooseSpot() does.
 */
#include "DialogTestSupport.h"

#include "panes/specialtoner/dialogs/VornEditSpotColorPlateWindowController.h"
#include "panes/specialtoner/dialogs/VornIconedCell.h"
#include "panes/specialtoner/dialogs/VornSelectSpotColorWindowController.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

using vorn::PlistValue;
using vorn::VornEditSpotColorPlateWindowController;
using vorn::VornSelectSpotColorWindowController;
using vorn::test::DialogBundle;
using vorn::test::runModalWhile;
using vorn::test::sampleList;
using vorn::test::ScopedLanguage;
using vorn::test::ScriptedAlerts;

namespace {

using Names = std::vector<std::string>;

// Holds one editor with what it depends on. The editor is declared last, so it is built after the
// bundle and the alert seam and destroyed before them. The list callback captures this, so the
// object must stay where it was built.
struct PlateEditor {
    PlateEditor()
    {
        // The callback stands for the press: it counts its calls in asked, which lets a test tell
        // whether the list was fetched at all.
        EXPECT_TRUE(editor.initWithBundle(files.bundle(), [this]() -> std::optional<PlistValue> {
            ++asked;
            return sampleList("CmsSpotGetAll");
        }));
    }
    int run(const std::string& value, const std::function<void()>& during)
    {
        return runModalWhile(
            editor.window(), [&] { return editor.runModalWithSpotNames(value); }, during);
    }
    // Chooses a spot in the spot colour dialog (loading its list first) and
    // puts it into the name field, as Select and OK in that dialog do.
    void chooseSpot(const std::string& name)
    {
        // Has to be queued first, because selectSpotColor() below blocks in a nested modal run and
        // the choice is made from inside that run.
        QTimer::singleShot(0, editor.window(), [this, name] {
            VornSelectSpotColorWindowController* spots = editor.spotColorDialog();
            ASSERT_TRUE(spots);
            // The table has no rows until the list is loaded, so this must come before the search
            // for the name in column 2.
            spots->updateFileList();
            for (int i = 0; i < spots->tableView()->rowCount(); ++i)
                if (spots->tableView()->item(i, 2)->text().toStdString() == name)
                    spots->tableView()->selectRow(i);
            spots->okButton()->click();
        });
        editor.selectSpotColor();
    }
    // Goes through the name field and the Add button, so the editor's own checks for empty and
    // repeated names take part.
    void add(const std::string& name)
    {
        editor.spotNameField()->setText(QString::fromStdString(name));
        editor.addButton()->click();
    }
    Names rowTexts() const
    {
        // Joins the number column and the text column with a blank, so one string such as "1 (Spot
        // Colour) = (A)" checks both the numbering and the row text.
        Names texts;
        for (int i = 0; i < editor.tableView()->rowCount(); ++i)
            texts.push_back(editor.tableView()->item(i, 0)->text().toStdString() + " "
                + editor.tableView()->item(i, 1)->text().toStdString());
        return texts;
    }

    DialogBundle files;
    ScriptedAlerts alerts;
    int asked = 0;
    VornEditSpotColorPlateWindowController editor;
};

} // namespace

TEST(VornEditSpotColorPlateWindowController, OpensOnTheNamesOfItsValueWithOKAndDeleteDisabled)
{
    ScopedLanguage english("en");
    struct Case {
        const char* value;
        Names rows;
        const char* spotNames;
    };
    // The second value has empty names at the start, middle and end; they leave no rows and no
    // gaps in the numbering, and spotNames() gives the tidied text.
    const Case cases[] = {
        { "Harbour Blue,Kiln Orange",
            { "1 (Spot Colour) = (Harbour Blue)", "2 (Spot Colour) = (Kiln Orange)" },
            "Harbour Blue,Kiln Orange" },
        { ",Harbour Blue,,Kiln Orange,",
            { "1 (Spot Colour) = (Harbour Blue)", "2 (Spot Colour) = (Kiln Orange)" },
            "Harbour Blue,Kiln Orange" },
        { "", {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PlateEditor p;
        // Both flags start at the opposite of what is expected, so a callback that never ran fails
        // the test.
        bool okEnabled = true;
        bool deleteEnabled = true;
        Names rows;
        const int code = p.run(c.value, [&] {
            okEnabled = p.editor.okButton()->isEnabled();
            deleteEnabled = p.editor.deleteButton()->isEnabled();
            rows = p.rowTexts();
            // Selecting a row changes nothing, so OK stays off.
            p.editor.selectRow(0);
            // Combines both readings, so OK being enabled either on opening or after the selection
            // is caught.
            okEnabled = okEnabled || p.editor.okButton()->isEnabled();
            p.editor.cancelButton()->click();
        });
        EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kCancelTag);
        EXPECT_FALSE(okEnabled);
        EXPECT_FALSE(deleteEnabled);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(p.editor.spotNames(), c.spotNames);
        EXPECT_TRUE(p.alerts.seam().requests().empty()) << "Cancel without a change asks nothing";
    }
}

TEST(VornEditSpotColorPlateWindowController, AddingANameAgainMovesItToTheEndAndEnablesOK)
{
    ScopedLanguage english("en");
    PlateEditor p;
    bool okAfterAdd = false;
    bool deleteAfterAdd = false;
    // Harbour Blue leaves the first place and is appended, which puts it at index 2 of three rows.
    // The order alone has changed, and that already counts as a change that enables OK.
    const int code = p.run("Harbour Blue,Kiln Orange,Meadow Green", [&] {
        p.add("Harbour Blue");
        okAfterAdd = p.editor.okButton()->isEnabled();
        deleteAfterAdd = p.editor.deleteButton()->isEnabled();
        p.editor.okButton()->click();
    });
    EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kOKTag);
    EXPECT_TRUE(okAfterAdd);
    EXPECT_TRUE(deleteAfterAdd) << "the added row is selected";
    EXPECT_EQ(p.editor.spotNames(), "Kiln Orange,Meadow Green,Harbour Blue");
    EXPECT_EQ(p.editor.tableView()->currentRow(), 2);
}

TEST(VornEditSpotColorPlateWindowController, CancelAsksOnlyWhenTheListDiffers)
{
    ScopedLanguage english("en");
    {
        // Add then delete the same name: the list is back to the value.
        PlateEditor p;
        // No answer is queued, so the delete question gets the seam's default, which lets the
        // delete go ahead.
        const int code = p.run("Harbour Blue", [&] {
            p.add("Kiln Orange");
            p.editor.deleteButton()->click();
            p.editor.cancelButton()->click();
        });
        EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kCancelTag);
        // The single request is the delete question. Cancel added none, because it compares the
        // current list with the opening value instead of remembering that edits took place.
        ASSERT_EQ(p.alerts.seam().requests().size(), 1u);
        EXPECT_EQ(p.alerts.seam().requests()[0].title, "Delete the selected spot colour from the list?");
        EXPECT_EQ(p.editor.spotNames(), "Harbour Blue");
    }
    {
        // A real change asks; its Cancel keeps the editor open, OK ends it.
        PlateEditor p;
        // Answers are button positions, used in order: 1 is the alert's Cancel for the first
        // click, 0 its OK for the second.
        p.alerts.seam().enqueue(1);
        p.alerts.seam().enqueue(0);
        bool openAfterFirstCancel = false;
        const int code = p.run("Harbour Blue", [&] {
            p.add("Kiln Orange");
            p.editor.cancelButton()->click();
            openAfterFirstCancel = p.editor.window()->isVisible();
            p.editor.cancelButton()->click();
        });
        EXPECT_TRUE(openAfterFirstCancel);
        EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kCancelTag);
        ASSERT_EQ(p.alerts.seam().requests().size(), 2u);
        EXPECT_EQ(p.alerts.seam().requests()[0].title, "Discard your changes to the spot colour list?");
        EXPECT_EQ(p.alerts.seam().requests()[0].buttons, (Names { "OK", "Cancel" }));
    }
}

TEST(VornEditSpotColorPlateWindowController, EscapeGoesThroughTheCancelQuestion)
{
    ScopedLanguage english("en");
    PlateEditor p;
    // Only the first Escape has a queued answer, Cancel; the second takes the seam's default,
    // which ends the run.
    p.alerts.seam().enqueue(1);
    bool openAfterFirstEscape = false;
    const int code = p.run("A", [&] {
        p.add("B");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the window's visibility can be read
        // straight after it.
        QApplication::sendEvent(p.editor.window(), &escape);
        openAfterFirstEscape = p.editor.window()->isVisible();
        QApplication::sendEvent(p.editor.window(), &escape);
    });
    EXPECT_TRUE(openAfterFirstEscape);
    EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kCancelTag);
    EXPECT_EQ(p.alerts.seam().requests().size(), 2u);
}

TEST(VornEditSpotColorPlateWindowController, SwatchesAreDrawnBeforeTheTextOfKnownSpots)
{
    ScopedLanguage english("en");
    PlateEditor p;
    QImage image;
    int column = 0;
    std::vector<int> rowMiddles;
    p.run("Kiln Orange,Unknown Spot", [&] {
        // Chosen only for its side effect: it loads the press's list, without which the editor has
        // no colour for Kiln Orange. Harbour Blue itself is not added, so the table keeps two
        // rows.
        p.chooseSpot("Harbour Blue");
        QWidget* viewport = p.editor.tableView()->viewport();
        // Taken while the run is open, when the table is laid out; the column and row positions
        // below come from the same moment and must match the picture.
        image = viewport->grab().toImage();
        column = p.editor.tableView()->columnViewportPosition(1);
        for (int row = 0; row < 2; ++row)
            rowMiddles.push_back(
                p.editor.tableView()->rowViewportPosition(row) + p.editor.tableView()->rowHeight(row) / 2);
        p.editor.stopModal(VornEditSpotColorPlateWindowController::kCancelTag);
    });
    ASSERT_FALSE(image.isNull());
    // The swatch starts one margin in from the column's left edge, so half its size further on is
    // its middle, in logical units.
    const int swatchMiddle = column + vorn::VornIconedCell::kMargin + vorn::VornIconedCell::kSwatchSize / 2;
    // The grabbed picture is measured in device pixels, so logical positions are multiplied: at a
    // ratio of 2, position 20 is pixel 40.
    const double scale = image.devicePixelRatio();
    // The sample list's 11, 57, 84 and 0 percent for Kiln Orange, turned into RGB to compare with
    // drawn pixels; the tolerance of 2 absorbs rounding.
    const QColor kilnOrange = QColor::fromCmykF(0.11f, 0.57f, 0.84f, 0.0f).toRgb();
    const QColor drawn = image.pixelColor(int(swatchMiddle * scale), int(rowMiddles[0] * scale));
    EXPECT_NEAR(drawn.red(), kilnOrange.red(), 2);
    EXPECT_NEAR(drawn.green(), kilnOrange.green(), 2);
    EXPECT_NEAR(drawn.blue(), kilnOrange.blue(), 2);
    const QColor none = image.pixelColor(int(swatchMiddle * scale), int(rowMiddles[1] * scale));
    // Compares with a pixel beside the cell's left edge instead of a fixed colour, so the check
    // holds whatever background the row has.
    EXPECT_EQ(none, image.pixelColor(int((column + 1) * scale), int(rowMiddles[1] * scale)))
        << "a spot the press lacks gets no swatch";
}

TEST(VornEditSpotColorPlateWindowController, DeleteAsksAndKeepsTheRowOnCancel)
{
    ScopedLanguage english("en");
    PlateEditor p;
    // Answers only the first delete question, with Cancel; the later two get the seam's default
    // and go ahead.
    p.alerts.seam().enqueue(1);
    bool deleteEnabledWhenEmpty = true;
    bool okEnabledWhenEmpty = false;
    p.run("A,B", [&] {
        // Without a selected row Delete does nothing and asks nothing.
        p.editor.tableReplaceDel();
        p.editor.selectRow(0);
        p.editor.deleteButton()->click(); // answered Cancel
        p.editor.selectRow(0);
        p.editor.deleteButton()->click();
        p.editor.deleteButton()->click(); // the last row, selected after the delete
        deleteEnabledWhenEmpty = p.editor.deleteButton()->isEnabled();
        okEnabledWhenEmpty = p.editor.okButton()->isEnabled();
        p.editor.okButton()->click();
    });
    // One question for the refused delete and one each for A and B. The tableReplaceDel() call
    // without a selection adds none.
    EXPECT_EQ(p.alerts.seam().requests().size(), 3u);
    EXPECT_FALSE(deleteEnabledWhenEmpty);
    // An empty list can still be accepted, since it differs from the opening "A,B".
    EXPECT_TRUE(okEnabledWhenEmpty);
    EXPECT_EQ(p.editor.spotNames(), "");
}

TEST(VornEditSpotColorPlateWindowController, AddWithAnEmptyNameAlertsAndAddsNothing)
{
    ScopedLanguage japanese("ja");
    PlateEditor p;
    p.run("A", [&] {
        p.add("");
        p.editor.cancelButton()->click();
    });
    // This one request is the alert for the empty name. The list never changed, so the Cancel that
    // follows asks nothing.
    ASSERT_EQ(p.alerts.seam().requests().size(), 1u);
    EXPECT_EQ(p.alerts.seam().requests()[0].title, "特色が指定されていません。");
    EXPECT_EQ(p.editor.spotNames(), "A");
}

TEST(VornEditSpotColorPlateWindowController, SelectFillsTheNameFieldSpotDataAndSwatches)
{
    ScopedLanguage english("en");
    PlateEditor p;
    std::optional<QColor> boxAfterSelect;
    std::string fieldAfterSelect;
    // The order matters: choosing fills the field and the box, Add takes the name from the field,
    // and selecting row 0 then overwrites both with Kiln Orange. That is why the first state is
    // copied to locals and the last one is read after the run.
    const int code = p.run("Kiln Orange,Unknown Spot", [&] {
        p.chooseSpot("Harbour Blue");
        fieldAfterSelect = p.editor.spotNameField()->text().toStdString();
        boxAfterSelect = p.editor.colorBoxColor();
        p.editor.addButton()->click();
        // Selecting a row puts its name in the field and its colour in the box.
        p.editor.selectRow(0);
        p.editor.okButton()->click();
    });
    EXPECT_EQ(code, VornEditSpotColorPlateWindowController::kOKTag);
    // Only the load in chooseSpot() asks the press; adding and selecting look colours up in the
    // data already held.
    EXPECT_EQ(p.asked, 1);
    EXPECT_EQ(fieldAfterSelect, "Harbour Blue");
    ASSERT_TRUE(boxAfterSelect);
    EXPECT_NEAR(boxAfterSelect->cyanF(), 1.0, 1e-3);
    EXPECT_NEAR(boxAfterSelect->magentaF(), 0.56, 1e-3);
    EXPECT_EQ(p.editor.spotNames(), "Kiln Orange,Unknown Spot,Harbour Blue");
    EXPECT_EQ(p.editor.spotNameField()->text().toStdString(), "Kiln Orange");
    ASSERT_TRUE(p.editor.colorBoxColor());
    EXPECT_NEAR(p.editor.colorBoxColor()->yellowF(), 0.84, 1e-3);

    // Swatch colours of row texts: a known spot, one the press lacks, texts
    // that are not a plate row.
    struct Case {
        const char* text;
        std::optional<std::array<float, 4>> cmyk;
    };
    const Case cases[] = {
        { "(Spot Colour) = (Kiln Orange)", std::array<float, 4> { 0.11f, 0.57f, 0.84f, 0.0f } },
        { "(Spot Colour) = (Unknown Spot)", std::nullopt },
        { "(Spot Colour)=(Kiln Orange)", std::nullopt },
        { "(Spot) = (Kiln Orange)", std::nullopt },
        { "Kiln Orange", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The run has ended, but the loaded spot data stays with the editor, so known names still
        // find their colour.
        const std::optional<QColor> colour = p.editor.iconColorWithString(c.text);
        ASSERT_EQ(colour.has_value(), c.cmyk.has_value());
        if (colour) {
            EXPECT_NEAR(colour->cyanF(), (*c.cmyk)[0], 1e-3);
            EXPECT_NEAR(colour->magentaF(), (*c.cmyk)[1], 1e-3);
            EXPECT_NEAR(colour->yellowF(), (*c.cmyk)[2], 1e-3);
            EXPECT_NEAR(colour->blackF(), (*c.cmyk)[3], 1e-3);
            EXPECT_EQ(colour->alphaF(), 1.0f);
        }
    }
}

TEST(VornEditSpotColorPlateWindowController, SelectCancelledChangesNothing)
{
    ScopedLanguage english("en");
    PlateEditor p;
    p.run("A", [&] {
        p.editor.spotNameField()->setText("typed");
        // Queued before selectSpotColor() for the same reason as in chooseSpot(): the click has to
        // land inside the nested run.
        QTimer::singleShot(
            0, p.editor.window(), [&] { p.editor.spotColorDialog()->cancelButton()->click(); });
        p.editor.selectSpotColor();
        // Text typed into the name field is not part of the list, so this Cancel ends the run
        // without a question.
        p.editor.cancelButton()->click();
    });
    EXPECT_EQ(p.editor.spotNameField()->text().toStdString(), "typed");
    EXPECT_TRUE(p.editor.spotData().empty());
    // Opening the spot colour dialog does not fetch the list by itself; that waits for an update,
    // so the press was never asked and there is no spot data.
    EXPECT_EQ(p.asked, 0);
}

TEST(VornEditSpotColorPlateWindowController, Screenshots)
{
    for (const char* language : { "en", "ja" }) {
        // The language is set before the editor is built, and a new editor is made for each
        // language, so its texts are loaded in that language.
        ScopedLanguage scoped(language);
        PlateEditor p;
        p.run("Kiln Orange,Meadow Green,Harbour Blue", [&] {
            p.chooseSpot("Harbour Blue");
            p.editor.selectRow(1);
            EXPECT_TRUE(vorn::test::saveScreenshot(
                p.editor.window(), std::string("SpecialToner-EditSpotColorPlateWindow-") + language));
            // Ends the run directly with the given code, without going through the Cancel button.
            p.editor.stopModal(VornEditSpotColorPlateWindowController::kCancelTag);
        });
    }
}
