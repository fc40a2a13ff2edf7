// The detailed settings window on the built extension: its tabs, its texts,
// the modal loop with its consistency check, completing a print option and
// reverting the controls.
#include "dialogs/VornDetailedSettingsWinController.h"

#include "controls/VornKRMQUI.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "pde/VornDtpuPDEByCocoa.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "support/PlistDictionary.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

using vorn::PlistValue;
using vorn::VornDetailedSettingsWinController;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornPanePlugInMgr;

namespace {

class ScopedAlerts {
public:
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
    auto* timer = new QTimer(window);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, steps]() mutable {
        if (!window->isVisible() || steps.empty())
            return;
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
    auto* found = window->findChild<QPushButton*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

std::string value(const vorn::PlistDict& option, const std::string& key)
{
    const PlistValue* found = option.find(key);
    return found ? found->stringOr("<not text>") : "<absent>";
}

// The panel keeps the shared window; a stock tray needs a stock name, which
// the shipped panes do not offer, so choosing it fails the check.
struct Fixture {
    FakePrintHost host;
    VornDtpuPDEByCocoa panel { &host, pdeBundle() };
    std::shared_ptr<VornDetailedSettingsWinController> controller
        = VornDetailedSettingsWinController::sharedInstance();
    std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
};

} // namespace

TEST(VornDetailedSettingsWinController, OneTabPerPaneWithTheWindowsTexts)
{
    struct Language {
        const char* code;
        const char* lang;
        const char* title;
        const char* ok;
        const char* cancel;
        const char* revert;
    };
    const Language languages[] = {
        { "en", "C.UTF-8", "Detailed Settings", "Setting", "Cancel", "Revert to Default Settings" },
        { "ja", "ja_JP.UTF-8", "詳細設定", "設定", "キャンセル", "デフォルト設定に戻す" },
    };
    for (const Language& language : languages) {
        vorn::test::ScopedLanguage scoped(language.code, language.lang);
        Fixture f;
        QDialog* window = f.controller->window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle().toStdString(), language.title);
        EXPECT_EQ(button(window, "_okButton")->text().toStdString(), language.ok);
        EXPECT_EQ(button(window, "_cancelButton")->text().toStdString(), language.cancel);
        EXPECT_EQ(button(window, "_revertToDefaultButton")->text().toStdString(), language.revert);
        auto* tabs = window->findChild<QTabWidget*>("_tabView");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0).toStdString(), f.manager->panelNameOfBundleName("Page").value_or(""));
        EXPECT_EQ(tabs->widget(0), f.manager->panelViewOfBundleName("Page"));
        // One window while an owner keeps it.
        EXPECT_EQ(VornDetailedSettingsWinController::sharedInstance(), f.controller);

        window->adjustSize();
        const std::filesystem::path shots = VORN_BINARY_DIR "/tests/screenshots";
        std::filesystem::create_directories(shots);
        const std::string png
            = (shots / ("DetailedSettings-" + std::string(language.code) + ".png")).string();
        EXPECT_TRUE(window->grab().save(QString::fromStdString(png))) << png;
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
    // A watermark switched on without its name fails the check; the shipped
    // panes have neither, so a switch joins the Page pane for this test.
    auto* waterMark = new vorn::VornKRMQUI(f.manager->panelViewOfBundleName("Page"));
    waterMark->setControlDictionary(vorn::test::dict(
        { { "mainKeyword", "WaterMark" }, { "control_type", "CheckBox" }, { "text", "Watermark" },
            { "choices",
                vorn::PlistArray { vorn::test::dict({ { "choice", "True" }, { "text", "On" } }),
                    vorn::test::dict({ { "choice", "False" }, { "text", "Off" } }) } },
            { "defchoice", "True" }, { "default", "True" } }));
    waterMark->updateControl();
    f.manager->setKrmqUiToKrmqMgr(waterMark);
    ASSERT_EQ(f.manager->getStringValueFromKey("WaterMark"), "True");
    vorn::PlistDict option = *f.panel.printOption();
    const vorn::PlistDict before = option;

    // Refused, then cancelled: the caller's option stays as it was.
    script(window,
        { [&] { button(window, "_okButton")->click(); }, [&] { button(window, "_cancelButton")->click(); } });
    EXPECT_EQ(f.controller->showAsModalDialog(option), vorn::kModalCancel);
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(option, before);

    // Refused, mended, accepted: the option is what the controls hold.
    alerts.seam->clear();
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
    f.controller->reformatPrintOption(option);
    EXPECT_EQ(value(option, "PageSize"), "A3");
    EXPECT_EQ(value(option, "NotAControl"), "kept");
    for (const auto& [key, defaultValue] : *f.panel.printOption())
        EXPECT_TRUE(option.contains(key)) << key;

    const vorn::PlistDict before = option;
    f.controller->clickedRevertToDefault();
    EXPECT_EQ(f.manager->getStringValueFromKey("PageSize"), value(*f.panel.printOption(), "PageSize"));
    EXPECT_EQ(option, before);
}
