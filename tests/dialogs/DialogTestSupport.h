// What the dialog tests share: the built extension as principal bundle, a
// home of their own (favourites folder, Trash), scripted alerts, and running
// a modal window step by step.
#pragma once

#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vorn::test {

inline std::shared_ptr<Bundle> pdeBundle()
{
    static std::shared_ptr<Bundle> bundle = [] {
        std::string error;
        auto opened = Bundle::open(VORN_PDE_BUNDLE, &error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }();
    return bundle;
}

class ScopedAlerts {
public:
    ScopedAlerts()
        : seam(std::make_shared<ScriptedAlertSeam>())
        , m_previous(AlertSeam::install(seam))
    {
    }
    ~ScopedAlerts() { AlertSeam::install(m_previous); }
    std::shared_ptr<ScriptedAlertSeam> seam;

private:
    std::shared_ptr<AlertSeam> m_previous;
};

// The extension's bundle, and HOME, XDG_CONFIG_HOME and XDG_DATA_HOME in a
// temporary folder.
struct DialogEnvironment {
    DialogEnvironment()
    {
        setPrincipalBundle(pdeBundle());
        setLocalizationBundle(pdeBundle());
    }
    TemporaryFolder home;
    ScopedEnvironment homeVariable { "HOME", home.path().string() };
    ScopedEnvironment config { "XDG_CONFIG_HOME", (home / ".config").string() };
    ScopedEnvironment data { "XDG_DATA_HOME", (home / ".local/share").string() };
    std::filesystem::path trash() const { return home / ".local/share/Trash"; }
};

// Runs the steps one by one while the window is shown; a step may end the run.
// A step that runs a nested modal loop (an alert) holds the next one back.
inline void script(QDialog* window, std::deque<std::function<void()>> steps)
{
    auto* timer = new QTimer(window);
    timer->setInterval(5);
    // Steps left when the window closes are dropped with the timer.
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, steps, started = false]() mutable {
        if (!window->isVisible()) {
            if (started)
                timer->deleteLater();
            return;
        }
        started = true;
        if (steps.empty()) {
            timer->deleteLater();
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
    });
    timer->start();
}

inline QPushButton* button(QWidget* window, const char* name)
{
    auto* found = window ? window->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_TRUE(found) << name;
    return found;
}

inline void screenshot(QWidget* window, const std::string& name)
{
    const std::filesystem::path shots = VORN_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    const std::string png = (shots / (name + ".png")).string();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(png))) << png;
}

} // namespace vorn::test
