/*
 * Runs availablePrinters against a private cupsd with two queues, once while the daemon listens
 * and once after it has stopped. The address exists only after TestCupsd::start has picked a port,
 * so cupsSetServer has to follow it.
 */
#include "host/PrinterList.h"

#include "TestCupsd.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

using namespace vorn;

// The destinations of the server in effect come first, then the PPD printers.
TEST(PrinterList, DestinationsOfTheServerThenThePpdPrinters)
{
    if (const auto missing = test::TestCupsd::missingProgram())
        GTEST_SKIP() << *missing;
    test::TemporaryFolder folder("/tmp");
    test::TestCupsd cupsd(folder.path());
    std::string error;
    ASSERT_TRUE(cupsd.start(&error)) << error;
    for (const char* queue : { "alpha", "beta" })
        ASSERT_TRUE(
            cupsd.addQueue(queue, VORN_TEST_DATA_DIR "/host/mini.ppd", folder.path() / "out" / queue, &error))
            << error;
    const PrinterChoice sample = ppdPrinter("/opt/vorn/TavricPress.ppd");
    EXPECT_EQ(sample.text, "TavricPress (TavricPress.ppd)");
    // Queues get the prefix "queue." instead, as checked below for alpha, so a PPD and a queue of
    // the same name do not share a key.
    EXPECT_EQ(sample.settingsKey(), "ppd.TavricPress");

    cupsSetServer(cupsd.server().c_str());
    const std::vector<PrinterChoice> printers = availablePrinters({ sample });
    std::vector<std::string> names;
    for (const PrinterChoice& printer : printers)
        names.push_back(printer.name);
    EXPECT_EQ(names, (std::vector<std::string> { "alpha", "beta", "TavricPress" }));
    EXPECT_EQ(printers[0].kind, PrinterChoice::Kind::Queue);
    EXPECT_EQ(printers[0].settingsKey(), "queue.alpha");

    // None reachable: the PPD printers alone.
    cupsd.stop();
    EXPECT_EQ(availablePrinters({ sample }), (std::vector<PrinterChoice> { sample }));
    // Null puts libcups back on its default server, so that later code does not address the
    // stopped daemon.
    cupsSetServer(nullptr);
}
