/*
 * Checks the print panel object against a fake host: how it is constructed, shown, built and
 * hidden, and what it answers when something it depends on is absent. Each test makes its own
 * hosts, hands a pointer to the panel and reads the results back from the panel, its widgets or
 * the host. A host is declared before the panel that uses it, so it outlives that panel. Tests
 * that look up child widgets call panelView() first and search the view it returns.
 */
#include "pde/VornDtpuPDEByCocoa.h"

#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "ppd/VornPpdFile.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using vorn::VornDtpuPDEByCocoa;
using vorn::test::ScopedLanguage;

TEST(VornDtpuPDEByCocoa, ConstructionTakesHostAndBundle)
{
    auto bundle = pdeBundle();
    // The bracketed address is unpacked: the "v1." in front, the port and the path go, and "+"
    // becomes "%", so "[v1.fe80::a+en1]:631" gives "fe80::a%en1", a link-local address with its
    // zone.
    FakePrintHost host("ipp://[v1.fe80::a+en1]:631/ipp/print");
    VornDtpuPDEByCocoa panel(&host, bundle);
    // These two are asked without the panel: constructing it registers the bundle where code
    // outside the panel finds it.
    EXPECT_EQ(vorn::localizationBundle(), bundle);
    EXPECT_EQ(BSPrincipalBundle(), bundle);
    EXPECT_TRUE(panel.usesConstraintHandling());
    EXPECT_EQ(panel.printServerHostName(), "fe80::a%en1");
    EXPECT_EQ(panel.specificJobNameValue(), "Auto");
    EXPECT_TRUE(panel.printOption()); // the defaults
    EXPECT_FALSE(panel.isShown());
}

TEST(VornDtpuPDEByCocoa, NoHostNameWithoutPrinterOrURI)
{
    auto bundle = pdeBundle();
    FakePrintHost noURI(std::nullopt);
    FakePrintHost noPrinter("ipp://press/", true, false);
    FakePrintHost fileURI("file:///dev/null");
    EXPECT_FALSE(VornDtpuPDEByCocoa(&noURI, bundle).printServerHostName());
    EXPECT_FALSE(VornDtpuPDEByCocoa(&noPrinter, bundle).printServerHostName());
    EXPECT_FALSE(VornDtpuPDEByCocoa(&fileURI, bundle).printServerHostName());
    // Null for both arguments is a valid construction: the panel then answers no host name and no
    // constraint handling instead of reading through the pointer.
    VornDtpuPDEByCocoa alone(nullptr, nullptr);
    EXPECT_FALSE(alone.printServerHostName());
    EXPECT_FALSE(alone.usesConstraintHandling());
    FakePrintHost plain("ipp://press/", false);
    EXPECT_FALSE(VornDtpuPDEByCocoa(&plain, bundle).usesConstraintHandling());
}

TEST(VornDtpuPDEByCocoa, ShownFromWillShowUntilShouldHide)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    // Hiding is granted even to a panel that was not shown yet, and it leaves the shown state
    // false.
    EXPECT_TRUE(panel.shouldHide());
    EXPECT_FALSE(panel.isShown());
    panel.willShow();
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(panel.shouldHide());
    EXPECT_FALSE(panel.isShown());
}

TEST(VornDtpuPDEByCocoa, SupportedPPDOptionKeysComeFromInfoPlist)
{
    auto bundle = pdeBundle();
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, bundle);
    auto keys = panel.supportedPPDOptionKeys();
    ASSERT_TRUE(keys);
    const vorn::PlistValue* listed = bundle->objectForInfoDictionaryKey("PMPPDKeysSupported");
    ASSERT_TRUE(listed && listed->isArray());
    // The whole list is compared, order included, so the panel may neither filter nor sort what
    // the Info.plist holds.
    EXPECT_EQ(*keys, *listed->asArray());
    EXPECT_NE(std::find(keys->begin(), keys->end(), vorn::PlistValue("QVInputSlot")), keys->end());
    EXPECT_FALSE(VornDtpuPDEByCocoa(&host, nullptr).supportedPPDOptionKeys());
}

TEST(VornDtpuPDEByCocoa, PanelViewHasItsOutlets)
{
    ScopedLanguage english("en");
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    QWidget* view = panel.panelView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "_View");
    EXPECT_EQ(panel.panelView(), view);
    const std::vector<std::pair<const char*, const char*>> buttons = {
        { "_saveFavoriteButton", "Save..." },
        { "_deleteFavoriteButton", "Delete..." },
        { "_jobNameButton", "Job name..." },
        { "_showDetailedSettingsButton", "Show Detailed Settings" },
        { "_revertToDefaultSettingsButton", "Revert to Default Settings" },
        { "_automaticPaperTraySelectionButton", "Automatic Tray..." },
        { "_bypassPaperTraySelectionButton", "Bypass Tray..." },
    };
    for (const auto& [name, text] : buttons) {
        auto* button = view->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->text().toStdString(), text);
    }
    EXPECT_TRUE(view->findChild<QComboBox*>("_Favorite"));
    EXPECT_TRUE(view->findChild<QLabel*>("_titleFavorite"));
    EXPECT_EQ(view->findChild<QLabel*>("_jobName")->text(), "Auto");
    // The option controls come from their descriptions later; their places are empty.
    for (const char* name : { "_krmq_AutoTraySettingToBypass", "_krmq_DuplexMode", "_krmq_PagePrintOnCenter",
             "_krmq_ColorMode", "_krmq_StapleMode", "_krmq_Punch_PunchHoles", "_krmq_Fold",
             "_krmq_OutputTray", "_krmq_OffsetMode", "_krmq_QVInputSlot" }) {
        auto* place = view->findChild<QWidget*>(name);
        ASSERT_TRUE(place) << name;
        EXPECT_TRUE(place->children().isEmpty()) << name;
    }
}

TEST(VornDtpuPDEByCocoa, PanelTextsInJapanese)
{
    ScopedLanguage japanese("ja", "ja_JP.UTF-8");
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    QWidget* view = panel.panelView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->findChild<QPushButton*>("_saveFavoriteButton")->text(), QString::fromUtf8("保存..."));
    EXPECT_EQ(view->findChild<QLabel*>("_titleFavorite")->text(), QString::fromUtf8("お気に入り:"));
}

TEST(VornDtpuPDEByCocoa, WillShowCutsTheFavoritesRowOnce)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    QWidget* view = panel.panelView();
    ASSERT_TRUE(view);
    auto* save = view->findChild<QPushButton*>("_saveFavoriteButton");
    auto* jobName = view->findChild<QPushButton*>("_jobNameButton");
    // Measured before willShow(), which removes the strip down to the save button's lower edge.
    // With the button at y 10 and 30 high the cut is 40: a view 400 high becomes 360, and the job
    // name button moves up by 40.
    const int height = view->height();
    const int cut = save->y() + save->height();
    const int jobNameTop = jobName->y();
    panel.willShow();
    EXPECT_TRUE(view->findChild<QComboBox*>("_Favorite")->isHidden());
    EXPECT_TRUE(view->findChild<QLabel*>("_titleFavorite")->isHidden());
    EXPECT_TRUE(save->isHidden());
    EXPECT_EQ(view->height(), height - cut);
    EXPECT_EQ(jobName->y(), jobNameTop - cut);
    // Showing a second time must not cut again; otherwise the height would be down by twice the
    // cut.
    panel.shouldHide();
    panel.willShow();
    EXPECT_EQ(view->height(), height - cut);
    EXPECT_EQ(jobName->y(), jobNameTop - cut);
}

TEST(VornDtpuPDEByCocoa, AnswersBeforeThePanelIsBuilt)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    EXPECT_TRUE(panel.saveValues(nullptr));
    EXPECT_TRUE(panel.restoreValues(nullptr));
    EXPECT_FALSE(panel.isInitializedUi());
    // Saving does not wait for the panel: the print option goes out as it is.
    EXPECT_FALSE(host.settings.entries().empty());
    const auto restored = panel.printOption();
    // Neither a keyword and choice told by the host nor an empty pair may alter the print option
    // while the panel is not built.
    panel.PPDOptionKeyValueDidChange("Duplex", "DuplexNoTumble");
    panel.PPDOptionKeyValueDidChange("", "");
    EXPECT_EQ(panel.printOption(), restored);
}

TEST(VornDtpuPDEByCocoa, PPDWrapsTheHostsPPDOnlyWithConstraintHandling)
{
    auto file = vorn::VornPpdFile::initWithContentsOfFile(VORN_TEST_DATA_DIR "/host/mini.ppd");
    ASSERT_TRUE(file);
    FakePrintHost host;
    VornDtpuPDEByCocoa withoutPPD(&host, nullptr);
    EXPECT_EQ(withoutPPD._PPD(), nullptr);
    // The host lends the handle that `file` holds; `file` is declared first, so it is still there
    // when the panel and its wrapper go.
    host.ppd = file->ppdFile();
    VornDtpuPDEByCocoa panel(&host, nullptr);
    vorn::VornPpdFile* wrapped = panel._PPD();
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->ppdFile(), file->ppdFile());
    EXPECT_FALSE(wrapped->isOpenedBySelf());
    EXPECT_EQ(panel._PPD(), wrapped);
    // This host has a PPD too, so the null answer comes from the constraint flag alone.
    FakePrintHost plain(std::nullopt, false);
    plain.ppd = file->ppdFile();
    EXPECT_EQ(VornDtpuPDEByCocoa(&plain, nullptr)._PPD(), nullptr);
}
