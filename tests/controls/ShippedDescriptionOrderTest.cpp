// The press's rules in the shipped description, tried in every order of three
// changes: whichever change comes last, the same combinations are refused with
// the same alerts, and changes that agree end in the same state.
#include "ControlsTestSupport.h"

#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using namespace controls_test;
using vorn::VornControlBoard;
using vorn::VornKRMQMgr;
using vorn::VornKRMQMgrOwner;

namespace {

// One control covers six properties, so its keyword joins six names with underscores, and each
// value below joins six parts in the same order. In kPreDrilled, "Plain_False_None_False_True_0",
// the fifth part, True, belongs to MediaTypeDrilled; in kGloss the third part, Gloss, belongs to
// MediaTypeCoatingMaterial.
const std::string kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted"
                               "_MediaTypeDrilled_PaperTypeCustomNumber";
// The bypass tray has its own control with the same six parts, each name ending in Bypass. The
// values below therefore serve both keywords, as kPreDrilled does in the two pre-drilled cases.
const std::string kBypassPaperType
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass"
      "_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
const std::string kPlain = "Plain_False_None_False_False_0";
const std::string kHeavy = "Uncoated_False_None_False_False_0";
const std::string kGloss = "Coated_False_Gloss_False_False_0";
const std::string kTransparency = "Transparency_False_None_False_False_0";
const std::string kLabels = "Labels_False_None_False_False_0";
const std::string kPreDrilled = "Plain_False_None_False_True_0";
const std::string kCustom = "Custom_False_None_False_False_0";

struct Setting {
    std::string keyword;
    std::string value;
};

// run() turns this into the number given to the scripted seam: Yes becomes 0 and No becomes 1. One
// answer serves every alert of a run.
enum class Answer { Yes, No };

// One row of the table in the test. Rows use designated initializers, so members must be named in
// the order declared here, and a member left out keeps its default: no device data, the answer Yes
// and empty lists.
struct Case {
    const char* name;
    // The order written in the table carries no meaning, because the test tries all six orders of
    // the three.
    std::array<Setting, 3> changes;
    bool network = false; // the printer's device data are known
    Answer answer = Answer::Yes; // to every question
    // Substance of each alert, sorted: "conflict: A, B" or "refused (title): A, B",
    // naming the controls of the forbidden combination. None: every change
    // holds at the end, and every order leaves the same state.
    std::vector<std::string> alerts;
    // Only the combination as a whole is ruled out. Any of these settings may still hold by
    // itself, since which one gives way can depend on the order and the answer.
    std::vector<Setting> refused; // never all hold at the end
    std::vector<Setting> hold; // hold at the end whatever the order
    std::vector<std::string> disabled; // at the end, whatever the order
    std::vector<std::string> enabled;
};

std::shared_ptr<const vorn::PlistDict> shippedDescription()
{
    // The static keeps one loaded description for the whole program, shared by every run and by
    // expectKnown(). It is null if loading failed, so the test asserts it once before anything
    // dereferences it.
    static const auto file = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    return file;
}

// The names in "[name]:[value]" lines up to the first empty line: the changed
// control and the ones it conflicts with, not the proposed resolution.
std::string substance(const vorn::AlertRequest& request)
{
    std::vector<std::string> lines;
    // The title separates its lines with carriage returns, not newlines, so the split has to name
    // '\r'.
    std::stringstream stream(request.title);
    for (std::string line; std::getline(stream, line, '\r');)
        lines.push_back(line);
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        // An empty line ends the list only after a name has been found. Empty lines between a
        // heading and the first "[name]:[value]" line are passed over, while everything after the
        // list, such as a proposed resolution, is left out.
        if (line.empty() && !names.empty())
            break;
        // For "[Staple]:[None]" the find gives 7, the place of the first closing bracket, and
        // substr(1, 6) yields "Staple". Lines without this pattern, such as a heading, add no
        // name.
        const auto end = line.find("]:[");
        if (line.starts_with('[') && end != std::string::npos)
            names.push_back(line.substr(1, end - 1));
    }
    // Which control is named first can depend on which change came last. Sorting removes that
    // difference, so one expected text fits all six orders.
    std::sort(names.begin(), names.end());
    // An alert with a single button leaves nothing to choose and counts as a refusal, with its
    // first line as the title. An alert with any other number of buttons counts as a question and
    // is marked "conflict".
    std::string text
        = request.buttons.size() == 1 && !lines.empty() ? "refused (" + lines.front() + "): " : "conflict: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + names[i];
    return text;
}

// Gives the engine a fixed answer on whether the device data are known. The table uses both
// answers on the same three punching changes: with the data known one refusal is expected, without
// them none, and all three changes hold.
class NetworkOwner : public VornKRMQMgrOwner {
public:
    explicit NetworkOwner(bool initialized)
        : m_initialized(initialized)
    {
    }
    bool isInitializedNetworkData() const override { return m_initialized; }

private:
    bool m_initialized;
};

// Installs an alert seam for the length of a scope. The seam is state shared by the whole program,
// so without the restore in the destructor a later run or test would still meet this run's script.
class ScopedSeam {
public:
    explicit ScopedSeam(std::shared_ptr<vorn::AlertSeam> seam)
        : m_previous(vorn::AlertSeam::install(std::move(seam)))
    {
    }
    ~ScopedSeam() { vorn::AlertSeam::install(m_previous); }
    // A copy would put the previous seam back a second time, possibly over one installed since, so
    // copying is ruled out.
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    std::shared_ptr<vorn::AlertSeam> m_previous;
};

// What one order of changes leaves behind. The alerts are sorted by run(), and the map and set
// keep their own order, so two outcomes can be compared with == and print alike.
struct Outcome {
    std::vector<std::string> alerts;
    std::map<std::string, std::string> values;
    std::set<std::string> disabled;
};

// Every control of the shipped description built and registered, then the
// changes made in the given order as vorn-describe simulate makes them: shown
// on the control whatever its state (a disabled control too, as settings
// applied by a program are) and announced with the new value.
Outcome run(const Case& c, const std::array<int, 3>& order)
{
    const auto seam = std::make_shared<vorn::ScriptedAlertSeam>(c.answer == Answer::Yes ? 0 : 1);
    // The seam must be in place before the board is built, so that an alert raised by the defaults
    // is recorded too. Being declared before the engine and the board, it is also removed only
    // after both are destroyed.
    const ScopedSeam scoped(seam);
    LogCatcher log;
    // The engine receives only the address of the owner. Locals are destroyed in reverse order, so
    // declaring the owner first keeps it alive as long as the engine.
    NetworkOwner owner(c.network);
    VornKRMQMgr engine;
    engine.setOwner(&owner);
    VornControlBoard board(shippedDescription(), nullptr);
    board.buildAndRegister(engine);
    // An alert raised by the defaults would stay in the seam's list and be counted among those of
    // the changes. This check tells the two apart before the first change is made.
    EXPECT_TRUE(seam->requests().empty()) << "the defaults conflict";

    for (int index : order) {
        const Setting& change = c.changes[std::size_t(index)];
        // The first control registered under the keyword stands for all of them. The result is
        // dereferenced at once, so each keyword in the table must be one that the board registers.
        VornKRMQUI* control = engine.controlsFor(change.keyword)->front();
        control->setStringValue(change.value);
        // The keyword itself is the name of the notification, the control is its sender, and the
        // new value travels under the key "Paramater", spelled that way. The control already shows
        // the value when the notification goes out.
        vorn::PlistDict info;
        info.set("Paramater", change.value);
        vorn::NotificationCenter::defaultCenter().post(change.keyword, control, info);
    }

    Outcome outcome;
    for (const auto& request : seam->requests())
        outcome.alerts.push_back(substance(request));
    // Sorted because alerts may come up in a different sequence in each order. The expected lists
    // in the table have to be sorted the same way.
    std::sort(outcome.alerts.begin(), outcome.alerts.end());
    // Values are read from the engine for every keyword, not just the changed ones, so side
    // effects on other controls enter the comparison between orders as well.
    for (const auto& [keyword, value] : engine.getAllValueDictionary())
        outcome.values[keyword] = value.stringOr();
    // As with the changes, the first control registered under a keyword decides whether the
    // keyword counts as disabled.
    for (const std::string& keyword : engine.mainKeywords()) {
        if (!engine.controlsFor(keyword)->front()->isControlEnabled())
            outcome.disabled.insert(keyword);
    }
    return outcome;
}

// Used only in failure messages. It lists the alerts, one "keyword=value" line for each value and
// the disabled keywords, so that two orders can be compared by eye.
std::string describe(const Outcome& outcome)
{
    std::string text;
    for (const auto& alert : outcome.alerts)
        text += "  alert " + alert + "\n";
    for (const auto& [keyword, value] : outcome.values)
        text += "  " + keyword + "=" + value + "\n";
    text += "  disabled:";
    for (const auto& keyword : outcome.disabled)
        text += " " + keyword;
    return text + "\n";
}

// A table value that is not one of the control's choices would be taken as
// an unsupported value and prove nothing.
void expectKnown(const Setting& setting)
{
    const vorn::PlistValue* entry = shippedDescription()->find(setting.keyword);
    // ASSERT_TRUE returns from the function it stands in, which therefore has to return void. The
    // lookup of "choices" below needs the entry to be a dictionary.
    ASSERT_TRUE(entry && entry->asDictionary()) << setting.keyword;
    const vorn::PlistValue* choices = entry->asDictionary()->find("choices");
    // An entry without an array of choices has nothing to compare with, so any value passes for
    // it.
    if (!choices || !choices->asArray())
        return;
    for (const vorn::PlistValue& choice : *choices->asArray()) {
        const vorn::PlistValue* keyword
            = choice.asDictionary() ? choice.asDictionary()->find("choice") : nullptr;
        if (keyword && keyword->stringOr() == setting.value)
            return;
    }
    ADD_FAILURE() << setting.value << " is not a choice of " << setting.keyword;
}

} // namespace

// Runs each case in all six orders, each with a fresh engine and board, and checks the alerts, the
// settings that must hold, the refused combination and the enabled state. For cases without alerts
// it also compares each later order with the first.
TEST(ShippedDescriptionOrder, EveryOrderOfThreeChangesEndsAlike)
{
    ASSERT_TRUE(shippedDescription());
    // Alerts name the controls by their titles, while the settings use keywords. In "stapling into
    // the stacker" every order must raise exactly one alert, "conflict: Output Tray, Staple";
    // StapleMode=TopLeftCorner and OutputTray=Stackertray must not both remain, and DuplexMode
    // must end as DuplexNoTumble. A case without alerts needs no hold entries for its own changes,
    // because the loop below adds them; its hold list names only further effects, such as
    // Fold=Bifold for the booklet on gloss paper.
    const Case cases[] = {
        { .name = "2-sided printing on heavy paper",
            .changes = { { { "DuplexMode", "DuplexNoTumble" }, { kPaperType, kHeavy },
                { "ColorMode", "Grayscale" } } } },
        { .name = "2-sided printing on transparencies",
            .changes = { { { "DuplexMode", "DuplexNoTumble" }, { kPaperType, kTransparency },
                { "ColorMode", "Color" } } },
            .answer = Answer::No,
            .alerts = { "conflict: 2-Sided Printing, Paper Type" },
            .refused = { { "DuplexMode", "DuplexNoTumble" }, { kPaperType, kTransparency } },
            .hold = { { "ColorMode", "Color" } } },
        { .name = "2-sided printing on labels from the bypass tray",
            .changes = { { { "DuplexMode", "DuplexTumble" }, { "QVInputSlot", "Manual" },
                { kBypassPaperType, kLabels } } },
            .alerts = { "conflict: 2-Sided Printing, Bypass Paper Type, Paper Tray" },
            .refused = { { "DuplexMode", "DuplexTumble" }, { "QVInputSlot", "Manual" },
                { kBypassPaperType, kLabels } } },
        { .name = "bypass paper counts only from the bypass tray",
            .changes = { { { "StapleMode", "TopLeftCorner" }, { kBypassPaperType, kHeavy },
                { "QVInputSlot", "Tray1" } } } },
        { .name = "punching heavy paper from the bypass tray",
            .changes = { { { "Punch_PunchHoles", "LeftHoles2" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G257to300" } } },
            .network = true,
            .alerts = { "refused (Punching is not possible): Bypass Paper Weight, Paper Tray, Punch" },
            .refused = { { "Punch_PunchHoles", "LeftHoles2" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G257to300" } } },
        { .name = "the same before the device data are known",
            .changes = { { { "Punch_PunchHoles", "LeftHoles2" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G257to300" } } } },
        { .name = "Z-folding paper over 105 g/m2 from the bypass tray",
            .changes = { { { "Fold", "ZfoldLeftBind" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G106to135" } } },
            .network = true,
            .answer = Answer::No,
            .alerts = { "refused (Z-folding is not possible): Bypass Paper Weight, Fold, Paper Tray" },
            .refused = { { "Fold", "ZfoldLeftBind" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G106to135" } } },
        { .name = "the refusal comes before the question on the same paper",
            .changes = { { { "Fold", "ZfoldRightBind" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G301to350" } } },
            .network = true,
            .alerts = { "refused (Z-folding is not possible): Bypass Paper Weight, Fold, Paper Tray" },
            .refused = { { "Fold", "ZfoldRightBind" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G301to350" } } },
        { .name = "bi-folding heavy paper from the bypass tray",
            .changes = { { { "Fold", "Bifold" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G257to300" } } },
            .network = true,
            .alerts = { "conflict: Bypass Paper Weight, Fold, Paper Tray" },
            .refused = { { "Fold", "Bifold" }, { "QVInputSlot", "Manual" },
                { "MediaTypeWeightBypass", "G257to300" } } },
        { .name = "punching heavy paper from the paper trays",
            .changes = { { { "Punch_PunchHoles", "TopHoles3" }, { "MediaTypeWeight", "G301to350" },
                { "OutputTray", "D3finishertray" } } },
            .network = true,
            .alerts = { "refused (Punching is not possible): Paper Weight, Punch" },
            .refused = { { "Punch_PunchHoles", "TopHoles3" }, { "MediaTypeWeight", "G301to350" } },
            .hold = { { "OutputTray", "D3finishertray" } } },
        { .name = "punching pre-drilled paper",
            .changes = { { { "Punch_PunchHoles", "LeftHoles3" }, { kPaperType, kPreDrilled },
                { "OffsetMode", "Set" } } },
            .answer = Answer::No,
            .alerts = { "conflict: Paper Type, Punch" },
            .refused = { { "Punch_PunchHoles", "LeftHoles3" }, { kPaperType, kPreDrilled } },
            .hold = { { "OffsetMode", "Set" } } },
        { .name = "punching pre-drilled paper from the bypass tray",
            .changes = { { { "Punch_PunchHoles", "RightHoles2" }, { "QVInputSlot", "Manual" },
                { kBypassPaperType, kPreDrilled } } },
            .alerts = { "conflict: Bypass Paper Type, Paper Tray, Punch" },
            .refused = { { "Punch_PunchHoles", "RightHoles2" }, { "QVInputSlot", "Manual" },
                { kBypassPaperType, kPreDrilled } } },
        { .name = "a custom paper name with the custom paper type",
            .changes = { { { kPaperType, kCustom }, { "PaperTypeCustomName", "Gold Card" },
                { "MediaTypeWeight", "G177to220" } } },
            .disabled = { "MediaTypeGlossFine" },
            .enabled = { "PaperTypeCustomName" } },
        { .name = "a custom paper name with another paper type",
            .changes = { { { kPaperType, kPlain }, { "PaperTypeCustomName", "Gold Card" },
                { "ColorMode", "Color" } } },
            .disabled = { "PaperTypeCustomName" } },
        { .name = "a custom paper colour name",
            .changes = { { { "PaperColor", "StockCustom" }, { "PaperColorCustomName", "Sand" },
                { "PaperColorBypass", "Gray" } } },
            .enabled = { "PaperColorCustomName" } },
        { .name = "stapling into the stacker",
            .changes = { { { "StapleMode", "TopLeftCorner" }, { "OutputTray", "Stackertray" },
                { "DuplexMode", "DuplexNoTumble" } } },
            .answer = Answer::No,
            .alerts = { "conflict: Output Tray, Staple" },
            .refused = { { "StapleMode", "TopLeftCorner" }, { "OutputTray", "Stackertray" } },
            .hold = { { "DuplexMode", "DuplexNoTumble" } } },
        { .name = "Z-folding in the external finisher",
            .changes = { { { "Fold", "ZfoldRightBind" }, { "OutputTray", "Documentfinishing" },
                { "ColorMode", "Color" } } },
            .alerts = { "conflict: Fold, Output Tray" },
            .refused = { { "Fold", "ZfoldRightBind" }, { "OutputTray", "Documentfinishing" } },
            .hold = { { "ColorMode", "Color" } } },
        { .name = "stapling paper over 256 g/m2",
            .changes = { { { "StapleMode", "BottomEdge" }, { "MediaTypeWeight", "G257to300" },
                { "ColorMode", "Grayscale" } } },
            .network = true,
            .answer = Answer::No,
            .alerts = { "conflict: Paper Weight, Staple" },
            .refused = { { "StapleMode", "BottomEdge" }, { "MediaTypeWeight", "G257to300" } },
            .hold = { { "ColorMode", "Grayscale" } } },
        { .name = "a booklet on gloss paper into the finisher",
            .changes
            = { { { "StapleMode", "Saddle" }, { kPaperType, kGloss }, { "OutputTray", "D3finishertray" } } },
            .hold = { { "Fold", "Bifold" }, { "DuplexMode", "DuplexNoTumble" } },
            .enabled = { "MediaTypeGlossFine", "StapleMode", "Fold" } },
        { .name = "a Z-folded booklet",
            .changes
            = { { { "StapleMode", "SaddleInside" }, { "Fold", "ZfoldLeftBind" }, { "ColorMode", "Color" } } },
            .answer = Answer::No,
            .alerts = { "conflict: Fold, Staple" },
            .refused = { { "StapleMode", "SaddleInside" }, { "Fold", "ZfoldLeftBind" } },
            .hold = { { "ColorMode", "Color" } } },
        { .name = "a booklet with another bi-fold",
            .changes
            = { { { "StapleMode", "Saddle" }, { "Fold", "BifoldOutside" }, { "OffsetMode", "Job" } } },
            .answer = Answer::No,
            .alerts = { "conflict: Fold, Staple" },
            .refused = { { "StapleMode", "Saddle" }, { "Fold", "BifoldOutside" } },
            .hold = { { "OffsetMode", "Job" } } },
        { .name = "a booklet bound on the short edge",
            .changes
            = { { { "StapleMode", "Saddle" }, { "DuplexMode", "DuplexTumble" }, { kPaperType, kPlain } } },
            .alerts = { "conflict: 2-Sided Printing, Staple" },
            .refused = { { "StapleMode", "Saddle" }, { "DuplexMode", "DuplexTumble" } },
            .hold = { { kPaperType, kPlain } } },
        { .name = "stapling postcards",
            .changes
            = { { { "StapleMode", "TopLeftCorner" }, { "PageSize", "Postcard" }, { "ColorMode", "Color" } } },
            .answer = Answer::No,
            .alerts = { "conflict: Paper Size, Staple" },
            .refused = { { "StapleMode", "TopLeftCorner" }, { "PageSize", "Postcard" } },
            .hold = { { "ColorMode", "Color" } } },
        { .name = "punching SRA3 sheets",
            .changes = { { { "Punch_PunchHoles", "LeftHoles2" }, { "PageSize", "SRA3" },
                { "OutputTray", "D3finishertray" } } },
            .alerts = { "conflict: Paper Size, Punch" },
            .refused = { { "Punch_PunchHoles", "LeftHoles2" }, { "PageSize", "SRA3" } },
            .hold = { { "OutputTray", "D3finishertray" } } },
        { .name = "transparencies in A3 from the bypass tray",
            .changes
            = { { { "QVInputSlot", "Manual" }, { "PageSize", "A3" }, { kBypassPaperType, kTransparency } } },
            .alerts = { "conflict: Bypass Paper Type, Paper Size, Paper Tray" },
            .refused
            = { { "QVInputSlot", "Manual" }, { "PageSize", "A3" }, { kBypassPaperType, kTransparency } } },
        { .name = "transparencies in Letter size",
            .changes
            = { { { "PageSize", "Letter" }, { kPaperType, kTransparency }, { "ColorMode", "Color" } } } },
        { .name = "a punched booklet",
            .changes = { { { "StapleMode", "SaddleOutside" }, { "Punch_PunchHoles", "LeftHoles2" },
                { "OffsetMode", "Job" } } },
            .alerts = { "conflict: Punch, Staple" },
            .refused = { { "StapleMode", "SaddleOutside" }, { "Punch_PunchHoles", "LeftHoles2" } },
            .hold = { { "OffsetMode", "Job" } } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the changes are looked up in the description. A misspelled value in hold shows up
        // as a failed comparison, but one in refused would make that check pass without proving
        // anything.
        for (const Setting& change : c.changes)
            expectKnown(change);
        // The indices must start in ascending order. std::next_permutation then visits all six
        // arrangements and returns false after 2, 1, 0, which ends the loop; a later start would
        // skip some.
        std::array<int, 3> order { 0, 1, 2 };
        std::optional<Outcome> first;
        std::string firstOrder;
        do {
            std::string orderText;
            for (int index : order)
                orderText += c.changes[std::size_t(index)].keyword + "=" + c.changes[std::size_t(index)].value
                    + " ";
            SCOPED_TRACE("order: " + orderText);
            const Outcome outcome = run(c, order);

            // Compares whole lists, so an alert raised twice fails just like a missing one, and an
            // empty list demands that no alert came up.
            EXPECT_EQ(outcome.alerts, c.alerts) << describe(outcome);
            std::vector<Setting> hold = c.hold;
            // Without an alert nothing was refused, so all three changes must have survived,
            // together with the settings listed in hold.
            if (c.alerts.empty())
                hold.insert(hold.end(), c.changes.begin(), c.changes.end());
            // at() throws when the engine has no value for the keyword, so a missing control fails
            // the test instead of being compared as empty text.
            for (const Setting& expected : hold)
                EXPECT_EQ(outcome.values.at(expected.keyword), expected.value) << expected.keyword;
            // std::all_of is true for an empty range, so without this guard every case that
            // refuses nothing would fail here.
            if (!c.refused.empty()) {
                EXPECT_FALSE(std::all_of(c.refused.begin(), c.refused.end(),
                    [&](const Setting& s) { return outcome.values.at(s.keyword) == s.value; }))
                    << "a refused combination holds\n"
                    << describe(outcome);
            }
            for (const std::string& keyword : c.disabled)
                EXPECT_TRUE(outcome.disabled.count(keyword)) << keyword << " is enabled";
            for (const std::string& keyword : c.enabled)
                EXPECT_FALSE(outcome.disabled.count(keyword)) << keyword << " is disabled";
            // Changes that agree leave one and the same state behind.
            if (c.alerts.empty()) {
                // The first order becomes the reference for the other five. Cases with alerts are
                // left out, because there the final state may rightly depend on which change came
                // last.
                if (!first) {
                    first = outcome;
                    firstOrder = orderText;
                } else {
                    EXPECT_TRUE(outcome.values == first->values && outcome.disabled == first->disabled)
                        << "differs from the order " << firstOrder << "\n"
                        << describe(*first) << "and this order\n"
                        << describe(outcome);
                }
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}
