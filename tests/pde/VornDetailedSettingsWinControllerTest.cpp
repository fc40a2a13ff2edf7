// The detailed settings window on the built extension: its tabs, its texts,
// the modal loop with its consistency check, completing a print option and
// reverting the controls.
#include "dialogs/VornDetailedSettingsWinController.h"

#include "controls/VornKRMQUI.h"
#include "dialogs/VornKRMQ_AboutPanel.h"
#include "formatters/qt/VornMailAddressTextField.h"
#include "formatters/qt/VornNoEmptyFieldEditor.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "pde/VornDtpuPDEByCocoa.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "support/PlistDictionary.h"
#include "support/LogCatcher.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

using vorn::PlistValue;
using vorn::VornDetailedSettingsWinController;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornPanePlugInMgr;

namespace {

// Drives the detailed settings window as a user would and compares the caller's print option
// before and after. A Fixture joins a fake print host, the panel, the shared window controller and
// the shared pane manager; values set through the manager land in the panes' controls, and Setting
// carries them into the option while Cancel does not. Since showAsModalDialog() blocks, script()
// has to queue the clicks before that call. ScopedAlerts swaps in a scripted alert seam, so that a
// refused Setting is recorded and can be counted instead of waiting for an answer.
class ScopedAlerts {
public:
    // The public seam is declared before m_previous and so already exists when install() receives
    // it. install() returns the seam it replaces, which the destructor puts back.
    ScopedAlerts()
        : seam(std::make_shared<vorn::ScriptedAlertSeam>())
        , m_previous(vorn::AlertSeam::install(seam))
    {
    }
    ~ScopedAlerts() { vorn::AlertSeam::install(m_previous); }
    std::shared_ptr<vorn::ScriptedAlertSeam> seam;

private:
    std::shared_ptr<vorn::AlertSeam> m_previous;
};

// Runs the steps one by one, each once the window is shown again.
void script(QDialog* window, std::deque<std::function<void()>> steps)
{
    // Owned by the window, so a timer whose steps were not used up ends with it.
    auto* timer = new QTimer(window);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, steps]() mutable {
        // While the window is hidden a tick does nothing and the steps wait. This lets a script be
        // queued before the window opens, and holds the next step back until a refused window is
        // shown again.
        if (!window->isVisible() || steps.empty())
            return;
        // The step leaves the queue, and a spent timer is given up, before the step runs: a click
        // may end the modal loop or start another, so nothing here is left to do after step().
        auto step = std::move(steps.front());
        steps.pop_front();
        if (steps.empty())
            timer->deleteLater();
        step();
    });
    timer->start();
}

QPushButton* button(QDialog* window, const char* name)
{
    // EXPECT instead of ASSERT, because the fatal form works only in functions that return void.
    auto* found = window->findChild<QPushButton*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

void screenshot(QWidget* window, const std::string& name)
{
    const std::filesystem::path shots = VORN_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    const std::string png = (shots / (name + ".png")).string();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(png))) << png;
}

std::string value(const vorn::PlistDict& option, const std::string& key)
{
    // An absent key and a value that is not text get different markers, so a failed comparison
    // shows which of the two it was.
    const PlistValue* found = option.find(key);
    return found ? found->stringOr("<not text>") : "<absent>";
}

// The panel keeps the shared window; a stock tray needs a stock name, which
// the shipped panes do not offer, so choosing it fails the check.
struct Fixture {
    // The order of the members matters. The host must outlive the panel that holds its address,
    // and the panel comes before the two sharedInstance() calls so that they return the instances
    // it keeps. Destruction runs backwards, so the panel lets go of the window last.
    FakePrintHost host;
    VornDtpuPDEByCocoa panel { &host, pdeBundle() };
    std::shared_ptr<VornDetailedSettingsWinController> controller
        = VornDetailedSettingsWinController::sharedInstance();
    std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
};

} // namespace

TEST(VornDetailedSettingsWinController, OneTabPerLoadedPaneWithTheWindowsTexts)
{
    struct Language {
        const char* code;
        const char* lang;
        const char* title;
        const char* ok;
        const char* cancel;
        const char* revert;
        const char* version;
    };
    const Language languages[] = {
        { "en", "C.UTF-8", "Detailed Settings", "Setting", "Cancel", "Revert to Default Settings",
            "version info..." },
        { "ja", "ja_JP.UTF-8", "詳細設定", "設定", "キャンセル", "デフォルト設定に戻す",
            "バージョン情報..." },
    };
    for (const Language& language : languages) {
        vorn::test::ScopedLanguage scoped(language.code, language.lang);
        // Both the language and the log catcher must be in place before the Fixture, since
        // building the window picks the texts and logs the panes that are not loaded.
        vorn::test::LogCatcher log;
        Fixture f;
        QDialog* window = f.controller->window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle().toStdString(), language.title);
        EXPECT_EQ(button(window, "_okButton")->text().toStdString(), language.ok);
        EXPECT_EQ(button(window, "_cancelButton")->text().toStdString(), language.cancel);
        EXPECT_EQ(button(window, "_revertToDefaultButton")->text().toStdString(), language.revert);
        EXPECT_EQ(button(window, "_versionInfoButton")->text().toStdString(), language.version);

        // A tab for every pane of the tree that is loaded, in the tree's
        // order; a log line for each that is not.
        std::vector<std::string> expected;
        const std::vector<std::string> loaded = f.manager->plugInKeys();
        for (const PlistValue& item : *f.manager->panesTreeDictionary()->find("items")->asArray()) {
            const std::string key = item.get("bundleName")->stringOr("");
            if (std::find(loaded.begin(), loaded.end(), key) != loaded.end())
                expected.push_back(key);
            else
                EXPECT_TRUE(log.contains(key)) << key;
        }
        auto* tabs = window->findChild<QTabWidget*>("_tabView");
        ASSERT_TRUE(tabs);
        // Fatal on purpose: the loop below indexes expected with the tab number.
        ASSERT_EQ(std::size_t(tabs->count()), expected.size());
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_EQ(
                tabs->tabText(i).toStdString(), f.manager->panelNameOfBundleName(expected[i]).value_or(""));
            EXPECT_EQ(tabs->widget(i), f.manager->panelViewOfBundleName(expected[i]));
        }
        // One window while an owner keeps it.
        EXPECT_EQ(VornDetailedSettingsWinController::sharedInstance(), f.controller);

        // Both view styles, as the user sees them.
        for (int item : { 0, 1 }) {
            // Setting the index in code only makes the choice; the call after it applies the
            // layout, with item 0 for the tabs and item 1 for the tree.
            f.controller->viewStyle()->setCurrentIndex(item);
            f.controller->setupViewStylePopupButton();
            window->show();
            const std::string name
                = std::string("DetailedSettings-") + (item == 0 ? "Tabs-" : "Tree-") + language.code;
            screenshot(window, name);
            window->hide();
        }
    }
}

// Drawn at once after showing, before any event is handled (as a screenshot
// takes it): the tabs hold the largest pane without scroll bars on the test
// screen (800x800), every tab in sight as far as the screen allows; the tree
// is wider than that and scrolls sideways, with the window kept on the screen.
TEST(VornDetailedSettingsWinController, ShownWithScrollBarsOnlyWhereTheScreenIsTooSmall)
{
    Fixture f;
    QDialog* window = f.controller->window();
    QScrollArea* scroll = f.controller->scrollView();
    ASSERT_TRUE(window && scroll && scroll->widget());
    const QSize screen = window->screen()->availableGeometry().size();
    for (int item : { 0, 1 }) {
        SCOPED_TRACE(item == 0 ? "tabs" : "tree");
        f.controller->viewStyle()->setCurrentIndex(item);
        f.controller->setupViewStylePopupButton();
        window->show();
        const QSize content = scroll->widget()->size();
        const QSize viewport = scroll->viewport()->size();
        EXPECT_LE(window->width(), screen.width());
        EXPECT_LE(window->height(), screen.height());
        // A bar must be visible exactly when the content exceeds the viewport: content 900 wide in
        // a viewport of 780 needs one, 780 in 780 must not have one.
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), content.width() > viewport.width())
            << content.width() << " in " << viewport.width();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), content.height() > viewport.height())
            << content.height() << " in " << viewport.height();
        if (item == 0) {
            EXPECT_LE(content.width(), viewport.width());
            EXPECT_LE(content.height(), viewport.height());
            // Every tab in sight, unless the window already takes the
            // screen's width.
            const QTabBar* bar = window->findChild<QTabWidget*>("_tabView")->tabBar();
            // right() is the last pixel inside the tab, hence the strict comparison: in a bar 600
            // wide, a last tab ending at 599 is fully shown, one ending at 600 is cut.
            const bool allTabsShown = bar->tabRect(bar->count() - 1).right() < bar->width();
            EXPECT_TRUE(allTabsShown || window->width() == screen.width())
                << bar->count() << " tabs in " << bar->width() << ", window " << window->width();
        } else {
            EXPECT_GT(content.width(), screen.width());
        }
        window->hide();
    }
}

TEST(VornDetailedSettingsWinController, PaneViewsOutliveTheWindow)
{
    std::weak_ptr<VornDetailedSettingsWinController> gone;
    {
        FakePrintHost host;
        VornDtpuPDEByCocoa panel(&host, pdeBundle());
        auto manager = VornPanePlugInMgr::sharedInstance();
        auto controller = VornDetailedSettingsWinController::sharedInstance();
        gone = controller;
        QPointer<QWidget> view = manager->panelViewOfBundleName("Page");
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->parentWidget());
        // From here the panel has to keep the window alive by itself. Locals end in reverse order,
        // so the manager's local reference is dropped before the panel, and the panel's end takes
        // the window down while the pane views are still in it.
        controller.reset();
        // The panel still holds the window; when the panel goes, the view
        // leaves the window before the manager ends it.
    }
    EXPECT_TRUE(gone.expired());
}

TEST(VornDetailedSettingsWinController, CancelLeavesTheCallersOption)
{
    ScopedAlerts alerts;
    Fixture f;
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    vorn::PlistDict option = *f.panel.printOption();
    const vorn::PlistDict before = option;
    script(window, { [&] {
        // The control really changes before the cancel, so an option that stays equal shows that
        // edits are not written through while the window is open.
        f.manager->setStringValue(std::string("A3"), "PageSize");
        button(window, "_cancelButton")->click();
    } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalCancel);
    EXPECT_EQ(option, before);
    EXPECT_FALSE(window->isVisible());
}

TEST(VornDetailedSettingsWinController, SettingStaysOpenUntilTheCheckPasses)
{
    ScopedAlerts alerts;
    Fixture f;
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    // A watermark switched on without its name fails the check.
    f.manager->setStringValue(std::string("True"), "WaterMark");
    f.manager->setStringValue(std::string(""), "WaterMarkName");
    // Reading the value back proves that the control exists and took it; otherwise the refusals
    // expected below would have no cause.
    ASSERT_EQ(f.manager->getStringValueFromKey("WaterMark"), "True");
    vorn::PlistDict option = *f.panel.printOption();
    const vorn::PlistDict before = option;

    // Refused, then cancelled: the caller's option stays as it was.
    script(window,
        { [&] { button(window, "_okButton")->click(); }, [&] { button(window, "_cancelButton")->click(); } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalCancel);
    // One alert for the refused Setting and none for Cancel, which leaves without the check.
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(option, before);

    // Refused, mended, accepted: the option is what the controls hold.
    alerts.seam->clear();
    // Cancelling has not mended the controls: the watermark is still on without a name, so the
    // first click is refused again. Switching it off is enough, the empty name may stay.
    script(window,
        { [&] { button(window, "_okButton")->click(); },
            [&] {
                f.manager->setStringValue(std::string("False"), "WaterMark");
                f.manager->setStringValue(std::string("A3"), "PageSize");
                button(window, "_okButton")->click();
            } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalOK);
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(value(option, "WaterMark"), "False");
    EXPECT_EQ(value(option, "PageSize"), "A3");
    EXPECT_FALSE(window->isVisible());

    // A field that refuses its text keeps the window open and the focus.
    auto* field = new QLineEdit(f.manager->panelViewOfBundleName("Page"));
    // The range is 1 to 10, so the 0 entered in the first step is not acceptable and the 5 in the
    // second is.
    field->setValidator(new QIntValidator(1, 10, field));
    alerts.seam->clear();
    int shown = 0;
    script(window,
        { [&] {
             ++shown;
             field->setFocus();
             field->setText("0");
             button(window, "_okButton")->click();
         },
            [&] {
                ++shown;
                EXPECT_EQ(window->focusWidget(), field);
                field->setText("5");
                button(window, "_okButton")->click();
            } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalOK);
    // Two steps seen means the window came back once. No alert is expected, as this refusal shows
    // only in the focus staying on the field.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(alerts.seam->requests().empty());
}

TEST(VornDetailedSettingsWinController, ReformatLetsTheCallersEntriesWinAndRevertTouchesOnlyControls)
{
    Fixture f;
    f.manager->setStringValue(std::string("A5"), "PageSize");
    vorn::PlistDict option;
    option.set("PageSize", PlistValue("A3"));
    option.set("NotAControl", PlistValue("kept"));
    // The controls say A5 and the caller says A3, and A3 must survive. Keys the caller lacks are
    // filled in, and a key that belongs to no control is carried along.
    f.controller->reformatPrintOption(option);
    EXPECT_EQ(value(option, "PageSize"), "A3");
    EXPECT_EQ(value(option, "NotAControl"), "kept");
    for (const auto& [key, defaultValue] : *f.panel.printOption())
        EXPECT_TRUE(option.contains(key)) << key;

    const vorn::PlistDict before = option;
    f.controller->clickedRevertToDefault();
    // The panel's print option is the reference for the defaults. The caller's option keeps A3,
    // because reverting changes the controls alone.
    EXPECT_EQ(f.manager->getStringValueFromKey("PageSize"), value(*f.panel.printOption(), "PageSize"));
    EXPECT_EQ(option, before);
}

TEST(VornDetailedSettingsWinController, EmptyFieldKeepsTheWindowOpenOnItsFieldEditor)
{
    ScopedAlerts alerts;
    Fixture f;
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    QWidget* page = f.manager->panelViewOfBundleName("Page");
    auto* address = new vorn::VornMailAddressTextField(page);
    address->setProperty("title", "E-mail address");
    // Starts empty, so the PageSize found at the end can only have come from completing the option
    // on Setting.
    vorn::PlistDict option;
    int shown = 0;
    script(window,
        { [&] {
             ++shown;
             address->setFocus();
             address->clear();
             button(window, "_okButton")->click();
         },
            [&] {
                ++shown;
                EXPECT_EQ(window->focusWidget(), address);
                address->setText("press@example.com");
                button(window, "_okButton")->click();
            } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalOK);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    const vorn::AlertRequest& alert = alerts.seam->requests()[0];
    EXPECT_NE((alert.title + alert.message).find("E-mail"), std::string::npos) << alert.title;
    EXPECT_TRUE(option.contains("PageSize"));
    // The field was added to a pane that other checks of this fixture's window would also visit.
    // Deleting a child widget takes it out of its parent, so the pane does not delete it a second
    // time.
    delete address;
}

TEST(VornDetailedSettingsWinController, FieldEditorOnlyForTheValidatingFieldsThemselves)
{
    Fixture f;
    // Adds nothing to its base, so only its type can make the answer differ. The rule goes by the
    // exact class; a cast to the base would accept this one too.
    class OwnField : public vorn::VornNoEmptyTextField { };
    vorn::VornNoEmptyTextField noEmpty;
    vorn::VornMailAddressTextField mail;
    OwnField own;
    QLineEdit plain;
    EXPECT_EQ(
        f.controller->windowWillReturnFieldEditor(&noEmpty), static_cast<QObject*>(noEmpty.fieldEditor()));
    EXPECT_EQ(f.controller->windowWillReturnFieldEditor(&mail), static_cast<QObject*>(mail.fieldEditor()));
    // Without this the first comparison would also pass with null on both sides.
    EXPECT_NE(noEmpty.fieldEditor(), nullptr);
    // A subclass of its own keeps the window's editor.
    EXPECT_EQ(f.controller->windowWillReturnFieldEditor(&own), nullptr);
    EXPECT_EQ(f.controller->windowWillReturnFieldEditor(&plain), nullptr);
    EXPECT_EQ(f.controller->windowWillReturnFieldEditor(nullptr), nullptr);
}

TEST(VornDetailedSettingsWinController, RevertReachesTheCallerOnlyWithSetting)
{
    ScopedAlerts alerts;
    Fixture f;
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    const std::string defaultSize = value(*f.panel.printOption(), "PageSize");
    // Must differ from the default or the revert would not be noticeable: a default of A3 gives
    // A5, anything else gives A3.
    const std::string otherSize = defaultSize == "A3" ? "A5" : "A3";
    f.manager->setStringValue(otherSize, "PageSize");
    vorn::PlistDict option;
    option.set("PageSize", PlistValue(otherSize));
    const vorn::PlistDict before = option;

    script(window, { [&] {
        button(window, "_revertToDefaultButton")->click();
        EXPECT_EQ(f.manager->getStringValueFromKey("PageSize"), defaultSize);
        EXPECT_EQ(option, before);
        button(window, "_cancelButton")->click();
    } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalCancel);
    EXPECT_EQ(option, before);

    // The revert in the cancelled run has left the controls at the default, so they need the other
    // size again before the second run.
    f.manager->setStringValue(otherSize, "PageSize");
    script(window, { [&] {
        button(window, "_revertToDefaultButton")->click();
        button(window, "_okButton")->click();
    } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalOK);
    EXPECT_EQ(value(option, "PageSize"), defaultSize);
}

TEST(VornDetailedSettingsWinController, FrameKeptBetweenShowings)
{
    vorn::test::TemporaryFolder config;
    // Sends the saved window frame to the temporary folder, away from the user's own settings. It
    // comes before both fixtures and outlives them, as the second one reads what the first one
    // wrote.
    vorn::test::ScopedEnvironment home("XDG_CONFIG_HOME", config.path().string());
    ScopedAlerts alerts;
    QRect chosen;
    {
        Fixture f;
        QDialog* window = f.controller->window();
        ASSERT_TRUE(window);
        vorn::PlistDict option;
        // The first showing fits the biggest pane.
        script(window, { [&] {
            EXPECT_GE(window->width(), f.controller->tabView()->widget(0)->minimumSize().width());
            // Somewhere else, a little larger than it opened.
            chosen = QRect(QPoint(40, 30), window->size() + QSize(16, 8));
            // The 16 by 8 pixels added make the size one the window would not open with by itself,
            // for example 616 by 408 after 600 by 400. The match at the end then has to come from
            // the stored frame.
            window->setGeometry(chosen);
            button(window, "_cancelButton")->click();
        } });
        f.controller->showAsModalDialog(option);
        EXPECT_TRUE(std::filesystem::exists(config.path() / "VornPDE" / "WindowFrames.ini"));
    }
    // A new window, as in the next print dialog, comes back where it was.
    Fixture f;
    // The first fixture's block has ended, so this is a newly built window; a kept one would still
    // have its size in memory and prove nothing about the file.
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    vorn::PlistDict option;
    QRect seen;
    script(window, { [&] {
        seen = window->geometry();
        button(window, "_cancelButton")->click();
    } });
    f.controller->showAsModalDialog(option);
    EXPECT_EQ(seen.size(), chosen.size());
}

TEST(VornDetailedSettingsWinController, VersionButtonOpensTheAboutPanel)
{
    ScopedAlerts alerts;
    Fixture f;
    QDialog* window = f.controller->window();
    ASSERT_TRUE(window);
    QString version;
    // The step that clicks the version button does not return while the about panel is open, so a
    // second timer has to find the panel and close it.
    auto* watcher = new QTimer(window);
    watcher->setInterval(5);
    QObject::connect(watcher, &QTimer::timeout, window, [&] {
        // The cast gives null while the settings window is the modal one, so those ticks are
        // passed over.
        auto* panel = qobject_cast<vorn::VornKRMQ_AboutPanel*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        // Stopped before the key is sent, so the panel is handled once. The text is read first,
        // while the panel is still open.
        watcher->stop();
        if (auto* field = panel->findChild<QLabel*>("versionField"))
            version = field->text();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(panel, &press);
        // Delayed so that the about panel's loop can return before the window beneath it is
        // cancelled.
        QTimer::singleShot(10, window, [&] { button(window, "_cancelButton")->click(); });
    });
    watcher->start();
    script(window, { [&] { button(window, "_versionInfoButton")->click(); } });
    vorn::PlistDict option;
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalCancel);
    const std::string shortVersion
        = pdeBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString")->stringOr("?");
    // The dot belongs to the check: a short version of 2.1 must be followed by a build, as in
    // 2.1.7, so the text shown for an unknown version does not pass.
    EXPECT_TRUE(version.startsWith(QString::fromStdString(shortVersion + "."))) << version.toStdString();
}
