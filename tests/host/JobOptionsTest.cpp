/*
 * Checks how a print job's options are put together and written out as text. The choices marked in
 * a PPD come first, then the ticket's settings, then copies and collation, and JobOptions::build
 * joins them. The later tests go through CupsPrintHost, which sends each user option either to the
 * PPD's marks or to the settings, and through HostPpd::open with files it must refuse.
 */
#include "host/JobOptions.h"

#include "host/CupsPrintHost.h"
#include "host/HostPpd.h"
#include "host/VirtualPrinter.h"
#include "platform/PrintHost.h"

#include <gtest/gtest.h>

using vorn::HostPpd;
using vorn::JobOptions;
using vorn::PrintSettings;

namespace {

// The expected values below lean on this file's defaults, such as A4, Tray1 and Duplex=None;
// changing them there breaks the tests here.
const std::string kMiniPpd = VORN_TEST_DATA_DIR "/host/mini.ppd";

// Opens a new copy for each caller, because marked choices stay in the object.
std::unique_ptr<HostPpd> openMini()
{
    std::string error;
    auto ppd = HostPpd::open(kMiniPpd, &error);
    EXPECT_TRUE(ppd) << error;
    return ppd;
}

} // namespace

// Compares the complete text, so the order of the lines is checked as well as their values. The
// "%x2C" in the job name must come through as it is.
TEST(JobOptions, MarkedDefaultsSettingsCopiesAndCollation)
{
    auto ppd = openMini();
    PrintSettings settings;
    settings.setValue("com.tavric.print.PrintSettingsTicket.JobName", "Q3%x2C report");
    settings.setCollate(false);
    const JobOptions options = JobOptions::build(*ppd, settings, 5);
    EXPECT_EQ(options.toText(),
        "PageSize=A4\n"
        "InputSlot=Tray1\n"
        "Duplex=None\n"
        "PagePrintOnCenter=False\n"
        "com.tavric.print.PrintSettingsTicket.JobName=Q3%x2C report\n"
        "copies=5\n"
        "collate=false\n");
}

TEST(JobOptions, MarkedChoiceReplacesDefault)
{
    auto ppd = openMini();
    ASSERT_TRUE(ppd->markChoice("Duplex", "DuplexNoTumble"));
    ASSERT_TRUE(ppd->markChoice("PagePrintOnCenter", "True"));
    // Neither an unknown choice nor an unknown option is marked. Duplex keeps the DuplexNoTumble
    // set before, as the value read below shows.
    EXPECT_FALSE(ppd->markChoice("Duplex", "Sideways"));
    EXPECT_FALSE(ppd->markChoice("Staple", "On"));
    const JobOptions options = JobOptions::build(*ppd, PrintSettings(), 1);
    EXPECT_EQ(options.value("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(options.value("PagePrintOnCenter"), "True");
    EXPECT_EQ(options.value("collate"), "true");
}

TEST(JobOptions, InputSlotSettingWinsWhenThePpdOffersIt)
{
    auto ppd = openMini();
    PrintSettings settings;
    settings.setValue("QVInputSlot", "Bypass");
    EXPECT_EQ(JobOptions::build(*ppd, settings, 1).value("InputSlot"), "Bypass");
    // The PPD does not offer Tray9, so InputSlot stays at its default Tray1 and the setting is
    // passed on under its own key.
    settings.setValue("QVInputSlot", "Tray9");
    const JobOptions unknown = JobOptions::build(*ppd, settings, 1);
    EXPECT_EQ(unknown.value("InputSlot"), "Tray1");
    EXPECT_EQ(unknown.value("QVInputSlot"), "Tray9");

    // The press's PPD has the tray as an option of its own, marked by the panel.
    std::string error;
    auto press = HostPpd::open(VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd", &error);
    ASSERT_TRUE(press) << error;
    ASSERT_TRUE(press->markChoice("InputSlot", "Tray3"));
    EXPECT_EQ(JobOptions::build(*press, PrintSettings(), 1).value("InputSlot"), "Tray3");
    // InputSlot is still marked Tray3 here, yet the result is Tray2: the tray marked under
    // QVInputSlot takes precedence.
    ASSERT_TRUE(press->markChoice("QVInputSlot", "Tray2"));
    EXPECT_EQ(JobOptions::build(*press, PrintSettings(), 1).value("InputSlot"), "Tray2");
}

TEST(JobOptions, EveryOptionStaysOnItsLine)
{
    JobOptions options;
    options.set("Note", "two\nlines");
    options.set("Path", "C:\\jobs\\a");
    // Setting Note again replaces its value but keeps its place ahead of Path. Line breaks are
    // written as escapes, and a backslash is doubled so that it cannot be taken for the start of
    // one.
    options.set("Note", "one\r\nline");
    EXPECT_EQ(options.toText(), "Note=one\\r\\nline\nPath=C:\\\\jobs\\\\a\n");
}

TEST(CupsPrintHost, UserOptionsMarkChoicesOrBecomeSettings)
{
    auto host = std::make_unique<vorn::CupsPrintHost>(
        std::make_unique<vorn::VirtualPrinter>("mini", std::nullopt, "/nonexistent"), openMini());
    std::string error;
    // InputSlot is in the PPD and becomes a mark, while job-priority is not and becomes a setting.
    // A PPD option with an unknown choice is refused with a reason and does not turn into a
    // setting.
    EXPECT_TRUE(host->applyOption("InputSlot", "Tray2", &error));
    EXPECT_TRUE(host->applyOption("job-priority", "80", &error));
    EXPECT_FALSE(host->applyOption("Duplex", "Sideways", &error));
    EXPECT_NE(error.find("\"Sideways\" is not a choice of Duplex"), std::string::npos) << error;
    // The call a panel makes when the user changes an option; it ends up in the same job options
    // as applyOption.
    host->willChangePPDOptionKeyValue("Duplex", "DuplexNoTumble");
    host->setCopies(2);
    const JobOptions options = host->jobOptions();
    EXPECT_EQ(options.value("InputSlot"), "Tray2");
    EXPECT_EQ(options.value("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(options.value("job-priority"), "80");
    EXPECT_EQ(options.value("copies"), "2");
    EXPECT_TRUE(host->respondsToWillChangePPDOptionKeyValue());
    EXPECT_EQ(host->printSession()->currentPrinter()->name(), "mini");
}

TEST(HostPpd, OpenFailuresSayWhy)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "/nonexistent/press.ppd", "no such file" },
        { VORN_TEST_DATA_DIR "/host", "is a folder" },
        { VORN_TEST_DATA_DIR "/host/not-a-ppd.ppd", "not a valid PPD file" },
    };
    // Each message must hold both the reason and the path, so that a user can tell which file was
    // meant.
    for (const auto& [path, reason] : cases) {
        std::string error;
        EXPECT_FALSE(HostPpd::open(path, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}
