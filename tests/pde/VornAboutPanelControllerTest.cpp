// The about panel: its version and copyright from the extension's Info.plist,
// a sensible text without them, and the input that ends it.
#include "dialogs/VornAboutPanelController.h"

#include "dialogs/VornKRMQ_AboutPanel.h"
#include "pde/PdeBundle.h"
#include "platform/LocalizedStrings.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <functional>
#include <memory>

using vorn::VornAboutPanelController;
using vorn::test::dict;

namespace {

// Checks the about panel's version text, its fields and the input that ends it, against the built
// extension and a bare one written to a temporary folder. The controller takes no bundle, so a
// ScopedPrincipal sets the process-wide principal and localization bundles and has to exist before
// the controller is made. Because the modal call blocks, runWith queues the event beforehand. The
// code it gets back tells whether the event closed the panel or the fallback did, which ends it
// with 7.
class ScopedPrincipal {
public:
    explicit ScopedPrincipal(std::shared_ptr<vorn::Bundle> bundle)
    {
        vorn::setPrincipalBundle(bundle);
        vorn::setLocalizationBundle(bundle);
    }
    // Sets both bundles to null instead of putting earlier ones back, so two of these must not be
    // nested: the end of the inner one would leave the outer one without its bundle.
    ~ScopedPrincipal()
    {
        vorn::setPrincipalBundle(nullptr);
        vorn::setLocalizationBundle(nullptr);
    }
};

// Runs the panel, sends the event once it is shown, and ends it with 7 when
// the event did not.
int runWith(
    VornAboutPanelController& controller, const std::function<void(QWidget* target)>& send, bool toContent)
{
    // Queued before the blocking call below, since a zero timer fires only once an event loop
    // runs.
    QTimer::singleShot(0, [&] {
        QWidget* panel = controller.panel();
        QWidget* target = toContent ? static_cast<QWidget*>(controller.versionField()) : panel;
        send(target);
        // The check waits for another turn of the loop, so a panel that the event closed is hidden
        // by then and keeps its own result. The pointer is copied because the enclosing lambda's
        // locals are gone when this runs.
        QTimer::singleShot(0, panel, [panel] {
            if (panel->isVisible())
                static_cast<QDialog*>(panel)->done(7);
        });
    });
    return controller.runModalPanel();
}

void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(5, 5);
    // The button is passed both as the one that changed and as the one held, so a move with
    // NoButton is a plain move without dragging.
    QMouseEvent event(type, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void key(QWidget* target, QEvent::Type type)
{
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(VornAboutPanelController, VersionTextNeedsAllThreeParts)
{
    struct Case {
        vorn::PlistDict info;
        std::optional<std::string> expected;
    };
    // The parts join as short version, dot, build, then the bundle version in brackets: 2.1, 7 and
    // 2.1.7 give 2.1.7 (2.1.7). A build entry that is missing, empty or a boolean yields no text
    // at all, not a partial one.
    const Case cases[] = {
        { dict({ { "CFBundleShortVersionString", "2.1" }, { "QVBuildVersion", "7" },
              { "CFBundleVersion", "2.1.7" } }),
            "2.1.7 (2.1.7)" },
        { dict({ { "CFBundleShortVersionString", "2.1" }, { "CFBundleVersion", "2.1.7" } }), std::nullopt },
        { dict({ { "CFBundleShortVersionString", "2.1" }, { "QVBuildVersion", "" },
              { "CFBundleVersion", "x" } }),
            std::nullopt },
        { dict({ { "CFBundleShortVersionString", "2.1" }, { "QVBuildVersion", true },
              { "CFBundleVersion", "x" } }),
            std::nullopt },
        { dict({}), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VornAboutPanelController::versionText(&c.info), c.expected);
    EXPECT_EQ(VornAboutPanelController::versionText(nullptr), std::nullopt);
}

TEST(VornAboutPanelController, ShowsTheExtensionsVersionAndCopyright)
{
    for (const char* language : { "en", "ja" }) {
        vorn::test::ScopedLanguage scoped(
            language, std::string(language) == "ja" ? "ja_JP.UTF-8" : "C.UTF-8");
        std::shared_ptr<vorn::Bundle> bundle = pdeBundle();
        ScopedPrincipal principal(bundle);
        VornAboutPanelController controller;
        ASSERT_TRUE(controller.window());
        ASSERT_TRUE(controller.versionField());
        // Taken from the same dictionary through versionText(), so the test holds no version
        // number of its own to keep up to date.
        const auto expected = VornAboutPanelController::versionText(&bundle->infoDictionary());
        ASSERT_TRUE(expected);
        EXPECT_EQ(controller.versionField()->text().toStdString(), *expected);
        EXPECT_NE(controller.copyrightField()->text().indexOf("Tavric"), -1);
        EXPECT_TRUE(controller.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));

        controller.panel()->adjustSize();
        controller.panel()->show();
        const std::filesystem::path shots = VORN_SCREENSHOT_DIR;
        std::filesystem::create_directories(shots);
        const std::string png = (shots / ("About-" + std::string(language) + ".png")).string();
        EXPECT_TRUE(controller.panel()->grab().save(QString::fromStdString(png))) << png;
        controller.panel()->hide();
    }
}

TEST(VornAboutPanelController, WithoutVersionSaysSoAndWithoutBundleDoesNotShow)
{
    // A bundle with the panel's interface but no version entries.
    vorn::test::TemporaryFolder folder;
    const std::filesystem::path contents = folder / "Bare.plugin" / "Contents";
    std::filesystem::create_directories(contents / "Resources");
    vorn::PlistValue(dict({ { "CFBundleName", "Bare" } })).writeToFile(contents / "Info.plist");
    // The interface is copied in so that the window can be made and only the missing entries are
    // tested.
    std::filesystem::copy_file(
        VORN_SOURCE_DIR "/resources/VornPDE/About.ui", contents / "Resources" / "About.ui");
    {
        std::string error;
        ScopedPrincipal principal(vorn::Bundle::open(folder / "Bare.plugin", &error));
        ASSERT_TRUE(vorn::BSPrincipalBundle()) << error;
        VornAboutPanelController controller;
        ASSERT_TRUE(controller.window());
        ASSERT_TRUE(controller.versionField());
        EXPECT_EQ(controller.versionField()->text(), "version unknown");
        EXPECT_EQ(controller.copyrightField()->text(), "");
    }
    // The block above has ended and cleared the principal, so there is no interface to load:
    // runModal() returns the closed code without waiting for input and logs the file it lacked.
    vorn::test::LogCatcher log;
    EXPECT_EQ(VornAboutPanelController::runModal(), vorn::kAboutPanelClosed);
    EXPECT_TRUE(log.contains("About.ui")) << log.all();
}

TEST(VornAboutPanelController, ClicksAndKeysEndItMovesDoNot)
{
    ScopedPrincipal principal(pdeBundle());
    struct Case {
        const char* what;
        std::function<void(QWidget*)> send;
        int expected;
    };
    const Case cases[] = {
        { "left press", [](QWidget* w) { mouse(w, QEvent::MouseButtonPress, Qt::LeftButton); },
            vorn::kAboutPanelDismissed },
        { "right press", [](QWidget* w) { mouse(w, QEvent::MouseButtonPress, Qt::RightButton); },
            vorn::kAboutPanelDismissed },
        { "key press", [](QWidget* w) { key(w, QEvent::KeyPress); }, vorn::kAboutPanelDismissed },
        { "move", [](QWidget* w) { mouse(w, QEvent::MouseMove, Qt::NoButton); }, 7 },
        { "release", [](QWidget* w) { mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton); }, 7 },
        { "middle press", [](QWidget* w) { mouse(w, QEvent::MouseButtonPress, Qt::MiddleButton); }, 7 },
        { "key release", [](QWidget* w) { key(w, QEvent::KeyRelease); }, 7 },
    };
    for (bool toContent : { false, true })
        for (const Case& c : cases) {
            // A fresh controller for each of the 14 runs keeps one result from reaching the next.
            // Sending to the version field too shows that input on a child counts like input on
            // the panel.
            VornAboutPanelController controller;
            EXPECT_EQ(runWith(controller, c.send, toContent), c.expected)
                << c.what << (toContent ? " on the version field" : " on the panel");
            EXPECT_FALSE(controller.panel()->isVisible());
        }
}
