/*
 * Checks that the plug-in hands out its one panel for the printer module's dialog type and for no
 * other type tried here, both when made directly and when the bundle's loaded code makes it
 * through its factory.
 */
#include "pde/VornDtpuPDEPlugIn.h"

#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "platform/Bundle.h"

#include <gtest/gtest.h>

TEST(VornDtpuPDEPlugIn, PanelsOnlyForThePrinterModule)
{
    vorn::VornDtpuPDEPlugIn plugIn;
    ASSERT_TRUE(plugIn.initWithBundle(pdeBundle()));
    FakePrintHost host;
    auto panels = plugIn.PDEPanelsForType(vorn::kPrinterModuleDialogType, &host);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->panelName(), "Tavric Print Server");
    EXPECT_EQ(panels[0]->panelKind(), "com.tavric.print.pde.main");
    // A lower-case identifier and one with a trailing space are refused as well.
    for (const std::string type : { vorn::kPageSetupDialogType, "", "bdb091f4-e57f-11d3-b5cc-0050e4603277",
             "BDB091F4-E57F-11D3-B5CC-0050E4603277 " })
        EXPECT_TRUE(plugIn.PDEPanelsForType(type, &host).empty()) << type;
}

TEST(VornDtpuPDEPlugIn, BundleMakesItsPrincipalObject)
{
    auto bundle = pdeBundle();
    std::string error;
    ASSERT_TRUE(bundle->load(&error)) << error;
    ASSERT_TRUE(bundle->symbol(vorn::kPrincipalFactorySymbol));
    auto plugIn = bundle->createPrincipalObjectAs<vorn::PDEPlugIn>(&error);
    ASSERT_TRUE(plugIn) << error;
    ASSERT_TRUE(plugIn->initWithBundle(bundle));
    FakePrintHost host("ipp://v1.example/");
    auto panels = plugIn->PDEPanelsForType(vorn::kPrinterModuleDialogType, &host);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->printServerHostName(), "example");
    // Panels go before the plug-in that made them, and both before `bundle`, whose loaded code
    // they run.
    panels.clear();
    plugIn.reset();
}
