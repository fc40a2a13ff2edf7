// The detailed settings window on an extension made for the test: tabs only
// for the panes tree's loaded bundles, the tree of panes the Info.plist asks
// for, and the moves between the two view styles.
#include "controls/tabtree/DataSource.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "panes/TestExtension.h"
#include "pde/FakePrintHost.h"
#include "pde/VornDtpuPDEByCocoa.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include <filesystem>

using vorn::PlistArray;
using vorn::PlistValue;
using vorn::VornDetailedSettingsWinController;
using vorn::test::dict;

namespace {

// Front and Back roles of the test pane, an item without bundle and a bundle
// that is not there; the tree of panes asked for.
struct TreeWindow {
    panes_test::TestExtension extension;
    vorn::test::LogCatcher log;
    std::unique_ptr<FakePrintHost> host;
    std::unique_ptr<vorn::VornDtpuPDEByCocoa> panel;
    std::shared_ptr<VornDetailedSettingsWinController> controller;

    TreeWindow()
    {
        PlistArray items { PlistValue(dict({ { "bundleName", "TestPane+Front" }, { "itemName", "Front" } })),
            PlistValue(dict({ { "itemName", "Colour" } })),
            PlistValue(dict({ { "bundleName", "TestPane+Back" } })),
            PlistValue(dict({ { "bundleName", "MissingPane" } })) };
        extension.setPanesTree(PlistValue(dict({ { "items", PlistValue(items) } })));
        for (const char* file : { "DetailedSettings.ui", "About.ui" })
            std::filesystem::copy_file(std::filesystem::path(VORN_SOURCE_DIR "/resources/VornPDE") / file,
                extension.resources() / file);
        extension.open();
        host = std::make_unique<FakePrintHost>();
        panel = std::make_unique<vorn::VornDtpuPDEByCocoa>(host.get(), nullptr);
        controller = VornDetailedSettingsWinController::sharedInstance();
    }
    ~TreeWindow()
    {
        controller.reset();
        panel.reset();
    }

    void chooseStyle(int item)
    {
        controller->viewStyle()->setCurrentIndex(item);
        controller->setupViewStylePopupButton();
    }
};

} // namespace

TEST(VornDetailedSettingsWindowStyle, TabsOnlyForLoadedBundlesAndTheTreeAsked)
{
    TreeWindow w;
    QTabWidget* tabs = w.controller->tabView();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Test pane Front");
    EXPECT_EQ(tabs->tabText(1), "Test pane Back");
    EXPECT_TRUE(w.log.contains("MissingPane")) << w.log.all();

    // The Info.plist asks for the tree: item 1, tag 2.
    QComboBox* style = w.controller->viewStyle();
    ASSERT_EQ(style->count(), 2);
    EXPECT_EQ(style->itemData(0).toInt(), 1);
    EXPECT_EQ(style->itemData(1).toInt(), 2);
    EXPECT_EQ(style->currentIndex(), 1);
    EXPECT_FALSE(w.controller->outlineView()->isHidden());
    EXPECT_EQ(tabs->x(), 206);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    vorn::DataSource* source = w.controller->dataSource();
    ASSERT_EQ(source->rowCount(), 2);
    for (int row : { 0, 1 }) {
        const QModelIndex pane = source->index(row, 0);
        ASSERT_EQ(source->rowCount(pane), 1) << row;
        EXPECT_EQ(source->data(source->index(0, 0, pane)).toString(), "Page");
    }
    w.controller->outlineView()->setCurrentIndex(source->index(1, 0));
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The window holds the whole pane.
    EXPECT_GE(tabs->width(), tabs->widget(0)->minimumSizeHint().width());
}

TEST(VornDetailedSettingsWindowStyle, StylesMoveTheTabViewAndThePages)
{
    TreeWindow w;
    QTabWidget* tabs = w.controller->tabView();
    ASSERT_TRUE(tabs);
    QWidget* front = tabs->widget(0);
    auto* nested = front->findChild<QTabWidget*>();
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->tabBar()->isHidden()); // a level of the tree
    // The front pane gets fake tab buttons for its nested pages.
    auto* fake = new QPushButton("Page", front);
    fake->setProperty("action", "clickedFakeTabButton:");

    w.chooseStyle(0);
    EXPECT_TRUE(w.controller->outlineView()->isHidden());
    EXPECT_EQ(tabs->x(), 6);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_FALSE(fake->isHidden());
    EXPECT_EQ(front->layout()->contentsMargins().left(), 187);
    // A pane without fake tab buttons shows its own nested tabs again.
    auto* backNested = tabs->widget(1)->findChild<QTabWidget*>();
    EXPECT_FALSE(backNested->tabBar()->isHidden());

    w.chooseStyle(1);
    EXPECT_EQ(tabs->x(), 206);
    EXPECT_TRUE(fake->isHidden());
    EXPECT_EQ(front->layout()->contentsMargins().left(), 0);

    // At or past the boundary of 200 a tab view stays where it is.
    struct Case {
        int from;
        int item;
        int expected;
    };
    const Case cases[] = { { 250, 1, 250 }, { 200, 1, 200 }, { 199, 1, 399 }, { 150, 0, 150 },
        { 200, 0, 200 }, { 201, 0, 1 } };
    for (const Case& c : cases) {
        tabs->move(c.from, tabs->y());
        w.chooseStyle(c.item);
        EXPECT_EQ(tabs->x(), c.expected) << c.from << " item " << c.item;
    }
}
