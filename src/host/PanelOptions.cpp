/*
 * Applies -o options from the command line to the host and its panels. apply() sends each pair
 * through applyOne(), which picks a route by name: orientation and page ranges go straight to the
 * host, other settings are offered to the panels first and reach the host if none takes or claims
 * them. After the last option finish() asks the panels to conclude, so it has to come last. A
 * Result with status 0 lets the loop go on; another status carries the reason and ends it, while
 * options applied before stay in force.
 */
#include "host/PanelOptions.h"

#include "host/CupsPrintHost.h"
#include "host/HostPpd.h"
#include "platform/qt/PDEInterfaces.h"

#include <cups/cups.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <exception>

namespace vorn {

namespace {

constexpr const char* kDuplexKeyword = "DuplexMode";
constexpr const char* kPageSizeKeyword = "PageSize";
constexpr const char* kOrientation = "orientation-requested";
constexpr const char* kPageRanges = "page-ranges";
using Orientation = CupsPrintHost::Orientation;

// lp's sides to the two-sided setting's choices.
std::optional<std::string> duplexForSides(const std::string& sides)
{
    if (sides == "one-sided")
        return "None";
    if (sides == "two-sided-long-edge")
        return "DuplexNoTumble";
    if (sides == "two-sided-short-edge")
        return "DuplexTumble";
    return std::nullopt;
}

bool isFalse(const std::string& value)
{
    // Another value, the empty one included, counts as true: landscape=Off gives portrait,
    // landscape= gives landscape.
    return strcasecmp(value.c_str(), "false") == 0 || strcasecmp(value.c_str(), "no") == 0
        || strcasecmp(value.c_str(), "off") == 0 || value == "0";
}

std::string asked(const std::string& name, const std::string& value)
{
    return "-o " + name + "=" + value;
}

PanelOptions::Result usage(std::string reason)
{
    return { PanelOptions::kUsage, std::move(reason) };
}

bool supports(const PDEPanel& panel, const std::string& key)
{
    const std::optional<PlistArray> keys = panel.supportedPPDOptionKeys();
    return keys
        && std::any_of(keys->begin(), keys->end(), [&](const PlistValue& k) { return k.stringOr() == key; });
}

} // namespace

PanelOptions::PanelOptions(CupsPrintHost& host, std::vector<PDEPanel*> panels)
    : m_host(host)
    , m_panels(std::move(panels))
{
}

PanelOptions::Result PanelOptions::apply(const std::vector<std::pair<std::string, std::string>>& options)
{
    for (const auto& [name, value] : options) {
        Result result = applyOne(name, value);
        if (result.status != 0)
            return result;
    }
    return finish();
}

PanelOptions::Result PanelOptions::applyOne(const std::string& name, const std::string& value)
{
    if (name == "sides") {
        const std::optional<std::string> duplex = duplexForSides(value);
        if (!duplex)
            return usage(
                asked(name, value) + ": sides is one-sided, two-sided-long-edge or two-sided-short-edge");
        // The optional tells whether a panel dealt with the key, not whether it went well: a
        // refusal is also returned here and keeps the value from the host.
        if (auto result = throughPanels(kDuplexKeyword, *duplex, asked(name, value)))
            return *result;
        // No panel took DuplexMode, so the host gets the option as it was given, sides with lp's
        // own value, not the translated choice.
        return toHost(name, value);
    }
    if (name == "media" || name == kPageSizeKeyword)
        return applyMedia(name, value);
    if (name == "landscape") {
        m_host.setOrientation(isFalse(value) ? Orientation::Portrait : Orientation::Landscape);
        return {};
    }
    if (name == kOrientation) {
        if (value == "3" || value == "4") {
            m_host.setOrientation(value == "3" ? Orientation::Portrait : Orientation::Landscape);
            return {};
        }
        // The reverse ones the dialog does not show go to CUPS as they are.
        if (value == "5" || value == "6")
            return toHost(name, value);
        return usage(asked(name, value) + ": orientation-requested is 3, 4, 5 or 6");
    }
    if (name == kPageRanges) {
        std::string error;
        if (!m_host.setPageRanges(value, &error))
            return usage(asked(name, value) + ": " + error);
        return {};
    }
    if (auto result = throughPanels(name, value, asked(name, value)))
        return *result;
    // Reached when no panel took the key. If one still lists it among its keys, the option is a
    // usage error, so toHost() below gets just the keys that no panel names.
    for (PDEPanel* panel : m_panels)
        if (supports(*panel, name))
            return usage(asked(name, value) + ": panel \"" + panel->panelName() + "\" names " + name
                + " among its settings but cannot set it");
    return toHost(name, value);
}

// media=NAME[,NAME...] as lp takes it: every part must be a paper size of the
// printer; the last one counts.
PanelOptions::Result PanelOptions::applyMedia(const std::string& name, const std::string& value)
{
    std::optional<std::string> size;
    std::size_t start = 0;
    // With <= an empty value or one ending in a comma still yields an empty part, which is no
    // paper size and is turned down. "A4,Letter" (9 characters) gives A4 from 0 to 2, then Letter
    // from 3 to 9; start becomes 10 and the loop ends. It runs at least once, so size is set after
    // it.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(',', start), value.size());
        const std::string part = value.substr(start, end - start);
        size = pageSizeForMedia(m_host.ppd(), part);
        if (!size)
            return usage(asked(name, value) + ": \"" + part + "\" is no paper size of this printer");
        start = end + 1;
    }
    if (auto result = throughPanels(kPageSizeKeyword, *size, asked(name, value)))
        return *result;
    return toHost(kPageSizeKeyword, *size);
}

std::optional<PanelOptions::Result> PanelOptions::throughPanels(
    const std::string& key, const std::string& value, const std::string& asked)
{
    for (PDEPanel* panel : m_panels) {
        auto* options = dynamic_cast<PDEPanelOptions*>(panel);
        if (!options)
            continue;
        PDEPanelOptions::Result result;
        // An exception from a panel becomes a refusal with the panel's name, so it does not end
        // the program, and neither a later panel nor the host gets the option.
        try {
            result = options->setOptionAsUser(key, value);
        } catch (const std::exception& e) {
            return Result { kRefused, asked + ": panel \"" + panel->panelName() + "\" failed: " + e.what() };
        } catch (...) {
            return Result { kRefused, asked + ": panel \"" + panel->panelName() + "\" failed" };
        }
        switch (result.outcome) {
        case PDEPanelOptions::Outcome::NotMine:
            continue;
        case PDEPanelOptions::Outcome::Taken:
        // Pending counts as taken for now; finishOptions() in finish() is where a panel can still
        // refuse.
        case PDEPanelOptions::Outcome::Pending:
            return Result {};
        case PDEPanelOptions::Outcome::Refused:
            return Result { kRefused, result.reason.empty() ? asked + ": refused" : result.reason };
        }
    }
    return std::nullopt;
}

PanelOptions::Result PanelOptions::toHost(const std::string& key, const std::string& value)
{
    std::string error;
    if (!m_host.applyOption(key, value, &error))
        return usage(error);
    return {};
}

PanelOptions::Result PanelOptions::finish()
{
    for (PDEPanel* panel : m_panels) {
        auto* options = dynamic_cast<PDEPanelOptions*>(panel);
        if (!options)
            continue;
        const PDEPanelOptions::Result result = options->finishOptions();
        if (result.outcome == PDEPanelOptions::Outcome::Refused)
            return { kRefused, result.reason };
    }
    return {};
}

std::optional<std::string> PanelOptions::pageSizeForMedia(const HostPpd& ppd, const std::string& media)
{
    if (media.empty())
        return std::nullopt;
    // As written, then as PPDs usually spell sizes ("A4", "Letter").
    std::string upper = media;
    std::string capitalised = media;
    for (std::size_t i = 0; i < media.size(); ++i) {
        upper[i] = char(std::toupper(static_cast<unsigned char>(media[i])));
        capitalised[i] = i == 0 ? upper[i] : char(std::tolower(static_cast<unsigned char>(media[i])));
    }
    // Each spelling is tried as a PPD choice and then as a PWG, legacy or PPD media name before
    // the next spelling gets its turn, so the user's own spelling goes first. "a4" becomes A4 and
    // "letter" becomes Letter where the PPD has those choices; iso_a4_210x297mm need not be a
    // choice itself, as CUPS knows it as A4.
    for (const std::string& name : { media, upper, capitalised }) {
        if (ppd.hasChoice(kPageSizeKeyword, name))
            return name;
        for (const pwg_media_t* known :
            { pwgMediaForPWG(name.c_str()), pwgMediaForLegacy(name.c_str()), pwgMediaForPPD(name.c_str()) }) {
            // A size that CUPS knows still has to be in this printer's PPD, and a known size may
            // come without a PPD name.
            if (known && known->ppd && ppd.hasChoice(kPageSizeKeyword, known->ppd))
                return std::string(known->ppd);
        }
    }
    return std::nullopt;
}

} // namespace vorn
