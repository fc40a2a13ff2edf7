/*
 * Gathers a job's options in one ordered list and converts that list to and from text. Building
 * works in layers, PPD marks, then print settings, then the input slot, then copies and collation,
 * and a later layer overrides an equal name while keeping its place. Writing escapes the values so
 * that reading can split on line breaks before it looks at anything else. Reading is stricter than
 * set(): it refuses a repeated name instead of replacing the value.
 */
#include "host/JobOptions.h"

#include "host/HostPpd.h"
#include "platform/PrintHost.h"

#include <algorithm>

namespace vorn {

namespace {

constexpr const char* kInputSlotSetting = "QVInputSlot";
constexpr const char* kInputSlotKeyword = "InputSlot";

} // namespace

JobOptions JobOptions::build(const HostPpd& ppd, const PrintSettings& settings, int copies)
{
    JobOptions options;
    for (const auto& [keyword, choice] : ppd.markedChoices())
        options.set(keyword, choice);
    // Comes after the marks so that a print setting wins over a PPD mark of the same name.
    for (const auto& [key, value] : settings.entries())
        options.set(key, value);
    // The panel keeps the tray in its own settings key, or as the marked
    // choice of a PPD that has that option; the filter and CUPS read the
    // PPD's InputSlot, so a slot the PPD knows wins over InputSlot's mark.
    // The tray option left at its default chose nothing, and InputSlot
    // keeps what was given for it.
    std::optional<std::string> slot = settings.value(kInputSlotSetting);
    if (const std::string marked = ppd.markedChoice(kInputSlotSetting);
        !slot && !marked.empty() && marked != ppd.defaultChoice(kInputSlotSetting))
        slot = marked;
    // With the tray setting at "Tray2" and InputSlot marked "Auto", the job gets InputSlot=Tray2
    // if the PPD has that choice; otherwise "Auto" stays.
    if (slot && ppd.hasChoice(kInputSlotKeyword, *slot))
        options.set(kInputSlotKeyword, *slot);
    // Set last, so the copies argument and the collate flag win over entries of those names from
    // the layers above.
    options.set("copies", std::to_string(copies));
    options.set("collate", settings.collate() ? "true" : "false");
    return options;
}

void JobOptions::set(const std::string& name, const std::string& value)
{
    auto it
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (it != m_entries.end())
        it->second = value;
    else
        m_entries.emplace_back(name, value);
}

std::optional<std::string> JobOptions::value(std::string_view name) const
{
    auto it
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

std::string JobOptions::escapeValue(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        switch (c) {
        // The backslash must be escaped too. Otherwise a value holding a backslash followed by the
        // letter n would be read back as a line break.
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::optional<JobOptions> JobOptions::fromText(std::string_view text, std::string* error)
{
    JobOptions options;
    int number = 0;
    while (!text.empty()) {
        // Empty lines are skipped but still counted, so the number in a reason matches the line in
        // the text.
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line needs no line break. Text that ends in one leaves nothing over here, so no
        // extra empty line is seen.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto fail = [&](const std::string& why) -> std::optional<JobOptions> {
            *error = "line " + std::to_string(number) + " " + why;
            return std::nullopt;
        };
        if (line.empty())
            continue;
        // The first "=" separates, so a value may hold more of them: "a=b=c" is the name "a" with
        // the value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail("is not name=value");
        const std::string name(line.substr(0, eq));
        // The cast to unsigned lets the bytes of UTF-8 names pass; as negative chars they would
        // count as control characters.
        const bool plainName = std::all_of(name.begin(), name.end(),
            [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
        if (!plainName)
            return fail("has an option name with spaces or control characters");
        if (options.value(name))
            return fail("gives " + name + " a second time");
        std::string value;
        const std::string_view escaped = line.substr(eq + 1);
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const char c = escaped[i];
            // toText writes a carriage return as an escape, so a raw one here did not come from
            // it.
            if (c == '\r' || c == '\0')
                return fail("has a control character in the value of " + name);
            if (c != '\\') {
                value += c;
                continue;
            }
            // A backslash at the end of the line yields a null character, which matches no escape
            // and is refused below.
            const char next = i + 1 < escaped.size() ? escaped[++i] : '\0';
            if (next == '\\')
                value += '\\';
            else if (next == 'n')
                value += '\n';
            else if (next == 'r')
                value += '\r';
            else
                return fail("has a broken escape in the value of " + name);
        }
        // Appending directly keeps names unique because a repeated name was refused above.
        options.m_entries.emplace_back(name, std::move(value));
    }
    return options;
}

std::string JobOptions::toText() const
{
    std::string text;
    for (const auto& [name, value] : m_entries)
        text += name + "=" + escapeValue(value) + "\n";
    return text;
}

} // namespace vorn
