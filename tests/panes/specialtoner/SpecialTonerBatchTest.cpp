// vorn-print --batch gathers the special-toner pane's settings too: switched
// on without the value they need, they stop the job with exit status 3 and
// one line per message, front before back; complete, the job goes out.
#include "platform/PlistValue.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps the matching lines in output order with their prefix still on, so an expected line must
// carry "vorn-print: " too. Text without a host line gives an empty vector.
std::vector<std::string> hostLines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The host's own lines; the log's "###" lines and answered alerts
        // may come between them.
        if (line.starts_with("vorn-print: ") && !line.starts_with("vorn-print: alert: "))
            result.push_back(line);
    }
    return result;
}

} // namespace

TEST(SpecialTonerBatch, IncompleteSpecialTonerSettingsStopTheJob)
{
    const fs::path resources = fs::path(VORN_PDE_BUNDLE) / "Contents/Resources";
    std::string error;
    // The expected texts are read from the bundle's English table by key, so rewording a message
    // there needs no change here.
    const auto strings = vorn::PlistValue::fromFile(resources / "en.lproj/Localizable.strings", &error);
    ASSERT_TRUE(strings && strings->isDictionary()) << error;
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> messageKeys; // none: the job goes out
    };
    // The first case sets no use mode and expects a message from each side: the front for page
    // 200001, the back for plates set to Specified without names. The third gives its overlay an
    // object and its range pages, so nothing is missing.
    const std::vector<Case> cases = {
        { { "UseSpToner=True", "SpTonerPlateReplaceSpotBack=Specified", "SpTonerPageRangeModeFront=Appoint",
              "SpTonerPageRangeFront=200001" },
            { "Alert_SpTonerPageRangeFront_MaxPage", "Alert_PlateReplaceSpotBack" } },
        { { "UseSpToner=True", "SpTonerUseMode=SpFront", "SpTonerOverlayFront=True",
              "SpTonerOverlayModeFront=SpecifiedObject" },
            { "Alert_SpecifiedObjectFront" } },
        { { "UseSpToner=True", "SpTonerOverlayFront=True", "SpTonerOverlayModeFront=SpecifiedObject",
              "SpTonerOverlayObjectFrontText=True", "SpTonerPageRangeModeBack=Appoint",
              "SpTonerPageRangeBack=1-3,5" },
            {} },
    };
    const vorn::test::TemporaryFolder folder;
    for (const Case& c : cases) {
        std::vector<std::string> args
            = { VORN_BINARY_DIR "/bin/vorn-print", "--batch", "--dry-run", "--defaults" };
        for (const std::string& option : c.options) {
            args.push_back("-o");
            args.push_back(option);
        }
        // LANGUAGE must match the en.lproj table read above, or the texts would differ. The other
        // variables keep the run off the user's own configuration, the real print server and the
        // display.
        const auto result = vorn::test::runProcess(args,
            { { "XDG_CONFIG_HOME", (folder.path() / "config").string() }, { "LANGUAGE", "en" },
                { "CUPS_SERVER", "127.0.0.1:1" }, { "QT_QPA_PLATFORM", "offscreen" } });
        // The last option differs in each case, so it is enough to tell which one failed.
        const std::string context = c.options.back() + "\n" + result.err;
        if (c.messageKeys.empty()) {
            EXPECT_EQ(result.status, 0) << context;
            continue;
        }
        std::vector<std::string> expected;
        for (const std::string& key : c.messageKeys) {
            // A key missing from the table ends the test here, before the text is dereferenced.
            const vorn::PlistValue* text = strings->get(key);
            ASSERT_TRUE(text && text->isString()) << key;
            expected.push_back("vorn-print: " + *text->asString());
        }
        EXPECT_EQ(result.status, 3) << context;
        // Whole vectors are compared, so a swapped, extra or missing line fails as well; the first
        // case needs exactly two lines, the front's and then the back's.
        EXPECT_EQ(hostLines(result.err), expected) << context;
    }
}
