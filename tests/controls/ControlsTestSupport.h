// Shared pieces of the control widget tests: the test bundle, a notification
// recorder and a scripted alert seam installed for one test.
#pragma once

#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "support/LogCatcher.h"
#include "util/VornNotifyUnit.h"

#include <memory>
#include <string>
#include <vector>

using vorn::VornKRMQUI;

namespace controls_test {

// Each call opens the bundle again.
inline std::shared_ptr<vorn::Bundle> testBundle()
{
    return vorn::Bundle::open(VORN_TEST_DATA_DIR "/controls/Controls.bundle");
}

// A missing file, an unknown key and an entry that is no dictionary all give an empty dictionary,
// so a misspelt key shows up as a control without content. The result is a copy because the loaded
// file ends with this function.
inline vorn::PlistDict description(const std::string& key)
{
    auto file = vorn::UIDescriptionFile::load(
        VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources/TestUI.plist");
    const vorn::PlistValue* entry = file ? file->find(key) : nullptr;
    return entry && entry->asDictionary() ? *entry->asDictionary() : vorn::PlistDict();
}

// A control of the test bundle built at width x height (points).
inline std::unique_ptr<VornKRMQUI> build(
    const std::string& key, int width = 300, int height = 100, const std::string& pane = {})
{
    // The control gets its size and description before updateControl runs, so the pane is built
    // from both.
    auto control = std::make_unique<VornKRMQUI>();
    control->resize(width, height);
    control->setControlDictionary(description(key), testBundle());
    control->updateControl(pane);
    return control;
}

// For descriptions written in the test itself; without a bundle argument the control gets a null
// one, and no pane name is passed.
inline std::unique_ptr<VornKRMQUI> buildFrom(const vorn::PlistDict& desc, int width = 300, int height = 100,
    std::shared_ptr<vorn::Bundle> bundle = nullptr)
{
    auto control = std::make_unique<VornKRMQUI>();
    control->resize(width, height);
    control->setControlDictionary(desc, std::move(bundle));
    control->updateControl();
    return control;
}

using vorn::test::LogCatcher;

// Holds copies of name and user info, which outlive the notification. The object is a bare
// pointer, meant for comparing identity.
struct Posted {
    std::string name;
    const void* object;
    vorn::PlistDict userInfo;
};

// The handler captures this, and the same address is the key for removal, so a recorder must stay
// where it was constructed. Its destructor unregisters before the vector is destroyed, so no later
// post reaches a dead recorder.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const std::string& name)
    {
        vorn::VornNotifyUnit::addObserver(
            this,
            [this](const vorn::Notification& n) {
                posted.push_back({ n.name, n.object, n.userInfo });
            },
            name);
    }
    ~NotificationRecorder() { vorn::VornNotifyUnit::removeObserver(this); }
    std::vector<Posted> posted;
};

// Installing a seam hands back the one before it, which the destructor puts back. Nested instances
// must therefore end in reverse order, as local variables do. A test scripts its answers through
// the public seam.
class ScopedAlerts {
public:
    ScopedAlerts()
        : seam(std::make_shared<vorn::ScriptedAlertSeam>())
    {
        m_previous = vorn::AlertSeam::install(seam);
    }
    ~ScopedAlerts() { vorn::AlertSeam::install(m_previous); }
    std::shared_ptr<vorn::ScriptedAlertSeam> seam;

private:
    std::shared_ptr<vorn::AlertSeam> m_previous;
};

class ScopedLocalizationBundle {
public:
    explicit ScopedLocalizationBundle(std::shared_ptr<vorn::Bundle> bundle)
        : m_previous(vorn::localizationBundle())
    {
        // The previous bundle is read in the initialiser list, before this call replaces it.
        vorn::setLocalizationBundle(std::move(bundle));
    }
    ~ScopedLocalizationBundle() { vorn::setLocalizationBundle(m_previous); }

private:
    std::shared_ptr<vorn::Bundle> m_previous;
};

} // namespace controls_test
