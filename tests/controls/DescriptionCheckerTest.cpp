/*
 * Builds description dictionaries in memory, runs DescriptionChecker over them and compares the
 * findings, flattened to "key: text", with the full expected list. Wording, order and number of
 * findings are thus all fixed by these tests. Small builders supply controls that are clean on
 * their own, so that what a test adds is the only cause of a finding. Later tests cover
 * overlapping patterns, cycles and the limits that keep large input bounded, and the description
 * shipped with the program goes through the same check.
 */
#include "controls/core/DescriptionChecker.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/Bundle.h"
#include "support/PlistDictionary.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using vorn::DescriptionChecker;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

using Entries = std::initializer_list<std::pair<std::string_view, PlistValue>>;
using vorn::test::dict;
using vorn::test::ScopedLanguage;

// Keyword and text are the same string; rule patterns and values are checked against the keyword.
PlistArray choices(std::initializer_list<const char*> keywords)
{
    PlistArray out;
    for (const char* keyword : keywords)
        out.push_back(dict({ { "choice", keyword }, { "text", keyword } }));
    return out;
}

// A pop-up of main keyword mk with the choices On and Off, plus extra keys.
PlistDict popup(const std::string& mk, Entries extra = {})
{
    PlistDict out = dict({ { "mainKeyword", mk }, { "control_type", "PopupButton" },
        { "choices", choices({ "On", "Off" }) }, { "default", "Off" } });
    // Extras are set last, so a key given here replaces the default one. That is how a test turns
    // a valid pop-up into one with a bad "control_type" or "default".
    for (const auto& [key, value] : extra)
        out.set(key, value);
    return out;
}

// A number field has no choices, so rules may name any value for it without a "not a choice"
// finding. Tests use this whenever the values themselves are not what they are about.
PlistDict number(const std::string& mk, Entries extra = {})
{
    PlistDict out = dict(
        { { "mainKeyword", mk }, { "control_type", "TextField_number" }, { "min", "0" }, { "max", "100" } });
    for (const auto& [key, value] : extra)
        out.set(key, value);
    return out;
}

// The smallest node that resolves a conflict: its "restore" names a single value for the control
// above it.
PlistDict restoreTo(const char* value)
{
    return dict({ { "restore", value } });
}

// The text before the colon is the description's key in the file, which can differ from its main
// keyword: findings about main keyword A appear under "KeyA" in the cycle test.
std::vector<std::string> lines(const PlistDict& ui)
{
    std::vector<std::string> out;
    for (const vorn::DescriptionFinding& finding : DescriptionChecker(ui).check())
        out.push_back(finding.key + ": " + finding.text);
    return out;
}

// B and N are there for the rules of the fixtures to name.
PlistDict fixture(Entries controls)
{
    // In these two, file key and main keyword are equal. B accepts only On and Off, N accepts
    // anything. Controls passed in are added afterwards, so the findings of B and N, if there were
    // any, would come first.
    PlistDict ui = dict({ { "B", popup("B") }, { "N", number("N") } });
    for (const auto& [key, value] : controls)
        ui.set(key, value);
    return ui;
}

// An empty expected list is a statement too: the description must produce no finding at all.
struct Case {
    const char* name;
    PlistDict ui;
    std::vector<std::string> expected;
};

} // namespace

// The expected order follows the way the checker walks. Within one level, findings about the
// patterns themselves come before those from inside the entries, which is why the empty pattern
// precedes "On" and "__ALL__" precedes "1" although both were added later. Entries are otherwise
// visited in the order they were added, "On" before "Off". For "deviceListBy", bad list names come
// first, then unknown keys, then values that are no choice.
TEST(DescriptionChecker, FindingsByKind)
{
    // The first case guards against false alarms. An empty dictionary is a complete leaf under
    // "unrestorable_conflict" but a finding under "conflict", where something must be restored. A
    // description without main keyword is fine as long as it has no rules, as "Label" shows
    // against "C". Where a whole branch lacks "restore", only its highest node is reported, not
    // the empty node further down. Choices are matched by exact case, so "on" is not a choice of
    // B, and bounds are compared as numbers, so 10 exceeds 9.5.
    const Case cases[] = {
        { "clean description with every kind of rule",
            fixture(
                { { "A",
                      popup("A",
                          { { "conflict",
                                dict({ { "On",
                                           dict({ { "B", dict({ { "On", restoreTo("Off") } }) },
                                               { "N",
                                                   dict({ { "__LESS__:10",
                                                       dict({ { "B",
                                                           dict({ { "Off",
                                                               dict({ { "restore",
                                                                   dict({ { "B",
                                                                       "On" } }) } }) } }) } }) } }) } }) },
                                    { "__ALL__",
                                        dict({ { "B", dict({ { "Off", restoreTo("On") } }) } }) } }) },
                              { "unrestorable_conflict",
                                  dict({ { "title", "Title" },
                                      { "On",
                                          dict({ { "N",
                                              dict({ { "message", "Why" },
                                                  { "__GREATER__:50", dict({}) } }) } }) } }) },
                              { "condition",
                                  dict({ { "On", dict({ { "B", true }, { "N", false } }) },
                                      { "Off",
                                          dict(
                                              { { "B", dict({ { "On", true }, { "Off", false } }) } }) } }) },
                              { "logical_sum_condition", dict({ { "On", dict({ { "N", true } }) } }) },
                              { "cooperation", dict({ { "On", dict({ { "B", "On" }, { "N", "12.5" } }) } }) },
                              { "hide", dict({ { "Off", dict({ { "N", true } }) } }) },
                              { "other_controls", PlistArray { "B" } }, { "isHidden", "YES" },
                              { "blank_line_count", "2" }, { "head_text_width", "" },
                              { "text_Front", "Front title" } }) },
                    { "Label", dict({ { "text", "Just a label" } }) } }),
            {} },
        { "unknown control type", fixture({ { "A", popup("A", { { "control_type", "Popup" } }) } }),
            { "A: \"control_type\" \"Popup\" is not a control type" } },
        { "keys of the wrong type",
            fixture({ { "A",
                popup("A",
                    { { "text", 3 }, { "isHidden", PlistArray {} }, { "blank_line_count", "two" },
                        { "max_digit", true }, { "other_controls", PlistArray { "B", 7 } },
                        { "choices", PlistArray { "On", dict({ { "choice", "Off" }, { "text", 1 } }) } },
                        { "text_Front", false }, { "default", "" } }) } }),
            { "A: \"choices\" element 1 is a string, not a dictionary",
                "A: \"choices\" element 2: \"text\" is a number, not a string",
                "A: \"text\" is a number, not a string",
                "A: \"isHidden\" is an array, not a boolean, number or string",
                "A: \"blank_line_count\" \"two\" is not a number",
                "A: \"max_digit\" is a boolean, not a number or numeric string",
                "A: \"other_controls\" element 2 is a number, not a string",
                "A: \"text_Front\" is a boolean, not a string" } },
        { "rules naming main keywords no control has",
            fixture({ { "A",
                popup("A",
                    { { "conflict",
                          dict({ { "On",
                              dict({ { "Ghost",
                                  dict({ { "1",
                                      dict({ { "restore", dict({ { "Gone", "x" } }) } }) } }) } }) } }) },
                        { "condition", dict({ { "On", dict({ { "Ghost", true } }) } }) },
                        { "cooperation", dict({ { "On", dict({ { "Ghost", "x" } }) } }) },
                        { "hide", dict({ { "On", dict({ { "", true } }) } }) } }) } }),
            { "A: \"conflict\" > \"On\" > \"Ghost\": names main keyword \"Ghost\" that no control has",
                "A: \"conflict\" > \"On\" > \"Ghost\" > \"1\" > \"restore\" > \"Gone\": names main keyword "
                "\"Gone\" that no "
                "control has",
                "A: \"condition\" > \"On\" > \"Ghost\": names main keyword \"Ghost\" that no control has",
                "A: \"cooperation\" > \"On\" > \"Ghost\": names main keyword \"Ghost\" that no control has",
                "A: \"hide\" > \"On\" > \"\": names an empty main keyword" } },
        { "conflict nodes that never resolve",
            fixture({ { "A",
                popup("A",
                    { { "conflict",
                        dict({ { "On",
                                   dict({ { "B",
                                       dict({ { "On", dict({}) },
                                           { "Off",
                                               dict({ { "N",
                                                   dict({ { "1",
                                                       dict({ { "B",
                                                           dict({ { "On",
                                                               dict({}) } }) } }) } }) } }) } }) } }) },
                            { "Off",
                                dict({ { "B",
                                    dict({ { "On",
                                        dict({ { "N",
                                            dict({ { "2", restoreTo("3") } }) } }) } }) } }) } }) } }) } }),
            { "A: \"conflict\" > \"On\" > \"B\" > \"On\": empty node without \"restore\": the conflict never "
              "resolves",
                "A: \"conflict\" > \"On\" > \"B\" > \"Off\": no \"restore\" here or further down: the "
                "conflict never "
                "resolves" } },
        { "rule booleans that are not property-list booleans",
            fixture({ { "A",
                popup("A",
                    { { "condition",
                          dict({ { "On", dict({ { "B", "YES" }, { "N", dict({ { "1", 1 } }) } }) } }) },
                        { "logical_sum_condition", dict({ { "On", dict({ { "B", 1 } }) } }) },
                        { "hide", dict({ { "On", dict({ { "B", dict({}) } }) } }) } }) } }),
            { "A: \"condition\" > \"On\" > \"B\": is a string, not a property-list boolean",
                "A: \"condition\" > \"On\" > \"N\" > \"1\": is a number, not a property-list boolean",
                "A: \"logical_sum_condition\" > \"On\" > \"B\": is a number, not a property-list boolean",
                "A: \"hide\" > \"On\" > \"B\": is a dictionary, not a property-list boolean" } },
        { "rule dictionaries of the wrong shape",
            fixture(
                { { "A",
                      popup("A",
                          { { "conflict",
                                dict({ { "On", "B" }, { "", dict({}) },
                                    { "Off",
                                        dict({ { "B", "On" },
                                            { "N",
                                                dict({ { "1", "x" }, { "2", restoreTo("") },
                                                    { "3", dict({ { "restore", dict({}) } }) },
                                                    { "4", dict({ { "restore", 4 } }) },
                                                    { "5",
                                                        dict({ { "restore", dict({ { "B", false } }) } }) },
                                                    { "6", dict({ { "restore", "7" }, { "B", dict({}) } }) },
                                                    { "__ALL__", restoreTo("1") } }) } }) } }) },
                              { "unrestorable_conflict", dict({ { "title", 3 }, { "On", "x" } }) },
                              { "condition", dict({ { "On", true } }) },
                              { "cooperation", dict({ { "On", dict({ { "B", true } }) } }) } }) },
                    { "C", dict({ { "conflict", "not rules" } }) } }),
            { "A: \"conflict\" > \"\": empty pattern",
                "A: \"conflict\" > \"On\": is a string where a dictionary is expected",
                "A: \"conflict\" > \"Off\" > \"B\": is a string where a dictionary is expected",
                "A: \"conflict\" > \"Off\" > \"N\" > \"__ALL__\": \"__ALL__\" only has a meaning at the top "
                "level of "
                "\"conflict\"",
                "A: \"conflict\" > \"Off\" > \"N\" > \"1\": is a string where a dictionary is expected",
                "A: \"conflict\" > \"Off\" > \"N\" > \"2\" > \"restore\": names no value",
                "A: \"conflict\" > \"Off\" > \"N\" > \"3\" > \"restore\": is an empty dictionary and names "
                "nothing to "
                "restore",
                "A: \"conflict\" > \"Off\" > \"N\" > \"4\" > \"restore\": is a number, neither a value nor a "
                "dictionary "
                "of values",
                "A: \"conflict\" > \"Off\" > \"N\" > \"5\" > \"restore\" > \"B\": is a boolean, not a value",
                "A: \"conflict\" > \"Off\" > \"N\" > \"6\": has \"restore\"; its other entries are ignored",
                "A: \"unrestorable_conflict\" > \"title\": is a number, not a string",
                "A: \"unrestorable_conflict\" > \"On\": is a string where a dictionary is expected",
                "A: \"condition\" > \"On\": is a boolean where a dictionary is expected",
                "A: \"cooperation\" > \"On\" > \"B\": is a boolean, not a value",
                "C: has rules but no \"mainKeyword\", so the rule engine never sees them",
                "C: \"conflict\": is a string where a dictionary is expected" } },
        { "values the named control never takes",
            fixture({ { "A",
                popup("A",
                    { { "default", "Maybe" },
                        { "conflict",
                            dict({ { "Of", dict({ { "B", dict({ { "on", restoreTo("0ff") } }) } }) } }) },
                        { "condition", dict({ { "On", dict({ { "B", dict({ { "Onn", true } }) } }) } }) },
                        { "cooperation",
                            dict({ { "On", dict({ { "B", "Yes" }, { "N", "anything" } }) } }) } }) } }),
            { "A: \"default\": value \"Maybe\" is not a choice of A",
                "A: \"conflict\" > \"Of\": pattern \"Of\" is not a choice of A",
                "A: \"conflict\" > \"Of\" > \"B\" > \"on\": pattern \"on\" is not a choice of B",
                "A: \"conflict\" > \"Of\" > \"B\" > \"on\" > \"restore\": value \"0ff\" is not a choice of B",
                "A: \"condition\" > \"On\" > \"B\" > \"Onn\": item \"Onn\" is not a choice of B",
                "A: \"cooperation\" > \"On\" > \"B\": value \"Yes\" is not a choice of B" } },
        { "unrestorable rules",
            fixture({ { "A",
                popup("A",
                    { { "unrestorable_conflict",
                        dict({ { "On",
                                   dict({ { "message", "m" },
                                       { "Ghost",
                                           dict({ { "title", PlistArray {} }, { "1", dict({}) } }) } }) },
                            { "Off", dict({ { "title", "t" } }) } }) } }) } }),
            { "A: \"unrestorable_conflict\" > \"On\" > \"Ghost\": names main keyword \"Ghost\" that no "
              "control has",
                "A: \"unrestorable_conflict\" > \"On\" > \"Ghost\" > \"title\": is an array, not a string",
                "A: \"unrestorable_conflict\" > \"Off\": has no rules" } },
        { "descriptions that are no dictionaries, ranges and children",
            fixture({ { "S", "Slider" }, { "M", number("M", { { "min", "10" }, { "max", "9.5" } }) },
                { "P", dict({ { "other_controls", PlistArray { "Q", "Missing" } } }) },
                { "Q", dict({ { "other_controls", PlistArray { "P" } } }) } }),
            { "S: the description is a string, not a dictionary", "M: \"min\" 10 is greater than \"max\" 9.5",
                "P: \"other_controls\" names \"Missing\", which is not in the file",
                "P: cycle of child controls: P -> Q -> P" } },
        // Values of a list pop-up come from the press, so rules may name any.
        { "pop-ups filled from device lists",
            fixture({ { "F",
                          popup("F",
                              { { "deviceList", "JobFolder" },
                                  { "cooperation", dict({ { "Proofs", dict({ { "B", "On" } }) } }) } }) },
                { "W", popup("W", { { "deviceList", "JobResource-WATERMARK" }, { "default", "DRAFT" } }) },
                { "G",
                    popup("G",
                        { { "conflict",
                            dict({ { "On",
                                dict({ { "F",
                                    dict({ { "Night Shift", restoreTo("Proofs") } }) } }) } }) } }) },
                { "K",
                    dict({ { "mainKeyword", "K" }, { "control_type", "CheckBox" },
                        { "deviceList", "CalibFile" } }) },
                { "U", popup("U", { { "deviceList", "Paper Colours" } }) },
                { "V", popup("V", { { "deviceList", "FeederInfoList" } }) },
                { "X", popup("X", { { "deviceList", PlistArray { "Font" } } }) } }),
            { "K: \"deviceList\" fills only a PopupButton; this control never shows the list",
                "U: \"deviceList\" \"Paper Colours\" is not a list the press reports",
                "V: \"deviceList\" \"FeederInfoList\" holds value-key pairs, not choices",
                "X: \"deviceList\" is an array, not a string" } },
        { "pop-ups whose list another control chooses",
            fixture({ { "Kind", popup("Kind") },
                { "Named",
                    popup("Named",
                        { { "deviceListBy",
                            dict({ { "control", "Kind" },
                                { "lists",
                                    dict({ { "On", "OutputProfileFile-ICC" },
                                        { "Off", "OutputProfileFile-MEASUREMENT" } }) } }) } }) },
                { "M",
                    popup("M",
                        { { "deviceListBy",
                            dict({ { "control", "Missing" },
                                { "lists", dict({ { "On", "CalibFile" } }) } }) } }) },
                { "P",
                    popup("P",
                        { { "deviceListBy",
                            dict({ { "control", "Kind" },
                                { "lists",
                                    dict({ { "Measured", "CalibFile" }, { "On", "FeederInfoList" },
                                        { "Off", "Paper" } }) },
                                { "list", "CalibFile" } }) } }) },
                { "Q", popup("Q", { { "deviceListBy", "OutputProfileFile-ICC" } }) },
                { "R", popup("R", { { "deviceListBy", dict({ { "control", "Kind" } }) } }) },
                { "C",
                    dict({ { "mainKeyword", "C" }, { "control_type", "CheckBox" },
                        { "deviceListBy",
                            dict({ { "control", "Kind" },
                                { "lists", dict({ { "On", "CalibFile" } }) } }) } }) } }),
            { "M: \"deviceListBy\" names the control \"Missing\", which the description file lacks",
                "P: \"deviceListBy\" value \"On\": \"FeederInfoList\" holds value-key pairs, not choices; "
                "left out",
                "P: \"deviceListBy\" value \"Off\": \"Paper\" is not a list the press reports; left out",
                "P: \"deviceListBy\" has an unknown key \"list\"",
                "P: \"deviceListBy\" value \"Measured\" is not a choice of \"Kind\"",
                "Q: \"deviceListBy\" is a string, not a dictionary",
                "R: \"deviceListBy\" has no dictionary \"lists\" of values and list names",
                "C: \"deviceListBy\" fills only a PopupButton; this control never shows the lists" } },
    };
    // Whole lists are compared, so an extra finding fails a case just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(lines(c.ui), c.expected) << c.name;
}

// Two patterns of one level that match the same value make it unclear which rule applies, so the
// checker reports them with a sample value that both match.
TEST(DescriptionChecker, PatternsOfOneLevelThatMatchTheSameValue)
{
    // The sample is part of the finding's text, so these rows fix not only whether two patterns
    // overlap but also which value is shown.
    struct Overlap {
        const char* first;
        const char* second;
        const char* common; // nullptr: no value matches both
    };
    // Both comparisons are strict, so "__LESS__:10" does not match 10. Between two opposite bounds
    // the sample is the midpoint: above 5 and below 10 gives 7.5. The bound "x" has no number and
    // reads as 0, so with "__GREATER__:-0.5" the midpoint is -0.25. Plain text is tested by its
    // leading number, or 0 without one: "None" passes -1 but "abc" does not pass 5.
    const Overlap cases[] = {
        { "__LESS__:10", "__LESS__:20", "0" },
        { "__GREATER__:10", "__GREATER__:20", "40" },
        { "__LESS__:10", "5", "5" },
        { "__LESS__:10", "10", nullptr },
        { "__LESS__:10", "__GREATER__:5", "7.5" },
        { "__LESS__:5", "__GREATER__:10", nullptr },
        { "__LESS__:10", "__GREATER__:10", nullptr },
        { "__LESS__:10", "abc", "abc" }, // no leading number reads as 0
        { "__GREATER__:5", "abc", nullptr },
        { "__GREATER__:-1", "None", "None" },
        { "__GREATER__:10", "12 mm", "12 mm" }, // leading number 12
        { "__LESS__:10", "__ALL__", nullptr }, // "__ALL__" is never read as a number
        { "__LESS__:x", "__GREATER__:-0.5", "-0.25" },
        { "A", "B", nullptr },
    };
    for (const Overlap& c : cases) {
        // A is a number field so that patterns such as "abc" or "12 mm" are not reported as
        // unknown choices. Both rules restore N properly, which leaves the overlap as the only
        // possible finding.
        PlistDict ui = fixture({ { "A",
            number("A",
                { { "conflict",
                    dict({ { c.first, dict({ { "N", dict({ { "1", restoreTo("2") } }) } }) },
                        { c.second, dict({ { "N", dict({ { "1", restoreTo("2") } }) } }) } }) } }) } });
        // Stays empty when the row has no common value, so a false overlap fails as well.
        std::vector<std::string> expected;
        if (c.common)
            expected.push_back(std::string("A: \"conflict\": patterns \"") + c.first + "\" and \"" + c.second
                + "\" both match the value \"" + c.common + "\"");
        EXPECT_EQ(lines(ui), expected) << c.first << " / " << c.second;
    }
    // Deeper levels and unrestorable rules are checked the same way.
    PlistDict nested = fixture({ { "A",
        popup("A",
            { { "conflict",
                  dict({ { "On",
                      dict({ { "N",
                          dict({ { "__GREATER__:1", restoreTo("0") }, { "3", restoreTo("0") } }) } }) } }) },
                { "unrestorable_conflict",
                    dict({ { "On",
                        dict({ { "N",
                            dict({ { "title", "t" }, { "__LESS__:1", dict({}) },
                                { "__LESS__:2", dict({}) } }) } }) } }) } }) } });
    // Each level is compared only with itself, and the path in the finding tells which one it was.
    // The "title" beside the two unrestorable patterns is a text, not a pattern, and takes no part
    // in the comparison. 3 is greater than 1, and 0 is less than both 1 and 2, hence the two
    // samples.
    EXPECT_EQ(lines(nested),
        (std::vector<std::string> { "A: \"conflict\" > \"On\" > \"N\": patterns \"__GREATER__:1\" and \"3\" "
                                    "both match the value \"3\"",
            "A: \"unrestorable_conflict\" > \"On\" > \"N\": patterns \"__LESS__:1\" and \"__LESS__:2\" both "
            "match the value \"0\"" }));
}

// The graph's nodes are main keywords, with an edge from a control to each one its conditions or
// logical sums name. The boolean's value does not matter: B names D with false and the edge still
// counts. A names B under both On and Off, yet that is one edge and gives no second cycle. KeyB
// and KeyB2 share the main keyword B, so their rules add up; the edge to E leads nowhere and stays
// silent.
TEST(DescriptionChecker, EveryCycleOfConditionsOnceWithItsPath)
{
    // A -> B (condition), B -> A and B -> D (logical sum), D -> A, C -> C.
    PlistDict ui = dict({
        { "KeyA",
            popup("A",
                { { "condition",
                    dict({ { "On", dict({ { "B", true } }) }, { "Off", dict({ { "B", false } }) } }) } }) },
        { "KeyB",
            popup("B",
                { { "logical_sum_condition",
                    dict({ { "On", dict({ { "A", true }, { "D", false } }) } }) } }) },
        { "KeyB2", popup("B", { { "condition", dict({ { "Off", dict({ { "E", true } }) } }) } }) },
        { "KeyC", popup("C", { { "condition", dict({ { "On", dict({ { "C", true } }) } }) } }) },
        { "KeyD",
            popup(
                "D", { { "condition", dict({ { "On", dict({ { "A", dict({ { "On", true } }) } }) } }) } }) },
        { "KeyE", popup("E") },
    });
    // A cycle is listed once, from the control that comes first in the file, and not again from B
    // or D. The path repeats its start at the end, so a control that names itself reads C -> C.
    EXPECT_EQ(lines(ui),
        (std::vector<std::string> {
            "KeyA: cycle of conditions or logical sums: A -> B -> A",
            "KeyA: cycle of conditions or logical sums: A -> B -> D -> A",
            "KeyC: cycle of conditions or logical sums: C -> C",
        }));
}

TEST(DescriptionChecker, LongChainsAndManyCyclesStayBounded)
{
    // 5,000 controls in a row, the last pointing back at the first: one cycle,
    // found without deep recursion.
    constexpr int kChain = 5000;
    PlistDict chain;
    for (int i = 0; i < kChain; ++i) {
        // The remainder closes the ring: for i = 4999 the next index is 5000 % 5000 = 0.
        const std::string next = "K" + std::to_string((i + 1) % kChain);
        chain.set("K" + std::to_string(i),
            popup(
                "K" + std::to_string(i), { { "condition", dict({ { "On", dict({ { next, true } }) } }) } }));
    }
    auto found = lines(chain);
    // Asserted, not just expected, because the following lines read the first element.
    ASSERT_EQ(found.size(), 1u);
    // Checking both ends of the text is enough to show that the path runs through the chain in
    // order, without spelling out all 5,000 names.
    EXPECT_TRUE(found[0].starts_with("K0: cycle of conditions or logical sums: K0 -> K1 -> K2 -> "));
    EXPECT_TRUE(found[0].ends_with(" -> K4999 -> K0"));

    // Every control enabling every other: far more elementary cycles than are
    // listed; the rest are summed up in one line.
    PlistDict dense;
    // Nine controls that all name each other form 125,664 elementary cycles: 36 of length two, 168
    // of length three, and so on up to 40,320 through all nine. Listing them all would swamp the
    // output, so this is well past the limit.
    for (int i = 0; i < 9; ++i) {
        PlistDict targets;
        for (int j = 0; j < 9; ++j) {
            // A control does not name itself, which leaves eight targets each and no cycle of
            // length one.
            if (j != i)
                targets.set("D" + std::to_string(j), true);
        }
        dense.set("D" + std::to_string(i),
            popup("D" + std::to_string(i), { { "condition", dict({ { "On", targets } }) } }));
    }
    found = lines(dense);
    // The limit's worth of cycles plus the summary line. The summary's text contains the number
    // itself, so changing kMaxCycles means changing the expected text below as well.
    ASSERT_EQ(found.size(), DescriptionChecker::kMaxCycles + 1);
    EXPECT_EQ(
        found.back(), "D0: more than 1000 cycles of conditions or logical sums; the others are not listed");
}

// Runs the real description file through the checker, then reads real alert texts through a bundle
// put together for the purpose. A rule mistake in the shipped file fails here with the finding's
// own text, since the expected list is empty.
TEST(ShippedDescription, PassesTheCheckAndItsTextsReadBack)
{
    const std::filesystem::path ui = VORN_SOURCE_DIR "/resources/ui";
    std::string error;
    auto shipped = vorn::UIDescriptionFile::load(ui / "QVPOD_UI.plist", &error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(lines(*shipped), std::vector<std::string> {});

    // The alert texts keep their carriage returns through the generator and
    // the strings loader, in keys and values alike.
    const std::filesystem::path bundle
        = std::filesystem::temp_directory_path() / ("vorn-shipped-" + std::to_string(::getpid()) + ".bundle");
    // The process id in the name keeps test processes running at the same time apart. The
    // Resources directory must exist before the property list and the links are written, and
    // creating it also creates Contents.
    std::filesystem::create_directories(bundle / "Contents/Resources");
    vorn::PlistValue(dict({ { "CFBundleIdentifier", "test.shipped" } }))
        .writeToFile(bundle / "Contents/Info.plist");
    // The language directories are linked, not copied, so the lookups read the very files in the
    // source tree.
    for (const char* language : { "en.lproj", "ja.lproj" })
        std::filesystem::create_directory_symlink(ui / language, bundle / "Contents/Resources" / language);
    const std::string conflict = "The following properties cannot be set at the same time.\r[%@]:[%@]\r";
    // A key may be in either language: one row looks up a Japanese key and expects English text.
    // Carriage returns occur at the start, in the middle and at the end, as each place could be
    // lost separately.
    struct Text {
        const char* language;
        std::string key;
        std::string expected;
    };
    const Text texts[] = {
        { "en", conflict, conflict },
        { "ja", conflict, "以下の項目は同時に設定できません。\r[%@]:[%@]\r" },
        { "en", "\rDo you want to change the settings to the following?\r",
            "\rDo you want to change the settings to the following?\r" },
        { "en", "選択を無効にして、以下の設定に戻します。",
            "The selection is cancelled and the setting returns to the following." },
        { "ja", "Yes", "はい" },
        { "ja", "Punching is not possible", "パンチできません" },
    };
    for (const Text& text : texts) {
        // The language is set before the bundle is opened and stays set until the end of the pass,
        // so opening and lookup both happen under it. A new bundle is opened for each row, which
        // keeps one language's texts from carrying over to the next.
        ScopedLanguage language(text.language);
        auto opened = vorn::Bundle::open(bundle, &error);
        ASSERT_TRUE(opened) << error;
        // The strings hold carriage returns, which garble terminal output; the language is added
        // to the message to help tell the rows apart.
        EXPECT_EQ(opened->localizedString(text.key, {}, "UI"), text.expected) << text.language;
    }
    // This removes the links themselves and does not follow them, so the language directories in
    // the source tree stay.
    std::filesystem::remove_all(bundle);
}

TEST(DescriptionChecker, ManyOverlapsAndDeepRulesStayBounded)
{
    // 20 "__LESS__" patterns overlap pairwise: 190 pairs, 100 listed.
    PlistDict patterns;
    // Each of these patterns matches 0, so each pair overlaps: 20 * 19 / 2 = 190. The rule below
    // each pattern is valid and adds no findings of its own.
    for (int i = 1; i <= 20; ++i)
        patterns.set("__LESS__:" + std::to_string(i), dict({ { "N", dict({ { "1", restoreTo("2") } }) } }));
    auto found = lines(fixture({ { "A", number("A", { { "conflict", patterns } }) } }));
    // One hundred pairs and one summary line, which accounts for the other 190 - 100 = 90.
    ASSERT_EQ(found.size(), 101u);
    EXPECT_EQ(found.back(), "A: \"conflict\": 90 more pairs of patterns overlap");

    // A chain of nested conditions deeper than any real description ends in
    // one finding instead of exhausting the stack.
    PlistDict ui = fixture({ { "A", popup("A", { { "conflict", dict({ { "On", PlistDict() } }) } }) } });
    // Points at the dictionary inside ui, not at a copy, so what the loop adds ends up in the
    // description that is checked.
    PlistDict* level
        = ui.find("A")->asDictionary()->find("conflict")->asDictionary()->find("On")->asDictionary();
    // Each pass goes two levels deeper, through "B" and its choice "On", which makes 1,200 levels.
    // The pointer is looked up again after the insertion, so it refers to the dictionary just
    // stored.
    for (int i = 0; i < 600; ++i) {
        level->set("B", dict({ { "On", PlistDict() } }));
        level = level->find("B")->asDictionary()->find("On")->asDictionary();
    }
    // The innermost node restores B to one of its choices. Without it the chain would also be a
    // conflict that never resolves, and the depth would not be the only thing wrong with it.
    level->set("restore", "Off");
    found = lines(ui);
    ASSERT_EQ(found.size(), 1u);
    // The path in front of the message is very long, so a failure prints only its last 80
    // characters.
    EXPECT_TRUE(found[0].ends_with(": is nested too deeply")) << found[0].substr(found[0].size() - 80);
}

TEST(DescriptionChecker, RangeOfAControlWhoseTypeIsNoString)
{
    // A fuzz finding: the range check read the type as a string.
    const PlistDict ui = fixture({ { "A", number("A", { { "control_type", 7 } }) } });
    // The control keeps its "min" and "max" from number(), so there is a range to look at while
    // the type is a number instead of a string.
    const std::vector<std::string> found = lines(ui);
    // Only the first finding is examined, and only for the key it names; the main point is that
    // the check runs to its end on such input.
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("\"control_type\""), std::string::npos) << found.front();
}
