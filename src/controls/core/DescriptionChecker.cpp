/*
 * Checks a property-list dictionary of control descriptions and returns its findings as text,
 * filed under the key of the description concerned. A first pass collects the main keywords and
 * the choices offered for them. Each description is then checked on its own against those two
 * tables, and a last step searches for cycles across descriptions. The description being checked
 * is kept in m_key and m_mainKeyword, so m_key must be set before anything is reported. The rule
 * checks carry a path that grows by a step on the way down and shrinks on the way back, which lets
 * a finding name its place in the tree.
 */
#include "DescriptionChecker.h"

#include "platform/NumberText.h"
#include "controls/core/ControlType.h"
#include "controls/core/DescriptionKeys.h"
#include "controls/core/DeviceListChoices.h"
#include "controls/core/ValuePattern.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace vorn {

namespace {

// Rule trees deeper than this are reported instead of followed.
constexpr int kMaxRuleDepth = 256;
// Overlapping pairs listed per level of patterns; the rest are counted.
constexpr std::size_t kMaxOverlapsPerLevel = 100;

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string typeName(const PlistValue& value)
{
    return valueTypeName(value);
}

// In "unrestorable_conflict" trees these two keys sit in the same dictionaries as patterns and
// main keywords, so the walks there have to skip them.
bool isTextKey(std::string_view key)
{
    return key == "title" || key == "message";
}

// text keeps the whole pattern, prefix included, because commonValue passes it on for matching and
// the findings quote it. threshold is only read for Less and Greater.
struct Pattern {
    MatchKind kind;
    double threshold = 0;
    std::string text;
};

// The number behind a prefix becomes the threshold. A text with neither prefix is Exact and gets a
// threshold of 0 that nobody reads.
Pattern parsePattern(const std::string& text)
{
    if (text.starts_with(ValuePattern::kLess))
        return { MatchKind::Less, textDoubleValue(std::string_view(text).substr(ValuePattern::kLess.size())),
            text };
    if (text.starts_with(ValuePattern::kGreater))
        return { MatchKind::Greater,
            textDoubleValue(std::string_view(text).substr(ValuePattern::kGreater.size())), text };
    return { MatchKind::Exact, 0, text };
}

// A value both patterns match, or nothing. Exact texts are read as numbers
// the way the engine reads values: the leading number, 0 without one.
std::optional<std::string> commonValue(const Pattern& a, const Pattern& b)
{
    // lowest() is the most negative finite double; min() would be the smallest positive normal one
    // and wrong as a lower limit.
    constexpr double kLowest = std::numeric_limits<double>::lowest();
    constexpr double kHighest = std::numeric_limits<double>::max();
    if (a.kind == MatchKind::Exact && b.kind == MatchKind::Exact)
        return a.text == b.text ? std::optional(a.text) : std::nullopt;
    // With one exact text and one bound, the exact text is the only candidate, so it is enough to
    // ask whether the bound accepts it. It is returned as written in the description.
    if (a.kind == MatchKind::Exact || b.kind == MatchKind::Exact) {
        const Pattern& exact = a.kind == MatchKind::Exact ? a : b;
        const Pattern& other = a.kind == MatchKind::Exact ? b : a;
        if (ValuePattern::conflictedType(other.text, exact.text) != MatchKind::None)
            return exact.text;
        return std::nullopt;
    }
    // Two bounds on the same side overlap unless no finite number lies beyond the tighter one, so
    // the code only has to produce an example value there.
    if (a.kind == b.kind) {
        if (a.kind == MatchKind::Less) {
            const double bound = std::min(a.threshold, b.threshold);
            // Nothing finite lies below the lowest double, so such a pattern shares no value with
            // another.
            if (bound == kLowest)
                return std::nullopt;
            // The step grows with the bound because taking 1 from a very large double would leave
            // it unchanged. A bound of 10 gives 0, 0.5 gives -0.5 and -5 gives -10. Near the
            // lowest double the step would leave the finite range, and the next double below the
            // bound is used instead.
            return formatShortest(bound - std::max(1.0, std::abs(bound)) >= kLowest
                    ? bound - std::max(1.0, std::abs(bound))
                    : std::nextafter(bound, kLowest));
        }
        // Mirror image of the case above: the larger bound is the tighter one. 10 gives 20, 0
        // gives 1 and -5 gives 0.
        const double bound = std::max(a.threshold, b.threshold);
        if (bound == kHighest)
            return std::nullopt;
        return formatShortest(bound + std::max(1.0, std::abs(bound)) <= kHighest
                ? bound + std::max(1.0, std::abs(bound))
                : std::nextafter(bound, kHighest));
    }
    // One pattern is Less and the other Greater here, in either order, so the thresholds are
    // sorted by kind rather than by argument.
    const double below = a.kind == MatchKind::Less ? a.threshold : b.threshold;
    const double above = a.kind == MatchKind::Greater ? a.threshold : b.threshold;
    // Both bounds are exclusive, so a double must fit strictly between them. Greater than 3 with
    // less than 3 fails, because the next double after 3 is not below 3.
    const double next = std::nextafter(above, kHighest);
    if (!(next < below))
        return std::nullopt;
    // Halving before adding keeps two huge thresholds from overflowing. Greater than 2 and less
    // than 5 gives 1 + 2.5 = 3.5. When the bounds are so close that rounding puts the middle on
    // one of them, next is used, which was just shown to lie between them.
    const double middle = above / 2 + below / 2;
    return formatShortest(middle > above && middle < below ? middle : next);
}

// Strongly connected components of the nodes from `from` on (Kosaraju,
// without recursion); answers the component number of every such node, -1
// for the others.
std::vector<int> components(const std::vector<std::vector<int>>& graph, int from)
{
    const int n = int(graph.size());
    // Edges to nodes below from are left out, so the second pass cannot reach those nodes and they
    // keep -1.
    std::vector<std::vector<int>> reverse(graph.size());
    for (int v = from; v < n; ++v) {
        for (int w : graph[v]) {
            if (w >= from)
                reverse[w].push_back(v);
        }
    }
    // Nodes in the order in which the first pass finishes them, that is, after everything newly
    // reached from them.
    std::vector<int> order;
    std::vector<char> seen(graph.size(), 0);
    for (int root = from; root < n; ++root) {
        if (seen[root])
            continue;
        // Each entry is a node and the index of its next edge to follow, which is what a recursive
        // call would keep in its locals.
        std::vector<std::pair<int, std::size_t>> stack { { root, 0 } };
        seen[root] = 1;
        while (!stack.empty()) {
            // These names refer to the top element of the stack. push_back may move the elements
            // and pop_back removes this one, so neither name may be used after those calls.
            auto& [v, next] = stack.back();
            if (next < graph[v].size()) {
                const int w = graph[v][next++];
                if (w >= from && !seen[w]) {
                    seen[w] = 1;
                    stack.push_back({ w, 0 });
                }
            } else {
                order.push_back(v);
                stack.pop_back();
            }
        }
    }
    // Second pass: taking the nodes from last finished to first and following edges backwards,
    // each search collects exactly one component. Numbers run from 0 without gaps.
    std::vector<int> component(graph.size(), -1);
    int count = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (component[*it] >= 0)
            continue;
        std::vector<int> stack { *it };
        component[*it] = count;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int w : reverse[v]) {
                if (component[w] < 0) {
                    component[w] = count;
                    stack.push_back(w);
                }
            }
        }
        ++count;
    }
    return component;
}

// The lowest node from `from` on that lies on a cycle of the nodes from
// `from` on, or -1.
int lowestOnCycle(const std::vector<std::vector<int>>& graph, const std::vector<int>& component, int from)
{
    // Indexed by component number. There are at most as many components as nodes, so the size of
    // the graph is enough.
    std::vector<int> size(graph.size(), 0);
    for (int v = from; v < int(graph.size()); ++v)
        ++size[component[v]];
    for (int v = from; v < int(graph.size()); ++v) {
        // Two or more nodes in a component can all reach each other and so lie on a cycle. A
        // component of one node has a cycle only if the node has an edge to itself.
        if (size[component[v]] > 1 || std::find(graph[v].begin(), graph[v].end(), v) != graph[v].end())
            return v;
    }
    return -1;
}

// A cycle lists its nodes in order with the first one repeated at the end, such as 0, 2, 0.
// truncated is set only when a further cycle turns up after the limit was reached, so exactly
// limit cycles are not truncated.
struct CycleSearch {
    std::vector<std::vector<int>> cycles;
    bool truncated = false;
};

// Every elementary cycle once, starting at its lowest node (Johnson's
// algorithm, without recursion so long chains cannot overflow the stack).
// Each round starts at the lowest node still on a cycle, so the work stays
// proportional to the cycles found.
CycleSearch elementaryCycles(const std::vector<std::vector<int>>& graph, std::size_t limit)
{
    CycleSearch result;
    const int n = int(graph.size());
    // A blocked node is on the current path, or was left without closing a cycle and would fail
    // again while the path in front of it stays the same. blockers[w] lists the nodes to release
    // together with w.
    std::vector<char> blocked(graph.size(), 0);
    std::vector<std::vector<int>> blockers(graph.size());
    // Releases a node and, in turn, everything that was waiting for it. Nodes already released are
    // skipped, so the work ends even when nodes wait for each other.
    auto unblock = [&](int start) {
        std::vector<int> work { start };
        while (!work.empty()) {
            const int u = work.back();
            work.pop_back();
            if (!blocked[u])
                continue;
            blocked[u] = 0;
            for (int w : blockers[u])
                work.push_back(w);
            blockers[u].clear();
        }
    };
    // next is the edge to follow next, and found tells whether a cycle was closed through this
    // node or one of its successors on the path.
    struct Frame {
        int node;
        std::size_t next;
        bool found;
    };
    for (int from = 0; from < n; ++from) {
        // Computed anew in each round, because dropping the previous start node can split a
        // component or take its last cycle away.
        const std::vector<int> component = components(graph, from);
        const int s = lowestOnCycle(graph, component, from);
        if (s < 0)
            break;
        // The loop's own increment then moves past s. Later rounds leave s out, so a cycle is
        // found only in the round of its lowest node and is listed once.
        from = s;
        // A node in another component has no way back to s, so following it would be wasted work.
        auto allowed = [&](int w) { return w >= s && component[w] == component[s]; };
        for (int v = s; v < n; ++v) {
            blocked[v] = 0;
            blockers[v].clear();
        }
        std::vector<Frame> stack { { s, 0, false } };
        blocked[s] = 1;
        while (!stack.empty()) {
            // This reference ends with the push_back below, which may move the frames; the loop
            // continues right after it and fetches the top again.
            Frame& frame = stack.back();
            const auto& edges = graph[frame.node];
            if (frame.next < edges.size()) {
                const int w = edges[frame.next++];
                if (w == s) {
                    // Tested before storing, so the search stops on the first cycle beyond the
                    // limit rather than on the last one allowed.
                    if (result.cycles.size() >= limit) {
                        result.truncated = true;
                        return result;
                    }
                    // The stack is the path from s to the current node. With 0, 2, 3 on it and an
                    // edge back to 0, the cycle is 0, 2, 3, 0.
                    std::vector<int> cycle;
                    for (const Frame& f : stack)
                        cycle.push_back(f.node);
                    cycle.push_back(s);
                    result.cycles.push_back(std::move(cycle));
                    frame.found = true;
                } else if (allowed(w) && !blocked[w]) {
                    blocked[w] = 1;
                    stack.push_back({ w, 0, false });
                }
                continue;
            }
            // A copy, because the frame is still needed after pop_back has removed it.
            const Frame done = frame;
            if (done.found) {
                // Other paths may close different cycles through this node, so it has to be open
                // again.
                unblock(done.node);
            } else {
                // No cycle came through here, so the node stays blocked until one of its
                // successors is released. The search through blockers keeps it from being entered
                // twice.
                for (int w : edges) {
                    if (allowed(w)
                        && std::find(blockers[w].begin(), blockers[w].end(), done.node) == blockers[w].end())
                        blockers[w].push_back(done.node);
                }
            }
            stack.pop_back();
            // A cycle through a node is also a cycle through its predecessor on the path, which
            // must be unblocked in its turn.
            if (!stack.empty() && done.found)
                stack.back().found = true;
        }
    }
    return result;
}

// Answers whether at least one branch below the node reaches a "restore"; the other branches may
// still be dead. Each step of depth crosses two dictionaries, first main keywords and then
// patterns.
bool leadsToRestore(const PlistDict& node, int depth)
{
    if (node.contains("restore"))
        return true;
    if (depth > kMaxRuleDepth)
        return true; // reported as too deep instead
    for (const auto& [other, patterns] : node) {
        const PlistDict* level = patterns.asDictionary();
        if (!level)
            continue;
        for (const auto& [pattern, child] : *level) {
            if (const PlistDict* next = child.asDictionary(); next && leadsToRestore(*next, depth + 1))
                return true;
        }
    }
    return false;
}

} // namespace

DescriptionChecker::DescriptionChecker(const PlistDict& uiDescription)
    : m_ui(uiDescription)
{
}

// The tables are cleared first, so a second call starts afresh. They must be complete before the
// first checkControl, because a rule may name a control that comes later in the dictionary.
std::vector<DescriptionFinding> DescriptionChecker::check()
{
    m_findings.clear();
    m_mainKeywords.clear();
    m_choices.clear();
    // Main keywords with at least one control whose values are not a fixed list.
    std::set<std::string> freeValues;
    for (const auto& [key, entry] : m_ui) {
        const PlistDict* description = entry.asDictionary();
        const PlistValue* keywordValue = description ? description->find("mainKeyword") : nullptr;
        const auto* mainKeyword = keywordValue ? keywordValue->asString() : nullptr;
        if (!mainKeyword || mainKeyword->empty())
            continue;
        m_mainKeywords.insert(*mainKeyword);
        const PlistValue* type = description->find("control_type");
        const ControlType controlType
            = type && type->asString() ? parseControlType(*type->asString()) : ControlType::None;
        const PlistValue* choices = description->find("choices");
        const bool choiceControl = isChoiceControl(controlType);
        // A pop-up filled from a device list offers whatever the press has.
        if (!choiceControl || !choices || !choices->asArray() || choices->asArray()->empty()
            || description->contains("deviceList") || description->contains("deviceListBy")) {
            // Several controls can share a main keyword. One with open values leaves the whole
            // keyword open, even if another one lists its choices.
            freeValues.insert(*mainKeyword);
            continue;
        }
        // Controls sharing a main keyword add to the same set, so a value is accepted if one of
        // them offers it.
        std::set<std::string>& offered = m_choices[*mainKeyword];
        std::size_t index = 0;
        for (const PlistValue& item : *choices->asArray()) {
            // Only the first two items of a check box count. Items without a usable "choice" use
            // up one of the two places as well, since the index advances before the item is read.
            if (controlType == ControlType::CheckBox && index++ >= 2)
                break;
            const PlistValue* choice = item.get("choice");
            if (choice && choice->asString() && !choice->asString()->empty())
                offered.insert(*choice->asString());
        }
    }
    // Done after the loop so that the order of the controls does not matter. A keyword missing
    // from m_choices is one whose values checkChoice leaves alone.
    for (const std::string& mainKeyword : freeValues)
        m_choices.erase(mainKeyword);

    for (const auto& [key, entry] : m_ui)
        checkControl(key, entry);
    checkCycles();
    return m_findings;
}

// Files the text under the current m_key.
void DescriptionChecker::report(std::string text)
{
    m_findings.push_back({ m_key, std::move(text) });
}

// Puts the quoted steps in front of the text, as in "conflict" > "1" > "B": has no patterns. An
// empty path leaves the text as it is.
void DescriptionChecker::report(const Path& path, std::string_view text)
{
    std::string line;
    for (const std::string& step : path) {
        if (!line.empty())
            line += " > ";
        line += inQuotes(step);
    }
    report(line.empty() ? std::string(text) : line + ": " + std::string(text));
}

// Runs the checks that need one description and the tables filled by check(). An entry that is not
// a dictionary gets a single finding and nothing further.
void DescriptionChecker::checkControl(const std::string& key, const PlistValue& entry)
{
    m_key = key;
    // Without this, a description that has no main keyword would be checked against the choices of
    // the one before it.
    m_mainKeyword.clear();
    const PlistDict* description = entry.asDictionary();
    if (!description) {
        report("the description is " + typeName(entry) + ", not a dictionary");
        return;
    }
    if (const PlistValue* mainKeyword = description->find("mainKeyword");
        mainKeyword && mainKeyword->asString())
        m_mainKeyword = *mainKeyword->asString();
    checkKeyTypes(*description);
    if (const PlistValue* type = description->find("control_type");
        type && type->asString() && parseControlType(*type->asString()) == ControlType::Other)
        report("\"control_type\" " + inQuotes(*type->asString()) + " is not a control type");
    checkChoicesAndRange(*description);
    checkDeviceList(*description);
    checkDeviceListSelector(*description);

    // Only the presence of a rule key counts, whatever it holds. The rules are still walked
    // without a main keyword; just the comparison of the control's own values with its choices
    // falls away.
    const bool ruled = description->contains("conflict") || description->contains("unrestorable_conflict")
        || description->contains("condition") || description->contains("logical_sum_condition")
        || description->contains("cooperation") || description->contains("hide");
    if (ruled && m_mainKeyword.empty())
        report("has rules but no \"mainKeyword\", so the rule engine never sees them");
    if (const PlistValue* conflict = description->find("conflict"))
        checkConflict(*conflict);
    if (const PlistValue* unrestorable = description->find("unrestorable_conflict"))
        checkUnrestorable(*unrestorable);
    // These four share one form: own value, then target main keyword, then a setting. Only the
    // kind of setting differs between them.
    for (std::string_view name : { "condition", "logical_sum_condition", "cooperation", "hide" }) {
        if (const PlistValue* rules = description->find(name))
            checkPlainRules(name, *rules);
    }
}

void DescriptionChecker::checkKeyTypes(const PlistDict& description)
{
    for (const auto& [key, value] : description) {
        // The rule checks say what a rule dictionary should hold.
        if (descriptionKeyKind(key) == KeyKind::Dictionary)
            continue;
        for (std::string& problem : keyTypeProblems(key, value))
            report(std::move(problem));
    }
}

void DescriptionChecker::checkChoicesAndRange(const PlistDict& description)
{
    // Children are named by their key in the file, not by main keyword, so they are looked up in
    // m_ui.
    if (const PlistValue* children = description.find("other_controls"); children && children->asArray()) {
        for (const PlistValue& child : *children->asArray()) {
            const auto* name = child.asString();
            if (name && !m_ui.contains(*name))
                report("\"other_controls\" names " + inQuotes(*name) + ", which is not in the file");
        }
    }
    if (!m_mainKeyword.empty()) {
        // Both are held against the choices of the main keyword, which include those of other
        // controls sharing it. An empty text counts as no default.
        for (std::string_view key : { "defchoice", "default" }) {
            const PlistValue* value = description.find(key);
            if (value && value->asString() && !value->asString()->empty())
                checkChoice(m_mainKeyword, *value->asString(), { std::string(key) }, "value");
        }
    }
    const PlistValue* type = description.find("control_type");
    const PlistValue* min = description.find("min");
    const PlistValue* max = description.find("max");
    if (!type || !type->asString() || !min || !max || !min->asString() || !max->asString()
        || min->asString()->empty() || max->asString()->empty())
        return;
    const ControlType controlType = parseControlType(*type->asString());
    // Compared as numbers, since as text "9" would be greater than "10". Equal bounds pass.
    if ((controlType == ControlType::TextFieldNumber || controlType == ControlType::Slider)
        && textDoubleValue(*min->asString()) > textDoubleValue(*max->asString()))
        report("\"min\" " + *min->asString() + " is greater than \"max\" " + *max->asString());
}

// The type of the control and the name of the list are judged separately, so one description can
// get a finding for each.
void DescriptionChecker::checkDeviceList(const PlistDict& description)
{
    const PlistValue* list = description.find("deviceList");
    if (!list || !list->asString())
        return;
    const std::string& name = *list->asString();
    const PlistValue* type = description.find("control_type");
    if (!type || !type->asString() || parseControlType(*type->asString()) != ControlType::PopupButton)
        report("\"deviceList\" fills only a PopupButton; this control never shows the list");
    if (!deviceListRowForm(name))
        report("\"deviceList\" " + inQuotes(name) + " is not a list the press reports");
    else if (!isDeviceChoiceList(name))
        report("\"deviceList\" " + inQuotes(name) + " holds value-key pairs, not choices");
}

void DescriptionChecker::checkDeviceListSelector(const PlistDict& description)
{
    const PlistValue* value = description.find("deviceListBy");
    if (!value)
        return;
    const PlistValue* type = description.find("control_type");
    if (!type || !type->asString() || parseControlType(*type->asString()) != ControlType::PopupButton)
        report("\"deviceListBy\" fills only a PopupButton; this control never shows the lists");
    const DeviceListSelectorRead read = readDeviceListSelector(*value);
    // Problems are reported even when a selector could be read; without one there is nothing more
    // to compare.
    for (const std::string& problem : read.problems)
        report(problem);
    if (!read.selector)
        return;
    // The selector names the partner by its key in the file, whereas m_choices is kept by main
    // keyword. The partner's description is needed to get from one to the other.
    const PlistValue* partner = m_ui.find(read.selector->control);
    const PlistDict* partnerDescription = partner ? partner->asDictionary() : nullptr;
    if (!partnerDescription) {
        report("\"deviceListBy\" names the control " + inQuotes(read.selector->control)
            + ", which the description file lacks");
        return;
    }
    if (read.selector->lists.empty())
        report("\"deviceListBy\" chooses no list for any value of " + inQuotes(read.selector->control));
    const PlistValue* keyword = partnerDescription->find("mainKeyword");
    const auto offered
        = keyword && keyword->asString() ? m_choices.find(*keyword->asString()) : m_choices.end();
    // The partner has no main keyword or its values are open, so there is no list to hold the
    // selector's values against.
    if (offered == m_choices.end())
        return;
    for (const auto& [partnerValue, list] : read.selector->lists) {
        if (!offered->second.contains(partnerValue))
            report("\"deviceListBy\" value " + inQuotes(partnerValue) + " is not a choice of "
                + inQuotes(read.selector->control));
    }
}

// On failure the finding is already reported and out is null, so callers simply skip the branch
// when the answer is false.
bool DescriptionChecker::asDictionary(const PlistValue& value, const Path& path, const PlistDict*& out)
{
    out = value.asDictionary();
    if (!out)
        report(path, "is " + typeName(value) + " where a dictionary is expected");
    return out != nullptr;
}

// Known keywords include those with open values, as m_mainKeywords is filled before choices are
// looked at.
void DescriptionChecker::checkMainKeyword(const std::string& mainKeyword, const Path& path)
{
    if (mainKeyword.empty())
        report(path, "names an empty main keyword");
    else if (!m_mainKeywords.contains(mainKeyword))
        report(path, "names main keyword " + inQuotes(mainKeyword) + " that no control has");
}

// Stays silent for a keyword without an entry in m_choices, because its values are open or no
// control has it; the latter is for checkMainKeyword to report. what is the noun that opens the
// finding, such as "pattern" or "item".
void DescriptionChecker::checkChoice(
    const std::string& mainKeyword, const std::string& value, const Path& path, std::string_view what)
{
    auto offered = m_choices.find(mainKeyword);
    if (offered == m_choices.end() || offered->second.contains(value))
        return;
    report(path, std::string(what) + " " + inQuotes(value) + " is not a choice of " + mainKeyword);
}

// A missing text is fine; only one of the wrong type is reported.
void DescriptionChecker::checkTexts(const PlistDict& dict, const Path& path)
{
    for (std::string_view key : { "title", "message" }) {
        if (const PlistValue* text = dict.find(key); text && !text->isString()) {
            Path at = path;
            at.emplace_back(key);
            report(at, "is " + typeName(*text) + ", not a string");
        }
    }
}

// One level of value patterns of owner's value: empty patterns, "__ALL__"
// out of place, exact values owner never takes, and patterns that overlap.
void DescriptionChecker::checkPatternLevel(
    const PlistDict& level, const std::string& owner, const Path& path, bool top)
{
    std::vector<Pattern> patterns;
    for (const auto& [text, node] : level) {
        // The first step of the path is the name of the rule, so callers must not pass an empty
        // path. Under this rule "title" and "message" hold texts and are no patterns.
        if (path.front() == "unrestorable_conflict" && isTextKey(text))
            continue;
        Path at = path;
        at.push_back(text);
        if (text.empty()) {
            report(at, "empty pattern");
            continue;
        }
        // top alone is not enough, since checkUnrestorable passes true as well. A misplaced
        // "__ALL__" is left out of the comparison below.
        if (text == ValuePattern::kAll && !(top && path.front() == "conflict")) {
            report(at, "\"__ALL__\" only has a meaning at the top level of \"conflict\"");
            continue;
        }
        Pattern pattern = parsePattern(text);
        // Bounds are not choices, and "__ALL__" is not a value, so neither is looked up. An empty
        // owner means the control has no main keyword to look under.
        if (pattern.kind == MatchKind::Exact && text != ValuePattern::kAll && !owner.empty())
            checkChoice(owner, text, at, "pattern");
        patterns.push_back(std::move(pattern));
    }
    std::size_t overlaps = 0;
    // j starts after i, so each pair is compared once and no pattern meets itself.
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        for (std::size_t j = i + 1; j < patterns.size(); ++j) {
            auto value = commonValue(patterns[i], patterns[j]);
            // The counter moves only for pairs that do overlap and goes on past the limit. With
            // 130 overlaps, 100 are listed and the last finding speaks of 30 more.
            if (!value || ++overlaps > kMaxOverlapsPerLevel)
                continue;
            report(path,
                "patterns " + inQuotes(patterns[i].text) + " and " + inQuotes(patterns[j].text)
                    + " both match the value " + inQuotes(*value));
        }
    }
    if (overlaps > kMaxOverlapsPerLevel)
        report(path, std::to_string(overlaps - kMaxOverlapsPerLevel) + " more pairs of patterns overlap");
}

// The outer dictionary maps patterns of the control's own value to rule sets. A rule set maps
// another main keyword to patterns of its value, and each of those to a node that holds a
// "restore" or is itself a further rule set.
void DescriptionChecker::checkConflict(const PlistValue& value)
{
    Path path { "conflict" };
    const PlistDict* conflict = nullptr;
    if (!asDictionary(value, path, conflict))
        return;
    checkPatternLevel(*conflict, m_mainKeyword, path, true);
    for (const auto& [pattern, rules] : *conflict) {
        // Already reported by checkPatternLevel, which ran over the same dictionary.
        if (pattern.empty())
            continue;
        path.push_back(pattern);
        const PlistDict* ruleSet = nullptr;
        if (asDictionary(rules, path, ruleSet)) {
            if (ruleSet->empty())
                report(path, "has no rules");
            // Every pattern starts with nothing reported and depth 0, so a dead branch under one
            // does not silence the next.
            checkConflictRuleSet(*ruleSet, path, false, 0);
        }
        path.pop_back();
    }
}

// Takes turns with checkConflictNode down the tree, adding a main keyword and a pattern to the
// path per level. The path is shared by all levels, so every push needs its pop before the next
// entry.
void DescriptionChecker::checkConflictRuleSet(
    const PlistDict& ruleSet, Path& path, bool deadReported, int depth)
{
    // Bounds the recursion, so a deeply nested description ends in a finding instead of exhausting
    // the stack.
    if (depth > kMaxRuleDepth) {
        report(path, "is nested too deeply");
        return;
    }
    for (const auto& [other, entry] : ruleSet) {
        path.push_back(other);
        checkMainKeyword(other, path);
        const PlistDict* patterns = nullptr;
        if (asDictionary(entry, path, patterns)) {
            if (patterns->empty())
                report(path, "has no patterns, so it never holds");
            // These patterns test the value of the other main keyword, so its choices apply and
            // not those of the control being checked.
            checkPatternLevel(*patterns, other, path, false);
            for (const auto& [pattern, node] : *patterns) {
                if (pattern.empty() || pattern == ValuePattern::kAll)
                    continue;
                path.push_back(pattern);
                const PlistDict* nodeDict = nullptr;
                if (asDictionary(node, path, nodeDict))
                    checkConflictNode(*nodeDict, other, path, deadReported, depth + 1);
                path.pop_back();
            }
        }
        path.pop_back();
    }
}

// A "restore" ends the branch: it is checked, and entries beside it are mentioned but not walked.
void DescriptionChecker::checkConflictNode(
    const PlistDict& node, const std::string& other, Path& path, bool deadReported, int depth)
{
    if (const PlistValue* restore = node.find("restore")) {
        path.emplace_back("restore");
        checkRestore(*restore, other, path);
        path.pop_back();
        if (node.size() > 1)
            report(path, "has \"restore\"; its other entries are ignored");
        return;
    }
    // Only the highest node without a way to a "restore" is reported. If neither "1" > "B" > "2"
    // nor anything below it has one, the finding names that node and the nodes below stay quiet.
    // The flag is passed by value, so neighbouring branches are still judged on their own.
    if (!deadReported && !leadsToRestore(node, depth)) {
        report(path,
            node.empty() ? "empty node without \"restore\": the conflict never resolves"
                         : "no \"restore\" here or further down: the conflict never resolves");
        deadReported = true;
    }
    // A dead branch is walked all the same, since it may hold unknown keywords or values worth
    // reporting.
    checkConflictRuleSet(node, path, deadReported, depth);
}

// A text is a value for other, the main keyword whose pattern leads here. A dictionary names the
// main keywords itself and gives a value for each, so they are checked like any other.
void DescriptionChecker::checkRestore(const PlistValue& restore, const std::string& other, Path& path)
{
    if (const auto* value = restore.asString()) {
        if (value->empty())
            report(path, "names no value");
        else
            checkChoice(other, *value, path, "value");
        return;
    }
    const PlistDict* values = restore.asDictionary();
    if (!values) {
        report(path, "is " + typeName(restore) + ", neither a value nor a dictionary of values");
        return;
    }
    if (values->empty())
        report(path, "is an empty dictionary and names nothing to restore");
    for (const auto& [mainKeyword, value] : *values) {
        path.push_back(mainKeyword);
        checkMainKeyword(mainKeyword, path);
        if (const auto* text = value.asString())
            checkChoice(mainKeyword, *text, path, "value");
        else
            report(path, "is " + typeName(value) + ", not a value");
        path.pop_back();
    }
}

// Texts may stand at every level of this rule next to patterns and main keywords, hence checkTexts
// for each dictionary on the way down. There is no "restore" to look for.
void DescriptionChecker::checkUnrestorable(const PlistValue& value)
{
    Path path { "unrestorable_conflict" };
    const PlistDict* rules = nullptr;
    if (!asDictionary(value, path, rules))
        return;
    checkTexts(*rules, path);
    checkPatternLevel(*rules, m_mainKeyword, path, true);
    for (const auto& [pattern, entry] : *rules) {
        if (pattern.empty() || isTextKey(pattern) || pattern == ValuePattern::kAll)
            continue;
        path.push_back(pattern);
        const PlistDict* ruleSet = nullptr;
        if (asDictionary(entry, path, ruleSet))
            checkUnrestorableRuleSet(*ruleSet, path, 0);
        path.pop_back();
    }
}

// Walks the same alternation of main keywords and patterns as the conflict rules, but calls itself
// directly, since a node here is just another rule set or the end of a branch.
void DescriptionChecker::checkUnrestorableRuleSet(const PlistDict& ruleSet, Path& path, int depth)
{
    if (depth > kMaxRuleDepth) {
        report(path, "is nested too deeply");
        return;
    }
    checkTexts(ruleSet, path);
    // Tested with a flag rather than empty(), because a dictionary with nothing but a "title" or
    // "message" has no rules either.
    bool hasRule = false;
    for (const auto& [other, entry] : ruleSet) {
        if (isTextKey(other))
            continue;
        hasRule = true;
        path.push_back(other);
        checkMainKeyword(other, path);
        const PlistDict* patterns = nullptr;
        if (asDictionary(entry, path, patterns)) {
            checkTexts(*patterns, path);
            checkPatternLevel(*patterns, other, path, false);
            for (const auto& [pattern, node] : *patterns) {
                if (pattern.empty() || isTextKey(pattern) || pattern == ValuePattern::kAll)
                    continue;
                path.push_back(pattern);
                const PlistDict* nodeDict = nullptr;
                if (asDictionary(node, path, nodeDict)) {
                    // A node with only texts ends the branch. So does an empty node, as all_of is
                    // true for an empty range; passing it on would report it as having no rules.
                    const bool ends = std::all_of(nodeDict->begin(), nodeDict->end(),
                        [](const auto& item) { return isTextKey(item.first); });
                    if (ends)
                        checkTexts(*nodeDict, path);
                    else
                        checkUnrestorableRuleSet(*nodeDict, path, depth + 1);
                }
                path.pop_back();
            }
        }
        path.pop_back();
    }
    if (!hasRule)
        report(path, "has no rules");
}

// The outer keys are compared with the control's choices as plain values; no prefix is looked for
// and overlaps are not searched.
void DescriptionChecker::checkPlainRules(std::string_view name, const PlistValue& value)
{
    Path path { std::string(name) };
    const PlistDict* rules = nullptr;
    if (!asDictionary(value, path, rules))
        return;
    for (const auto& [ownValue, entry] : *rules) {
        path.push_back(ownValue);
        if (!m_mainKeyword.empty())
            checkChoice(m_mainKeyword, ownValue, path, "value");
        const PlistDict* targets = nullptr;
        if (asDictionary(entry, path, targets)) {
            for (const auto& [target, setting] : *targets) {
                path.push_back(target);
                checkMainKeyword(target, path);
                checkSetting(name, target, setting, path);
                path.pop_back();
            }
        }
        path.pop_back();
    }
}

// "cooperation" wants a text, the value for the target. "hide" and "logical_sum_condition" want a
// boolean, and "condition" takes a boolean or a dictionary of booleans by item.
void DescriptionChecker::checkSetting(
    std::string_view rule, const std::string& target, const PlistValue& setting, Path& path)
{
    if (rule == "cooperation") {
        if (const auto* value = setting.asString())
            checkChoice(target, *value, path, "value");
        else
            report(path, "is " + typeName(setting) + ", not a value");
        return;
    }
    if (setting.isBoolean())
        return;
    const PlistDict* items = setting.asDictionary();
    if (rule != "condition" || !items) {
        report(path, "is " + typeName(setting) + ", not a property-list boolean");
        return;
    }
    // The keys are choices of the target, so a condition can treat them one by one instead of the
    // target as a whole.
    for (const auto& [item, enabled] : *items) {
        path.push_back(item);
        checkChoice(target, item, path, "item");
        if (!enabled.isBoolean())
            report(path, "is " + typeName(enabled) + ", not a property-list boolean");
        path.pop_back();
    }
}

// Builds two graphs, one of main keywords linked by conditions and one of controls linked by
// "other_controls", and has the same search list their cycles. It changes m_key for its findings,
// which is harmless as it runs after the checks of single descriptions.
void DescriptionChecker::checkCycles()
{
    // Conditions and logical sums between main keywords.
    std::vector<std::string> names;
    std::map<std::string, int> index;
    // A main keyword can belong to several descriptions; a cycle is filed under the first of them.
    std::map<std::string, std::string> firstKey;
    for (const auto& [key, entry] : m_ui) {
        const PlistValue* mainKeyword = entry.get("mainKeyword");
        // emplace succeeds only for the first description with this keyword. The number it stores
        // is the position the name takes in names right afterwards, so the two stay in step.
        if (mainKeyword && mainKeyword->asString() && !mainKeyword->asString()->empty()
            && index.emplace(*mainKeyword->asString(), int(names.size())).second) {
            names.push_back(*mainKeyword->asString());
            firstKey.emplace(names.back(), key);
        }
    }
    std::vector<std::vector<int>> graph(names.size());
    for (const auto& [key, entry] : m_ui) {
        const PlistValue* mainKeyword = entry.get("mainKeyword");
        // Empty keywords were not numbered either, so this test also keeps at() from throwing.
        if (!mainKeyword || !mainKeyword->asString() || !index.contains(*mainKeyword->asString()))
            continue;
        std::vector<int>& edges = graph[index.at(*mainKeyword->asString())];
        for (std::string_view rule : { "condition", "logical_sum_condition" }) {
            const PlistValue* rules = entry.get(rule);
            if (!rules || !rules->asDictionary())
                continue;
            // An edge stands for all own values and settings together. If value 1 of A acts on B
            // and value 2 of B acts on A, that counts as a cycle.
            for (const auto& [value, targets] : *rules->asDictionary()) {
                if (!targets.asDictionary())
                    continue;
                for (const auto& [target, setting] : *targets.asDictionary()) {
                    auto to = index.find(target);
                    // Targets without a control are left out, as checkMainKeyword has reported
                    // them. Doubled edges are dropped because they would list the same cycle
                    // twice.
                    if (to != index.end() && std::find(edges.begin(), edges.end(), to->second) == edges.end())
                        edges.push_back(to->second);
                }
            }
        }
    }
    // Nodes are numbers in the search and names in the findings; keyOf turns a name into the key
    // of the description to file under.
    auto reportCycles = [&](const std::vector<std::vector<int>>& edges, const std::vector<std::string>& nodes,
                            auto keyOf, const std::string& what) {
        CycleSearch search = elementaryCycles(edges, kMaxCycles);
        for (const std::vector<int>& cycle : search.cycles) {
            std::string text;
            // The start is repeated at the end of a cycle, so the text reads like A -> B -> A.
            for (int node : cycle)
                text += (text.empty() ? "" : " -> ") + nodes[node];
            m_key = keyOf(nodes[cycle.front()]);
            report("cycle of " + what + ": " + text);
        }
        // The note goes to the description of the last cycle listed, so it follows that one. The
        // test for an empty list guards back().
        if (search.truncated && !search.cycles.empty()) {
            m_key = keyOf(nodes[search.cycles.back().front()]);
            report("more than " + std::to_string(kMaxCycles) + " cycles of " + what
                + "; the others are not listed");
        }
    };
    reportCycles(
        graph, names, [&](const std::string& name) { return firstKey.at(name); },
        "conditions or logical sums");

    // Child controls that contain themselves.
    std::vector<std::string> keys;
    // Here the nodes are the keys of the file, so descriptions without a main keyword take part
    // too.
    std::map<std::string, int> keyIndex;
    for (const auto& [key, entry] : m_ui) {
        keyIndex.emplace(key, int(keys.size()));
        keys.push_back(key);
    }
    std::vector<std::vector<int>> children(keys.size());
    for (const auto& [key, entry] : m_ui) {
        const PlistValue* list = entry.get("other_controls");
        if (!list || !list->asArray())
            continue;
        std::vector<int>& edges = children[keyIndex.at(key)];
        for (const PlistValue& child : *list->asArray()) {
            auto to = child.asString() ? keyIndex.find(*child.asString()) : keyIndex.end();
            // Names not in the file were reported with "other_controls" and get no edge.
            if (to != keyIndex.end() && std::find(edges.begin(), edges.end(), to->second) == edges.end())
                edges.push_back(to->second);
        }
    }
    reportCycles(
        children, keys, [](const std::string& key) { return key; }, "child controls");
}

} // namespace vorn
