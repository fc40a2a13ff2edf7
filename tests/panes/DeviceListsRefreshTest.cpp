// Refreshing the sample press's lists from its print server: vorn-devicelists
// --all --embed-into against the test print server, which answers from the
// lists the sample press ships; the manager's accessors then read every list
// back from the refreshed PPD, and a second refresh replaces what the first
// wrote instead of adding to it.
#include "panes/VornPanePlugInMgr.h"
#include "platform/PlistValue.h"
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"
#include "printservice/TestPrintServer.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::PlistArray;
using vorn::PlistValue;
using vorn::VornPanePlugInMgr;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kShippedLists = fs::path(VORN_SOURCE_DIR) / "resources/ppd/lists";

// The panel controller's part: every list read from the PPD as it is now.
class PpdListSource : public vorn::VornPaneCommandTarget {
public:
    explicit PpdListSource(const fs::path& ppd)
        : m_ppd(vorn::VornPpdFile::initWithContentsOfFile(ppd))
    {
    }
    PpdListSource(const PpdListSource&) = delete;
    PpdListSource& operator=(const PpdListSource&) = delete;
    bool isOpen() const { return m_ppd != nullptr; }
    std::optional<PlistValue> sendCommand(const std::string& listName) override
    {
        return vorn::readEmbeddedPropertyList(m_ppd->ppdFile(), listName);
    }

private:
    std::unique_ptr<vorn::VornPpdFile> m_ppd;
};

using Accessor = std::function<std::optional<PlistValue>(VornPanePlugInMgr&)>;

// Every list of the press by the accessor a pane calls for it.
const std::vector<std::pair<const char*, Accessor>>& accessors()
{
    using M = VornPanePlugInMgr;
    static const std::vector<std::pair<const char*, Accessor>> list {
        { "StackerInfoList", &M::getStackerInfoList },
        { "FeederInfoList", &M::getFeederInfoList },
        { "DeviceList", &M::getDeviceList },
        { "JobFolder", &M::getJobFolderList },
        { "PrePostDevice", &M::getPrePostDeviceList },
        { "CmsSpotGetAll", &M::getCmsSpotGetAllListData },
        { "ColorSubst", &M::getColorSubstList },
        { "JobResource-COLOR_PATCH", &M::getColorPatchFileList },
        { "JobResource-NOTE", &M::getNoteFileList },
        { "JobResource-CUSTOM_NOTE", &M::getCustomNoteFileList },
        { "JobResource-PAGENATION", &M::getPagenationFileList },
        { "JobResource-FORM", &M::getFormFileList },
        { "JobResource-SPECIAL_TONER", &M::getSpecialTonerFileList },
        { "JobResource-WATERMARK", &M::getWaterMarkFileList },
        { "JobResource-TRAPPING", &M::getTrappingFileList },
        { "JobResource-NORMALIZER", &M::getNormalizerFileList },
        { "JobResource-IMPOSITION", &M::getImpositionFileList },
        { "Font", &M::getFontList },
        { "OutputProfileFile-MEASUREMENT", [](M& m) { return m.getOutputProfileFileList(0); } },
        { "OutputProfileFile-ICC", [](M& m) { return m.getOutputProfileFileList(1); } },
        { "CMYKInputProfileFile-MEASUREMENT", [](M& m) { return m.getCMYKInputProfileFileList(0); } },
        { "CMYKInputProfileFile-ICC", [](M& m) { return m.getCMYKInputProfileFileList(1); } },
        { "DensityAdjustProfile", &M::getDensityAdjustProfileList },
        { "UserTrcProfile", &M::getUserTrcProfileList },
        { "RGBInputProfileFile", &M::getRGBInputProfileFileList },
        { "DeviceLinkFile", &M::getDeviceLinkFileList },
        { "CalibFile", &M::getCalibFileList },
    };
    return list;
}

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of the PPD that carry a piece of the list's data.
std::size_t pieceCount(const std::string& ppdText, const std::string& listName)
{
    const std::regex piece("^\\*" + listName + "[0-9A-Fa-f]{4}[ :]", std::regex::multiline);
    return std::size_t(
        std::distance(std::sregex_iterator(ppdText.begin(), ppdText.end(), piece), std::sregex_iterator()));
}

vorn::test::ProcessResult refresh(int port, const fs::path& ppd)
{
    return vorn::test::runProcess({ VORN_DEVICELISTS_TOOL, "--host", "127.0.0.1", "--port",
        std::to_string(port), "--all", "--embed-into", ppd.string() });
}

// Each list as the manager answers it from ppd, against the lists in folder.
void expectListsOf(const fs::path& ppd, const fs::path& folder)
{
    PpdListSource source(ppd);
    ASSERT_TRUE(source.isOpen());
    auto manager = VornPanePlugInMgr::sharedInstance();
    manager->setPDEObject(&source);
    for (const auto& [name, accessor] : accessors()) {
        SCOPED_TRACE(name);
        const std::optional<PlistValue> expected
            = PlistValue::fromFile(folder / (std::string(name) + ".plist"));
        ASSERT_TRUE(expected && expected->asArray());
        EXPECT_FALSE(expected->asArray()->empty());
        EXPECT_EQ(accessor(*manager), expected);
    }
    manager->setPDEObject(nullptr);
}

} // namespace

TEST(DeviceListsRefresh, EveryListOfThePrintServerReplacesTheEmbeddedOne)
{
    vorn::test::TestPrintServer server;
    TemporaryFolder folder;
    const fs::path ppd = folder / "TavricPress.ppd";
    fs::copy_file(VORN_SAMPLE_PPD, ppd);

    // The press as shipped: the refreshed PPD answers exactly those lists.
    server.control({ { "press", kShippedLists.string() } });
    vorn::test::ProcessResult run = refresh(server.port(), ppd);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(server.requests().size(), 27u) << "one call per list";
    expectListsOf(ppd, kShippedLists);

    // A press with one row left of every list: the new pieces take the
    // place of the old ones, none of which is left behind.
    const fs::path trimmed = folder / "trimmed";
    fs::create_directory(trimmed);
    for (const auto& [name, accessor] : accessors()) {
        std::optional<PlistValue> rows = PlistValue::fromFile(kShippedLists / (std::string(name) + ".plist"));
        ASSERT_TRUE(rows && rows->asArray());
        PlistArray first { rows->asArray()->front() };
        if (std::string(name) == "JobFolder")
            first.push_back((*rows->asArray())[1]); // the common folder comes with every answer
        ASSERT_TRUE(PlistValue(first).writeToFile(trimmed / (std::string(name) + ".plist")));
    }
    const std::string before = slurp(ppd);
    server.control({ { "press", trimmed.string() } });
    run = refresh(server.port(), ppd);
    ASSERT_EQ(run.status, 0) << run.err;
    expectListsOf(ppd, trimmed);
    const std::string after = slurp(ppd);
    EXPECT_LT(after.size(), before.size());
    for (const auto& [name, accessor] : accessors()) {
        EXPECT_GE(pieceCount(before, name), 1u) << name;
        EXPECT_LE(pieceCount(after, name), pieceCount(before, name)) << name;
    }
    // The options of the press are untouched.
    EXPECT_NE(after.find("*OpenUI *PageSize"), std::string::npos);
}
