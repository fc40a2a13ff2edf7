/*
 * Exercises registration, filtering, removal and delivery on the process-wide notification centre.
 * Tests register lambdas under addresses taken from the fixture's int array, post names and
 * compare the order recorded in calls. Handlers run before post returns, so results are checked
 * straight after it. Several tests change the registrations or post again from inside a handler,
 * and the last one does both from two threads at once.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

#include <string>
#include <thread>
#include <vector>

using vorn::Notification;
using vorn::NotificationCenter;

namespace {

// Observers registered by one test, removed again at its end so that tests
// sharing the process-wide centre do not see each other.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Goes by reference because the address of each int is the key it was registered under; a
        // copy would have an address that no registration uses. The handlers capture the test's
        // locals, so they must be gone before another test posts.
        for (const int& observer : observers)
            center.removeObserver(&observer);
    }

    // The address serves as the observer's identity and the int behind it is not read. at() throws
    // for an index past the six slots instead of giving a stray address.
    const void* observer(int index) { return &observers.at(index); }

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A member, so the addresses stay the same from the first registration through TearDown.
    std::array<int, 6> observers {};
    std::vector<std::string> calls;
};

} // namespace

TEST(NotificationCenter, DefaultCenterIsOneObject)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

TEST_F(NotificationCenterTest, FiltersByNameAndSender)
{
    int senderA = 0, senderB = 0;
    // A null sender matches any sender and an empty name matches any name, so these four
    // registrations cover each combination of the two filters.
    center.addObserver(
        observer(0), "StapleMode", nullptr, [&](const Notification&) { calls.push_back("name"); });
    center.addObserver(
        observer(1), "", nullptr, [&](const Notification& n) { calls.push_back("all:" + n.name); });
    center.addObserver(
        observer(2), "StapleMode", &senderA, [&](const Notification&) { calls.push_back("fromA"); });
    center.addObserver(observer(3), "", &senderB, [&](const Notification&) { calls.push_back("anyFromB"); });

    center.post("StapleMode", &senderA);
    // Registration 3 is bound to senderB and stays quiet; the others run in the order they were
    // added.
    EXPECT_EQ(calls, (std::vector<std::string> { "name", "all:StapleMode", "fromA" }));
    calls.clear();
    center.post("StapleMode", &senderB);
    EXPECT_EQ(calls, (std::vector<std::string> { "name", "all:StapleMode", "anyFromB" }));
    calls.clear();
    // With another name and no sender, just the registration without either filter matches.
    center.post("Fold");
    EXPECT_EQ(calls, (std::vector<std::string> { "all:Fold" }));
}

TEST_F(NotificationCenterTest, CarriesUserInfo)
{
    Notification received;
    // The handler copies the notification so that it can be inspected after post has returned.
    center.addObserver(observer(0), "ColorMode", nullptr, [&](const Notification& n) { received = n; });
    vorn::PlistDict info;
    info.set("Paramater", vorn::PlistValue("Gray"));
    int sender = 0;
    center.post("ColorMode", &sender, info);
    EXPECT_TRUE(received.hasUserInfo);
    EXPECT_EQ(received.object, &sender);
    EXPECT_EQ(received.userInfo, info);

    // This post overwrites received, so the empty userInfo below comes from the new notification
    // and shows that nothing carries over from the first.
    center.post("ColorMode");
    EXPECT_FALSE(received.hasUserInfo);
    EXPECT_TRUE(received.userInfo.empty());
}

TEST_F(NotificationCenterTest, RemovalByObserverNameSenderAndToken)
{
    int sender = 0;
    // Makes a handler that records its tag. The tag is captured by value because the parameter is
    // gone by the time the handler runs.
    auto record
        = [this](std::string tag) { return [this, tag](const Notification&) { calls.push_back(tag); }; };
    center.addObserver(observer(0), "A", nullptr, record("0A"));
    center.addObserver(observer(0), "B", nullptr, record("0B"));
    center.addObserver(observer(1), "A", &sender, record("1A-sender"));
    center.addObserver(observer(1), "A", nullptr, record("1A"));
    // Observer 2 is registered twice for the same name, and the token is what tells the two
    // registrations apart.
    const auto token = center.addObserver(observer(2), "A", nullptr, record("2A"));
    center.addObserver(observer(2), "A", nullptr, record("2A-second"));

    // Each removal is narrower than the whole observer: name B leaves 0A, the sender leaves the
    // registration 1A that has none, and the token leaves 2A-second.
    center.removeObserver(observer(0), "B");
    center.removeObserver(observer(1), "A", &sender);
    center.removeToken(token);
    center.removeObserver(nullptr); // removes nothing
    center.post("A", &sender);
    center.post("B");
    EXPECT_EQ(calls, (std::vector<std::string> { "0A", "1A", "2A-second" }));

    calls.clear();
    center.removeObserver(observer(0));
    // An empty name is a wildcard in removal too, so this takes away 1A.
    center.removeObserver(observer(1), "");
    center.removeObserver(observer(2));
    center.post("A", &sender);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, ObserversChangingTheListWhileNotified)
{
    // 0 removes itself, 1 removes 3 (later in line), 2 adds 4: 3 must not be
    // called after its removal, 4 not for the notification in progress.
    center.addObserver(observer(0), "Change", nullptr, [&](const Notification&) {
        calls.push_back("0");
        center.removeObserver(observer(0));
    });
    center.addObserver(observer(1), "Change", nullptr, [&](const Notification&) {
        calls.push_back("1");
        center.removeObserver(observer(3));
    });
    center.addObserver(observer(2), "Change", nullptr, [&](const Notification&) {
        calls.push_back("2");
        center.addObserver(
            observer(4), "Change", nullptr, [&](const Notification&) { calls.push_back("4"); });
    });
    center.addObserver(observer(3), "Change", nullptr, [&](const Notification&) { calls.push_back("3"); });

    center.post("Change");
    EXPECT_EQ(calls, (std::vector<std::string> { "0", "1", "2" }));
    calls.clear();
    // Otherwise observer 2 would run again in the next post and add a second registration for
    // observer 4.
    center.removeObserver(observer(2));
    center.post("Change");
    // Observers 0 and 3 went during the first post. Observer 1 removes 3 once more here, which
    // changes nothing.
    EXPECT_EQ(calls, (std::vector<std::string> { "1", "4" }));
}

TEST_F(NotificationCenterTest, RemovingEveryoneIncludingItselfMidDelivery)
{
    // The first handler drops its own registration together with the two still waiting, so the
    // delivery in progress has nobody left to call.
    center.addObserver(observer(0), "X", nullptr, [&](const Notification&) {
        calls.push_back("0");
        for (int i = 0; i < 3; ++i)
            center.removeObserver(observer(i));
    });
    center.addObserver(observer(1), "X", nullptr, [&](const Notification&) { calls.push_back("1"); });
    center.addObserver(observer(2), "X", nullptr, [&](const Notification&) { calls.push_back("2"); });
    center.post("X");
    // The second post meets no registrations, so both posts together give a single entry.
    center.post("X");
    EXPECT_EQ(calls, (std::vector<std::string> { "0" }));
}

TEST_F(NotificationCenterTest, NestedPostsCascadeInOrder)
{
    // A rule cascade: a change of "A" posts "B", whose observer posts
    // "Finished"; the outer delivery then continues with the next observer.
    center.addObserver(observer(0), "A", nullptr, [&](const Notification&) {
        calls.push_back("A1");
        center.post("B");
        calls.push_back("A1-end");
    });
    center.addObserver(observer(1), "A", nullptr, [&](const Notification&) { calls.push_back("A2"); });
    center.addObserver(observer(2), "B", nullptr, [&](const Notification&) {
        calls.push_back("B");
        center.removeObserver(observer(1)); // outer delivery must skip A2 now
        center.post("Finished");
    });
    center.addObserver(observer(3), "Finished", nullptr, [&](const Notification&) { calls.push_back("F"); });

    center.post("A");
    // The handler for A posts B before it ends, so B and F land between A1 and A1-end.
    EXPECT_EQ(calls, (std::vector<std::string> { "A1", "B", "F", "A1-end" }));
}

TEST_F(NotificationCenterTest, SelfRemovalInsideNestedPostOfSameName)
{
    int depth = 0;
    // The outer call records 0@0, raises depth to 1 and posts again. The inner call records 0@1,
    // raises depth to 2 and removes observer 0; the inner post then reaches observer 1, giving
    // 1@2. Once the outer handler returns, the outer post reaches observer 1 as well, giving the
    // second 1@2.
    center.addObserver(observer(0), "R", nullptr, [&](const Notification&) {
        calls.push_back("0@" + std::to_string(depth));
        // The test sees the old depth, so just the first call posts again and the recursion ends.
        if (depth++ == 0)
            center.post("R");
        // Runs in the inner call first and then in the outer one, where the registration is
        // already gone.
        center.removeObserver(observer(0));
    });
    center.addObserver(observer(1), "R", nullptr,
        [&](const Notification&) { calls.push_back("1@" + std::to_string(depth)); });
    center.post("R");
    EXPECT_EQ(calls, (std::vector<std::string> { "0@0", "0@1", "1@2", "1@2" }));
}

TEST_F(NotificationCenterTest, HandlerDestroyedWhileRunningStaysValid)
{
    // Removing itself destroys the observer's registration; the running
    // handler's captured state must stay alive until it returns.
    auto text = std::make_shared<std::string>("still here");
    center.addObserver(observer(0), "Z", nullptr, [this, text](const Notification&) {
        center.removeObserver(observer(0));
        // Reads the capture after the removal; had the handler been destroyed by then, text would
        // be dangling.
        calls.push_back(*text);
    });
    // Gives up the test's own reference, so the string lives exactly as long as the handler's
    // capture.
    text.reset();
    center.post("Z");
    EXPECT_EQ(calls, (std::vector<std::string> { "still here" }));
}

TEST_F(NotificationCenterTest, UsableFromTwoThreads)
{
    // Both threads raise this counter through the same handler, so it has to be atomic.
    std::atomic<int> received { 0 };
    center.addObserver(observer(0), "T", nullptr, [&](const Notification&) { ++received; });
    auto work = [&](int self) {
        for (int i = 0; i < 200; ++i) {
            // Each thread adds and removes its own observer, so the list can change while the
            // other thread is delivering.
            center.addObserver(observer(self), "T", nullptr, [](const Notification&) {});
            center.post("T");
            center.removeObserver(observer(self));
        }
    };
    std::thread a(work, 1), b(work, 2);
    a.join();
    b.join();
    // Observer 0 stays registered throughout and must see each post: 2 threads times 200 posts is
    // 400.
    EXPECT_EQ(received.load(), 400);
}
