/*
 * Checks the search through nested rule dictionaries that decides whether a control's value
 * clashes with the current values of other controls. A rule is read from the outside in: the
 * control's own value or numeric pattern, then another control's name, then a pattern for that
 * control's value, ending in a node with a restore proposal or texts, or leading on to a further
 * control. The tests parse such rules from property-list text, supply the other controls' values
 * through a lookup function, and compare the conflicts, proposals and texts found. Malformed and
 * plain rules are also run with the log captured, so that what is reported is checked along with
 * what is returned.
 */
#include "controls/core/RuleSearch.h"
#include "platform/Log.h"
#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>

using vorn::ConflictInfo;
using vorn::MatchKind;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::RuleSearch;

namespace {

// Wraps the body in a complete property list and returns a copy of its root dictionary. Text that
// does not parse, or whose root is no dictionary, is recorded as a failure with the parser's
// message; the empty dictionary returned then lets the test go on without dereferencing null.
PlistDict parse(const std::string& body)
{
    const std::string xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
    std::string error;
    auto value = PlistValue::fromMemory(xml, &error);
    EXPECT_TRUE(value && value->asDictionary()) << error;
    return value && value->asDictionary() ? *value->asDictionary() : PlistDict();
}

// Stands in for the current settings of the other controls. The closure owns its map, so callers
// can pass a temporary. A control not in the map yields nullopt, meaning it has no value, which
// differs from an empty string.
vorn::RuleValueLookup lookupIn(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](const std::string& key) -> std::optional<std::string> {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

using LogLines = vorn::test::LogCatcher;

// A staple control's conflicts: a single restore, a restore dictionary, a
// nested condition, and a numeric pattern.
const char* const kConflict = R"(<dict>
  <key>Left</key><dict>
    <key>PaperType</key><dict>
      <key>Transparency</key><dict><key>restore</key><string>Plain</string></dict>
      <key>__GREATER__:300</key><dict><key>restore</key><string>Heavy</string></dict>
    </dict>
    <key>OutputTray</key><dict>
      <key>Top</key><dict><key>restore</key><dict>
        <key>OutputTray</key><string>Finisher</string>
        <key>PaperType</key><string>Coated</string>
      </dict></dict>
    </dict>
  </dict>
  <key>Dual</key><dict>
    <key>Duplex</key><dict>
      <key>On</key><dict>
        <key>PaperType</key><dict>
          <key>Label</key><dict><key>restore</key><string>Plain</string></dict>
        </dict>
      </dict>
    </dict>
  </dict>
  <key>__LESS__:2</key><dict>
    <key>Sheets</key><dict>
      <key>__GREATER__:50</key><dict><key>restore</key><string>50</string></dict>
    </dict>
  </dict>
</dict>)";

} // namespace

// Unlike the search for unrestorable conflicts, this one goes on after the first hit and gathers
// all conditions that hold.
TEST(RuleSearch, ConflictSearchCollectsEveryHoldingConditionAndFirstResolutionWins)
{
    const PlistDict conflict = parse(kConflict);
    // An empty conflicted list means that no result at all is expected; the members after it are
    // then not compared.
    struct Case {
        const char* name;
        const char* value;
        std::map<std::string, std::string> others;
        std::vector<std::string> conflicted;
        std::vector<std::pair<std::string, std::string>> restore;
        MatchKind kindSelf;
        std::string thresholdSelf;
    };
    // With PaperType at Transparency and OutputTray at Top, the first entry proposes Plain for
    // PaperType. The second proposes Finisher for OutputTray and Coated for PaperType, and Coated
    // is dropped because PaperType already has a proposal. Bounds are strict: 301 meets
    // __GREATER__:300 but 300 does not, and 1.5 meets __LESS__:2 but 2 does not. In a nested rule
    // both levels must hold, and the inner control is listed before the outer one. The kind and
    // threshold describe how the control's own value matched, so Left stays Exact even when
    // PaperType matched by number.
    const Case cases[] = {
        { "no other control holds", "Left", { { "PaperType", "Plain" }, { "OutputTray", "Finisher" } }, {},
            {}, {}, {} },
        { "one holds", "Left", { { "PaperType", "Transparency" } }, { "PaperType" },
            { { "PaperType", "Plain" } }, MatchKind::Exact, "" },
        { "both hold; PaperType proposed by the first entry found", "Left",
            { { "PaperType", "Transparency" }, { "OutputTray", "Top" } }, { "PaperType", "OutputTray" },
            { { "PaperType", "Plain" }, { "OutputTray", "Finisher" } }, MatchKind::Exact, "" },
        { "a numeric pattern of the other control", "Left", { { "PaperType", "301" } }, { "PaperType" },
            { { "PaperType", "Heavy" } }, MatchKind::Exact, "" },
        { "the bound itself does not match", "Left", { { "PaperType", "300" } }, {}, {}, {}, {} },
        { "nested: both conditions hold", "Dual", { { "Duplex", "On" }, { "PaperType", "Label" } },
            { "PaperType", "Duplex" }, { { "PaperType", "Plain" } }, MatchKind::Exact, "" },
        { "nested: the inner one fails", "Dual", { { "Duplex", "On" }, { "PaperType", "Plain" } }, {}, {}, {},
            {} },
        { "nested: the outer one fails", "Dual", { { "Duplex", "Off" }, { "PaperType", "Label" } }, {}, {},
            {}, {} },
        { "numeric self pattern", "1.5", { { "Sheets", "51" } }, { "Sheets" }, { { "Sheets", "50" } },
            MatchKind::Less, "2" },
        { "numeric self pattern at its bound", "2", { { "Sheets", "51" } }, {}, {}, {}, {} },
        { "a control without value is not in conflict", "Left", {}, {}, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = RuleSearch::conflictInfo(&conflict, c.value, lookupIn(c.others));
        if (c.conflicted.empty()) {
            EXPECT_FALSE(info);
            continue;
        }
        // Fatal, because the checks below dereference the result; a failure here also ends the
        // remaining cases.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->conflictedKeyList, c.conflicted);
        std::vector<std::pair<std::string, std::string>> restore;
        // The two lists run in parallel: the value at an index belongs to the key at the same
        // index.
        for (std::size_t i = 0; i < info->restoreKeyList.size(); ++i)
            restore.emplace_back(info->restoreKeyList[i], info->restoreValues[i]);
        EXPECT_EQ(restore, c.restore);
        EXPECT_EQ(info->typeSelf, c.kindSelf);
        EXPECT_EQ(info->valueSelf, c.thresholdSelf);
    }
}

// The value 1 falls under __LESS__:2 and Sheets at 80 under __GREATER__:50, so both sides match by
// number and both thresholds have something to carry.
TEST(RuleSearch, ConflictInformationDictionaryCarriesKindsAndThresholds)
{
    const PlistDict conflict = parse(kConflict);
    auto info = RuleSearch::conflictInfo(&conflict, "1", lookupIn({ { "Sheets", "80" } }));
    ASSERT_TRUE(info);
    const PlistDict dict = info->toDictionary();
    // Match kinds are exported as integers, 1 for the less-than pattern and 2 for the greater-than
    // pattern, while thresholds stay strings. Readers of the dictionary depend on these numbers.
    EXPECT_EQ(*dict.find("conflictedTypeSelf")->asInteger(), 1);
    EXPECT_EQ(dict.find("conflictedValueSelf")->stringOr(), "2");
    EXPECT_EQ(*dict.find("conflictedTypeOthersDict")->get("Sheets")->asInteger(), 2);
    EXPECT_EQ(dict.find("conflictedValueOthersDict")->get("Sheets")->stringOr(), "50");
    EXPECT_EQ(dict.find("restoreDict")->get("Sheets")->stringOr(), "50");
    EXPECT_EQ(dict.find("conflictedKeyList")->asArray()->size(), 1u);
    // A text the rule does not give is left out of the dictionary, not stored as an empty string.
    EXPECT_FALSE(dict.contains("title"));
}

// Texts sit at several depths, in the same dictionaries as control names and value patterns. The
// outermost text found on the way to the conflict is the one reported.
TEST(RuleSearch, UnrestorableSearchFirstConflictDecidesAndOuterTextsWin)
{
    const PlistDict unrestorable = parse(R"(<dict>
      <key>title</key><string>Outer title</string>
      <key>True</key><dict>
        <key>message</key><string>Set message</string>
        <key>PaperType</key><dict>
          <key>message</key><string>Entry message</string>
          <key>Heavy</key><dict><key>title</key><string>Deep title</string><key>message</key><string>Deep message</string></dict>
        </dict>
        <key>OutputTray</key><dict>
          <key>Top</key><dict/>
        </dict>
        <key>Duplex</key><dict>
          <key>On</key><dict>
            <key>Sheets</key><dict><key>__GREATER__:10</key><dict><key>title</key><string>Too many</string></dict></dict>
          </dict>
        </dict>
      </dict>
    </dict>)");
    struct Case {
        const char* name;
        std::map<std::string, std::string> others;
        std::vector<std::string> conflicted;
        std::optional<std::string> title;
        std::optional<std::string> message;
    };
    // When PaperType and OutputTray both hold, only PaperType is reported. It comes first in the
    // rule text but not alphabetically, so the outcome rests on the dictionary keeping its written
    // order. An empty node such as the one under Top is still a conflict and takes its texts from
    // further out. Sheets at 11 passes __GREATER__:10 and its "Too many" gives way to the outer
    // title; at 10 the nested condition fails.
    const Case cases[] = {
        { "nothing holds", { { "PaperType", "Plain" } }, {}, {}, {} },
        { "outer title and set message replace the deep ones",
            { { "PaperType", "Heavy" }, { "OutputTray", "Top" } }, { "PaperType" }, "Outer title",
            "Set message" },
        { "an empty node ends the chain", { { "OutputTray", "Top" } }, { "OutputTray" }, "Outer title",
            "Set message" },
        { "nested set: the inner control is listed first, then the outer",
            { { "Duplex", "On" }, { "Sheets", "11" } }, { "Sheets", "Duplex" }, "Outer title",
            "Set message" },
        { "nested set that fails", { { "Duplex", "On" }, { "Sheets", "10" } }, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = RuleSearch::unrestorableConflictInfo(&unrestorable, "True", lookupIn(c.others));
        if (c.conflicted.empty()) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info);
        EXPECT_EQ(info->conflictedKeyList, c.conflicted);
        EXPECT_EQ(info->title, c.title);
        EXPECT_EQ(info->message, c.message);
        // This kind of conflict has no way back, so no restore values may be proposed.
        EXPECT_TRUE(info->restoreKeyList.empty());
    }
}

// A faulty entry costs only itself: the search passes over it and still finds the sound one beside
// it.
TEST(RuleSearch, MalformedRulesAreSkippedWithOneLogLine)
{
    const PlistDict conflict = parse(R"(<dict>
      <key>A</key><string>not a rule set</string>
      <key></key><dict/>
      <key>B</key><dict>
        <key>PaperType</key><string>not patterns</string>
        <key>Duplex</key><dict><key>On</key><string>not a node</string></dict>
        <key>Tray</key><dict><key>Top</key><dict><key>restore</key><dict/></dict></dict>
        <key>Sheets</key><dict><key>1</key><dict><key>restore</key><integer>3</integer></dict></dict>
        <key>Staple</key><dict><key>Left</key><dict><key>restore</key><string>None</string></dict></dict>
      </dict>
    </dict>)");
    // Each value matches its entry under B, so the search reaches the faulty nodes and does not
    // stop earlier on an unmet condition.
    const auto lookup = lookupIn({ { "PaperType", "Plain" }, { "Duplex", "On" }, { "Tray", "Top" },
        { "Sheets", "1" }, { "Staple", "Left" } });
    // Must exist before the first search: a problem is reported once, so a line missed here would
    // not come again.
    LogLines log;
    EXPECT_FALSE(RuleSearch::conflictInfo(&conflict, "A", lookup, "Bad1"));
    auto info = RuleSearch::conflictInfo(&conflict, "B", lookup, "Bad1");
    ASSERT_TRUE(info) << "the well-formed entry still counts";
    EXPECT_EQ(info->conflictedKeyList, std::vector<std::string> { "Staple" });
    const std::size_t reported = log.lines.size();
    // A accounts for one problem and B for four: PaperType, Duplex, Tray and Sheets. The check is
    // a lower bound, leaving room for a line about the empty key.
    EXPECT_GE(reported, 5u);
    for (const std::string& line : log.lines)
        EXPECT_TRUE(line.starts_with("###Rule: Bad1: ")) << line;
    // Repeats the same search to show that the memory of reported problems outlives a single call.
    RuleSearch::conflictInfo(&conflict, "B", lookup, "Bad1");
    EXPECT_EQ(log.lines.size(), reported) << "each problem is logged once";
}

// Plain rules map a control's value directly to target controls and their settings, with no
// conditions on other controls.
TEST(RuleSearch, PlainRuleTargetsAndBooleans)
{
    const PlistDict condition = parse(R"(<dict>
      <key>On</key><dict>
        <key>Punch</key><true/>
        <key>Fold</key><string>YES</string>
        <key>Holes</key><dict><key>2</key><true/><key>4</key><false/></dict>
      </dict>
      <key>Off</key><string>broken</string>
    </dict>)");
    LogLines log;
    // The two parts appear in log lines as "condition of Finisher", which lets a reader find the
    // faulty rule.
    const RuleSearch::RuleName name { "condition", "Finisher" };
    auto targets = RuleSearch::targets(&condition, "On", name);
    // Fatal, since the lines below index the list. Fold counts as a target although its setting is
    // unusable; the type is judged only when the setting is read.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].mainKeyword, "Punch");
    // Compared with true, not just tested, because an optional holding false would also pass a
    // plain truth check.
    EXPECT_EQ(RuleSearch::booleanSetting(targets[0], name), true);
    EXPECT_EQ(RuleSearch::booleanSetting(targets[1], name), std::nullopt)
        << "a string is no property-list boolean";
    // A dictionary setting is handed on as it is, so a caller can look up single values such as 2
    // or 4 of Holes.
    EXPECT_TRUE(targets[2].setting->asDictionary());
    EXPECT_TRUE(RuleSearch::targets(&condition, "Off", name).empty());
    EXPECT_TRUE(RuleSearch::targets(&condition, "Other", name).empty());
    EXPECT_TRUE(RuleSearch::targets(nullptr, "On", name).empty());
    // The two lines belong to Fold's string and to Off, which is no dictionary. A value without an
    // entry and a null rule are ordinary cases that give no targets and log nothing.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("condition of Finisher"), std::string::npos) << log.lines[0];
}
