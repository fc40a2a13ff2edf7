// The built panel offers what the press's device lists say it has.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQUI.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "platform/PlistValue.h"
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"
#include "support/LogCatcher.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornKRMQUI;

namespace {

// Used as it stands by the first test, and as the base text that samplePpdWith() edits.
const fs::path kSamplePpd = VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd";

// Finds the control by its Qt object name, so "Fold" looks for a child named "_krmq_Fold".
// findChild() gives null when there is no such child. offered() accepts that, but a test that
// calls a method on the result directly needs the control to exist.
VornKRMQUI* panelControl(VornDtpuPDEByCocoa& panel, const std::string& keyword)
{
    return panel.panelView()->findChild<VornKRMQUI*>(QString::fromStdString("_krmq_" + keyword));
}

// Option keywords and titles the pop-up offers, separators left out.
std::vector<std::string> offered(VornKRMQUI* control, int role = Qt::UserRole)
{
    std::vector<std::string> items;
    // A null control leaves popup null too, and the loop condition then ends the loop at once, so
    // the caller gets an empty list.
    QComboBox* popup = control ? control->findChild<QComboBox*>() : nullptr;
    for (int i = 0; popup && i < popup->count(); ++i) {
        // The test is on the user data whichever role was asked for, so the keyword list and the
        // title list of one control match index by index.
        if (popup->itemData(i).toString().isEmpty())
            continue;
        items.push_back(
            (role == Qt::UserRole ? popup->itemData(i).toString() : popup->itemText(i)).toStdString());
    }
    return items;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample press PPD with some of its lists replaced.
fs::path samplePpdWith(
    const vorn::test::TemporaryFolder& folder, const std::vector<std::pair<std::string, PlistValue>>& lists)
{
    // Each pass takes the text left by the one before, so several lists can be replaced in one
    // PPD. Lists that are not named stay as the sample has them.
    std::string text = readText(kSamplePpd);
    for (const auto& [name, list] : lists)
        text = vorn::embedPropertyList(text, name, list);
    const fs::path path = folder / "press.ppd";
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The member order matters. The environment override is built from m_config's path, and
// destruction runs in reverse, so the panel goes before the PPD and the host it was given.
class VornDtpuPDEByCocoaDevice : public ::testing::Test {
protected:
    // Builds and shows the panel for the PPD (none: a host without one).
    VornDtpuPDEByCocoa& show(const std::optional<fs::path>& ppdPath)
    {
        if (ppdPath) {
            m_ppd = vorn::VornPpdFile::initWithContentsOfFile(*ppdPath);
            // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
            // function must return a reference. After a failed load the panel is built with a null
            // PPD.
            EXPECT_TRUE(m_ppd);
            m_host.ppd = m_ppd ? m_ppd->ppdFile() : nullptr;
        }
        // The host gets its PPD before the panel is constructed and shown.
        m_panel = std::make_unique<VornDtpuPDEByCocoa>(&m_host, pdeBundle());
        m_panel->willShow();
        EXPECT_TRUE(m_panel->isInitializedUi());
        return *m_panel;
    }

    vorn::test::TemporaryFolder m_config;
    vorn::test::ScopedEnvironment m_xdg { "XDG_CONFIG_HOME", m_config.path().string() };
    // Fixes the language, since the first test compares titles such as "Bypass Tray" word for
    // word.
    vorn::test::ScopedEnvironment m_language { "LANGUAGE", "en" };
    FakePrintHost m_host;
    std::unique_ptr<vorn::VornPpdFile> m_ppd;
    std::unique_ptr<VornDtpuPDEByCocoa> m_panel;
};

} // namespace

TEST_F(VornDtpuPDEByCocoaDevice, SamplePressOffersWhatItHas)
{
    VornDtpuPDEByCocoa& panel = show(kSamplePpd);
    for (const char* keyword : { "StapleMode", "Punch_PunchHoles", "Fold", "OffsetMode" })
        EXPECT_FALSE(panelControl(panel, keyword)->isControlHidden()) << keyword;

    // No three holes, no multi-hole punch on this press.
    EXPECT_EQ(offered(panelControl(panel, "Punch_PunchHoles")),
        (std::vector<std::string> {
            "None", "LeftHoles2", "LeftHoles4", "RightHoles2", "RightHoles4", "TopHoles2", "TopHoles4" }));
    // Comparing whole vectors checks the order of the entries as well as which ones are there.
    EXPECT_EQ(offered(panelControl(panel, "OutputTray")),
        (std::vector<std::string> {
            "Auto", "Stackertray", "Stackertray2", "Autochange", "D3finishertray", "D3finishertoptray" }));
    EXPECT_EQ(offered(panelControl(panel, "QVInputSlot")),
        (std::vector<std::string> {
            "AutoSelect", "Tray1", "Tray2", "Tray3", "Tray4", "Manual", "TrayStock" }));
    // The device's rows read in the user's language.
    EXPECT_EQ(offered(panelControl(panel, "QVInputSlot"), Qt::DisplayRole),
        (std::vector<std::string> { "Automatically Select", "Tray 1", "Tray 2", "Tray 3", "Tray 4",
            "Bypass Tray", "Stock Library" }));
    EXPECT_EQ(panelControl(panel, "QVInputSlot")->getStringValue(), "AutoSelect");
    EXPECT_EQ(panelControl(panel, "OutputTray")->getStringValue(), "Auto");

    const fs::path folder = VORN_BINARY_DIR "/tests/screenshots";
    fs::create_directories(folder);
    const fs::path png = folder / "panel-sample-press-en.png";
    // What is checked is that the picture could be written, not what it shows. It goes to the
    // build tree and not to a temporary folder, so it is still there after the run.
    EXPECT_TRUE(panel.panelView()->grab().save(QString::fromStdString(png.string()))) << png;
}

TEST_F(VornDtpuPDEByCocoaDevice, WithoutDeviceListsTheFinishingIsNotOffered)
{
    VornDtpuPDEByCocoa& panel = show(std::nullopt);
    for (const char* keyword : { "StapleMode", "Punch_PunchHoles", "Fold", "OffsetMode" })
        EXPECT_TRUE(panelControl(panel, keyword)->isControlHidden()) << keyword;
    // Trays keep the description's choices when the press names none.
    EXPECT_FALSE(panelControl(panel, "OutputTray")->isControlHidden());
    EXPECT_EQ(offered(panelControl(panel, "QVInputSlot")).front(), "AutoSelect");
    // Ten entries, against the seven the sample press offers in the first test: with no list from
    // the press, nothing narrows the choices.
    EXPECT_EQ(offered(panelControl(panel, "QVInputSlot")).size(), 10u);
}

TEST_F(VornDtpuPDEByCocoaDevice, ListsOfTheWrongShapeAreSkippedAndLogged)
{
    vorn::test::TemporaryFolder folder;
    // Three rows, one of them usable. The first and the third differ just in whether 2 is a number
    // or a text, and the second is a bare text where a row should be. The log line about 2 rows,
    // checked below, fits the first two.
    PlistArray feeders { PlistValue(PlistArray { PlistValue(2), PlistValue("Number") }), PlistValue("3"),
        PlistValue(PlistArray { PlistValue("2"), PlistValue("Number") }) };
    // A dictionary where an array is expected. The entry inside does not help: the finishing
    // controls stay hidden as if there were no list.
    PlistDict notAList;
    notAList.set("doubleStitch", PlistValue("true"));
    const fs::path ppd = samplePpdWith(folder,
        { { "DeviceList", PlistValue(notAList) }, { "FeederInfoList", PlistValue(feeders) },
            { "StackerInfoList", PlistValue("9") } });

    // Must exist before show(), because the messages are logged while the PPD is loaded and the
    // panel is built.
    vorn::test::LogCatcher log;
    VornDtpuPDEByCocoa& panel = show(ppd);
    for (const char* keyword : { "StapleMode", "Punch_PunchHoles", "Fold", "OffsetMode" })
        EXPECT_TRUE(panelControl(panel, keyword)->isControlHidden()) << keyword;
    // Against the sample press, Tray3, Tray4 and Manual are gone, so the good row still counts
    // although its neighbours were skipped.
    EXPECT_EQ(offered(panelControl(panel, "QVInputSlot")),
        (std::vector<std::string> { "AutoSelect", "Tray1", "Tray2", "TrayStock" }));
    EXPECT_EQ(offered(panelControl(panel, "OutputTray")).size(), 8u); // the description's own
    EXPECT_TRUE(log.contains("FeederInfoList: 2 rows")) << log.all();
    EXPECT_TRUE(log.contains("device list is no array")) << log.all();
}
