/*
 * Moves a job's settings between a print host and a flat list of name=value options. capture fills
 * the list from the host, parse and read build it from text, and applyTo plays it back into a
 * host, possibly one with another PPD. The constructor is private, so applyTo works on options
 * that came from a host or passed parse, and does not report bad values again.
 */
#include "host/SavedSettings.h"

#include "host/CommandLine.h"
#include "host/CupsPrintHost.h"
#include "host/PageRanges.h"
#include "platform/FileIO.h"

#include <charconv>

namespace vorn {

namespace {

constexpr const char* kCopies = "copies";
constexpr const char* kCollate = "collate";
constexpr const char* kPageRanges = "page-ranges";
constexpr const char* kOrientation = "orientation-requested";
constexpr const char* kPortrait = "3";
constexpr const char* kLandscape = "4";

// The whole text must be a number in range: "12" gives 12, while "", " 2", "2x", "0" and a number
// too large for int give nullopt.
std::optional<int> copiesOf(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > CommandLine::kMaxCopies)
        return std::nullopt;
    return value;
}

} // namespace

SavedSettings::SavedSettings(JobOptions options)
    : m_options(std::move(options))
{
}

SavedSettings SavedSettings::capture(const CupsPrintHost& host)
{
    JobOptions options;
    for (const auto& [keyword, choice] : host.ppd().markedChoices())
        options.set(keyword, choice);
    // Passed-through keys are dropped here, so a later job started from these settings does not
    // inherit them.
    for (const auto& [key, value] : host.settings().entries())
        if (!host.isPassedThrough(key))
            options.set(key, value);
    options.set(kCopies, std::to_string(host.copies()));
    // Copies and collate are written even at their defaults, because parse refuses text without
    // them.
    options.set(kCollate, host.settings().collate() ? "true" : "false");
    if (host.pageRanges())
        options.set(kPageRanges, *host.pageRanges());
    options.set(
        kOrientation, host.orientation() == CupsPrintHost::Orientation::Landscape ? kLandscape : kPortrait);
    return SavedSettings(std::move(options));
}

std::optional<SavedSettings> SavedSettings::parse(std::string_view text, std::string* error)
{
    if (text.find('\0') != std::string_view::npos) {
        *error = "binary data, not a job's options";
        return std::nullopt;
    }
    std::string why;
    std::optional<JobOptions> options = JobOptions::fromText(text, &why);
    if (!options) {
        *error = "not a job's options: " + why;
        return std::nullopt;
    }
    // These two lines serve as the mark of a job's options; other text that happens to consist of
    // name=value lines is turned away here.
    const std::optional<std::string> copies = options->value(kCopies);
    const std::optional<std::string> collate = options->value(kCollate);
    if (!copies || !collate) {
        *error = "not a job's options: no copies and collate lines";
        return std::nullopt;
    }
    if (!copiesOf(*copies)) {
        *error = "copies must be from 1 to " + std::to_string(CommandLine::kMaxCopies) + ", got \"" + *copies
            + "\"";
        return std::nullopt;
    }
    if (*collate != "true" && *collate != "false") {
        *error = "collate must be true or false, got \"" + *collate + "\"";
        return std::nullopt;
    }
    // Pages may be absent. The normalized form is not kept: the text stays as written and goes to
    // the host's setPageRanges in applyTo.
    if (const auto pages = options->value(kPageRanges); pages && !normalizePageRanges(*pages, &why)) {
        *error = why;
        return std::nullopt;
    }
    // Without this line applyTo leaves the host's orientation as it is.
    if (const auto turn = options->value(kOrientation); turn && *turn != kPortrait && *turn != kLandscape) {
        *error = std::string(kOrientation) + " must be 3 (portrait) or 4 (landscape), got \"" + *turn + "\"";
        return std::nullopt;
    }
    return SavedSettings(std::move(*options));
}

std::optional<SavedSettings> SavedSettings::read(const std::filesystem::path& file, std::string* error)
{
    const FileReadResult read = readFile(file, kMaxFileBytes);
    if (!read.bytes) {
        *error = file.string() + ": " + read.error;
        return std::nullopt;
    }
    std::optional<SavedSettings> settings = parse(*read.bytes, error);
    // The file is put in front of parse's reason, as in "job.options: collate must be true or
    // false, got "yes"".
    if (!settings)
        *error = file.string() + ": " + *error;
    return settings;
}

void SavedSettings::applyTo(CupsPrintHost& host, std::vector<std::string>* notes) const
{
    std::string unused;
    // The four names of the host are tested before the PPD, so a PPD option spelled the same would
    // not receive the value. What neither knows goes into the print settings.
    for (const auto& [name, value] : m_options.entries()) {
        if (name == kCopies) {
            host.setCopies(copiesOf(value).value_or(1));
        } else if (name == kCollate) {
            host.printSettings()->setCollate(value == "true");
        } else if (name == kPageRanges) {
            host.setPageRanges(value, &unused);
        } else if (name == kOrientation) {
            host.setOrientation(value == kLandscape ? CupsPrintHost::Orientation::Landscape
                                                    : CupsPrintHost::Orientation::Portrait);
        } else if (host.ppd().hasOption(name)) {
            // The mark is read after the failed attempt, so the note names the choice that
            // remains. The remaining options are still applied, and notes must not be null.
            if (!host.ppd().markChoice(name, value))
                notes->push_back(name + "=" + value + " is not a choice of this printer; "
                    + host.ppd().markedChoice(name) + " stays");
        } else {
            host.printSettings()->setValue(name, value);
        }
    }
}

} // namespace vorn
