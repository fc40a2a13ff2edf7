/*
 * Runs the rule engine against real controls: a board builds them from a description and registers
 * them, a value is set and announced by notification, and the engine then applies its rules to the
 * other controls. Where a rule has to ask, a scripted alert queue answers, and the tests compare
 * the resulting values, alert texts and finish notifications. The fixture holds the engine, its
 * owner and the board, and its setup connects them before the first change. Later tests build
 * small descriptions in code and use engines of their own for long chains and cycles.
 */
#include "ControlsTestSupport.h"

#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUIParts_p.h"
#include "platform/NotificationCenter.h"

#include <QComboBox>

#include <gtest/gtest.h>

using vorn::VornControlBoard;
using vorn::VornKRMQMgr;
using vorn::VornKRMQMgrOwner;
using vorn::VornKRMQUI;
using vorn::VornKRMQUIParts;

using namespace controls_test;

namespace {

// Lets a test decide when the device data count as loaded. It starts at false, and the
// unrestorable conflict test turns it on halfway to see the same change first accepted and then
// refused.
class NetworkOwner : public VornKRMQMgrOwner {
public:
    bool isInitializedNetworkData() const override { return initialized; }
    bool initialized = false;
};

// The static local is loaded on the first call and shared by the tests after it. That works
// because the dictionary is const: a test cannot alter what the next one builds from.
std::shared_ptr<const vorn::PlistDict> rulesDescription()
{
    static const auto file = vorn::UIDescriptionFile::load(
        VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources/RulesUI.plist");
    return file;
}

// Answers are button positions in the alert, whose buttons are listed as "Yes", "No". A different
// button order would need different numbers here.
constexpr int kYes = 0;
constexpr int kNo = 1;

// Every control of the rules fixture built and registered; alerts answered
// from a queue (Yes when it runs out).
class RuleEngine : public ::testing::Test {
protected:
    void SetUp() override { build(rulesDescription()); }

    // The owner and the resource path are in place before the controls are registered. Alerts are
    // cleared last, so whatever building raised is not counted by a test.
    void build(std::shared_ptr<const vorn::PlistDict> description)
    {
        engine.setOwner(&owner);
        engine.setPdeResourcePath(VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources");
        board = std::make_unique<VornControlBoard>(std::move(description), testBundle());
        board->buildAndRegister(engine);
        alerts.seam->clear();
    }

    // A change as the user makes it.
    void change(const std::string& keyword, const std::string& value)
    {
        // The keyword must have a registered control, as the result is used without a check. The
        // value goes into the control before the post, so the engine finds the new value there
        // when it handles the notification. The "Paramater" key is spelled as the controls
        // themselves post it.
        VornKRMQUI* control = engine.controlsFor(keyword)->front();
        control->setStringValue(value);
        vorn::PlistDict info;
        info.set("Paramater", value);
        vorn::NotificationCenter::defaultCenter().post(keyword, control, info);
    }

    // A control without a value reads as "(none)", which keeps it apart from one whose value is an
    // empty string.
    std::string value(const std::string& keyword)
    {
        return engine.getStringValue(keyword).value_or("(none)");
    }
    VornKRMQUI& control(const std::string& keyword) { return *engine.controlsFor(keyword)->front(); }
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& request : alerts.seam->requests())
            texts.push_back(request.title);
        return texts;
    }

    // Members are destroyed from the last to the first: the board goes before the engine it
    // registered with, and the engine before the owner whose address it was given. Keep this order
    // when adding members.
    ScopedAlerts alerts;
    NetworkOwner owner;
    LogCatcher log;
    VornKRMQMgr engine;
    std::unique_ptr<VornControlBoard> board;
};

} // namespace

TEST_F(RuleEngine, ConflictAnsweredYesRestoresTheOtherControlAndAnnouncesIt)
{
    change("PaperType", "Transparency");
    // Both recorders start after the paper change, so they see only what the staple change causes:
    // one post for the restored paper type and one finish for the staple mode.
    NotificationRecorder paper("PaperType");
    NotificationRecorder finished("ValueChangFinished_StapleMode");
    alerts.seam->enqueue(kYes);
    change("StapleMode", "Left");

    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(alerts.seam->requests()[0].title,
        "The following properties cannot be set at the same time.\r[Stapling]:[Left]\r"
        "[Paper Type]:[Transparency]\r"
        "\rDo you want to change to the following settings to enable the selection?\r"
        "[Paper Type]:[Plain]\r");
    EXPECT_EQ(alerts.seam->requests()[0].buttons, (std::vector<std::string> { "Yes", "No" }));
    EXPECT_EQ(value("StapleMode"), "Left");
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_EQ(paper.posted.size(), 1u);
    ASSERT_EQ(finished.posted.size(), 1u);
    EXPECT_EQ(finished.posted[0].userInfo.find("isCollectiveChange")->stringOr(), "False");
    // An accepted change also becomes the old value. The next test shows the other side: after a
    // "No" there is still no old value.
    EXPECT_EQ(control("StapleMode").getOldValue(), "Left");
}

TEST_F(RuleEngine, ConflictAnsweredNoRevertsOnlyTheChangedControl)
{
    // Transparency stays because "No" undoes the newer choice: the staple mode goes from "Left"
    // back to "None", and no finish is announced for it.
    change("PaperType", "Transparency");
    NotificationRecorder finished("ValueChangFinished_StapleMode");
    alerts.seam->enqueue(kNo);
    change("StapleMode", "Left");
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(value("StapleMode"), "None");
    EXPECT_EQ(value("PaperType"), "Transparency");
    EXPECT_TRUE(finished.posted.empty());
    EXPECT_FALSE(control("StapleMode").getOldValue()) << "the old value stays as it was";
}

TEST_F(RuleEngine, AllConflictedControlsAreListedAndEveryResolutionApplied)
{
    change("PaperType", "Transparency");
    change("OutputTray", "Top");
    alerts.seam->clear();
    // Nothing is queued here, so the alert is answered with Yes. Both conflicts share one alert,
    // and the conflicting values and their replacements are listed in the same order, paper type
    // before output tray.
    change("StapleMode", "Left");
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_NE(
        alerts.seam->requests()[0].title.find("[Paper Type]:[Transparency]\r[Output Tray]:[Top Tray]\r"),
        std::string::npos);
    EXPECT_NE(alerts.seam->requests()[0].title.find("[Paper Type]:[Plain]\r[Output Tray]:[Finisher Tray]\r"),
        std::string::npos);
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_EQ(value("OutputTray"), "Finisher");
}

TEST_F(RuleEngine, AllPatternAsksOnEveryUserChangeButNotWhileApplyingSettings)
{
    change("Mode", "Simple");
    EXPECT_TRUE(control("Advanced").isControlHidden());
    alerts.seam->enqueue(kYes);
    change("OutputTray", "Top");
    EXPECT_EQ(alertTexts(),
        std::vector<std::string> { "Do you want to change the settings to the following in order "
                                   "to change [Output Tray]?\r[Mode]:[Full]\r" });
    EXPECT_EQ(value("Mode"), "Full");
    EXPECT_FALSE(control("Advanced").isControlHidden())
        << "the restored control passed through its own rules";

    alerts.seam->clear();
    NotificationRecorder finished("ValueChangFinished_OutputTray");
    // "Simple" with a change of the output tray would raise the question seen above. Given
    // together as settings they are applied without asking, and the finish carries "True" for
    // isCollectiveChange.
    vorn::PlistDict settings;
    settings.set("Mode", "Simple");
    settings.set("OutputTray", "Finisher");
    settings.set("Booklet", true);
    engine.setSettings(settings);
    EXPECT_TRUE(alerts.seam->requests().empty());
    EXPECT_EQ(value("Mode"), "Simple");
    EXPECT_EQ(value("OutputTray"), "Finisher");
    EXPECT_EQ(value("Booklet"), "True") << "booleans become True/False";
    // Asserted before the first entry is read. At least one finish is enough here, since the
    // number of posts is not part of the rule.
    ASSERT_FALSE(finished.posted.empty());
    EXPECT_EQ(finished.posted[0].userInfo.find("isCollectiveChange")->stringOr(), "True");
    // The flag must be back to false after the settings are applied, or later user changes would
    // pass as collective ones and raise no question.
    EXPECT_FALSE(engine.isCollectiveChange());
}

TEST_F(RuleEngine, UnrestorableConflictOnlyWithNetworkData)
{
    change("PaperType", "Envelope");
    change("Punch", "True");
    EXPECT_TRUE(alerts.seam->requests().empty());
    EXPECT_EQ(value("Punch"), "True") << "accepted before the device data were requested";

    // Punch goes back to "False" first, because setting "True" over an accepted "True" would be no
    // change and would raise nothing.
    change("Punch", "False");
    owner.initialized = true;
    NotificationRecorder finished("ValueChangFinished_Punch");
    change("Punch", "True");
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(alerts.seam->requests()[0].title,
        "The following properties cannot be set at the same time.\r[Punch]:[On]\r[Paper Type]:[Envelope]\r"
        "\r選択を無効にして、以下の設定に戻します。\r[Punch]:[Off]\r");
    // No replacement value exists for this pair, so there is nothing to choose: the one button
    // confirms, and the changed control itself returns to "False".
    EXPECT_EQ(alerts.seam->requests()[0].buttons, std::vector<std::string> { "OK" });
    EXPECT_EQ(value("Punch"), "False");
    EXPECT_TRUE(finished.posted.empty());

    alerts.seam->clear();
    // This rule brings its own opening and closing sentences, which take the place of the standard
    // ones in the alert. The result is the same: the changed control is set back.
    change("PaperType", "Heavy");
    change("PunchNamed", "True");
    EXPECT_EQ(alertTexts(),
        std::vector<std::string> { "Not on this press\r[Punch with Title]:[On]\r"
                                   "[Paper Type]:[Heavy]\r\rAsk the operator." });
    EXPECT_EQ(value("PunchNamed"), "False");
}

TEST_F(RuleEngine, NumericPatternsAtTheirBounds)
{
    change("PaperType", "Heavy");
    alerts.seam->enqueue(kNo);
    // The pattern is strictly less than 10: 9.99 matches, and "No" brings back the earlier 100.00,
    // while 10.00 further down does not match and is kept without a question.
    change("Thickness", "9.99");
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_NE(alerts.seam->requests()[0].title.find("[Thickness]:[Less Than 10]\r[Paper Type]:[Heavy]\r"),
        std::string::npos);
    EXPECT_EQ(value("Thickness"), "100.00");

    alerts.seam->clear();
    change("Thickness", "10.00");
    EXPECT_TRUE(alerts.seam->requests().empty());
    EXPECT_EQ(value("Thickness"), "10.00");
}

TEST_F(RuleEngine, AnUnchangedValueRaisesNothing)
{
    change("PaperType", "Transparency");
    alerts.seam->enqueue(kYes);
    change("StapleMode", "Left");
    alerts.seam->clear();
    // This puts the conflicting pair back without a question. Setting "Left" again then equals the
    // staple mode's old value, so its rules are not run and neither an alert nor a finish follows.
    change("PaperType", "Transparency");
    NotificationRecorder finished("ValueChangFinished_StapleMode");
    change("StapleMode", "Left");
    EXPECT_TRUE(alerts.seam->requests().empty());
    EXPECT_TRUE(finished.posted.empty());
}

// Each source that asks for the target is remembered under its own name. With A and B on,
// switching A off leaves B, so the target stays enabled; switching B off empties the set and
// disables it.
TEST_F(RuleEngine, LogicalSumTargetStaysEnabledWhileAnySourceAsks)
{
    EXPECT_FALSE(control("SumTarget").isControlEnabled());
    change("SourceA", "True");
    EXPECT_TRUE(control("SumTarget").isControlEnabled());
    change("SourceB", "True");
    change("SourceA", "False");
    EXPECT_TRUE(control("SumTarget").isControlEnabled()) << "one source still enables it";
    change("SourceB", "False");
    EXPECT_FALSE(control("SumTarget").isControlEnabled());
}

TEST_F(RuleEngine, ConditionsEnableControlsAndPopupItems)
{
    EXPECT_FALSE(control("StapleCount").isControlEnabled());
    change("StapleMode", "Dual");
    EXPECT_TRUE(control("StapleCount").isControlEnabled());
    EXPECT_EQ(value("StapleCount"), "2") << "the disabled selection moves to the first enabled item";
    // "Dual" enables the control but disables its first item, which was selected. The model flags
    // are read because the combo box has no call of its own for the state of one item.
    auto* model = VornKRMQUIParts(control("StapleCount")).popupButtonWidget()->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEnabled);
    change("StapleMode", "None");
    EXPECT_FALSE(control("StapleCount").isControlEnabled());
}

TEST_F(RuleEngine, CooperationAndRestoreCascadesSettle)
{
    // Booklet drags two others along: Duplex to "Long" and OutputTray to "Finisher". Turning
    // Duplex off then contradicts Booklet, and one Yes sets Booklet to "False" without a second
    // question from the controls it touches.
    change("Booklet", "True");
    EXPECT_EQ(value("Duplex"), "Long");
    EXPECT_EQ(value("OutputTray"), "Finisher");
    alerts.seam->enqueue(kYes);
    change("Duplex", "Off");
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(value("Booklet"), "False");
    EXPECT_EQ(value("Duplex"), "Off");
    // The restored control ran through validation as well, so its old value is current. A later
    // change back to "True" will be seen as a change.
    EXPECT_EQ(control("Booklet").getOldValue(), "False");
}

TEST_F(RuleEngine, AskingBeforeAChangeAndSettingWithSilentResolution)
{
    change("PaperType", "Transparency");
    alerts.seam->enqueue(kNo);
    // Only asks and resolves: a "No" returns false and changes nothing, while a "Yes" moves the
    // other controls and returns true. The optional third argument replaces the property's name in
    // the question, here with "Finishing".
    EXPECT_FALSE(engine.validateBeforeChange("StapleMode", "Left", std::nullopt));
    EXPECT_EQ(value("PaperType"), "Transparency");
    alerts.seam->enqueue(kYes);
    EXPECT_TRUE(engine.validateBeforeChange("StapleMode", "Left", std::string("Finishing")));
    EXPECT_EQ(alerts.seam->requests().back().title,
        "When the following settings are made, Finishing cannot be set.\r[Paper Type]:[Transparency]\r"
        "\rDo you want to change the settings to the following?\r[Paper Type]:[Plain]\r");
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_EQ(value("StapleMode"), "None") << "the caller sets the value itself";
    EXPECT_TRUE(engine.validateBeforeChange("StapleMode", "Left", std::nullopt)) << "no conflict left";

    change("PaperType", "Heavy");
    alerts.seam->clear();
    // Sets the value and restores what conflicts without asking, then returns the keywords it
    // restored. The result is empty when nothing had to be restored, as for "None", and also for
    // an unknown keyword.
    auto names = engine.setStringValueWithRestoreConfliction("StapleMode", "Dual");
    EXPECT_EQ(names, std::vector<std::string> { "PaperType" });
    EXPECT_EQ(value("StapleMode"), "Dual");
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_TRUE(alerts.seam->requests().empty());
    EXPECT_FALSE(engine.setStringValueWithRestoreConfliction("StapleMode", "None"));
    EXPECT_FALSE(engine.setStringValueWithRestoreConfliction("NoSuchKeyword", "x"));
}

TEST_F(RuleEngine, BackupRestoreDefaultsAndUnsupportedValues)
{
    const std::string key = engine.backupSettings();
    // The key has the length and the separator of an ISO date and time: ten characters for the
    // date, a "T" at index 10 and eight for the time make 19.
    EXPECT_EQ(key.size(), 19u);
    EXPECT_EQ(key[10], 'T');
    change("PaperType", "Heavy");
    change("Booklet", "True");
    alerts.seam->clear();
    engine.restoreSettings(key);
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_EQ(value("Booklet"), "False");
    EXPECT_EQ(value("Duplex"), "Off");
    EXPECT_TRUE(alerts.seam->requests().empty());
    change("PaperType", "Heavy");
    // A key works once. The second call finds no backup under it and leaves "Heavy" in place.
    engine.restoreSettings(key);
    EXPECT_EQ(value("PaperType"), "Heavy") << "a restored backup is gone";

    // "Glossy" is not among the choices, yet the dictionary reports it, so an unsupported value
    // survives being read out. A control without a value is listed too, with an empty string.
    engine.setStringValue("PaperType", "Glossy");
    const vorn::PlistDict all = engine.getAllValueDictionary();
    EXPECT_EQ(all.find("PaperType")->stringOr(), "Glossy");
    EXPECT_EQ(all.find("Advanced")->stringOr(), "");
    EXPECT_EQ(all.keys().front(), "PaperType") << "in registration order";

    change("Mode", "Simple");
    engine.setDefaults();
    EXPECT_EQ(value("PaperType"), "Plain");
    EXPECT_EQ(value("Mode"), "Full");
    EXPECT_FALSE(control("Advanced").isControlHidden());
    EXPECT_FALSE(engine.isCollectiveChange());
}

TEST_F(RuleEngine, GlossEmphasisKeepsTheFrontColourWhileSpecialTonerIsUsedOnTheFront)
{
    struct Case {
        const char* useMode;
        bool frontEnabled;
    };
    // The two modes that include the front side leave the front colour enabled, and "SpBack" does
    // not. The trace names the mode in a failure message, as the cases share the same lines.
    for (const Case& c : { Case { "SpFront", true }, Case { "All", true }, Case { "SpBack", false } }) {
        SCOPED_TRACE(c.useMode);
        change("UseSpToner", "True");
        change("SpTonerUseMode", c.useMode);
        change("GlossLock", "True");
        EXPECT_FALSE(control("SpTonerGlossEmphasis").isControlEnabled());
        // The emphasis control is disabled by the lock at this point, but posting its change still
        // runs its rules, and the front colour is judged by their result.
        change("SpTonerGlossEmphasis", "True");
        EXPECT_EQ(control("SpTonerSpecifyColorFront_SpTonerColorFront").isControlEnabled(), c.frontEnabled);
        // Both switches go off again so that the next mode starts from the same state and its
        // "True" is a real change.
        change("SpTonerGlossEmphasis", "False");
        change("GlossLock", "False");
    }
}

TEST_F(RuleEngine, CycleOfConditionsEndsAndIsLoggedOnce)
{
    change("CycleA", "y");
    change("CycleB", "y");
    EXPECT_EQ(value("CycleA"), "y");
    // Counts the log lines by prefix only, so the expected total stays 2 whatever else is logged
    // and however the chain is described after the prefix.
    std::size_t cycleLines = 0;
    for (const std::string& line : log.lines)
        cycleLines += line.starts_with("###Rule cycle: ") ? 1 : 0;
    EXPECT_EQ(cycleLines, 2u) << "once for each main keyword where a chain broke";
}

TEST_F(RuleEngine, MainKeywordWithoutControlsOnlyAnnouncesTheFinish)
{
    NotificationRecorder finished("ValueChangFinished_Nothing");
    // Calls the validation step directly, because a keyword without controls has nothing to change
    // or post from. The finish is still announced once, so a listener waiting for it is not left
    // hanging.
    engine._validateMainKeyword("Nothing", std::string("x"));
    EXPECT_EQ(finished.posted.size(), 1u);
    EXPECT_FALSE(engine.getStringValue("Nothing"));
    EXPECT_FALSE(engine.conflictInfo("Nothing", "x"));
}

namespace {

// Builds a pop-up description with the choices "off" and "on", starting at "off". Each rule is
// stored under the name given with it, such as "cooperation" or "condition", so one control can
// carry several kinds.
vorn::PlistDict popup(
    const std::string& key, std::initializer_list<std::pair<const char*, vorn::PlistDict>> rules)
{
    vorn::PlistDict control;
    control.set("mainKeyword", key);
    control.set("control_type", "PopupButton");
    vorn::PlistArray choices;
    for (const char* choice : { "off", "on" }) {
        vorn::PlistDict entry;
        entry.set("choice", choice);
        entry.set("text", choice);
        choices.emplace_back(std::move(entry));
    }
    control.set("choices", std::move(choices));
    control.set("default", "off");
    for (const auto& [name, rule] : rules)
        control.set(name, rule);
    return control;
}

// value -> (other main keyword -> setting)
vorn::PlistDict rule(
    std::initializer_list<std::pair<const char*, std::pair<const char*, vorn::PlistValue>>> entries)
{
    // Entries with the same value are merged: the settings stored so far are copied, extended and
    // put back. Two entries for "on" that name B and X give one "on" with both; without the copy
    // the second would replace the first.
    vorn::PlistDict out;
    for (const auto& [value, target] : entries) {
        vorn::PlistDict settings = out.find(value) && out.find(value)->asDictionary()
            ? *out.find(value)->asDictionary()
            : vorn::PlistDict();
        settings.set(target.first, target.second);
        out.set(value, std::move(settings));
    }
    return out;
}

} // namespace

// A chain of controls, each dragging the next along by cooperation.
std::shared_ptr<const vorn::PlistDict> chainDescription(int count)
{
    // With a count of 3, "Chain0" on sets "Chain1" on, which sets "Chain2" on. The last control
    // gets no rule, since the next key would name a control that does not exist.
    auto description = std::make_shared<vorn::PlistDict>();
    for (int i = 0; i < count; ++i) {
        const std::string key = "Chain" + std::to_string(i);
        const std::string next = "Chain" + std::to_string(i + 1);
        if (i + 1 < count)
            description->set(
                key, popup(key, { { "cooperation", rule({ { "on", { next.c_str(), "on" } } }) } }));
        else
            description->set(key, popup(key, {}));
    }
    return description;
}

TEST_F(RuleEngine, ALongChainCompletes)
{
    VornKRMQMgr chainEngine;
    VornControlBoard chainBoard(chainDescription(1000), nullptr);
    chainBoard.buildAndRegister(chainEngine);
    // Read after registration so that validations made while building are left out of the
    // difference. One post at the head must then cost exactly 1000 validations, one for each link,
    // which catches repeated work as well as a chain cut short.
    const auto before = chainEngine.validationCount();
    VornKRMQUI* first = chainEngine.controlsFor("Chain0")->front();
    first->setStringValue("on");
    vorn::PlistDict info;
    info.set("Paramater", "on");
    vorn::NotificationCenter::defaultCenter().post("Chain0", first, info);
    EXPECT_EQ(chainEngine.getStringValue("Chain999"), "on");
    EXPECT_EQ(chainEngine.validationCount() - before, 1000u);
}

TEST_F(RuleEngine, AControlReachedAgainThroughACooperationIsValidatedAgain)
{
    // A's cooperation sets B, B's condition disables A, and X follows A: no
    // cycle of conditions, so A's conditions run again once A is disabled.
    auto description = std::make_shared<vorn::PlistDict>();
    description->set("A",
        popup("A",
            { { "cooperation", rule({ { "on", { "B", vorn::PlistValue("on") } } }) },
                { "condition",
                    rule({ { "on", { "X", vorn::PlistValue(true) } },
                        { "off", { "X", vorn::PlistValue(true) } } }) } }));
    description->set("B",
        popup("B",
            { { "condition",
                rule({ { "on", { "A", vorn::PlistValue(false) } },
                    { "off", { "A", vorn::PlistValue(true) } } }) } }));
    description->set("X", popup("X", {}));
    VornKRMQMgr cycleEngine;
    VornControlBoard cycleBoard(description, nullptr);
    cycleBoard.buildAndRegister(cycleEngine);
    // Drops whatever building the two boards has logged, so the loop at the end judges only the
    // lines from this change.
    log.lines.clear();

    VornKRMQUI* a = cycleEngine.controlsFor("A")->front();
    a->setStringValue("on");
    vorn::PlistDict info;
    info.set("Paramater", "on");
    vorn::NotificationCenter::defaultCenter().post("A", a, info);

    EXPECT_EQ(cycleEngine.getStringValue("B"), "on");
    EXPECT_FALSE(a->isControlEnabled());
    // A's rule enables X for both "on" and "off", so X can be disabled only because A itself is.
    // This fails if A's conditions are not run again after B has disabled A.
    EXPECT_FALSE(cycleEngine.controlsFor("X")->front()->isControlEnabled());
    for (const std::string& line : log.lines)
        EXPECT_FALSE(line.starts_with("###Rule cycle: ")) << line;
}

TEST_F(RuleEngine, CyclicDescriptionsEndWhateverIsChanged)
{
    for (const char* name : { "CycleA.plist", "CycleB.plist" }) {
        auto description
            = vorn::UIDescriptionFile::load(std::string(VORN_SOURCE_DIR) + "/fuzz/controls/corpus/" + name);
        ASSERT_TRUE(description) << name;
        VornKRMQMgr cycleEngine;
        VornControlBoard cycleBoard(description, nullptr);
        cycleBoard.buildAndRegister(cycleEngine);
        // Goes through every choice of every control, one after another on the same engine, so
        // each change starts from the state the last one left.
        for (const std::string& keyword : cycleEngine.mainKeywords()) {
            VornKRMQUI* control = cycleEngine.controlsFor(keyword)->front();
            for (const vorn::ControlChoice& choice : control->description().choices) {
                control->setStringValue(choice.choice);
                vorn::PlistDict info;
                info.set("Paramater", choice.choice);
                vorn::NotificationCenter::defaultCenter().post(keyword, control, info);
            }
        }
        // The count covers building and all the changes for one description. It is a generous
        // ceiling, not an expected figure: it separates cycles that are cut from ones that keep
        // validating.
        EXPECT_LT(cycleEngine.validationCount(), 10000u) << name;
    }
}
