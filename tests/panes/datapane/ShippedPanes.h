// The extension as its panel controller sets it up, with the panes it ships
// loaded by the real manager, alerts answered from a script and a fresh
// manager for each test.
#pragma once

#include "controls/VornKRMQUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

inline const std::filesystem::path kShippedPlugIns
    = std::filesystem::path(VORN_PDE_BUNDLE) / "Contents/PlugIns";

// The user's change, as a control announces it.
inline void choose(VornKRMQUI* control, const std::string& value)
{
    ASSERT_TRUE(control);
    control->setStringValue(value);
    PlistDict info;
    info.set("Paramater", value);
    NotificationCenter::defaultCenter().post(control->mainKeyword(), control, info);
}

inline VornKRMQUI* controlOf(PanePlugInInterface* pane, const std::string& mainKeyword)
{
    if (!pane)
        return nullptr;
    for (VornKRMQUI* control : pane->getListKRMQUI()) {
        if (control->mainKeyword() == mainKeyword)
            return control;
    }
    return nullptr;
}

using Items = std::vector<std::pair<std::string, std::string>>; // text, value

inline Items itemsOf(const VornKRMQUI* control)
{
    Items items;
    const QComboBox* menu = control ? control->findChild<QComboBox*>() : nullptr;
    for (int i = 0; menu && i < menu->count(); ++i)
        items.emplace_back(menu->itemText(i).toStdString(), menu->itemData(i).toString().toStdString());
    return items;
}

inline std::string shownText(const VornKRMQUI* control)
{
    const QComboBox* menu = control ? control->findChild<QComboBox*>() : nullptr;
    return menu ? menu->currentText().toStdString() : std::string();
}

// The panel controller's part: lists read from the PPD the printer's filter
// wrote, unless a case puts its own in their place (nullopt: none).
class ListSource : public VornPaneCommandTarget {
public:
    explicit ListSource(const std::filesystem::path& ppd)
        : m_ppd(VornPpdFile::initWithContentsOfFile(ppd))
    {
    }
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    bool isOpen() const { return m_ppd != nullptr; }
    std::optional<PlistValue> sendCommand(const std::string& listName) override
    {
        if (auto it = replaced.find(listName); it != replaced.end())
            return it->second;
        return readEmbeddedPropertyList(m_ppd->ppdFile(), listName);
    }

    std::map<std::string, std::optional<PlistValue>> replaced;

private:
    std::unique_ptr<VornPpdFile> m_ppd;
};

class ShippedPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_extension = Bundle::open(VORN_PDE_BUNDLE);
        ASSERT_TRUE(m_extension);
        setPrincipalBundle(m_extension);
        setLocalizationBundle(m_extension);
        m_previousSeam = AlertSeam::install(m_seam);
        m_manager = VornPanePlugInMgr::sharedInstance();
    }

    void TearDown() override
    {
        m_manager.reset();
        AlertSeam::install(m_previousSeam);
    }

    // A shipped pane with its view loaded, by bundle name.
    PanePlugInInterface* pane(const std::string& bundleName)
    {
        if (!m_manager->loadPlugIns() || !m_manager->panelViewOfBundleName(bundleName))
            return nullptr;
        return m_manager->paneControllerOfBundleName(bundleName);
    }

    // A pane made directly from a bundle folder, as the manager makes one.
    std::unique_ptr<PanePlugInInterface> paneFrom(const std::filesystem::path& folder)
    {
        std::string error;
        std::shared_ptr<Bundle> bundle = Bundle::open(folder, &error);
        EXPECT_TRUE(bundle) << error;
        if (!bundle)
            return nullptr;
        auto made = bundle->createPrincipalObjectAs<PanePlugInInterface>(&error);
        EXPECT_TRUE(made) << error;
        if (!made || !made->initializePanel(bundle, m_manager.get()))
            return nullptr;
        return made;
    }

    PlistDict printOption() const
    {
        return m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0).value_or(PlistDict());
    }

    std::shared_ptr<Bundle> m_extension;
    std::shared_ptr<ScriptedAlertSeam> m_seam = std::make_shared<ScriptedAlertSeam>(0);
    std::shared_ptr<AlertSeam> m_previousSeam;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

} // namespace vorn::test
