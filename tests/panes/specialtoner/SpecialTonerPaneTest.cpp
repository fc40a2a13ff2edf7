// The special-toner pane of the built extension, loaded by the real manager
// from its own bundle: its controls bound to the shipped description, the
// rule engine's notifications reaching the pane's handlers (tab pages, colour
// boxes), its settings checked before they are accepted, and every page drawn
// in both languages.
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
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QColor>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::PanePlugInInterface;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;

namespace {

const fs::path kPaneBundle = fs::path(VORN_PDE_BUNDLE) / "Contents/PlugIns/SpecialTonerPane.bundle";
constexpr const char* kPane = "SpecialTonerPane";

// The panel controller's part: the lists the printer's filter embedded in
// the sample press's PPD.
class SamplePressLists : public vorn::VornPaneCommandTarget {
public:
    SamplePressLists()
        : m_ppd(vorn::VornPpdFile::initWithContentsOfFile(VORN_SAMPLE_PPD))
    {
    }
    std::optional<PlistValue> sendCommand(const std::string& listName) override
    {
        return m_ppd ? vorn::readEmbeddedPropertyList(m_ppd->ppdFile(), listName) : std::nullopt;
    }

private:
    std::unique_ptr<vorn::VornPpdFile> m_ppd;
};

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

// Plays the user in the next modal dialog: steps run once it is open; a
// dialog still open a few seconds later is rejected, so a failing step
// cannot hang the test.
void inNextModalDialog(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        QTimer::singleShot(5000, dialog, [dialog] {
            if (auto* window = qobject_cast<QDialog*>(dialog); window && window->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                window->reject();
            }
        });
        steps(dialog);
    });
}

template <class T> T* part(QWidget* dialog, const char* name)
{
    T* found = dialog ? dialog->findChild<T*>(name) : nullptr;
    EXPECT_TRUE(found) << name;
    return found;
}

class SpecialTonerPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_extension = Bundle::open(VORN_PDE_BUNDLE);
        ASSERT_TRUE(m_extension);
        vorn::setPrincipalBundle(m_extension);
        vorn::setLocalizationBundle(m_extension);
        m_previousSeam = vorn::AlertSeam::install(m_seam);
        m_manager = VornPanePlugInMgr::sharedInstance();
        m_manager->setPDEObject(&m_lists);
    }

    void TearDown() override
    {
        m_manager.reset();
        vorn::AlertSeam::install(m_previousSeam);
    }

    PanePlugInInterface* pane()
    {
        if (!m_manager->loadPlugIns() || !m_manager->panelViewOfBundleName(kPane))
            return nullptr;
        return m_manager->paneControllerOfBundleName(kPane);
    }

    VornKRMQUI* controlOf(const std::string& mainKeyword)
    {
        PanePlugInInterface* controller = m_manager->paneControllerOfBundleName(kPane);
        for (VornKRMQUI* control : controller ? controller->getListKRMQUI() : std::vector<VornKRMQUI*>()) {
            if (control->mainKeyword() == mainKeyword)
                return control;
        }
        return nullptr;
    }

    // A change as the user makes it: the control shows the value and posts
    // its main keyword; the rule engine validates it and announces the end.
    void choose(const std::string& mainKeyword, const std::string& value)
    {
        VornKRMQUI* control = controlOf(mainKeyword);
        ASSERT_TRUE(control) << mainKeyword;
        control->setStringValue(value);
        PlistDict info;
        info.set("Paramater", value);
        vorn::NotificationCenter::defaultCenter().post(mainKeyword, control, info);
    }

    template <class T> T* child(const char* name)
    {
        QWidget* view = m_manager->panelViewOfBundleName(kPane);
        return view ? view->findChild<T*>(name) : nullptr;
    }

    SamplePressLists m_lists;
    std::shared_ptr<Bundle> m_extension;
    std::shared_ptr<vorn::ScriptedAlertSeam> m_seam = std::make_shared<vorn::ScriptedAlertSeam>(0);
    std::shared_ptr<vorn::AlertSeam> m_previousSeam;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

} // namespace

TEST_F(SpecialTonerPaneTest, LoadsFromItsOwnBundleWithEveryControlBound)
{
    PanePlugInInterface* controller = pane();
    ASSERT_TRUE(controller);
    EXPECT_EQ(m_manager->panelNameOfBundleName(kPane), "Special Toner");
    EXPECT_TRUE(fs::exists(kPaneBundle / "Contents/Linux/SpecialTonerPane"));

    const std::vector<std::string> keys
        = controlKeysOf(VORN_SOURCE_DIR "/resources/panes/SpecialTonerPane/Panel.ui");
    const std::vector<VornKRMQUI*> controls = controller->getListKRMQUI();
    ASSERT_EQ(controls.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(controls[i]->mainKeyword(), keys[i]) << "each control key is its main keyword";
        EXPECT_NE(controls[i]->controlType(), vorn::ControlType::None);
    }

    // The colour-replacement group stays out of sight; what the user sets
    // per side does not.
    for (const char* side : { "Front", "Back" }) {
        SCOPED_TRACE(side);
        for (const char* stem :
            { "SpTonerColorReplaceTolerance", "SpTonerColorReplaceSpace", "SpTonerColorReplace" })
            EXPECT_TRUE(controlOf(stem + std::string(side))->isControlHidden()) << stem;
        for (const char* stem : { "SpTonerPageRangeMode", "SpTonerPatternName", "SpTonerOverlay" })
            EXPECT_FALSE(controlOf(stem + std::string(side))->isControlHidden()) << stem;
        auto* box = child<QFrame>((std::string("_colorBox") + side).c_str());
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
        auto* spaces = child<QTabWidget>((std::string("_colorSpaceTabView") + side).c_str());
        ASSERT_TRUE(spaces);
        EXPECT_TRUE(spaces->isHidden());
    }
}

// The special-toner settings follow their switches: a side's settings only
// while special toner is used on that side, a detail only while its own
// switch asks for it; gloss emphasis fixes the front colour, and the engine's
// coded rule gives it back when black and white takes gloss emphasis away.
TEST_F(SpecialTonerPaneTest, SettingsFollowTheirSwitchesAndTheGlossRule)
{
    ASSERT_TRUE(pane());
    // The colour mode's control is the Colour pane's.
    ASSERT_TRUE(m_manager->panelViewOfBundleName("Color"));
    const auto enabled = [this](const char* keyword) { return controlOf(keyword)->isControlEnabled(); };
    EXPECT_FALSE(enabled("SpTonerUseMode"));
    EXPECT_FALSE(enabled("SpTonerPageRangeModeFront"));

    choose("UseSpToner", "True");
    EXPECT_TRUE(enabled("SpTonerUseMode"));
    EXPECT_TRUE(enabled("SpTonerPageRangeModeFront"));
    EXPECT_TRUE(enabled("SpTonerPatternNameBack"));
    EXPECT_FALSE(enabled("SpTonerPageRangeFront")) << "all pages need no range";
    choose("SpTonerPageRangeModeFront", "Appoint");
    EXPECT_TRUE(enabled("SpTonerPageRangeFront"));

    choose("SpTonerUseMode", "SpBack");
    EXPECT_FALSE(enabled("SpTonerPageRangeModeFront"));
    EXPECT_FALSE(enabled("SpTonerPageRangeFront")) << "its mode's own condition does not outvote the side";
    EXPECT_TRUE(enabled("SpTonerPatternNameBack"));
    choose("SpTonerUseMode", "All");
    EXPECT_TRUE(enabled("SpTonerPageRangeFront"));

    const char* frontColour = "SpTonerSpecifyColorFront_SpTonerColorFront";
    choose("SpTonerGlossEmphasis", "True");
    EXPECT_EQ(m_manager->getStringValueFromKey(frontColour), "Specified_Clear");
    EXPECT_FALSE(enabled(frontColour));

    // Black and white: gloss emphasis goes off and is disabled; special toner
    // is still used on the front, so its colour is free again.
    m_manager->setStringValue("Grayscale", "ColorMode");
    PlistDict info;
    info.set("Paramater", std::string("Grayscale"));
    vorn::NotificationCenter::defaultCenter().post("ColorMode", nullptr, info);
    EXPECT_FALSE(enabled("SpTonerGlossEmphasis"));
    EXPECT_EQ(m_manager->getStringValueFromKey("SpTonerGlossEmphasis"), "False");
    EXPECT_TRUE(enabled(frontColour));
}

TEST_F(SpecialTonerPaneTest, TabButtonsActAsOneRadioGroup)
{
    ASSERT_TRUE(pane());
    auto* tabs = child<QTabWidget>("_tabView");
    ASSERT_TRUE(tabs);
    QAbstractButton* buttons[] = { child<QAbstractButton>("_basicTabButton"),
        child<QAbstractButton>("_frontTabButton"), child<QAbstractButton>("_backTabButton") };
    for (QAbstractButton* button : buttons)
        ASSERT_TRUE(button);
    const auto checked = [&] {
        return std::vector<bool> { buttons[0]->isChecked(), buttons[1]->isChecked(),
            buttons[2]->isChecked() };
    };
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(checked(), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(tabs->tabText(1), buttons[1]->text()) << "a page is titled like its button";

    struct Step {
        int button;
        int page;
        std::vector<bool> checked;
    };
    const Step steps[] = {
        { 1, 1, { false, true, false } },
        { 1, 1, { false, true, false } }, // pressed again: stays selected, same page
        { 2, 2, { false, false, true } },
        { 0, 0, { true, false, false } },
        { 0, 0, { true, false, false } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        buttons[step.button]->click();
        EXPECT_EQ(tabs->currentIndex(), step.page);
        EXPECT_EQ(checked(), step.checked);
    }
}

// The boxes follow the values the rule engine accepted: the engine's
// "ValueChangFinished_" notifications reach the pane's handlers. (The space's
// pop-up holds only RGB or CMYK; a box without a space is the colour
// table's case.)
TEST_F(SpecialTonerPaneTest, ColourBoxesFollowTheAcceptedValues)
{
    ASSERT_TRUE(pane());
    choose("UseSpToner", "True");
    struct Case {
        const char* name;
        const char* space;
        std::vector<std::pair<const char*, const char*>> channels;
        QColor fill;
        int page; // of the colour-space tab view
    };
    const Case cases[] = {
        { "orange in RGB", "Rgb", { { "Red", "255" }, { "Green", "128" }, { "Blue", "0" } },
            QColor(255, 128, 0), 0 },
        { "black in CMYK", "Cmyk",
            { { "Cyan", "0.00" }, { "Magenta", "0.00" }, { "Yellow", "0.00" }, { "Black", "100.00" } },
            QColor(0, 0, 0), 1 },
        { "cyan in CMYK", "Cmyk", { { "Cyan", "100.00" }, { "Black", "0.00" } }, QColor(0, 255, 255), 1 },
        { "back to RGB: the values kept from before", "Rgb", {}, QColor(255, 128, 0), 0 },
    };
    for (const char* side : { "Front", "Back" }) {
        auto* box = child<QFrame>((std::string("_colorBox") + side).c_str());
        auto* spaces = child<QTabWidget>((std::string("_colorSpaceTabView") + side).c_str());
        ASSERT_TRUE(box && spaces);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side) + ": " + c.name);
            for (const auto& [channel, value] : c.channels)
                choose(std::string("SpTonerColorReplace") + channel + side, value);
            choose(std::string("SpTonerColorReplaceSpace") + side, c.space);
            const QColor shown = box->property("fillColor").value<QColor>();
            ASSERT_TRUE(shown.isValid());
            EXPECT_EQ(shown.toRgb(), c.fill) << shown.name().toStdString();
            EXPECT_TRUE(box->autoFillBackground());
            EXPECT_EQ(spaces->currentIndex(), c.page);
        }
    }
}

// The buttons of the option controls post "<keyword>_Button" through the
// extension's hub; the pane opens its dialogs (made once, kept) and stores
// what the user chose as a change of the control.
TEST_F(SpecialTonerPaneTest, ButtonsOpenTheDialogsAndStoreWhatTheUserChose)
{
    ASSERT_TRUE(pane());
    choose("UseSpToner", "True");
    const auto press = [this](const char* keyword) {
        VornKRMQUI* control = controlOf(keyword);
        ASSERT_TRUE(control);
        auto* button = control->findChild<QPushButton*>();
        ASSERT_TRUE(button && button->isEnabled()) << keyword;
        button->click();
    };
    const char* pattern = "SpTonerPatternNameFront";
    m_manager->setStringValue("Wave Gloss", pattern);

    // Cancel changes nothing.
    inNextModalDialog([](QWidget* dialog) {
        EXPECT_EQ(part<QTableWidget>(dialog, "fileTable")->rowCount(), 0) << "the list is read on request";
        part<QPushButton>(dialog, "cancelButton")->click();
    });
    press(pattern);
    EXPECT_EQ(m_manager->getStringValueFromKey(pattern), "Wave Gloss");

    // OK without a row is refused with an alert; with one it stores the name.
    m_seam->clear();
    inNextModalDialog([](QWidget* dialog) {
        part<QPushButton>(dialog, "updateButton")->click();
        auto* table = part<QTableWidget>(dialog, "fileTable");
        EXPECT_EQ(table->rowCount(), 6) << "the sample press's patterns";
        part<QPushButton>(dialog, "okButton")->click();
        EXPECT_TRUE(dialog->isVisible()) << "OK without a selection keeps the dialog open";
        table->selectRow(1);
        part<QPushButton>(dialog, "okButton")->click();
    });
    press(pattern);
    EXPECT_EQ(m_seam->requests().size(), 1u);
    EXPECT_EQ(m_manager->getStringValueFromKey(pattern), "Linen Texture");
    EXPECT_EQ(m_manager->getStringValueFromKey("ImpSpTonerPatternNameFront").value_or(""), "")
        << "the other name stays";

    // The dialog is kept with its list.
    inNextModalDialog([](QWidget* dialog) {
        EXPECT_EQ(part<QTableWidget>(dialog, "fileTable")->rowCount(), 6);
        part<QPushButton>(dialog, "cancelButton")->click();
    });
    press(pattern);

    // The plate editor opens on the joined names; OK only once they differ.
    const char* plates = "SpTonerPlateReplaceSpotNameBack";
    choose("SpTonerPlateReplaceSpotBack", "Specified");
    m_manager->setStringValue("Harbour Blue,Kiln Orange", plates);
    inNextModalDialog([](QWidget* dialog) {
        EXPECT_EQ(part<QTableWidget>(dialog, "spotTable")->rowCount(), 2);
        auto* ok = part<QPushButton>(dialog, "okButton");
        EXPECT_FALSE(ok->isEnabled()) << "nothing changed yet";
        part<QLineEdit>(dialog, "spotNameField")->setText("Meadow Green");
        part<QPushButton>(dialog, "addButton")->click();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    press(plates);
    EXPECT_EQ(m_manager->getStringValueFromKey(plates), "Harbour Blue,Kiln Orange,Meadow Green");
    EXPECT_EQ(m_manager->getStringValueFromKey("SpTonerPlateReplaceSpotNameFront").value_or(""), "");
}

// A pattern restored from an older job that the press no longer lists is
// shown as it is, with a log line; one of the press's list is not reported.
TEST_F(SpecialTonerPaneTest, PatternNoLongerOnThePressIsShownAsItIs)
{
    PanePlugInInterface* controller = pane();
    ASSERT_TRUE(controller);
    LogCatcher log;
    m_manager->setStringValue("Linen Texture", "SpTonerPatternNameFront");
    m_manager->setStringValue("Retired Ripple", "ImpSpTonerPatternNameBack");
    controller->willShow();
    EXPECT_EQ(controlOf("ImpSpTonerPatternNameBack")->getStringValue(), "Retired Ripple");
    EXPECT_TRUE(log.contains("ImpSpTonerPatternNameBack \"Retired Ripple\" is not in the press's list"))
        << log.all();
    EXPECT_FALSE(log.contains("Linen Texture")) << log.all();
}

// Switched on without the value they need, the special-toner settings stop
// the detailed settings: one alert with every message, front before back.
TEST_F(SpecialTonerPaneTest, IncompleteSpecialTonerSettingsAreListedBeforeTheyAreAccepted)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> changes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        { "the defaults", {}, {} },
        { "a range backwards on the front, plates without names on the back",
            { { "UseSpToner", "True" }, { "SpTonerPageRangeModeFront", "Appoint" },
                { "SpTonerPageRangeFront", "5-3" }, { "SpTonerPlateReplaceSpotBack", "Specified" } },
            { "Alert_SpTonerPageRangeFront_Incorrect", "Alert_PlateReplaceSpotBack" } },
        { "only the back is checked on the back alone",
            { { "UseSpToner", "True" }, { "SpTonerPageRangeModeFront", "Appoint" },
                { "SpTonerUseMode", "SpBack" }, { "SpTonerOverlayBack", "True" },
                { "SpTonerOverlayModeBack", "SpecifiedObject" } },
            { "Alert_SpecifiedObjectBack" } },
        { "complete on both sides",
            { { "UseSpToner", "True" }, { "SpTonerPageRangeModeFront", "Appoint" },
                { "SpTonerPageRangeFront", "1-3,5" }, { "SpTonerPlateReplaceSpotBack", "Specified" },
                { "SpTonerPlateReplaceSpotNameBack", "Harbour Blue" } },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        m_manager->setPDEObject(&m_lists);
        ASSERT_TRUE(pane());
        for (const auto& [keyword, value] : c.changes)
            choose(keyword, value);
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

// Every page in both languages, drawn offscreen for a person to look at.
TEST_F(SpecialTonerPaneTest, EveryPageInEnglishAndJapanese)
{
    struct Language {
        const char* code;
        const char* panelName;
        const char* front;
    };
    const Language languages[] = { { "en", "Special Toner", "Front" }, { "ja", "特殊トナー", "表面" } };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const ScopedLanguage scoped(language.code);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        m_manager->setPDEObject(&m_lists);
        PanePlugInInterface* controller = pane();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->panelName(), language.panelName);
        choose("UseSpToner", "True");
        choose("SpTonerPlateReplaceSpotFront", "Specified");
        choose("SpTonerPlateReplaceSpotNameFront", "Harbour Blue,Kiln Orange");
        choose("SpTonerOverlayBack", "True");
        QWidget* view = controller->panelView();
        ASSERT_TRUE(view);
        auto* front = child<QAbstractButton>("_frontTabButton");
        ASSERT_TRUE(front);
        EXPECT_EQ(front->text().toStdString(), language.front);

        const char* pages[] = { "Basic", "Front", "Back" };
        const char* buttons[] = { "_basicTabButton", "_frontTabButton", "_backTabButton" };
        for (int i = 0; i < 3; ++i) {
            child<QAbstractButton>(buttons[i])->click();
            view->resize(view->minimumSize());
            const QString png
                = QString(VORN_SCREENSHOT_DIR "/SpecialToner-%1-%2.png").arg(pages[i]).arg(language.code);
            EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
        }
    }
}
