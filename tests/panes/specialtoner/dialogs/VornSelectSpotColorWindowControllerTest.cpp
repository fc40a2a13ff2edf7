/*
 * Tests the dialog that picks a spot colour from the press's list. SpotDialog opens it on an empty
 * list and hands it a callback that returns answer; updateFileList() fetches through that
 * callback, rebuilds the category pop-up and fills the table, after which selectCategory() narrows
 * the rows shown. Most tests work on the dialog without showing it; a modal run is used where OK
 * or a screenshot needs one. Categories are checked by key, since their titles change with the
 * language.
 */
#include "DialogTestSupport.h"

#include "panes/specialtoner/dialogs/VornSelectSpotColorWindowController.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

using vorn::PlistArray;
using vorn::PlistValue;
using vorn::VornSelectSpotColorWindowController;
using vorn::test::DialogBundle;
using vorn::test::listOf;
using vorn::test::LogCatcher;
using vorn::test::runModalWhile;
using vorn::test::sampleList;
using vorn::test::ScopedLanguage;
using vorn::test::ScriptedAlerts;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Makes a complete row whose magenta, yellow and black stay at 20, 30 and 40; only the cyan text
// varies, which lets a test pass one that is not a number.
std::vector<std::string> row(
    const std::string& category, const std::string& name, const std::string& cyan = "10")
{
    return { "1", category, name, "50.0", "1.5", "-2.5", cyan, "20", "30", "40" };
}

// Holds one dialog with its bundle, alerts and list. The callback reads answer when it is called,
// so a test can change answer between updates to play a new reply from the press. It captures
// this, so the object must not be moved.
struct SpotDialog {
    explicit SpotDialog(std::optional<PlistValue> list = sampleList("CmsSpotGetAll"))
        : answer(std::move(list))
    {
        EXPECT_TRUE(dialog.initializeWindow(PlistValue(PlistArray()), files.bundle(),
            [this]() -> std::optional<PlistValue> { return answer; }));
    }
    std::vector<std::string> shownNames() const
    {
        // Reads column 2 of the table itself, so it checks what is displayed and not merely the
        // list the dialog holds.
        std::vector<std::string> names;
        for (int i = 0; i < dialog.tableView()->rowCount(); ++i)
            names.push_back(dialog.tableView()->item(i, 2)->text().toStdString());
        return names;
    }

    DialogBundle files;
    ScriptedAlerts alerts;
    std::optional<PlistValue> answer;
    VornSelectSpotColorWindowController dialog;
};

} // namespace

TEST(VornSelectSpotColorWindowController, PopUpOffersEveryLibraryUntilAListIsLoaded)
{
    ScopedLanguage english("en");
    SpotDialog s;
    // These keys are there before any rows have been fetched, so they cannot come from the list.
    EXPECT_EQ(s.dialog.categoryKeys(),
        (std::vector<std::string> { "All", "DIC", "PANTONE+ Metallics Coated",
            "PANTONE+ Pastels & Neons Coated", "PANTONE+ Pastels & Neons Uncoated",
            "PANTONE+ Premium Metallics Coated", "PANTONE+ Solid Coated-V3", "PANTONE+ Solid Uncoated-V3",
            "TOYO", "USER" }));
    // The window is not shown here, so plain isVisible() would be false regardless; isVisibleTo()
    // tells whether the field itself is hidden.
    EXPECT_FALSE(s.dialog.colorCountField()->isVisibleTo(s.dialog.window()));
    EXPECT_EQ(s.dialog.tableView()->rowCount(), 0);
}

TEST(VornSelectSpotColorWindowController, UpdateRebuildsThePopUpFromTheRowsAndShowsAll)
{
    ScopedLanguage english("en");
    SpotDialog s(listOf({ row("DIC", "Dic Red"), row("USER", "My Grey"), row("TOYO", "Toyo Green") }));
    s.dialog.updateFileList();
    // Only the libraries found in the rows remain, with USER moved behind TOYO although its row
    // comes earlier.
    EXPECT_EQ(s.dialog.categoryKeys(), (std::vector<std::string> { "All", "DIC", "TOYO", "USER" }));
    EXPECT_EQ(s.dialog.categoryPopUp()->currentIndex(), 0);
    // Index 3 is the key USER, shown under its English title "User".
    EXPECT_EQ(s.dialog.categoryPopUp()->itemText(3).toStdString(), "User");
    EXPECT_EQ(s.shownNames(), (std::vector<std::string> { "Dic Red", "My Grey", "Toyo Green" }));
    EXPECT_EQ(s.dialog.colorCountField()->text().toStdString(), "3");
    EXPECT_TRUE(s.dialog.colorCountField()->isVisibleTo(s.dialog.window()));
}

TEST(VornSelectSpotColorWindowController, CategoriesFilterByTheirKeyInEveryLanguage)
{
    for (const char* language : { "en", "ja" }) {
        SCOPED_TRACE(language);
        ScopedLanguage scoped(language);
        SpotDialog s;
        s.dialog.updateFileList();
        ASSERT_EQ(s.dialog.fullList().size(), 24u);
        // Takes the key and not the title, so the same call works in both languages.
        ASSERT_TRUE(s.dialog.selectCategory("USER"));
        // The Japanese title of USER is not "USER"; the rows still come.
        EXPECT_EQ(s.dialog.currentList().size(), 6u);
        for (const auto& r : s.dialog.currentList())
            EXPECT_EQ(r[1], "USER");
        EXPECT_EQ(s.dialog.colorCountField()->text().toStdString(), "6");
        ASSERT_TRUE(s.dialog.selectCategory("DIC"));
        EXPECT_EQ(s.dialog.currentList().size(), 4u);
        ASSERT_TRUE(s.dialog.selectCategory("All"));
        // Going back to All restores the 24 rows, so filtering leaves the full list intact.
        EXPECT_EQ(s.dialog.currentList().size(), 24u);
        EXPECT_EQ(s.dialog.colorCountField()->text().toStdString(), "24");
    }
}

TEST(VornSelectSpotColorWindowController, RowsShowTheirCategoryTextColourAndName)
{
    ScopedLanguage japanese("ja");
    SpotDialog s(listOf({ row("USER", "My Grey", "0") }));
    s.dialog.updateFileList();
    ASSERT_EQ(s.dialog.tableView()->rowCount(), 1);
    // The table shows the translated title while the row underneath keeps the key USER.
    EXPECT_EQ(s.dialog.tableView()->item(0, 0)->text().toStdString(), "ユーザー");
    EXPECT_EQ(s.dialog.tableView()->item(0, 1)->text(), "");
    // The colour column has no text; the colour is its background, kept as CMYK, so the row's 20
    // and 40 percent come back as 0.2 and 0.4.
    const QColor colour = s.dialog.tableView()->item(0, 1)->background().color();
    EXPECT_EQ(colour.spec(), QColor::Cmyk);
    EXPECT_NEAR(colour.cyanF(), 0.0, 1e-3);
    EXPECT_NEAR(colour.magentaF(), 0.2, 1e-3);
    EXPECT_NEAR(colour.blackF(), 0.4, 1e-3);
    EXPECT_EQ(s.dialog.tableView()->item(0, 2)->text(), "My Grey");
    EXPECT_EQ(s.dialog.tableView()->horizontalHeaderItem(2)->text().toStdString(), "特色名");
}

TEST(VornSelectSpotColorWindowController, BadRowsAreSkippedOrShownAsTheyAreWithALogLine)
{
    ScopedLanguage english("en");
    LogCatcher log;
    // Two kinds of bad row: the one with nine fields is dropped, while the one with ten fields and
    // an unreadable cyan stays in the table without a colour.
    SpotDialog s(listOf({ row("DIC", "Good"), { "1", "DIC", "Nine Fields", "1", "2", "3", "4", "5", "6" },
        row("DIC", "Odd Channel", "lots") }));
    s.dialog.updateFileList();
    EXPECT_EQ(s.shownNames(), (std::vector<std::string> { "Good", "Odd Channel" }));
    EXPECT_TRUE(log.contains("row 1 has 9 of 10 fields")) << log.all();
    EXPECT_TRUE(log.contains("Odd Channel")) << log.all();
    EXPECT_EQ(s.dialog.tableView()->item(1, 1)->background().style(), Qt::NoBrush);
    // The spot data keeps the value as the press sent it.
    const auto data = s.dialog.spotDataDictionary();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->at("Odd Channel"), "50.0,1.5,-2.5,lots,20,30,40,0,1,0,0");
    EXPECT_EQ(data->count("Nine Fields"), 0u);

    // An empty list empties the table, a missing one changes nothing.
    s.answer = PlistValue(PlistArray());
    s.dialog.updateFileList();
    EXPECT_EQ(s.dialog.tableView()->rowCount(), 0);
    EXPECT_EQ(s.dialog.categoryKeys(), (std::vector<std::string> { "All", "USER" }));
    EXPECT_EQ(s.dialog.colorCountField()->text().toStdString(), "0");
    // Loads one row first, so that the missing answer that follows has something to leave in
    // place; after the empty list, an unchanged table could not be told from an emptied one.
    s.answer = listOf({ row("TOYO", "Back") });
    s.dialog.updateFileList();
    s.answer = std::nullopt;
    s.dialog.updateFileList();
    EXPECT_EQ(s.shownNames(), (std::vector<std::string> { "Back" }));
}

TEST(VornSelectSpotColorWindowController, SpotDataOfTheFullListAndTheSelectedName)
{
    ScopedLanguage english("en");
    vorn::test::DialogBundle files;
    VornSelectSpotColorWindowController noList;
    // Given neither a list nor a callback, the dialog reports no dictionary at all, which is
    // different from an empty one.
    noList.initializeWindow(std::nullopt, files.bundle(), {});
    EXPECT_EQ(noList.spotDataDictionary(), std::nullopt);

    SpotDialog s;
    s.dialog.updateFileList();
    ASSERT_TRUE(s.dialog.selectCategory("USER"));
    const int code = runModalWhile(
        s.dialog.window(), [&] { return s.dialog.runModal(); },
        [&] {
            // Nothing is selected yet, so this OK raises the alert and keeps the dialog open; the
            // second OK, with a row selected, ends the run.
            s.dialog.okButton()->click();
            s.dialog.tableView()->selectRow(1);
            s.dialog.okButton()->click();
        });
    EXPECT_EQ(code, VornSelectSpotColorWindowController::kOKTag);
    EXPECT_EQ(s.alerts.seam().requests().size(), 1u) << "OK without a selected row alerts";
    // Row 1 is counted among the USER rows on show, not in the full list.
    EXPECT_EQ(s.dialog.selectedFile(), "Kiln Orange");
    const auto data = s.dialog.spotDataDictionary();
    ASSERT_TRUE(data);
    // Built from the full list, not just the rows the category shows.
    EXPECT_EQ(data->size(), 24u);
    // Three measurements, then 11, 57, 84 and 0 percent ink, then 0, the row's first field and two
    // zeros.
    EXPECT_EQ(data->at("Kiln Orange"), "59.4,41.1,56.8,11,57,84,0,0,1,0,0");
}

TEST(VornSelectSpotColorWindowController, Screenshots)
{
    for (const char* language : { "en", "ja" }) {
        ScopedLanguage scoped(language);
        SpotDialog s;
        runModalWhile(
            s.dialog.window(), [&] { return s.dialog.runModal(); },
            [&] {
                // The Update button fills the table during the run; the row can be selected only
                // after that.
                s.dialog.updateButton()->click();
                s.dialog.tableView()->selectRow(3);
                EXPECT_TRUE(vorn::test::saveScreenshot(
                    s.dialog.window(), std::string("SpecialToner-SelectSpotColorWindow-") + language));
                s.dialog.cancelButton()->click();
            });
    }
}
