// A special-toner pane bundle folder with the dialogs' interface files and
// strings tables, the sample press's lists, a scripted alert seam and a way
// to act inside a modal run.
#pragma once

#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"
#include "support/TemporaryFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vorn::test {

class DialogBundle {
public:
    DialogBundle();
    const std::shared_ptr<Bundle>& bundle() const { return m_bundle; }

private:
    TemporaryFolder m_folder;
    std::shared_ptr<Bundle> m_bundle;
};

// Installs a scripted seam for one test and puts the previous one back.
class ScriptedAlerts {
public:
    ScriptedAlerts();
    ~ScriptedAlerts();
    ScriptedAlerts(const ScriptedAlerts&) = delete;
    ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;
    ScriptedAlertSeam& seam() { return *m_seam; }

private:
    std::shared_ptr<ScriptedAlertSeam> m_seam;
    std::shared_ptr<AlertSeam> m_previous;
};

// A list of the sample press ("CmsSpotGetAll", "JobResource-SPECIAL_TONER").
PlistValue sampleList(const std::string& name);
// A list of rows of strings.
PlistValue listOf(const std::vector<std::vector<std::string>>& rows);

// Runs run() (a modal run) and calls during() once the run has started;
// answers what run() answered. A run still open after a while is ended with
// -1 so a fault fails the test instead of hanging it.
int runModalWhile(QWidget* window, const std::function<int()>& run, const std::function<void()>& during);

// Saves window as build/tests/screenshots/<name>.png; false when it cannot.
bool saveScreenshot(QWidget* window, const std::string& name);

} // namespace vorn::test
