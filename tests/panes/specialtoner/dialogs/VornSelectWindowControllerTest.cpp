#include "DialogTestSupport.h"

#include "panes/specialtoner/dialogs/VornSelectWindowController.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QRegularExpression>

using vorn::PlistArray;
using vorn::PlistValue;
using vorn::VornSelectWindowController;
using vorn::test::DialogBundle;
using vorn::test::listOf;
using vorn::test::runModalWhile;
using vorn::test::sampleList;
using vorn::test::ScopedLanguage;
using vorn::test::ScriptedAlerts;

namespace {

struct PatternDialog {
    explicit PatternDialog(vorn::SpotListSource source = {})
    {
        if (!source)
            source = [this]() -> std::optional<PlistValue> {
                ++asked;
                return sampleList("JobResource-SPECIAL_TONER");
            };
        EXPECT_TRUE(dialog.initializeWindow(PlistValue(PlistArray()), files.bundle(), source));
    }
    int run(const std::function<void()>& during)
    {
        return runModalWhile(
            dialog.window(), [this] { return dialog.runModal(); }, during);
    }

    DialogBundle files;
    ScriptedAlerts alerts;
    int asked = 0;
    VornSelectWindowController dialog;
};

} // namespace

TEST(VornSelectWindowController, OKWithoutASelectionAlertsAndStaysOpenCancelEndsWithNoFile)
{
    ScopedLanguage english("en");
    PatternDialog p;
    bool openAfterOK = false;
    const int code = p.run([&] {
        p.dialog.updateFileList();
        p.dialog.okButton()->click();
        openAfterOK = p.dialog.window()->isVisible();
        p.dialog.cancelButton()->click();
    });
    EXPECT_TRUE(openAfterOK);
    EXPECT_EQ(code, VornSelectWindowController::kCancelTag);
    ASSERT_EQ(p.alerts.seam().requests().size(), 1u);
    const vorn::AlertRequest& alert = p.alerts.seam().requests()[0];
    EXPECT_EQ(alert.title, "Nothing is selected.");
    EXPECT_EQ(alert.message, "Select an item in the list, then click OK.");
    EXPECT_EQ(alert.buttons, (std::vector<std::string> { "OK" }));
    EXPECT_EQ(p.dialog.selectedFile(), std::nullopt);
}

TEST(VornSelectWindowController, UpdateAsksTheSourceAndOKAnswersTheChosenName)
{
    ScopedLanguage english("en");
    PatternDialog p;
    EXPECT_EQ(p.dialog.tableView()->rowCount(), 0) << "the list given at creation is shown until an update";
    const int code = p.run([&] {
        p.dialog.updateButton()->click();
        p.dialog.tableView()->selectRow(2);
        p.dialog.okButton()->click();
    });
    EXPECT_EQ(code, VornSelectWindowController::kOKTag);
    EXPECT_EQ(p.asked, 1);
    EXPECT_TRUE(p.alerts.seam().requests().empty());
    EXPECT_EQ(p.dialog.selectedFile(), "Wave Gloss");
    ASSERT_EQ(p.dialog.tableView()->rowCount(), 6);
    // Columns by identifier, whatever their order: name, comment, date.
    EXPECT_EQ(p.dialog.tableView()->item(2, 0)->text(), "Wave Gloss");
    EXPECT_EQ(p.dialog.tableView()->item(2, 1)->text(), "Flowing bands, 5mm");
    // The press's seconds since 1970 shown as a local date and time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2026-11-0[2-4] \\d\\d:00$"))
                    .match(p.dialog.tableView()->item(2, 2)->text())
                    .hasMatch())
        << p.dialog.tableView()->item(2, 2)->text().toStdString();
    EXPECT_EQ(p.dialog.tableView()->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(p.dialog.tableView()->horizontalHeaderItem(1)->text(), "Comment");
}

TEST(VornSelectWindowController, ASourceWithoutAListKeepsTheRowsShown)
{
    std::vector<std::optional<PlistValue>> answers
        = { sampleList("JobResource-SPECIAL_TONER"), std::nullopt, listOf({ { "Only One", "new", "1" } }) };
    std::size_t next = 0;
    PatternDialog p([&]() -> std::optional<PlistValue> { return answers.at(next++); });
    p.dialog.updateFileList();
    EXPECT_EQ(p.dialog.currentList().size(), 6u);
    p.dialog.updateFileList();
    EXPECT_EQ(p.dialog.currentList().size(), 6u);
    p.dialog.updateFileList();
    ASSERT_EQ(p.dialog.tableView()->rowCount(), 1);
    EXPECT_EQ(p.dialog.tableView()->item(0, 0)->text(), "Only One");
}

TEST(VornSelectWindowController, WithoutItsInterfaceFileARunEndsAsCancel)
{
    vorn::test::LogCatcher log;
    VornSelectWindowController dialog;
    EXPECT_FALSE(dialog.initializeWindow(std::nullopt, nullptr, {}));
    EXPECT_EQ(dialog.runModal(), VornSelectWindowController::kCancelTag);
    EXPECT_EQ(dialog.selectedFile(), std::nullopt);
    EXPECT_TRUE(log.contains("SelectWindow.ui not found")) << log.all();
}

TEST(VornSelectWindowController, Screenshots)
{
    for (const char* language : { "en", "ja" }) {
        ScopedLanguage scoped(language);
        PatternDialog p;
        p.run([&] {
            p.dialog.updateFileList();
            p.dialog.tableView()->selectRow(1);
            EXPECT_TRUE(vorn::test::saveScreenshot(
                p.dialog.window(), std::string("SpecialToner-SelectWindow-") + language));
            p.dialog.cancelButton()->click();
        });
        EXPECT_EQ(p.dialog.updateButton()->text().toStdString(),
            language == std::string("ja") ? "リストを更新" : "Update List");
    }
}
