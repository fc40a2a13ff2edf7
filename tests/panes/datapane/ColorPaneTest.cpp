// The Colour pane of the built extension, loaded by the real manager: every
// control of its interface file bound to a description, its settings checked
// before they are accepted, every tab page drawn in both languages, and a copy
// with an interface file that names a control the description lacks.
#include "controls/VornKRMQUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::PanePlugInInterface;
using vorn::PlistDict;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kColorBundle = fs::path(VORN_PDE_BUNDLE) / "Contents/PlugIns/Color.bundle";

void choose(VornKRMQUI* control, const std::string& value)
{
    ASSERT_TRUE(control);
    control->setStringValue(value);
    PlistDict info;
    info.set("Paramater", value);
    vorn::NotificationCenter::defaultCenter().post(control->mainKeyword(), control, info);
}

VornKRMQUI* controlOf(PanePlugInInterface* pane, const std::string& mainKeyword)
{
    for (VornKRMQUI* control : pane->getListKRMQUI()) {
        if (control->mainKeyword() == mainKeyword)
            return control;
    }
    return nullptr;
}

// The control keys (tool tips) the interface file places, in file order.
std::vector<std::string> controlKeysOf(const fs::path& uiFile)
{
    QFile file(QString::fromStdString(uiFile.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << uiFile;
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<std::string> keys;
    const QString open = "<property name=\"toolTip\"><string>";
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype start = at + open.size();
        keys.push_back(text.mid(start, text.indexOf('<', start) - start).toStdString());
    }
    return keys;
}

class ColorPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_extension = Bundle::open(VORN_PDE_BUNDLE);
        ASSERT_TRUE(m_extension);
        vorn::setPrincipalBundle(m_extension);
        vorn::setLocalizationBundle(m_extension);
        m_previousSeam = vorn::AlertSeam::install(m_seam);
        m_manager = VornPanePlugInMgr::sharedInstance();
    }

    void TearDown() override
    {
        m_manager.reset();
        vorn::AlertSeam::install(m_previousSeam);
    }

    PanePlugInInterface* colour()
    {
        if (!m_manager->loadPlugIns() || !m_manager->panelViewOfBundleName("Color"))
            return nullptr;
        return m_manager->paneControllerOfBundleName("Color");
    }

    std::shared_ptr<Bundle> m_extension;
    std::shared_ptr<vorn::ScriptedAlertSeam> m_seam = std::make_shared<vorn::ScriptedAlertSeam>(0);
    std::shared_ptr<vorn::AlertSeam> m_previousSeam;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

} // namespace

TEST_F(ColorPaneTest, EveryControlIsBoundAndItsSwitchesAreChoicesOfThePress)
{
    PanePlugInInterface* pane = colour();
    ASSERT_TRUE(pane);
    EXPECT_EQ(m_manager->panelNameOfBundleName("Color"), "Colour");

    const std::vector<std::string> keys = controlKeysOf(kColorBundle / "Contents/Resources/Color.ui");
    const std::vector<VornKRMQUI*> controls = pane->getListKRMQUI();
    ASSERT_EQ(controls.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(controls[i]->mainKeyword(), keys[i]) << "each control key is its main keyword";
        EXPECT_NE(controls[i]->controlType(), vorn::ControlType::None);
    }

    // The colour mode is the main panel's control placed again: one value.
    m_manager->setStringValue("Grayscale", "ColorMode");
    EXPECT_EQ(controlOf(pane, "ColorMode")->getStringValue(), "Grayscale");

    // A switch or kind the press's filter acts on is a PPD option whose
    // default is the control's, and every choice it offers is in the PPD.
    for (const char* keyword : { "CmykColorCorrectionProfileType", "RgbImageCcMode",
             "SpotColorCorrectionProfile", "SpotColorCorrectionProfileType", "RenderingProfileType",
             "ImageCalibrationType", "TextCalibrationType", "TrappingProcessMode" }) {
        SCOPED_TRACE(keyword);
        VornKRMQUI* control = controlOf(pane, keyword);
        ASSERT_TRUE(control);
        EXPECT_TRUE(m_manager->isExistsInPpd(keyword, control->description().defaultValue.value_or("")));
        for (const vorn::ControlChoice& choice : control->description().choices)
            EXPECT_TRUE(m_manager->isExistsInPpd(keyword, choice.choice)) << choice.choice;
    }
}

// The settings of the pane go through the check made before the detailed
// settings are accepted: what the press needs a name for is refused without
// one, and the pane's defaults pass.
TEST_F(ColorPaneTest, SwitchesWithoutTheirNamesAreRefusedByTheCheck)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        std::vector<std::string> messages; // in the check's order
    };
    const Case cases[] = {
        { "the defaults", {}, {} },
        { "CMYK input profile missing", { { "CmykColorCorrection", "True" } },
            { "Alert_CmykImageProfileName" } },
        { "device link missing",
            { { "CmykColorCorrection", "True" }, { "CmykColorCorrectionProfileType", "DeviceLink" } },
            { "Alert_CmykDeviceLinkProfile" } },
        { "an output profile specified without a name, and a colour patch without its file",
            { { "ColorPatch", "True" }, { "RenderingProfile", "False" } },
            { "Alert_ColorPatchFile", "Alert_RenderingProfileName" } },
        { "named, all pass",
            { { "RgbColorCorrection", "True" }, { "RgbImageCcMode", "Custom" },
                { "RgbImageCcModeCustomName", "Studio Wide RGB" }, { "TrappingProcessMode", "Template" },
                { "TrappingProcessFile", "Wide Trap 0.25mm" } },
            {} },
        { "calibration files missing",
            { { "ImageCalibrationType", "File" }, { "TextCalibrationType", "File" } },
            { "Alert_ImageCalibration", "Alert_TextCalibration" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        PanePlugInInterface* pane = colour();
        ASSERT_TRUE(pane);
        m_seam->clear();
        m_seam->enqueue(0); // yes to a proposed kind
        for (const auto& [keyword, value] : c.changes)
            choose(controlOf(pane, keyword), value);
        m_seam->clear();
        const std::optional<PlistDict> option
            = m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        ASSERT_TRUE(option);
        EXPECT_EQ(m_manager->isPrintOptionConsistencyCheck(*option), c.messages.empty());
        if (c.messages.empty()) {
            EXPECT_TRUE(m_seam->requests().empty());
            continue;
        }
        ASSERT_EQ(m_seam->requests().size(), 1u);
        std::string expected;
        for (const std::string& key : c.messages)
            expected += vorn::BSLocalizedString(key) + "\r";
        EXPECT_EQ(m_seam->requests().front().message, expected);
    }
}

// Every tab page in both languages, drawn offscreen for a person to look at;
// each control fits the frame the interface file gives it and its pop-ups
// have items.
TEST_F(ColorPaneTest, EveryPageInEnglishAndJapanese)
{
    struct Language {
        const char* code;
        const char* panelName;
        const char* firstTab;
    };
    const Language languages[] = {
        { "en", "Colour", "Colour Mode and Correction" },
        { "ja", "カラー", "カラーモードと補正" },
    };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const ScopedLanguage scoped(language.code);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        PanePlugInInterface* pane = colour();
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->panelName(), language.panelName);
        QWidget* view = pane->panelView();
        view->resize(view->minimumSize());
        auto* tabs = view->findChild<QTabWidget*>("_tabs");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0).toStdString(), language.firstTab);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* page = tabs->widget(i);
            for (VornKRMQUI* control : page->findChildren<VornKRMQUI*>()) {
                SCOPED_TRACE(control->mainKeyword());
                EXPECT_LE(control->getControlHeight(), control->height());
                EXPECT_TRUE(page->rect().contains(control->geometry()));
                for (const VornKRMQUI::BuiltPart& part : control->builtParts())
                    EXPECT_LE(part.frame.x + part.frame.width, control->width()) << part.name;
                if (control->controlType() == vorn::ControlType::PopupButton)
                    EXPECT_FALSE(control->description().choices.empty());
            }
            for (QLabel* heading : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(page->rect().contains(heading->geometry())) << heading->text().toStdString();
            const QString png = QString(VORN_SCREENSHOT_DIR "/Color-%1-%2.png").arg(i + 1).arg(language.code);
            EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
        }
    }
}

// A copy of the pane whose interface file places a control the description
// does not know: the reason is logged and the rest of the pane works.
TEST_F(ColorPaneTest, AnUnknownControlKeyIsLoggedAndThePaneStillShows)
{
    TemporaryFolder folder;
    const fs::path copy = folder / "ColorCopy.bundle";
    fs::copy(kColorBundle, copy, fs::copy_options::recursive);
    const fs::path uiFile = copy / "Contents/Resources/Color.ui";
    QFile file(QString::fromStdString(uiFile.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(text.contains("<string>ColorPatchFile</string>"));
    text.replace("<string>ColorPatchFile</string>", "<string>ColorPatchFileRenamed</string>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    std::string error;
    std::shared_ptr<Bundle> bundle = Bundle::open(copy, &error);
    ASSERT_TRUE(bundle) << error;
    auto pane = bundle->createPrincipalObjectAs<PanePlugInInterface>(&error);
    ASSERT_TRUE(pane) << error;
    ASSERT_TRUE(pane->initializePanel(bundle, m_manager.get()));

    LogCatcher log;
    QWidget* view = pane->panelView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(log.contains("ColorPatchFileRenamed")) << log.all();
    EXPECT_TRUE(controlOf(pane.get(), "ColorPatch"));
    EXPECT_FALSE(controlOf(pane.get(), "ColorPatchFile"));
    m_seam->clear();
    choose(controlOf(pane.get(), "TrappingProcessMode"), "Template");
    EXPECT_EQ(m_manager->getStringValueFromKey("TrappingProcessMode"), "Template");
    EXPECT_TRUE(controlOf(pane.get(), "TrappingProcessFile")->isControlEnabled());
}
