// The Colour pane of the built extension, loaded by the real manager: every
// control of its interface file bound to a description, its settings checked
// before they are accepted, every tab page drawn in both languages, and a copy
// with an interface file that names a control the description lacks.
#include "ShippedPanes.h"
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
#include <QTabBar>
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
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::choose;
using vorn::test::controlOf;
using vorn::test::Items;
using vorn::test::itemsOf;
using vorn::test::ListSource;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::ShippedPanesTest;
using vorn::test::shownText;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kColorBundle = vorn::test::kShippedPlugIns / "Color.bundle";

// The control keys (tool tips) an interface file's source places, in file
// order (the bundle ships it compiled).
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

class ColorPaneTest : public ShippedPanesTest {
protected:
    PanePlugInInterface* colour() { return pane("Color"); }
};

} // namespace

TEST_F(ColorPaneTest, EveryControlIsBoundAndItsSwitchesAreChoicesOfThePress)
{
    PanePlugInInterface* pane = colour();
    ASSERT_TRUE(pane);
    EXPECT_EQ(m_manager->panelNameOfBundleName("Color"), "Colour");

    const std::vector<std::string> keys = controlKeysOf(VORN_SOURCE_DIR "/resources/panes/Color/Color.ui");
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

    QFile ppd(VORN_SOURCE_DIR "/resources/ppd/TavricPress.ppd");
    ASSERT_TRUE(ppd.open(QIODevice::ReadOnly));
    const QString samplePpd = QString::fromUtf8(ppd.readAll());
    // A switch or kind the press's filter acts on is a PPD option whose
    // default is the control's, and every choice it offers is in the PPD.
    for (const char* keyword : { "CmykColorCorrectionProfileType", "CmykImageProfileType",
             "SpotColorCorrectionProfile", "SpotColorCorrectionProfileType", "RenderingProfileType",
             "ImageCalibrationType", "TextCalibrationType", "TrappingProcessMode" }) {
        SCOPED_TRACE(keyword);
        VornKRMQUI* control = controlOf(pane, keyword);
        ASSERT_TRUE(control);
        EXPECT_TRUE(m_manager->isExistsInPpd(keyword, control->description().defaultValue.value_or("")));
        EXPECT_TRUE(samplePpd.contains(
            QString("\n*Default%1: %2\n")
                .arg(keyword, QString::fromStdString(control->description().defaultValue.value_or("")))));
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

// The profile kind beside a name chooses the press's list the name offers:
// ICC profiles or measurement data. A name the new list lacks stays, marked,
// and a restored setting brings its kind's list along.
TEST_F(ColorPaneTest, TheProfileKindChoosesTheListOfTheNameBesideIt)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> named; // asks for a named profile
        std::string kind;
        std::string name;
        std::string lists; // the press's lists: lists + "ICC", lists + "MEASUREMENT"
        bool standardFirst; // the kind starts at the press standard, which has no list
    };
    const Case cases[] = {
        { { { "RenderingProfile", "False" } }, "RenderingProfileType", "RenderingProfileName",
            "OutputProfileFile-", true },
        { { { "SpotColorCorrection", "True" }, { "SpotColorCorrectionProfile", "Profile" } },
            "SpotColorCorrectionProfileType", "SpotColorCorrectionProfileName", "OutputProfileFile-", true },
        { { { "CmykColorCorrection", "True" }, { "CmykColorCorrectionProfileType", "Profile" } },
            "CmykImageProfileType", "CmykImageProfileName", "CMYKInputProfileFile-", false },
    };
    const ScopedLanguage english("en");
    ListSource lists(VORN_SAMPLE_PPD);
    ASSERT_TRUE(lists.isOpen());
    const auto rowsOf = [&lists](const std::string& listName) {
        Items items { { "Not Selected", "" } };
        const std::optional<PlistValue> list = lists.sendCommand(listName);
        EXPECT_TRUE(list && list->asArray()) << listName;
        for (const PlistValue& row : list && list->asArray() ? *list->asArray() : vorn::PlistArray())
            items.emplace_back(row.asArray()->at(0).stringOr(), row.asArray()->at(0).stringOr());
        return items;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Items icc = rowsOf(c.lists + "ICC");
        const Items measured = rowsOf(c.lists + "MEASUREMENT");
        ASSERT_GT(icc.size(), 1u);
        ASSERT_GT(measured.size(), 1u);
        ASSERT_NE(icc, measured);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        ASSERT_TRUE(m_manager->loadPlugIns());
        m_manager->setPDEObject(&lists);
        m_manager->getAllList();
        PanePlugInInterface* pane = colour();
        ASSERT_TRUE(pane);
        VornKRMQUI* kind = controlOf(pane, c.kind);
        VornKRMQUI* name = controlOf(pane, c.name);
        ASSERT_TRUE(kind && name);
        if (c.standardFirst)
            EXPECT_EQ(itemsOf(name), (Items { { "Not Selected", "" } }))
                << "the press standard needs no list";
        else
            EXPECT_EQ(itemsOf(name), icc) << "the default kind's list";

        m_seam->clear();
        m_seam->enqueue(0); // yes to a proposed kind
        for (const auto& [keyword, value] : c.named)
            choose(controlOf(pane, keyword), value);
        choose(kind, "ICC");
        EXPECT_EQ(itemsOf(name), icc);
        choose(name, icc[1].second);

        choose(kind, "Measurement");
        Items shown = measured;
        shown.emplace_back(icc[1].first + " (not on the press)", icc[1].second);
        EXPECT_EQ(itemsOf(name), shown);
        EXPECT_EQ(shownText(name), icc[1].first + " (not on the press)");
        EXPECT_EQ(m_manager->getStringValueFromKey(c.name), icc[1].second) << "the stored name stays";
        choose(name, measured[1].second);
        EXPECT_EQ(shownText(name), measured[1].first);

        choose(kind, "ICC");
        EXPECT_EQ(itemsOf(name).front(), icc.front());
        EXPECT_EQ(itemsOf(name)[1], icc[1]);

        // A favourite or the last job: kind and name restored together.
        PlistDict stored;
        for (const auto& [keyword, value] : c.named)
            stored.set(keyword, value);
        stored.set(c.kind, "Measurement");
        stored.set(c.name, measured[1].second);
        ASSERT_TRUE(m_manager->restorePrintOptionValues(stored));
        pane->willShow();
        EXPECT_EQ(itemsOf(name), measured);
        EXPECT_EQ(shownText(name), measured[1].first);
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
        { "en", "Colour", "Mode and Correction" },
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
        EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width())
            << "every tab title shows without scrolling";
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* page = tabs->widget(i);
            for (VornKRMQUI* control : page->findChildren<VornKRMQUI*>()) {
                SCOPED_TRACE(control->mainKeyword());
                EXPECT_LE(control->getControlHeight(), control->height());
                EXPECT_TRUE(page->rect().contains(control->geometry()));
                for (const VornKRMQUI::BuiltPart& part : control->builtParts())
                    EXPECT_LE(part.frame.x + part.frame.width, control->width()) << part.name;
                if (control->controlType() == vorn::ControlType::PopupButton) {
                    EXPECT_FALSE(control->description().choices.empty());
                }
            }
            for (QLabel* heading : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(page->rect().contains(heading->geometry())) << heading->text().toStdString();
            const QString png = QString(VORN_SCREENSHOT_DIR "/Color-%1-%2.png").arg(i + 1).arg(language.code);
            EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
        }
    }
}

// A copy of the pane whose interface file (in XML, as a user drops one in)
// places a control the description does not know: the reason is logged and
// the rest of the pane works.
TEST_F(ColorPaneTest, AnUnknownControlKeyIsLoggedAndThePaneStillShows)
{
    TemporaryFolder folder;
    const fs::path copy = folder / "ColorCopy.bundle";
    fs::copy(kColorBundle, copy, fs::copy_options::recursive);
    const fs::path uiFile = copy / "Contents/Resources/Color.ui";
    QFile source(VORN_SOURCE_DIR "/resources/panes/Color/Color.ui");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    QFile file(QString::fromStdString(uiFile.string()));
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
