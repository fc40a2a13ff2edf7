// The built VornPDE.plugin, opened once per call; a failure fails the test.
#pragma once

#include "platform/Bundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::shared_ptr<vorn::Bundle> pdeBundle()
{
    std::string error;
    auto bundle = vorn::Bundle::open(VORN_PDE_BUNDLE, &error);
    EXPECT_TRUE(bundle) << error;
    return bundle;
}
