/*
 * Reads a small text format that describes print jobs and the options expected to arrive, and
 * compares those expectations with what did arrive. parsePaneJobs turns the text into jobs, each
 * with options to send and checks to make. failedChecks then tests a job against the received
 * options, and leakedSecrets searches other text for values that should have been changed on the
 * way. Each check keeps its line number, so that a failure points back into the job file.
 */
#include "PaneJobs.h"

#include <sstream>

namespace vorn::test {

namespace {

std::string located(const std::string& name, int line, const std::string& what)
{
    return name + ":" + std::to_string(line) + ": " + what;
}

// A leading "~" is shorthand for the panel prefix: "~Key" becomes kPanelPrefix followed by "Key".
// Other keys stay as they are.
std::string keyOf(const std::string& key)
{
    return key.starts_with('~') ? kPanelPrefix + key.substr(1) : key;
}

// "KEY=VALUE" with a non-empty key (a bare "~" names no key).
bool splitAssignment(const std::string& text, std::string* key, std::string* value)
{
    // Splits at the first "=", so a value may contain more of them: "a=b=c" gives key "a" and
    // value "b=c". On failure the outputs are left untouched.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || text.substr(0, eq) == "~")
        return false;
    *key = keyOf(text.substr(0, eq));
    *value = text.substr(eq + 1);
    return true;
}

bool isBlank(const std::string& text)
{
    // An empty string has no such character either, so it counts as blank.
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string jobName(const PaneJob& job)
{
    return "job \"" + job.title + "\"";
}

} // namespace

// A bad line is noted and passed over, so one run reports all of them. Jobs are returned even when
// there are errors, so the caller has to look at both.
PaneJobsFile parsePaneJobs(const std::string& text, const std::string& name)
{
    PaneJobsFile file;
    std::istringstream in(text);
    int number = 0;
    // Whether a job has checks is known only once its last line is read, so this runs at the next
    // "job:" line and again at the end of the text.
    auto closeJob = [&] {
        if (!file.jobs.empty() && file.jobs.back().checks.empty())
            file.errors.push_back(
                located(name, file.jobs.back().line, jobName(file.jobs.back()) + " checks nothing"));
    };
    for (std::string line; std::getline(in, line);) {
        ++number;
        // getline leaves the carriage return of a Windows line ending, which would otherwise
        // become part of a value.
        if (line.ends_with('\r'))
            line.pop_back();
        if (isBlank(line) || line.starts_with('#'))
            continue;
        auto bad = [&](const std::string& why) {
            file.errors.push_back(located(name, number, why + ": " + line));
        };
        if (line.starts_with("job:")) {
            closeJob();
            std::string title = line.substr(4);
            title.erase(0, title.find_first_not_of(" \t"));
            if (title.empty()) {
                bad("a job without a title");
                title = "line " + std::to_string(number);
            }
            file.jobs.push_back({ title, number, {}, {} });
            continue;
        }
        // Every other line is a one-character tag, a space and its text.
        if (line.size() < 3 || line[1] != ' ' || std::string("o=!~").find(line[0]) == std::string::npos) {
            bad("not a line of a job file");
            continue;
        }
        if (file.jobs.empty()) {
            bad("before the first \"job:\"");
            continue;
        }
        PaneJob& job = file.jobs.back();
        const char tag = line[0];
        const std::string rest = line.substr(2);
        std::string key;
        std::string value;
        if (tag == 'o') {
            // The split only tests the form here; the option is stored as written. The "~"
            // shorthand is refused because it would not be expanded.
            if (!splitAssignment(rest, &key, &value) || rest.starts_with('~'))
                bad("an option is KEY=VALUE");
            else
                job.options.push_back(rest);
        } else if (tag == '!') {
            if (rest.find_first_of("= \t") != std::string::npos || rest == "~")
                bad("\"!\" names one key");
            else
                job.checks.push_back({ ReceivedCheck::Kind::Absent, keyOf(rest), {}, number });
        } else if (!splitAssignment(rest, &key, &value) || key.find_first_of(" \t") != std::string::npos) {
            bad(std::string("\"") + tag + "\" checks KEY=VALUE");
        } else {
            // Only "=" and "~" tags get this far. "~ ~Key=1234" becomes a Changed check on the
            // prefixed key, with 1234 as the value that must not arrive.
            job.checks.push_back({ tag == '=' ? ReceivedCheck::Kind::Equals : ReceivedCheck::Kind::Changed,
                key, value, number });
        }
    }
    closeJob();
    // Reported only if nothing else was, since a text whose lines were all refused has already
    // said why.
    if (file.jobs.empty() && file.errors.empty())
        file.errors.push_back(name + ": no job");
    return file;
}

std::vector<std::string> failedChecks(
    const PaneJob& job, const std::map<std::string, std::string>& received, const std::string& name)
{
    std::vector<std::string> failures;
    for (const ReceivedCheck& check : job.checks) {
        const auto it = received.find(check.key);
        // An option that is missing reads as nothing, while one that arrived empty reads as "", so
        // the message tells them apart.
        const std::string arrived = it == received.end() ? "nothing" : "\"" + it->second + "\"";
        const std::string prefix = jobName(job) + ": " + check.key;
        switch (check.kind) {
        case ReceivedCheck::Kind::Equals:
            if (it == received.end() || it->second != check.value)
                failures.push_back(
                    located(name, check.line, prefix + " should be \"" + check.value + "\", got " + arrived));
            break;
        case ReceivedCheck::Kind::Absent:
            if (it != received.end())
                failures.push_back(located(name, check.line, prefix + " should not arrive, got " + arrived));
            break;
        case ReceivedCheck::Kind::Changed:
            if (it == received.end() || it->second.empty() || it->second == check.value)
                failures.push_back(located(name, check.line,
                    prefix + " should arrive changed from \"" + check.value + "\", got " + arrived));
            // The clear value must not turn up under another key either. An empty value is left
            // out, because it would match any empty option.
            for (const auto& [key, value] : received)
                if (!check.value.empty() && key != check.key && value == check.value)
                    failures.push_back(located(name, check.line,
                        jobName(job) + ": the clear value of " + check.key + " arrived as " + key));
            break;
        }
    }
    return failures;
}

// Looks for the clear values of Changed checks in raw text. With asOption it wants "Key=1234",
// without it just "1234", which also matches inside a longer number such as 51234.
std::vector<std::string> leakedSecrets(const PaneJob& job, const std::string& text, const std::string& where,
    const std::string& name, bool asOption)
{
    std::vector<std::string> leaks;
    for (const ReceivedCheck& check : job.checks) {
        if (check.kind != ReceivedCheck::Kind::Changed || check.value.empty())
            continue;
        // The prefix is cut off so that one search finds both spellings: the long form ends in the
        // same "Key=1234".
        const std::string shortKey = check.key.starts_with(kPanelPrefix)
            ? check.key.substr(std::string_view(kPanelPrefix).size())
            : check.key;
        if (text.find(asOption ? shortKey + "=" + check.value : check.value) != std::string::npos)
            leaks.push_back(located(
                name, check.line, jobName(job) + ": the clear value of " + check.key + " is in " + where));
    }
    return leaks;
}

} // namespace vorn::test
