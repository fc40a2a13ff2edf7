/*
 * Posts notifications through the unit's static functions and directly at the default centre, and
 * compares what an observer receives. The fixture object is itself the observer key: the handler
 * from record() appends a copy of each notification to received, and the tests compare that list
 * in order of arrival. Registrations sit in the shared centre and not in the fixture, so they have
 * to be taken out again after each test.
 */
#include "util/VornNotifyUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorn::Notification;

namespace {

struct Received {
    std::string name;
    // Compared by address, so a match means that the very same sender came through.
    const void* object;
    bool hasUserInfo;
    std::string parameter;
    bool operator==(const Received&) const = default;
};

class VornNotifyUnitTest : public ::testing::Test {
protected:
    // The handlers capture this. A registration left in the centre would let a later test's post
    // call into a destroyed fixture.
    void TearDown() override { vorn::VornNotifyUnit::removeObserver(this); }

    vorn::VornNotifyUnit::Handler record()
    {
        return [this](const Notification& n) {
            // The key has to be spelled as in the posted dictionary. When it is missing the
            // parameter is recorded as empty, as for posts without user info.
            const vorn::PlistValue* value = n.userInfo.find("Paramater");
            received.push_back({ n.name, n.object, n.hasUserInfo, value ? value->stringOr() : "" });
        };
    }

    std::vector<Received> received;
};

} // namespace

TEST_F(VornNotifyUnitTest, EveryPostFormReachesTheDefaultCentre)
{
    // An empty name takes notifications of any name, which lets one registration see all six
    // posts.
    vorn::VornNotifyUnit::addObserver(this, record(), "");
    int sender = 0;
    vorn::PlistDict info;
    info.set("Paramater", vorn::PlistValue("Gray"));

    vorn::VornNotifyUnit::postNotificationName("VALIDATE");
    vorn::VornNotifyUnit::postNotificationName("ColorMode", &sender);
    vorn::VornNotifyUnit::postNotificationName("ColorMode", info);
    vorn::VornNotifyUnit::postNotificationName("ColorMode", &sender, info);
    vorn::VornNotifyUnit::postNotificationName("ValueChangFinished_ColorMode", info, 0u);
    // Bypasses the unit, to show that its observers are registered at this same centre.
    vorn::NotificationCenter::defaultCenter().post("Direct");

    const std::vector<Received> expected = {
        { "VALIDATE", nullptr, false, "" },
        { "ColorMode", &sender, false, "" },
        { "ColorMode", nullptr, true, "Gray" },
        { "ColorMode", &sender, true, "Gray" },
        { "ValueChangFinished_ColorMode", nullptr, true, "Gray" },
        { "Direct", nullptr, false, "" },
    };
    EXPECT_EQ(received, expected);
}

TEST_F(VornNotifyUnitTest, ObserveByNameAndSenderAndRemove)
{
    int sender = 0, other = 0;
    vorn::VornNotifyUnit::addObserver(this, record(), "StapleMode");
    // Limited to one sender: the post from other is dropped, so three posts leave two records.
    vorn::VornNotifyUnit::addObserver(this, record(), "Fold", &sender);
    vorn::VornNotifyUnit::postNotificationName("Fold", &other);
    vorn::VornNotifyUnit::postNotificationName("Fold", &sender);
    vorn::VornNotifyUnit::postNotificationName("StapleMode");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].name, "Fold");
    EXPECT_EQ(received[1].name, "StapleMode");

    received.clear();
    // Removal by name must leave this observer's registration for Fold in place.
    vorn::VornNotifyUnit::removeObserver(this, "StapleMode");
    vorn::VornNotifyUnit::postNotificationName("StapleMode");
    vorn::VornNotifyUnit::postNotificationName("Fold", &sender);
    ASSERT_EQ(received.size(), 1u);

    received.clear();
    vorn::VornNotifyUnit::removeObserver(this);
    vorn::VornNotifyUnit::postNotificationName("Fold", &sender);
    EXPECT_TRUE(received.empty());
}
