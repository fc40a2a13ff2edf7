// The Layout and Finishing panes of the built extension: every tab page drawn
// offscreen in English and Japanese with every control inside its frame, the
// controls they share with the main panel bound to the same keywords, and
// copies with a broken interface file.
#include "ShippedPanes.h"
#include "device/core/IOTDeviceTables.h"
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

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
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
using vorn::test::choose;
using vorn::test::controlOf;
using vorn::test::Items;
using vorn::test::itemsOf;
using vorn::test::ListSource;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::ShippedPanesTest;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kPlugIns = vorn::test::kShippedPlugIns;

// Adds no members: m_manager, m_seam, pane() and paneFrom() come from ShippedPanesTest. GoogleTest
// builds a new fixture object for each test, so changes to these members do not carry over from
// one test to the next.
class LayoutFinishingPanesTest : public ShippedPanesTest { };

// Whether the widget lies inside the page (its ancestors' offsets added up).
bool insidePage(const QWidget* widget, const QWidget* page)
{
    // mapTo needs page to be an ancestor of widget, which holds for controls found with
    // page->findChildren. Touching the edge counts as inside: on a page 760 wide, a control at x
    // 700 may be 60 wide but not 61.
    const QRect frame(widget->mapTo(page, QPoint(0, 0)), widget->size());
    return page->rect().contains(frame);
}

} // namespace

// Loads each pane once per language, shrinks its view to the minimum size and walks the tabs,
// measuring the controls and headings of each page before saving a picture of it. Tightest size
// and both languages together show a text or control that no longer fits.
TEST_F(LayoutFinishingPanesTest, EveryTabPageInEnglishAndJapanese)
{
    // Index 0 of panelName and tabs is English and index 1 Japanese, in the order of languages[]
    // below; l picks from all three, so they must be changed together.
    struct Pane {
        const char* bundle;
        const char* panelName[2];
        std::vector<std::string> tabs[2];
    };
    const Pane panes[] = {
        { "Layout", { "Layout", "レイアウト" },
            { { "Page Range", "Imposition", "Print Position", "Paper Size" },
                { "ページ範囲", "面付け", "印字位置", "用紙サイズ" } } },
        { "Finishing", { "Finishing", "フィニッシング" },
            { { "Staple, Punch and Fold", "Crease", "Trimming and Fascicles" },
                { "ステープル・パンチ・折り", "クリース", "断裁と分冊" } } },
    };
    const char* const languages[] = { "en", "ja" };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (int l = 0; l < 2; ++l) {
        // Set before the manager and the pane are made, because the panel name and tab titles are
        // compared in this language.
        const ScopedLanguage scoped(languages[l]);
        for (const Pane& p : panes) {
            SCOPED_TRACE(std::string(p.bundle) + " " + languages[l]);
            // The fixture's reference goes before the shared instance is asked for, as loadPane
            // does in DeviceListPopupsTest to get a fresh manager for each pass.
            m_manager.reset();
            m_manager = VornPanePlugInMgr::sharedInstance();
            // Must exist before the pane is loaded, or a "###control" line written while loading
            // would be missed.
            LogCatcher log;
            PanePlugInInterface* loaded = pane(p.bundle);
            ASSERT_TRUE(loaded);
            EXPECT_FALSE(log.contains("###control")) << log.all();
            EXPECT_EQ(loaded->panelName(), p.panelName[l]);
            QWidget* view = loaded->panelView();
            EXPECT_LE(view->minimumWidth(), 760);
            EXPECT_LE(view->minimumHeight(), 560);
            // All the frame checks below are made at this smallest size, which the two limits
            // above keep within 760 by 560.
            view->resize(view->minimumSize());
            auto* tabs = view->findChild<QTabWidget*>("_tabs");
            ASSERT_TRUE(tabs);
            // Stops the test on a mismatch, since the loop below uses the tab index to read
            // p.tabs[l][i].
            ASSERT_EQ(tabs->count(), int(p.tabs[l].size()));
            for (VornKRMQUI* control : loaded->getListKRMQUI()) {
                // Every control has its description: a type, a title, a value.
                EXPECT_FALSE(control->mainKeyword().empty()) << control->objectName().toStdString();
                EXPECT_TRUE(control->getStringValue()) << control->mainKeyword();
                // A template list's rows come from the press; its own entry is
                // the one for none.
                const bool fromPress = control->mainKeyword() == "ImpositionTemplate";
                // Controls without a combo box skip this check. A pop-up needs two entries to
                // offer a choice; only ImpositionTemplate may have a single one.
                if (auto* popup = control->findChild<QComboBox*>()) {
                    EXPECT_GE(popup->count(), fromPress ? 1 : 2) << control->mainKeyword();
                }
            }
            for (int i = 0; i < tabs->count(); ++i) {
                EXPECT_EQ(tabs->tabText(i).toStdString(), p.tabs[l][i]);
                // The page is made current and the view shown before anything is measured, because
                // Qt leaves the layout of a hidden page until it is shown. From the second tab on
                // the view is already visible and show() changes nothing.
                tabs->setCurrentIndex(i);
                QWidget* page = tabs->widget(i);
                view->show();
                for (VornKRMQUI* control : page->findChildren<VornKRMQUI*>()) {
                    // Compares the height the control asks for with the height the interface file
                    // and layout gave it; insidePage alone would not notice a control squeezed too
                    // low for its content.
                    EXPECT_LE(control->getControlHeight(), control->height()) << control->mainKeyword();
                    EXPECT_TRUE(insidePage(control, page)) << control->mainKeyword();
                    // The right edge of each part must stay within the control: a part at x 120
                    // that is 200 wide needs a control at least 320 wide.
                    for (const VornKRMQUI::BuiltPart& part : control->builtParts())
                        EXPECT_LE(part.frame.x + part.frame.width, control->width())
                            << control->mainKeyword() << " " << part.name;
                }
                // Only labels placed directly on the page are headings; labels inside the controls
                // are left out by FindDirectChildrenOnly. A heading whose size hint is wider than
                // its frame would be drawn cut off.
                for (QLabel* heading : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                    EXPECT_LE(heading->sizeHint().width(), heading->width()) << heading->text().toStdString();
                // Tabs are numbered from 1 in the names, from Layout-1-en.png to
                // Finishing-3-ja.png: four Layout and three Finishing tabs in two languages make
                // 14 pictures.
                const QString png
                    = QString(VORN_SCREENSHOT_DIR "/%1-%2-%3.png").arg(p.bundle).arg(i + 1).arg(languages[l]);
                EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
            }
            view->hide();
        }
    }
}

// The finishing controls the pane places again are the main panel's: the same
// keyword, value and rules, whichever of them changes.
TEST_F(LayoutFinishingPanesTest, FinishingSharesTheMainKeywordsAndTheirRules)
{
    // Both panes are loaded before any value changes, because the steps below set a value in one
    // place and look for its effect in the other.
    PanePlugInInterface* finishing = pane("Finishing");
    ASSERT_TRUE(finishing);
    PanePlugInInterface* layout = pane("Layout");
    ASSERT_TRUE(layout);
    for (const char* keyword : { "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode" }) {
        VornKRMQUI* control = controlOf(finishing, keyword);
        ASSERT_TRUE(control) << keyword;
        const auto* registered = m_manager->krmqMgr()->controlsFor(keyword);
        ASSERT_TRUE(registered) << keyword;
    }
    // Set through the manager and read back from the pane's control, which shows that the control
    // follows the keyword and not just its own clicks. The value then returns to None so that the
    // crease steps start without punching.
    m_manager->setStringValue("LeftHoles2", "Punch_PunchHoles");
    EXPECT_EQ(controlOf(finishing, "Punch_PunchHoles")->getStringValue(), "LeftHoles2");
    m_manager->setStringValue("None", "Punch_PunchHoles");

    // A crease count on the stacker tray: the question proposes the finisher's
    // tray, answered yes.
    m_seam->enqueue(0);
    choose(controlOf(finishing, "OutputTray"), "Stackertray");
    // The stacker tray disables CreaseNum, yet choosing 2 on it still raises the question, and the
    // answer moves the output tray.
    EXPECT_FALSE(controlOf(finishing, "CreaseNum")->isControlEnabled());
    choose(controlOf(finishing, "CreaseNum"), "2");
    // The seam counts requests from the start of the test, so this also shows that none of the
    // earlier steps asked anything.
    EXPECT_EQ(m_seam->requests().size(), 1u);
    EXPECT_EQ(m_manager->getStringValueFromKey("OutputTray"), "D3finishertray");
    // The crease count decides which positions can be edited: with 2, the second is enabled and
    // the third is not.
    EXPECT_TRUE(controlOf(finishing, "CreasePosition2")->isControlEnabled());
    EXPECT_FALSE(controlOf(finishing, "CreasePosition3")->isControlEnabled());

    // A booklet chosen in the Layout pane opens up the Finishing pane's
    // fascicles.
    choose(controlOf(layout, "ImpositionMode_ImpositionCustomMode"), "Booklet");
    EXPECT_TRUE(controlOf(finishing, "FascicleMode")->isControlEnabled());

    // Every value gathered comes in the internal form: millimetres, joined
    // keywords.
    const std::optional<PlistDict> option = m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(option);
    // This test never sets the crease position or the creep offset directly; both are gathered all
    // the same, as texts with two decimals.
    EXPECT_EQ(option->find("CreasePosition1")->stringOr(), "50.00");
    EXPECT_EQ(option->find("ImpositionMode_ImpositionCustomMode")->stringOr(), "Booklet");
    EXPECT_EQ(option->find("ImpositionBooklet_CreepTotalOffset")->stringOr(), "0.00");
}

// A copy of a pane whose interface file is missing or names a control key the
// description lacks: a log line, and the pane shows what it can.
TEST_F(LayoutFinishingPanesTest, BrokenInterfaceFilesOfACopy)
{
    struct Case {
        const char* name;
        const char* bundle;
        std::function<void(const fs::path& ui)> breakIt;
        const char* logged;
        bool view;
    };
    const Case cases[] = {
        { "missing", "Layout", [](const fs::path& ui) { fs::remove(ui); },
            "interface file Layout.ui not found", false },
        { "a control key no description has", "Finishing",
            [](const fs::path& ui) {
                // In XML, as a user drops one in.
                QFile source(VORN_SOURCE_DIR "/resources/panes/Finishing/Finishing.ui");
                ASSERT_TRUE(source.open(QIODevice::ReadOnly));
                QByteArray text = source.readAll();
                QFile file(QString::fromStdString(ui.string()));
                text.replace("<string>CreaseNum</string>", "<string>CreaseCount</string>");
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(text);
            },
            "CreaseCount: the UI description has no such control", true },
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = folder / (std::string(c.bundle) + "Copy.bundle");
        fs::copy(kPlugIns / (std::string(c.bundle) + ".bundle"), copy, fs::copy_options::recursive);
        c.breakIt(copy / "Contents/Resources" / (std::string(c.bundle) + ".ui"));
        std::unique_ptr<PanePlugInInterface> broken = paneFrom(copy);
        ASSERT_TRUE(broken);
        LogCatcher log;
        QWidget* view = broken->panelView();
        EXPECT_EQ(view != nullptr, c.view);
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
        if (view) {
            // The other controls are bound as usual.
            EXPECT_TRUE(controlOf(broken.get(), "CreasePosition1"));
            EXPECT_TRUE(controlOf(broken.get(), "StapleMode"));
            EXPECT_FALSE(controlOf(broken.get(), "CreaseNum"));
        }
        fs::remove_all(copy);
    }
}

// Staple, punch, fold, offset and output tray share their keywords with the
// main panel; on the Finishing pane too they offer only what the press
// reports, and a family the press lacks entirely is not shown.
TEST_F(LayoutFinishingPanesTest, FinishingOffersOnlyWhatThePressHas)
{
    using Strings = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<PlistValue> devices; // nullopt: the sample press's list
        std::optional<PlistValue> stackers;
        std::map<std::string, std::pair<Strings, Strings>> popups; // keyword -> offered, absent
        Strings hidden;
    };
    // Builds a press list from pairs: each row becomes an array of two strings, the value first
    // and the name second, as in { "true", "doublePunch" }.
    const auto pairs = [](std::initializer_list<std::pair<const char*, const char*>> rows) {
        vorn::PlistArray list;
        for (const auto& [value, key] : rows)
            list.push_back(PlistValue(vorn::PlistArray { value, key }));
        return PlistValue(list);
    };
    // In the second case saddleFoldStaple leaves Saddle as a staple choice and doublePunch leaves
    // LeftHoles2, while singleTop, being false, takes TopLeftCorner away. Fold is hidden although
    // saddleFoldStaple is true, and OffsetMode is hidden because offset is false.
    const Case cases[] = {
        { "the sample press", std::nullopt, std::nullopt,
            { { "StapleMode", { { "TopLeftCorner", "LeftEdge", "Saddle" }, { "TopCenter", "TopEdge4" } } },
                { "Punch_PunchHoles",
                    { { "LeftHoles2", "LeftHoles4" }, { "LeftHoles3", "LeftHolesMulti" } } },
                { "Fold", { { "Bifold", "ZfoldRightBind" }, {} } } },
            {} },
        { "a saddle stitcher without offset or folder",
            pairs({ { "true", "saddleFoldStaple" }, { "false", "singleTop" }, { "true", "doublePunch" },
                { "false", "offset" } }),
            pairs({ { "9", "Type" } }),
            { { "StapleMode", { { "Saddle" }, { "TopLeftCorner", "LeftEdge", "TopCenter" } } },
                { "Punch_PunchHoles", { { "LeftHoles2" }, { "LeftHoles3", "LeftHoles4" } } } },
            { "Fold", "OffsetMode" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource lists(VORN_SAMPLE_PPD);
        // The check matters: storing nullopt in replaced makes the source answer with no list at
        // all, as the "no list" case of DeviceListPopupsTest does, instead of the sample press's
        // list.
        if (c.devices)
            lists.replaced["DeviceList"] = c.devices;
        if (c.stackers)
            lists.replaced["StackerInfoList"] = c.stackers;
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        ASSERT_TRUE(m_manager->loadPlugIns());
        // getAllList asks the current source, so the source has to be set first; both come before
        // the pane is loaded and its pop-ups are read.
        m_manager->setPDEObject(&lists);
        m_manager->getAllList();
        PanePlugInInterface* finishing = pane("Finishing");
        ASSERT_TRUE(finishing);
        for (const auto& [keyword, expected] : c.popups) {
            SCOPED_TRACE(keyword);
            // Takes the second half of each item, the stored value, because the first half is the
            // text shown and depends on the language.
            Strings values;
            for (const auto& item : itemsOf(controlOf(finishing, keyword)))
                values.push_back(item.second);
            // Only the named values are looked up, so a pop-up may hold others; an empty absent
            // list, as for Fold, checks nothing.
            for (const std::string& offered : expected.first)
                EXPECT_NE(std::find(values.begin(), values.end(), offered), values.end()) << offered;
            for (const std::string& absent : expected.second)
                EXPECT_EQ(std::find(values.begin(), values.end(), absent), values.end()) << absent;
            EXPECT_FALSE(controlOf(finishing, keyword)->isControlHidden());
        }
        for (const std::string& keyword : c.hidden)
            EXPECT_TRUE(controlOf(finishing, keyword)->isControlHidden()) << keyword;

        // The output trays are the press's stackers, as on the main panel.
        vorn::IOTDeviceTables::Rows rows;
        // The wanted trays are worked out from the same source the pane was given, so they follow
        // a replaced StackerInfoList without a second table in the test.
        const std::optional<PlistValue> stackers = lists.sendCommand("StackerInfoList");
        vorn::IOTDeviceTables::getOutputTrayArray(rows, stackers ? &*stackers : nullptr);
        Items trays;
        for (const auto& row : rows)
            trays.emplace_back(row.at(0), row.at(1));
        // Only the values are compared, not the labels, but their number and order must match
        // exactly.
        Strings shown, wanted;
        for (const auto& item : itemsOf(controlOf(finishing, "OutputTray")))
            shown.push_back(item.second);
        for (const auto& item : trays)
            wanted.push_back(item.second);
        EXPECT_EQ(shown, wanted);
    }
}
