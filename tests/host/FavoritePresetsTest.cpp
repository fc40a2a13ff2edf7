// Favourites in vorn-print: saved through the host's save path and read by
// vorn-favorite, made by vorn-favorite and applied with --favorite through a
// real cupsd, and the presets row of the window.
#include "host/FavoritePresets.h"

#include "TestCupsd.h"
#include "host/CupsPrintHost.h"
#include "host/ExtensionLoader.h"
#include "host/PrintDialog.h"
#include "host/PrinterList.h"
#include "host/PrinterSession.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"
#include "support/FileBytes.h"
#include "support/ProcessRunner.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace vorn;
using vorn::test::runProcess;
using vorn::test::TestCupsd;

namespace {

// The tests run the programs and load the plug-in from the build tree, so all of these have to be
// built before the tests start.
const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kVornFavorite = VORN_BINARY_DIR "/bin/vorn-favorite";
const std::string kPlugin = VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin";
const std::string kSample = VORN_BINARY_DIR "/share/vorn-print/sample.pdf";
// A job printed from a favourite can carry this entry, which one given plain -o options has no
// reason to have. The print helper below drops it so that the two kinds of job can be compared
// whole.
constexpr const char* kFavoriteNameEntry = "com.tavric.print.PrintSettingsTicket.FavoriteName";

// The save dialog as a user answers it.
std::string g_saveName;
// Each string is freed and replaced with a strdup copy, so both sides of the callback must use
// malloc and free. The name comes from g_saveName, which a test has to set before it calls
// saveAsFavorite. The return value 1 stands for a confirmed dialog.
int saveDialog(char** name, char** comment)
{
    // Calling free on a null pointer does nothing, so a field that arrives without a string needs
    // no check.
    std::free(*name);
    *name = strdup(g_saveName.c_str());
    std::free(*comment);
    *comment = strdup("saved by the test");
    return 1;
}

// Splits the text with CUPS's own parser, which undoes the quoting, and copies the pairs into a
// map. The map orders by name, so two jobs compare equal whatever order their options arrived in.
std::map<std::string, std::string> parseOptions(const std::string& text)
{
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(text.c_str(), 0, &options);
    std::map<std::string, std::string> parsed;
    for (int i = 0; i < count; ++i)
        parsed[options[i].name] = options[i].value;
    // The array belongs to this function once cupsParseOptions has filled it; the map holds
    // copies, so it can go now.
    cupsFreeOptions(count, options);
    return parsed;
}

// Returns what follows "options=" (8 characters) on the first line that starts with it. A record
// without such a line gives an empty string, and so an empty map from parseOptions.
std::string recordedOptions(const std::string& record)
{
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("options=", 0) == 0)
            return line.substr(8);
    return {};
}

// Builds a host for the PPD that ships inside the plug-in. The plug-in must already be loaded into
// the given loader, because its bundle is looked up and used here.
std::unique_ptr<CupsPrintHost> openSamplePress(const ExtensionLoader& extensions)
{
    std::string error;
    const fs::path ppd
        = extensions.bundleWithIdentifier("com.tavric.print.VornPDE")->pathForResource("TavricPress", "ppd");
    auto hostPpd = HostPpd::open(ppd, &error);
    EXPECT_TRUE(hostPpd) << error;
    return std::make_unique<CupsPrintHost>(
        std::make_unique<VirtualPrinter>("TavricPress", std::nullopt, "/nonexistent"), std::move(hostPpd));
}

// Gives each test its own settings folders, a scripted alert seam and a loaded plug-in. GoogleTest
// constructs a new fixture for each test, so a favourite saved in one test is not there in the
// next.
class FavoritePresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted seam goes in before the plug-in is loaded, so an alert raised while loading
        // is recorded too. The seam it replaces is kept for TearDown.
        m_previousAlerts = AlertSeam::install(m_alerts);
        std::string error;
        ASSERT_TRUE(m_extensions.loadBundle(kPlugin, &error)) << error;
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so the earlier seam comes back
    // in that case as well.
    void TearDown() override { AlertSeam::install(m_previousAlerts); }

    // A session on the sample press with the press panel, restored.
    std::unique_ptr<PrinterSession> pressSession()
    {
        const PrinterChoice printer
            = ppdPrinter(m_extensions.bundleWithIdentifier("com.tavric.print.VornPDE")
                             ->pathForResource("TavricPress", "ppd"));
        auto made = std::make_unique<PrinterSession>(printer, openSamplePress(m_extensions));
        // The panels are made for the host that the session owns, so the session has to exist
        // first. They can be restored only once the session has them.
        made->setPanels(m_extensions.panelsForType(kPrinterModuleDialogType, &made->host()));
        made->restorePanels();
        return made;
    }
    // Reaches the first panel through its options interface. The reference is good only while the
    // session lives, and the session must have a panel that implements the interface.
    static PDEPanelOptions& options(PrinterSession& session)
    {
        return *dynamic_cast<PDEPanelOptions*>(session.panels().front().get());
    }

    // The order of these members matters: the folder is made first, then the path and the
    // variables that point into it. Destruction runs the other way, so the folder outlives both
    // variables.
    vorn::test::TemporaryFolder m_folder { "/tmp" };
    const fs::path m_dir = m_folder.path();
    vorn::test::ScopedEnvironment m_config { "XDG_CONFIG_HOME", (m_dir / "config").string() };
    vorn::test::ScopedEnvironment m_data { "XDG_DATA_HOME", (m_dir / "data").string() };
    // Held by the fixture as well as by the seam, so that a test can read the requests that were
    // recorded.
    std::shared_ptr<ScriptedAlertSeam> m_alerts = std::make_shared<ScriptedAlertSeam>(0);
    std::shared_ptr<AlertSeam> m_previousAlerts;
    ExtensionLoader m_extensions;
};

} // namespace

// Checks that an argument ends up as either a path or a name, with the other left empty. A slash
// makes it a path even if nothing exists there; without one, an existing file decides. "Proof.pfj"
// with no such file becomes the name "Proof", without its ending.
TEST(FavoritePresetsArgument, NameOrPath)
{
    vorn::test::TemporaryFolder dir;
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    // The "Local.pfj" case depends on this file being in the current folder, which is why the test
    // moves there first.
    vorn::test::writeBytes(dir / "Local.pfj", "x");
    struct Case {
        const char* argument;
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        { "Proof", "", "Proof" },
        { "Proof.pfj", "", "Proof" }, // no such file here: a name
        { "Local.pfj", "Local.pfj", "" },
        { "./Proof", "./Proof", "" },
        { "/x/Proof.pfj", "/x/Proof.pfj", "" },
    };
    for (const Case& c : cases) {
        const FavoritePresets::Argument parsed = FavoritePresets::parseArgument(c.argument);
        EXPECT_EQ(parsed.path, c.path) << c.argument;
        EXPECT_EQ(parsed.name, c.name) << c.argument;
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow, and before the temporary folder goes away. The checks above are EXPECTs, which do
    // not return early, so this line is reached after a mismatch.
    fs::current_path(here);
}

// Saved by the host's save path, the favourite is a file vorn-favorite
// reads; applied with --favorite it gives the job the settings it was saved
// from, and -o given with it wins. A favourite vorn-favorite makes is one
// the panel applies.
TEST_F(FavoritePresetsTest, SavedFavoriteGivesTheJobItsSettingsThroughCupsd)
{
    if (const auto missing = TestCupsd::missingProgram())
        GTEST_SKIP() << *missing;
    // One list serves twice: as arguments for the direct job, and as the edits made in the panel
    // before saving.
    const std::vector<std::string> settings
        = { "-o", "StapleMode=TopLeftCorner", "-o", "ColorMode=Grayscale", "-o", "OffsetMode=Set" };
    {
        // The session ends with this block, so the steps after it work from the saved file and not
        // from a live panel.
        auto session = pressSession();
        // Starts at 1 and steps by 2 to pass over each "-o": indexes 1, 3 and 5 hold the
        // assignments.
        for (std::size_t i = 1; i < settings.size(); i += 2) {
            const std::string& option = settings[i];
            const auto eq = option.find('=');
            ASSERT_EQ(options(*session).setOptionAsUser(option.substr(0, eq), option.substr(eq + 1)).outcome,
                PDEPanelOptions::Outcome::Taken)
                << option;
        }
        PDEPanelFavorites* panel = FavoritePresets::favoritesPanel(session->panelPointers());
        ASSERT_TRUE(panel);
        g_saveName = "Proof";
        std::string error;
        ASSERT_TRUE(FavoritePresets::saveAsFavorite(*panel, &saveDialog, &error)) << error;
    }
    const auto listed = runProcess({ kVornFavorite, "list" },
        { { "XDG_CONFIG_HOME", (m_dir / "config").string() } }, std::chrono::seconds(30));
    ASSERT_EQ(listed.status, 0) << listed.err;
    ASSERT_NE(listed.out.find("Proof\t"), std::string::npos) << listed.out;
    // Cuts the path out of the first line, between tab and newline. For "Proof\t/x/Proof.pfj\n"
    // the tab is at 5 and the newline at 18, so 12 characters are taken from 6. Only one favourite
    // has been saved, so the first line is the right one.
    const std::string proof
        = listed.out.substr(listed.out.find('\t') + 1, listed.out.find('\n') - listed.out.find('\t') - 1);
    // The full path is given, so this call needs no XDG_CONFIG_HOME of the test's own.
    const auto shown = runProcess({ kVornFavorite, "show", proof }, {}, std::chrono::seconds(30));
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("saved by the test"), std::string::npos) << shown.out;

    std::string error;
    // The backend can write only to the record folder the cupsd makes.
    const fs::path cupsFolder = m_dir / "cups";
    const fs::path record = cupsFolder / "out/record";
    fs::create_directories(cupsFolder);
    TestCupsd cupsd(cupsFolder);
    ASSERT_TRUE(cupsd.start(&error)) << error;
    ASSERT_TRUE(cupsd.addQueue("vorntest", VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd", record, &error))
        << error;
    // Prints the sample once with the given arguments and returns the options that reached the
    // backend together with the program's error output. When the program fails, the map is empty
    // and only the text is of use.
    auto print = [&](std::vector<std::string> args, int expectedStatus = 0) {
        std::error_code ec;
        // The record of the previous job has to go first, or the wait below would end at once and
        // read the old options.
        fs::remove(record, ec);
        // The common arguments go in front and the document at the end, so the order of the
        // caller's own arguments is kept.
        args.insert(args.begin(), { kVornPrint, "--batch", "--defaults", "-d", "vorntest" });
        args.push_back(kSample);
        const auto result = runProcess(args,
            { { "CUPS_SERVER", cupsd.server() }, { "QT_QPA_PLATFORM", "offscreen" },
                { "XDG_CONFIG_HOME", (m_dir / "config").string() } },
            std::chrono::seconds(60));
        EXPECT_EQ(result.status, expectedStatus) << result.err;
        std::map<std::string, std::string> options;
        // A refused job writes no record, so this returns before the wait.
        if (result.status != 0)
            return std::make_pair(options, result.err);
        // cupsd runs the backend on its own time after taking the job, so the record may come
        // later than the program's exit. 300 rounds of 50 ms give it up to 15 seconds.
        for (int i = 0; i < 300 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(fs::exists(record)) << "no job recorded in " << record;
        options = parseOptions(recordedOptions(vorn::test::readBytes(record)));
        options.erase(kFavoriteNameEntry);
        // What cupsd stamps on each job differs from job to job.
        for (const char* stamp : { "job-uuid", "time-at-creation", "time-at-processing" })
            options.erase(stamp);
        return std::make_pair(options, result.err);
    };

    const auto direct = print(settings).first;
    // An ASSERT, because the comparisons below would prove nothing if the direct job had arrived
    // without its settings. The count check keeps at() from throwing on a missing key.
    ASSERT_EQ(direct.count("StapleMode") ? direct.at("StapleMode") : "", "TopLeftCorner");
    const auto favorite = print({ "--favorite", "Proof" }).first;
    // Compares the whole maps, so an option that the favourite adds, drops or alters fails the
    // test, not just the three that were set.
    EXPECT_EQ(favorite, direct);

    // -o after the favourite wins.
    const auto overridden = print({ "--favorite", proof, "-o", "StapleMode=None" }).first;
    // Only StapleMode is replaced; ColorMode still comes from the favourite, so an override does
    // not discard the rest.
    EXPECT_EQ(overridden.count("StapleMode") ? overridden.at("StapleMode") : "", "None");
    EXPECT_EQ(overridden.count("ColorMode") ? overridden.at("ColorMode") : "", "Grayscale");

    // vorn-favorite's own favourite, from the settings of the first.
    const auto exported = runProcess({ kVornFavorite, "export", proof }, {}, std::chrono::seconds(30));
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The exported settings go through a file, because create reads them from the path given with
    // --from.
    ASSERT_TRUE(vorn::test::writeBytes(m_dir / "settings.plist", exported.out));
    const auto created = runProcess(
        { kVornFavorite, "create", "--name", "ByTool", "--from", (m_dir / "settings.plist").string() },
        { { "XDG_CONFIG_HOME", (m_dir / "config").string() } }, std::chrono::seconds(30));
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(print({ "--favorite", "ByTool" }).first, direct);

    // Missing and broken favourites: status 2 with the reason, nothing lost.
    const auto missing = print({ "--favorite", "Nope" }, 2).second;
    EXPECT_NE(missing.find("no favourite named \"Nope\""), std::string::npos) << missing;
    const fs::path truncated = m_dir / "Truncated.pfj";
    // Five bytes of a real favourite make a file that exists but cannot be read as one, which is a
    // different case from the missing name and the missing path.
    ASSERT_TRUE(vorn::test::writeBytes(truncated, vorn::test::readBytes(proof).substr(0, 5)));
    const auto broken = print({ "--favorite", truncated.string() }, 2).second;
    EXPECT_NE(broken.find("Truncated.pfj"), std::string::npos) << broken;
    // The unreadable file must still be there: a failed load is not a reason to delete it.
    EXPECT_TRUE(fs::exists(truncated));
    const auto gone = print({ "--favorite", (m_dir / "gone.pfj").string() }, 2).second;
    EXPECT_NE(gone.find("no such file"), std::string::npos) << gone;
}

// The presets row follows the panel: its favourites, the one chosen, and
// the changed state once the user edits a setting.
TEST_F(FavoritePresetsTest, PresetsPopUpFollowsThePanel)
{
    {
        auto session = pressSession();
        ASSERT_EQ(options(*session).setOptionAsUser("StapleMode", "TopLeftCorner").outcome,
            PDEPanelOptions::Outcome::Taken);
        g_saveName = "Stapled";
        std::string error;
        ASSERT_TRUE(FavoritePresets::saveAsFavorite(
            *FavoritePresets::favoritesPanel(session->panelPointers()), &saveDialog, &error))
            << error;
    }
    // The dialog gets a new session, so the favourite it lists comes from the file saved above.
    PrintDialog dialog(pressSession(), "doc.pdf", {}, [](PrinterSession&) { return true; });
    FavoritePresets::DialogFunctions functions = FavoritePresets::dialogFunctions(m_extensions);
    EXPECT_TRUE(functions.saveFavorite);
    EXPECT_TRUE(functions.favorites);
    dialog.setFavoriteDialogs(functions);
    QComboBox* presets = dialog.presetsPopUp();
    ASSERT_TRUE(presets);
    EXPECT_TRUE(dialog.saveFavoriteButton()->isEnabled());
    EXPECT_TRUE(dialog.manageFavoritesButton()->isEnabled());
    // Default, separator, Stapled.
    ASSERT_EQ(presets->count(), 3);
    EXPECT_EQ(presets->currentIndex(), 0);

    dialog.choosePreset(2);
    EXPECT_EQ(presets->currentText(), "Stapled");
    auto& panel = options(dialog.session());
    ASSERT_EQ(panel.setOptionAsUser("ColorMode", "Grayscale").outcome, PDEPanelOptions::Outcome::Taken);
    // The edit adds a fourth row for the changed state. It takes index 2, and its text has
    // something in front of the favourite's name.
    ASSERT_EQ(presets->count(), 4);
    EXPECT_EQ(presets->currentIndex(), 2);
    EXPECT_NE(presets->currentText(), "Stapled");
    EXPECT_TRUE(presets->currentText().endsWith("Stapled"));
    // Setting ColorMode back to Auto takes the extra row away again, so the changed state depends
    // on the values and not on whether an edit was ever made.
    ASSERT_EQ(panel.setOptionAsUser("ColorMode", "Auto").outcome, PDEPanelOptions::Outcome::Taken);
    EXPECT_EQ(presets->count(), 3);
    EXPECT_EQ(presets->currentText(), "Stapled");

    // A favourite that went bad since it was listed: an alert, nothing applied.
    const std::string path = presets->itemData(2).toString().toStdString();
    // The row's data is the path of the favourite. The file is overwritten after it was listed, so
    // the row is still there to choose.
    ASSERT_TRUE(vorn::test::writeBytes(path, "2\n"));
    // Moves to the default first, so that the next call is a real change to the favourite.
    dialog.choosePreset(0);
    dialog.choosePreset(2);
    // Stops here if no alert came, since back() on an empty list is undefined.
    ASSERT_FALSE(m_alerts->requests().empty());
    EXPECT_NE(m_alerts->requests().back().message.find("Stapled.pfj"), std::string::npos);
    EXPECT_TRUE(fs::exists(path));
}

// The window with the presets pop-up open, drawn offscreen in both languages.
TEST_F(FavoritePresetsTest, ScreenshotsOfThePresetsPopUp)
{
    {
        auto session = pressSession();
        PDEPanelFavorites* panel = FavoritePresets::favoritesPanel(session->panelPointers());
        std::string error;
        for (const char* name : { "Proof", "Booklet A5" }) {
            g_saveName = name;
            ASSERT_TRUE(FavoritePresets::saveAsFavorite(*panel, &saveDialog, &error)) << error;
        }
    }
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const char* language : { "en", "ja" }) {
        SCOPED_TRACE(language);
        // Set before the dialog is built, so that its texts are made in this language.
        const vorn::test::ScopedLanguage scoped(language);
        PrintDialog dialog(
            pressSession(), "/home/someone/Quarterly report.pdf", {}, [](PrinterSession&) { return true; });
        dialog.setFavoriteDialogs(FavoritePresets::dialogFunctions(m_extensions));
        // Looked up by its text, so the test does not depend on the order in which the two
        // favourites are listed.
        dialog.choosePreset(dialog.presetsPopUp()->findText("Proof"));
        // Edits the favourite once it is applied, so that the picture shows the changed row too.
        ASSERT_EQ(options(dialog.session()).setOptionAsUser("StapleMode", "TopLeftCorner").outcome,
            PDEPanelOptions::Outcome::Taken);
        dialog.show();
        dialog.adjustSize();
        QApplication::processEvents();
        QComboBox* presets = dialog.presetsPopUp();
        presets->showPopup();
        QApplication::processEvents();
        // The pop-up is a window of its own: drawn onto the dialog where it opened.
        QWidget* list = presets->view()->window();
        // Both corners are taken in screen coordinates, and their difference is where the pop-up
        // lies within the dialog.
        const QPoint at = list->mapToGlobal(QPoint()) - dialog.mapToGlobal(QPoint());
        const QPixmap window = dialog.grab();
        const QPixmap opened = list->grab();
        // Makes room for a pop-up that reaches past the dialog. With a 600x400 dialog and a
        // 200x100 list at (100,350), the picture is 600x450.
        QPixmap shot(window.size().expandedTo(QSize(at.x() + opened.width(), at.y() + opened.height())));
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, window);
        painter.drawPixmap(at, opened);
        // Painting has to be finished before the pixmap is saved.
        painter.end();
        const QString png = QString(VORN_SCREENSHOT_DIR "/PrintDialog-presets-%1.png").arg(language);
        EXPECT_TRUE(shot.save(png)) << png.toStdString();
        presets->hidePopup();
    }
}
