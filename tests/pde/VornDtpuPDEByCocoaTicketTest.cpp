// The panel's print settings: custom entries, marked PPD choices, saving and
// restoring (with the failures a host can cause), and the host's standard
// Copies & Pages controls.
#include "pde/VornDtpuPDEByCocoa.h"

#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/PrintHost.h"
#include "ppd/VornPpdFile.h"
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "support/LogCatcher.h"
#include "util/EncryptionBridge.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

using vorn::PlistValue;
using vorn::VornDtpuPDEByCocoa;

namespace {

const std::string kPrefix = VornDtpuPDEByCocoa::kCustomTicketPrefix;

std::unique_ptr<vorn::VornPpdFile> samplePressPpd()
{
    auto ppd
        = vorn::VornPpdFile::initWithContentsOfFile(VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd");
    EXPECT_TRUE(ppd);
    if (ppd)
        ppd->markDefaults();
    return ppd;
}

// A host that answers no print settings although it handles constraints.
class NoSettingsHost : public FakePrintHost {
public:
    vorn::PrintSettings* printSettings() override { return nullptr; }
};

// A host whose print settings go away after a number of requests, and whose
// marking can fail: what a host does when it breaks part-way.
class FailingHost : public FakePrintHost {
public:
    vorn::PrintSettings* printSettings() override
    {
        ++settingsRequests;
        if (settingsAllowed >= 0 && settingsRequests > settingsAllowed)
            throw std::runtime_error("print settings went away");
        return &settings;
    }
    void willChangePPDOptionKeyValue(const std::string& key, const std::string& choice) override
    {
        if (markingFails)
            throw std::runtime_error("cannot mark " + key);
        FakePrintHost::willChangePPDOptionKeyValue(key, choice);
    }

    int settingsAllowed = -1; // no limit
    int settingsRequests = 0;
    bool markingFails = false;
};

bool marked(const FakePrintHost& host, const std::string& key, const std::string& choice)
{
    return std::find(host.marks.begin(), host.marks.end(), std::make_pair(key, choice)) != host.marks.end();
}

std::string text(const std::optional<vorn::PlistDict>& option, const std::string& key)
{
    const PlistValue* value = option ? option->find(key) : nullptr;
    return value ? value->stringOr("<not text>") : "<absent>";
}

} // namespace

TEST(VornDtpuPDEByCocoaTicket, CustomEntriesAreEscapedUnderThePrefix)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    EXPECT_EQ(panel._customTicketSetString("JobName", std::string("Q3 'draft', 100%")), vorn::kStatusNoErr);
    EXPECT_EQ(host.settings.value(kPrefix + "JobName"), "Q3 %x27draft%x27%x2C 100%x25");
    std::string value;
    EXPECT_EQ(panel._customTicketGetString("JobName", &value), vorn::kStatusNoErr);
    EXPECT_EQ(value, "Q3 'draft', 100%");

    EXPECT_EQ(panel._customTicketSetString("JobName", std::nullopt), vorn::kStatusNoErr);
    EXPECT_FALSE(host.settings.value(kPrefix + "JobName"));
    EXPECT_EQ(panel._customTicketGetString("JobName", &value), vorn::kStatusKeyNotFound);
    EXPECT_EQ(panel._customTicketSetString("", std::string("x")), vorn::kStatusParamErr);
    EXPECT_EQ(panel._customTicketGetString("", &value), vorn::kStatusParamErr);

    // Without constraint handling, or without print settings, nothing is stored.
    FakePrintHost plain(std::nullopt, false);
    VornDtpuPDEByCocoa plainPanel(&plain, pdeBundle());
    NoSettingsHost none;
    VornDtpuPDEByCocoa nonePanel(&none, pdeBundle());
    for (VornDtpuPDEByCocoa* each : { &plainPanel, &nonePanel }) {
        EXPECT_EQ(each->_customTicketSetString("JobName", std::string("x")), vorn::kStatusParamErr);
        EXPECT_EQ(each->_customTicketGetString("JobName", &value), vorn::kStatusParamErr);
    }
    EXPECT_TRUE(plain.settings.entries().empty());
}

TEST(VornDtpuPDEByCocoaTicket, StoringAnEntryMarksAChoiceOrWritesACustomEntry)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    ASSERT_EQ(text(panel.printOption(), "PageSize"), "A4");

    // A choice of the PPD is marked, and an old custom entry of it goes.
    host.settings.setValue(kPrefix + "PageSize", "Custom.100x100mm");
    panel._storePrintOptionEntry("PageSize", "A3");
    EXPECT_EQ(host.marks, (std::vector<std::pair<std::string, std::string>> { { "PageSize", "A3" } }));
    EXPECT_FALSE(host.settings.value(kPrefix + "PageSize"));

    // A value the PPD does not offer: custom entry, and the default marked.
    host.marks.clear();
    panel._storePrintOptionEntry("PageSize", "Custom.100x100mm");
    EXPECT_EQ(host.settings.value(kPrefix + "PageSize"), "Custom.100x100mm");
    EXPECT_EQ(host.marks, (std::vector<std::pair<std::string, std::string>> { { "PageSize", "A4" } }));

    // A keyword the PPD does not know: custom entry only.
    host.marks.clear();
    panel._storePrintOptionEntry("MemoCommentContent", "A,B");
    EXPECT_EQ(host.settings.value(kPrefix + "MemoCommentContent"), "A%x2CB");
    EXPECT_TRUE(host.marks.empty());
}

TEST(VornDtpuPDEByCocoaTicket, SavingWritesThePanelsEntriesAndEveryOption)
{
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    host.settings.setValue(kPrefix + "FavoriteName", "/favourites/earlier.pfj");
    host.settings.setValue(kPrefix + "PageSize", "stale");
    // The favourites pop-up with its default item selected.
    auto* favorites = panel.panelView()->findChild<QComboBox*>("_Favorite");
    ASSERT_TRUE(favorites);
    favorites->addItem("Default Settings", QString());
    favorites->addItem("Mine", QString("/favourites/Mine.pfj"));
    favorites->setCurrentIndex(0);
    const auto before = panel.printOption();

    std::string error = "untouched";
    ASSERT_TRUE(panel.saveValues(&error));
    EXPECT_EQ(host.settings.value(kPrefix + "QVSpecificJobName"), "Auto");
    EXPECT_EQ(host.settings.value(kPrefix + "JobName"), "");
    EXPECT_EQ(host.settings.value(kPrefix + "ProfilePath"), "");
    EXPECT_EQ(host.settings.value(kPrefix + "FavoriteName"), "/favourites/earlier.pfj");
    EXPECT_TRUE(marked(host, "PageSize", "A4"));
    EXPECT_FALSE(host.settings.value(kPrefix + "PageSize"));
    // Every entry went one way or the other, in canonical form.
    vorn::PlistDict canonical = *before;
    vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(canonical, true);
    // (The print paper's lengths go only with a changed print paper size.)
    ASSERT_EQ(text(before, "ChgPrintPaperSizeType"), "NoChange");
    canonical.remove("ChgPrintPaperSizeLength");
    canonical.remove("ChgPrintPaperSizeWidth");
    EXPECT_FALSE(host.settings.value(kPrefix + "ChgPrintPaperSizeLength"));
    for (const std::string& key : canonical.keys())
        EXPECT_TRUE(host.settings.value(kPrefix + key)
            || std::any_of(
                host.marks.begin(), host.marks.end(), [&](const auto& m) { return m.first == key; }))
            << key;

    favorites->setCurrentIndex(1);
    ASSERT_TRUE(panel.saveValues(nullptr));
    EXPECT_EQ(host.settings.value(kPrefix + "FavoriteName"), "/favourites/Mine.pfj");
}

TEST(VornDtpuPDEByCocoaTicket, RestoringReadsCustomEntriesThenMarkedChoicesOfTheDefaultsOnly)
{
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    ASSERT_TRUE(panel.printOption() && panel.printOption()->contains("QVInputSlot"));
    ppd->markOption("PageSize", "A3");
    ppd->markOption("QVInputSlot", "Tray2");
    ppd->markOption("AutoTraySettingToBypass", "True");
    host.settings.setValue(kPrefix + "QVInputSlot", "Tray1"); // wins over the marked choice
    host.settings.setValue(kPrefix + "NotAnOption", "x");
    host.settings.setValue(kPrefix + "QVSpecificJobName", "Specify");
    host.settings.setValue(kPrefix + "JobName", "50%x25 off%x2C today");
    host.settings.setValue(kPrefix + "FavoriteName", "/favourites/gone.pfj"); // no item has it
    host.settings.setValue(kPrefix + "ProfilePath", "/profiles/one");

    auto* favorites = panel.panelView()->findChild<QComboBox*>("_Favorite");
    ASSERT_TRUE(favorites);
    favorites->addItem("Default Settings", QString());
    favorites->addItem("Mine", QString("/favourites/Mine.pfj"));
    favorites->setCurrentIndex(0);

    std::string error;
    ASSERT_TRUE(panel.restoreValues(&error)) << error;
    EXPECT_EQ(favorites->currentIndex(), 0);
    EXPECT_EQ(text(panel.printOption(), "PageSize"), "A3");
    EXPECT_EQ(text(panel.printOption(), "QVInputSlot"), "Tray1");
    // A boolean option's mark comes back as a boolean, and is saved as "True".
    const PlistValue* bypass = panel.printOption()->find("AutoTraySettingToBypass");
    ASSERT_TRUE(bypass);
    EXPECT_EQ(*bypass, PlistValue(true));
    EXPECT_FALSE(panel.printOption()->contains("NotAnOption"));
    EXPECT_EQ(panel.specificJobNameValue(), "Specify");

    // Saving again writes the name once encoded, not twice.
    ASSERT_TRUE(panel.saveValues(nullptr));
    EXPECT_EQ(host.settings.value(kPrefix + "JobName"), "50%x25 off%x2C today");
    EXPECT_EQ(host.settings.value(kPrefix + "ProfilePath"), "/profiles/one");
    EXPECT_TRUE(marked(host, "AutoTraySettingToBypass", "True"));
    EXPECT_TRUE(marked(host, "QVInputSlot", "Tray1"));

    host.settings.setValue(kPrefix + "FavoriteName", "/favourites/Mine.pfj");
    ASSERT_TRUE(panel.restoreValues(nullptr));
    EXPECT_EQ(favorites->currentIndex(), 1);
}

// Creases are counted from the far edge of the sheet: their positions are
// mirrored against the print paper's length while its size is changed, else
// against the job's own paper (A4 of the sample PPD is 842 pt, 297.04 mm).
// The print paper's lengths are saved only in the first case; read back, the
// creases are where the user put them.
TEST(VornDtpuPDEByCocoaTicket, CreasesAreMirroredAgainstThePaperOfTheJob)
{
    struct Case {
        const char* name;
        const char* pageSize;
        const char* printPaperSize;
        std::optional<std::string> savedLength; // CEP
        std::string first, second; // CEP as the filter gets them
    };
    const Case cases[] = {
        { "A4 unchanged", "A4", "NoChange", std::nullopt, "55015", "111708" },
        { "A3 unchanged", "A3", "NoChange", std::nullopt, "124815", "181508" },
        { "A4 printed on A3", "A4", "A3", "238110", "124724", "181417" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ppd = samplePressPpd();
        FakePrintHost host;
        host.ppd = ppd->ppdFile();
        VornDtpuPDEByCocoa panel(&host, pdeBundle());
        ASSERT_TRUE(panel.printOption() && panel.printOption()->contains("CreasePosition1"));
        ASSERT_TRUE(ppd->markOption("PageSize", c.pageSize));
        ASSERT_TRUE(ppd->markOption("ChgPrintPaperSizeType", c.printPaperSize));
        ASSERT_TRUE(ppd->markOption("CreaseNum", "2"));
        host.settings.setValue(kPrefix + "CreasePosition1", c.first);
        host.settings.setValue(kPrefix + "CreasePosition2", c.second);
        // A length left from an earlier job counts only with a changed size.
        host.settings.setValue(kPrefix + "ChgPrintPaperSizeLength", c.savedLength.value_or("168378"));

        std::string error;
        ASSERT_TRUE(panel.restoreValues(&error)) << error;
        EXPECT_EQ(text(panel.printOption(), "CreasePosition1"), "100.00");
        EXPECT_EQ(text(panel.printOption(), "CreasePosition2"), "200.00");

        ASSERT_TRUE(panel.saveValues(&error)) << error;
        EXPECT_EQ(host.settings.value(kPrefix + "CreasePosition1"), c.first);
        EXPECT_EQ(host.settings.value(kPrefix + "CreasePosition2"), c.second);
        EXPECT_EQ(host.settings.value(kPrefix + "ChgPrintPaperSizeLength"), c.savedLength);
        EXPECT_EQ(
            host.settings.value(kPrefix + "ChgPrintPaperSizeWidth").has_value(), c.savedLength.has_value());
        EXPECT_EQ(text(panel.printOption(), "CreasePosition1"), "100.00") << "the panel keeps its own form";
    }
}

// libcups loads a PPD choice named "Custom" under another name; the choice
// is still marked, never written as a custom entry.
TEST(VornDtpuPDEByCocoaTicket, AChoiceNamedCustomIsMarkedAndReadBack)
{
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    for (const char* keyword : { "ChgPrintPaperSizeType", "RgbImageCcMode" }) {
        SCOPED_TRACE(keyword);
        host.marks.clear();
        panel._storePrintOptionEntry(keyword, "Custom");
        EXPECT_EQ(host.marks, (std::vector<std::pair<std::string, std::string>> { { keyword, "Custom" } }));
        EXPECT_FALSE(host.settings.value(kPrefix + keyword));
        EXPECT_EQ(ppd->findMarkedChoice(keyword), PlistValue("Custom"));
    }
    ASSERT_TRUE(panel.restoreValues(nullptr));
    EXPECT_EQ(text(panel.printOption(), "ChgPrintPaperSizeType"), "Custom");
    EXPECT_EQ(text(panel.printOption(), "RgbImageCcMode"), "Custom");
}

TEST(VornDtpuPDEByCocoaTicket, BadSettingsAreReportedAndTheRestIsRestored)
{
    // A printer's PPD without the panel's options, and a broken escape.
    auto mini = vorn::VornPpdFile::initWithContentsOfFile(VORN_TEST_DATA_DIR "/host/mini.ppd");
    ASSERT_TRUE(mini);
    mini->markDefaults();
    FakePrintHost host;
    host.ppd = mini->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    const auto defaults = panel.printOption();
    host.settings.setValue(kPrefix + "JobName", "50% off");
    host.settings.setValue(kPrefix + "QVInputSlot", "Tray3");

    vorn::test::LogCatcher log;
    std::string error;
    ASSERT_TRUE(panel.restoreValues(&error)) << error;
    EXPECT_TRUE(log.contains("JobName has a broken escape at byte 2")) << log.all();
    EXPECT_TRUE(log.contains("the printer's PPD has no option")) << log.all();
    EXPECT_TRUE(log.contains("AutoTraySettingToBypass")) << log.all();
    EXPECT_EQ(text(panel.printOption(), "QVInputSlot"), "Tray3");
    EXPECT_EQ(text(panel.printOption(), "PageSize"), text(defaults, "PageSize"));
    ASSERT_TRUE(panel.saveValues(nullptr));
    EXPECT_EQ(host.settings.value(kPrefix + "JobName"), "50%x25 off");
}

TEST(VornDtpuPDEByCocoaTicket, SavingFailsLoudlyWhenTheSettingsCannotBeWritten)
{
    // No print settings from a host that handles constraints.
    NoSettingsHost none;
    VornDtpuPDEByCocoa nonePanel(&none, pdeBundle());
    std::string error;
    EXPECT_FALSE(nonePanel.saveValues(&error));
    EXPECT_NE(error.find("no print settings"), std::string::npos) << error;
    EXPECT_FALSE(nonePanel.saveValues(nullptr));

    // An exception part-way: refused with its reason, the option left in
    // internal form as a save that completes leaves it.
    FailingHost failing;
    VornDtpuPDEByCocoa panel(&failing, pdeBundle());
    ASSERT_TRUE(panel.saveValues(nullptr));
    const auto before = panel.printOption();
    failing.markingFails = true;
    error.clear();
    EXPECT_FALSE(panel.saveValues(&error));
    EXPECT_NE(error.find("cannot mark"), std::string::npos) << error;
    // Every entry a completed save leaves is there as it was; entries the
    // canonical form has no room for (the fitting switches, the user id
    // type) stay as the controls gave them.
    for (const auto& [keyword, value] : *before) {
        const auto* now = panel.printOption()->find(keyword);
        EXPECT_TRUE(now && *now == value) << keyword;
    }

    // A password that cannot be encoded would leave the job without it: the
    // resource password typed, and the encryption library gone.
    failing.markingFails = false;
    ASSERT_EQ(
        panel.setOptionAsUser("RscPassword", "resource-key").outcome, vorn::PDEPanelOptions::Outcome::Taken);
    vorn::unloadEncDec();
    error.clear();
    EXPECT_FALSE(panel.saveValues(&error));
    EXPECT_EQ(error, "the password of RscPassword could not be encoded");
    // (The saves above wrote the field's empty value.)
    EXPECT_EQ(failing.settings.value(kPrefix + "RscPassword").value_or(""), "");
    ASSERT_EQ(vorn::loadEncDecOnDemand(*pdeBundle()), 0);
    panel.setOptionAsUser("RscPassword", "");

    // A host without constraint handling has nothing to write: success, nothing touched.
    FakePrintHost plain(std::nullopt, false);
    VornDtpuPDEByCocoa plainPanel(&plain, pdeBundle());
    error = "untouched";
    EXPECT_TRUE(plainPanel.saveValues(&error));
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(plainPanel.restoreValues(&error));
    EXPECT_TRUE(plain.settings.entries().empty());
    EXPECT_TRUE(plain.marks.empty());
}

TEST(VornDtpuPDEByCocoaTicket, RestoringThatStopsKeepsWhatWasRead)
{
    auto prepare = [](FakePrintHost& host) {
        host.settings.setValue(kPrefix + "QVInputSlot", "Tray2");
        host.settings.setValue(kPrefix + "QVSpecificJobName", "Specify");
        host.settings.setValue(kPrefix + "ProfilePath", "/profiles/one");
    };
    // How many requests a whole restore makes, to stop it at its last reads.
    FailingHost counting;
    prepare(counting);
    {
        VornDtpuPDEByCocoa panel(&counting, pdeBundle());
        counting.settingsRequests = 0;
        ASSERT_TRUE(panel.restoreValues(nullptr));
    }
    const int requests = counting.settingsRequests;

    FailingHost host;
    prepare(host);
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    host.settingsRequests = 0;
    host.settingsAllowed = requests - 2; // "FavoriteName" and "ProfilePath" are not read
    vorn::test::LogCatcher log;
    std::string error;
    EXPECT_TRUE(panel.restoreValues(&error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(log.contains("print settings went away; what was read is kept")) << log.all();
    EXPECT_EQ(text(panel.printOption(), "QVInputSlot"), "Tray2");
    EXPECT_EQ(panel.specificJobNameValue(), "Specify");

    // A stop inside the options: the first one read is kept and counts.
    FailingHost early;
    VornDtpuPDEByCocoa earlyPanel(&early, pdeBundle());
    vorn::PlistDict canonical = *earlyPanel.printOption();
    vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(canonical, true);
    ASSERT_FALSE(canonical.empty());
    const std::string first = canonical.keys().front();
    early.settings.setValue(kPrefix + first, "from the settings");
    early.settingsRequests = 0;
    early.settingsAllowed = 2; // whether there are settings, then the first option
    error.clear();
    EXPECT_TRUE(earlyPanel.restoreValues(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(text(earlyPanel.printOption(), first), "from the settings") << first;

    // Nothing read at all: the reason is answered.
    FailingHost broken;
    prepare(broken);
    VornDtpuPDEByCocoa brokenPanel(&broken, pdeBundle());
    const auto defaults = brokenPanel.printOption();
    broken.settingsRequests = 0;
    broken.settingsAllowed = 0;
    EXPECT_FALSE(brokenPanel.restoreValues(&error));
    EXPECT_NE(error.find("print settings went away"), std::string::npos) << error;
    EXPECT_EQ(brokenPanel.printOption(), defaults);
    EXPECT_EQ(brokenPanel.specificJobNameValue(), "Auto");

    NoSettingsHost none;
    VornDtpuPDEByCocoa nonePanel(&none, pdeBundle());
    error.clear();
    EXPECT_FALSE(nonePanel.restoreValues(&error));
    EXPECT_NE(error.find("no print settings"), std::string::npos) << error;
}

TEST(VornDtpuPDEByCocoaTicket, StandardControlsAreFoundByClassActionAndFrame)
{
    // Frames in points from the bottom left of a 56-point high container.
    auto place = [](QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(x, widget->parentWidget()->height() - (y + height), width, height);
    };
    struct Case {
        int x, y, width, height;
        bool found;
    };
    const Case cases[] = {
        { 95, 4, 70, 22, true },
        { 95, 4, 50, 22, true },
        { 101, 4, 60, 22, true },
        { 92, 4, 60, 22, true },
        { 95, 5, 70, 22, false },
        { 96, 4, 70, 22, false },
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* content = new QWidget(&window);
        content->setFixedSize(520, 56);
        auto* box = new QGroupBox(content);
        box->setGeometry(0, 0, 520, 56);
        auto* field = new QLineEdit(box);
        place(field, c.x, c.y, c.width, c.height);
        EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(&window, "NumCopies"), c.found ? field : nullptr)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }

    QWidget window;
    auto* content = new QWidget(&window);
    content->setFixedSize(520, 56);
    // Views of other classes are not searched; the first match in order wins.
    auto* stack = new QStackedWidget(content);
    stack->setFixedSize(520, 56);
    place(new QLineEdit(stack), 95, 4, 70, 22);
    auto* other = new QPushButton(content);
    other->setObjectName("somethingElse:");
    auto* collate = new QCheckBox(content);
    collate->setObjectName("collatedSelected:");
    auto* twoSided = new QCheckBox(content);
    twoSided->setObjectName("twoSidedSelected:");
    auto* copies = new QLineEdit(content);
    place(copies, 92, 4, 60, 22);
    place(new QLineEdit(content), 95, 4, 70, 22);
    EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(&window, "Collate"), collate);
    EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(&window, "DuplexMode"), twoSided);
    EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(&window, "NumCopies"), copies);
    EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(&window, "PageSize"), nullptr);
    EXPECT_EQ(VornDtpuPDEByCocoa::getCocoaPDEsControl(nullptr, "Collate"), nullptr);
}

TEST(VornDtpuPDEByCocoaTicket, CopiesCollateAndInputSlotGoToTheHostsControlsAndSettings)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    QWidget* view = panel.panelView();
    ASSERT_TRUE(view);
    panel.willShow();
    ASSERT_TRUE(panel.isInitializedUi());
    EXPECT_FALSE(panel.getCopies()); // the panel is in no window

    QWidget window;
    auto* content = new QWidget(&window);
    content->setFixedSize(520, 56);
    auto* copies = new QLineEdit(content);
    copies->setGeometry(95, 56 - (4 + 22), 70, 22);
    copies->setText("2");
    auto* collate = new QCheckBox(content);
    collate->setObjectName("collatedSelected:");
    collate->setChecked(true);
    QStringList told;
    QObject::connect(copies, &QLineEdit::textChanged, [&](const QString& text) { told << text; });
    view->setParent(&window);

    EXPECT_EQ(panel.getCopies(), "2");
    panel.setCopies(std::string("5"));
    EXPECT_EQ(copies->text(), "5");
    EXPECT_EQ(told, QStringList { "5" });
    panel.setCollate(false);
    EXPECT_FALSE(host.settings.collate());
    EXPECT_FALSE(collate->isChecked());
    EXPECT_EQ(panel.getCollate(), "False");
    panel.setQVInputSlot(std::string("Tray2"));
    panel.setQVInputSlot(std::nullopt);
    EXPECT_EQ(host.settings.value("QVInputSlot"), "Tray2");
    view->setParent(nullptr);
}
