// The Covers and Inserts, Stamps and Memos, and Security and Job panes of the
// built extension, loaded by the real manager: every control of their
// interface files binds, defaults agree with the sample PPD, each switch
// enables its dependent field, the check before printing reports a switch
// left without its value, and both languages are drawn for a person to see.
#include "ShippedPanes.h"
#include "controls/VornKRMQUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"
#include "ppd/VornPpdFileExt.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::PanePlugInInterface;
using vorn::PlistDict;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::choose;
using vorn::test::controlOf;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::ShippedPanesTest;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kPlugIns = vorn::test::kShippedPlugIns;
const char* const kPanes[] = { "Security", "CoverInsert", "Stamp" };

// The option controls an interface file places (their tool tips are cleared
// once bound).
std::vector<VornKRMQUI*> placedControls(QWidget* view)
{
    std::vector<VornKRMQUI*> placed;
    for (VornKRMQUI* control : view->findChildren<VornKRMQUI*>()) {
        if (!qobject_cast<VornKRMQUI*>(control->parentWidget()))
            placed.push_back(control);
    }
    return placed;
}

class CoverStampSecurityPanesTest : public ShippedPanesTest {
protected:
    void SetUp() override
    {
        ShippedPanesTest::SetUp();
        ASSERT_TRUE(m_manager->loadPlugIns());
    }

    VornKRMQUI* control(const std::string& mainKeyword)
    {
        for (const char* name : kPanes) {
            PanePlugInInterface* p = pane(name);
            if (!p)
                continue;
            for (VornKRMQUI* c : p->getListKRMQUI()) {
                if (c->mainKeyword() == mainKeyword)
                    return c;
            }
        }
        // The main tray's stock name lives on the Paper pane, the imposition
        // on the Layout pane.
        for (const char* other : { "Page", "Layout" }) {
            if (VornKRMQUI* c = controlOf(pane(other), mainKeyword))
                return c;
        }
        return nullptr;
    }
};

TEST_F(CoverStampSecurityPanesTest, EveryPlacedControlBindsWithItsDefaultAndThePpdAgrees)
{
    vorn::VornPpdFileExt* ppd = m_manager->ppdInformation();
    ASSERT_TRUE(ppd);
    for (const char* name : kPanes) {
        SCOPED_TRACE(name);
        PanePlugInInterface* p = pane(name);
        ASSERT_TRUE(p);
        QWidget* view = p->panelView();
        const std::vector<VornKRMQUI*> listed = p->getListKRMQUI();
        EXPECT_EQ(listed.size(), placedControls(view).size()) << "a placed control is not bound";
        for (VornKRMQUI* c : listed) {
            const std::string keyword = c->mainKeyword();
            SCOPED_TRACE(keyword);
            ASSERT_FALSE(keyword.empty()) << "no description";
            const std::string wanted = c->description().defaultValue.value_or("");
            EXPECT_EQ(m_manager->getStringValueFromKey(keyword).value_or(""), wanted);
            // An option the filter gets as a PPD choice starts where the
            // control starts, and offers every choice of the control.
            if (const std::optional<std::string> ppdDefault = ppd->defaultChoice(keyword)) {
                EXPECT_EQ(*ppdDefault, wanted);
                for (const vorn::ControlChoice& choice : c->description().choices) {
                    if (!choice.choice.empty()) {
                        EXPECT_TRUE(m_manager->isExistsInPpd(keyword, choice.choice)) << choice.choice;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(m_manager->isPrintOptionConsistencyCheck(printOption())) << "the defaults pass the check";
    EXPECT_TRUE(m_seam->requests().empty());
}

// Each switch and the field it needs: the field is enabled only with the
// switch on; on and empty, the check before printing names it; filled, the
// check passes.
TEST_F(CoverStampSecurityPanesTest, SwitchesEnableTheirFieldsAndTheCheckNamesAnEmptyOne)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> on; // switch (and what it needs) set in order
        std::string off; // value that turns the last switch off again
        std::string dependent;
        std::string filled; // empty: a pop-up of files from a device list
        std::string message;
    };
    const Case cases[] = {
        { { { "SecurityPrint", "True" } }, "False", "SecurityPrintPassword", "4711",
            "Alert_SecurityPrintPassword" },
        { { { "MailNotifyJobEnd", "True" } }, "False", "MailAddress", "room4@example.com",
            "Alert_MailAddress" },
        { { { "AuthJob", "True" }, { "AuthJobUserIdType", "ID" } }, "Login", "AuthJobUserId", "operator7",
            "Alert_AuthJobUserId" },
        { { { "QVInputSlot", "TrayStock" } }, "Tray1", "StockName", "Plain80", "Alert_StockName" },
        { { { "CoverPageMode", "Front" }, { "CoverPageTray", "TrayStock" } }, "Tray2", "CoverPageStockName",
            "Gloss250", "" },
        { { { "BlankPapersFront", "True" }, { "BlankPapersFrontTray", "TrayStock" } }, "Tray1",
            "BlankPapersFrontStockName", "Colored120", "Alert_BlankPapersFrontStockName" },
        { { { "BlankPapersBack", "True" }, { "BlankPapersBackTray", "TrayStock" } }, "Tray1",
            "BlankPapersBackStockName", "Colored120", "Alert_BlankPapersBackStockName" },
        { { { "Separators", "BetweenSets" }, { "SeparatorsTray", "TrayStock" } }, "Manual",
            "SeparatorsStockName", "Tab80", "Alert_SeparatorsStockName" },
        { { { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "Imposition1stTray", "TrayStock" } }, "Off",
            "Imposition1stStockName", "Cover300", "Alert_Imposition1stStockName" },
        { { { "RecordDiv", "Offset" }, { "RecordSpec", "True" } }, "False", "RecordSpecNumber", "4",
            "Alert_RecordSpecNumber" },
        { { { "WaterMark", "True" } }, "False", "WaterMarkName", "", "Alert_WaterMarkName" },
        { { { "PaginationMode", "Template" } }, "Off", "PaginationTemplate", "", "Alert_PaginationTemplate" },
        { { { "VariablePrintMode", "UseForm" } }, "Off", "FormName", "", "Alert_FormName" },
        { { { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "ImpositionWaterMark", "True" } }, "False",
            "ImpositionWaterMarkName", "", "Alert_ImpositionWaterMarkName" },
        { { { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "ImpositionPaginationMode", "Template" } },
            "Off", "ImpositionPaginationTemplate", "", "Alert_ImpositionPaginationTemplate" },
        { { { "ImpositionMode_ImpositionCustomMode", "Nup" }, { "ImpositionVariablePrintMode", "UseForm" } },
            "Off", "ImpositionFormName", "", "Alert_ImpositionFormName" },
        { { { "OptionMemo", "True" } }, "False", "OptionMemoFile", "", "Alert_OptionMemoFile" },
        { { { "UserDefineMemo", "True" } }, "False", "UserDefineMemoFile", "", "Alert_UserDefineMemoFile" },
        { { { "MemoComment", "True" } }, "False", "MemoCommentContent", "Deliver to room 4",
            "Alert_MemoCommentContent" },
    };
    for (const Case& c : cases) {
        const std::string& last = c.on.back().first;
        SCOPED_TRACE(last + " -> " + c.dependent);
        // A fresh manager: every case starts from the defaults.
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        ASSERT_TRUE(m_manager->loadPlugIns());
        m_seam->clear();
        VornKRMQUI* dependent = control(c.dependent);
        ASSERT_TRUE(dependent);
        EXPECT_FALSE(dependent->isControlEnabled()) << "disabled while its switch is off";

        for (const auto& [keyword, value] : c.on)
            choose(control(keyword), value);
        EXPECT_TRUE(dependent->isControlEnabled());
        EXPECT_TRUE(m_seam->requests().empty()) << m_seam->requests().front().message;

        const bool checked = !c.message.empty();
        EXPECT_EQ(m_manager->isPrintOptionConsistencyCheck(printOption()), !checked);
        if (checked) {
            ASSERT_EQ(m_seam->requests().size(), 1u);
            EXPECT_EQ(m_seam->requests().front().message, BSLocalizedString(c.message) + "\r");
        }

        // A file pop-up is filled with the first file of the press's list,
        // once the data pane has added the list's rows to it.
        std::string filled = c.filled;
        if (filled.empty()) {
            const auto* popup = dependent->findChild<QComboBox*>();
            ASSERT_TRUE(popup);
            for (int i = 0; i < popup->count() && filled.empty(); ++i)
                filled = popup->itemData(i).toString().toStdString();
        }
        if (!filled.empty()) {
            m_manager->setStringValue(filled, c.dependent);
            EXPECT_EQ(m_manager->getStringValueFromKey(c.dependent), filled);
            m_seam->clear();
            EXPECT_TRUE(m_manager->isPrintOptionConsistencyCheck(printOption()));
        }

        choose(control(last), c.off);
        EXPECT_FALSE(dependent->isControlEnabled()) << "disabled again with " << last << " " << c.off;
    }
}

// The imposition on the Layout pane enables the first imposed sheet's tray
// and the stamps of imposed sheets on their panes, which may be built after
// it: they start disabled there too, and follow the imposition both ways.
TEST_F(CoverStampSecurityPanesTest, ImposedSheetSettingsFollowTheImpositionBuiltBeforeThem)
{
    ASSERT_TRUE(pane("Layout"));
    const char* const imposed[] = { "Imposition1stTray", "ImpositionWaterMark", "ImpositionPaginationMode",
        "ImpositionVariablePrintMode" };
    for (const char* keyword : imposed)
        EXPECT_FALSE(control(keyword)->isControlEnabled()) << keyword;
    choose(control("ImpositionMode_ImpositionCustomMode"), "Nup");
    for (const char* keyword : imposed)
        EXPECT_TRUE(control(keyword)->isControlEnabled()) << keyword;
    choose(control("ImpositionWaterMark"), "True");
    choose(control("ImpositionMode_ImpositionCustomMode"), "Off");
    for (const char* keyword : imposed)
        EXPECT_FALSE(control(keyword)->isControlEnabled()) << keyword;
    EXPECT_EQ(m_manager->getStringValueFromKey("ImpositionWaterMark"), "False");
}

// A pane whose interface file names a control the descriptions lack: a log
// line names it, the other controls bind and the pane still shows.
TEST_F(CoverStampSecurityPanesTest, AnUnknownControlKeyIsLoggedAndThePaneStillShows)
{
    TemporaryFolder folder;
    const fs::path copy = folder / "Security.bundle";
    fs::copy(kPlugIns / "Security.bundle", copy, fs::copy_options::recursive);
    // The interface file in XML, as a user drops one in.
    const fs::path ui = copy / "Contents/Resources/Security.ui";
    QFile source(VORN_SOURCE_DIR "/resources/panes/Security/Security.ui");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    QFile file(QString::fromStdString(ui.string()));
    ASSERT_TRUE(text.contains("<string>MailAddress</string>"));
    text.replace("<string>MailAddress</string>", "<string>MailAdress</string>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    std::string error;
    std::shared_ptr<Bundle> bundle = Bundle::open(copy, &error);
    ASSERT_TRUE(bundle) << error;
    auto broken = bundle->createPrincipalObjectAs<PanePlugInInterface>(&error);
    ASSERT_TRUE(broken) << error;
    ASSERT_TRUE(broken->initializePanel(bundle, m_manager.get()));
    LogCatcher log;
    QWidget* view = broken->panelView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(log.contains("MailAdress")) << log.all();
    const auto controls = broken->getListKRMQUI();
    EXPECT_EQ(controls.size(), placedControls(view).size());
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
        [](VornKRMQUI* c) { return c->mainKeyword() == "SecurityPrintPassword"; }));
}

// Every page of the three panes, offscreen, in both languages: controls fit
// their frames and do not overlap, pop-ups have items, texts are translated.
TEST_F(CoverStampSecurityPanesTest, EveryPageInEnglishAndJapanese)
{
    struct Language {
        const char* code;
        std::vector<std::string> panelNames;
        std::string coverTitle;
    };
    const Language languages[] = {
        { "en", { "Security and Job", "Covers and Inserts", "Stamps and Memos" }, "Cover Pages" },
        { "ja", { "セキュリティー/ジョブ", "表紙/挿入紙", "スタンプ/メモ" }, "表紙" },
    };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const ScopedLanguage scoped(language.code);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        ASSERT_TRUE(m_manager->loadPlugIns());
        for (std::size_t i = 0; i < std::size(kPanes); ++i) {
            const std::string name = kPanes[i];
            SCOPED_TRACE(name);
            PanePlugInInterface* p = pane(name);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->panelName(), language.panelNames[i]);
            QWidget* view = p->panelView();
            view->resize(view->minimumSize());
            view->grab(); // lays out the tab pages
            EXPECT_LE(view->width(), 760);
            EXPECT_LE(view->height(), 560);

            const std::vector<VornKRMQUI*> controls = placedControls(view);
            for (VornKRMQUI* c : controls) {
                SCOPED_TRACE(c->mainKeyword());
                EXPECT_LE(c->getControlHeight(), c->height());
                EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()));
                for (const VornKRMQUI::BuiltPart& part : c->builtParts())
                    EXPECT_LE(part.frame.x + part.frame.width, c->width()) << part.name;
                for (VornKRMQUI* other : controls) {
                    if (other != c && other->parentWidget() == c->parentWidget()) {
                        EXPECT_FALSE(c->geometry().intersects(other->geometry())) << other->mainKeyword();
                    }
                }
                // A pop-up of the press's list has at least its fixed
                // choices; the list's rows are the data pane's to add.
                const bool fromList = c->description().dictionary->find("deviceList") != nullptr;
                for (const QComboBox* popup : c->findChildren<QComboBox*>()) {
                    if (fromList) {
                        EXPECT_GE(std::size_t(popup->count()), c->description().choices.size());
                    } else {
                        EXPECT_GT(popup->count(), 0) << "empty pop-up";
                    }
                }
                for (const QCheckBox* box : c->findChildren<QCheckBox*>())
                    EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
                for (const QLabel* label : c->findChildren<QLabel*>()) {
                    // A title wider than its label is cut off.
                    if (!label->text().isEmpty() && !label->isHidden()) {
                        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() + 1)
                            << label->text().toStdString();
                    }
                }
            }
            if (name == "CoverInsert") {
                const auto labels = control("CoverPageMode")->findChildren<QLabel*>();
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                    [&](const QLabel* l) { return l->text().toStdString() == language.coverTitle; }));
            }

            auto* tabs = view->findChild<QTabWidget*>();
            const int pages = tabs ? tabs->count() : 1;
            for (int page = 0; page < pages; ++page) {
                if (tabs)
                    tabs->setCurrentIndex(page);
                const QString png = QString(VORN_SCREENSHOT_DIR "/%1-%2-%3.png")
                                        .arg(name.c_str())
                                        .arg(page + 1)
                                        .arg(language.code);
                EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
            }
        }
    }
}

} // namespace
