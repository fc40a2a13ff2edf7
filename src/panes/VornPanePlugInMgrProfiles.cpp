// Profiles: numbered slots of a pop-up whose names the user keeps in a print
// server profile file, and the current profile file handed to every pane.
#include "VornPanePlugInMgr.h"

#include "VornPlainControlBinding.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornNamedException.h"
#include "formatters/VornFormatString.h"
#include "platform/Log.h"
#include "ppd/VornPpdFileExt.h"

#include <QComboBox>
#include <QString>

#include <cstdint>
#include <limits>

namespace vorn {

namespace {

constexpr const char* kNumberedFormat = "%@%d";
constexpr const char* kProfileAliasFormat = "%@-%@";
// Slots of this main keyword are named whatever their keywords look like.
constexpr const char* kFormNumberKeyword = "QVFormNo";
// Slots one call adds at most: a pane's data may name any last slot, and a
// menu of more items is of no use to anyone.
constexpr long long kMaxAddedSlots = 1000;

// A keyword or title split at its first decimal digit: the text before it and
// the text from it on (empty without a digit).
struct DigitSplit {
    std::string head;
    std::string number;
    bool hasDigit() const { return !number.empty(); }
};

DigitSplit splitAtFirstDigit(const std::string& text)
{
    const QString wide = QString::fromStdString(text);
    for (qsizetype i = 0; i < wide.size(); ++i) {
        if (wide.at(i).isDigit())
            return { wide.left(i).toStdString(), wide.mid(i).toStdString() };
    }
    return { text, {} };
}

// The value of the leading digits of a number text, held at the largest value.
long long leadingNumber(const std::string& numberText)
{
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (const QChar c : QString::fromStdString(numberText)) {
        const int digit = c.digitValue();
        if (!c.isDigit() || digit < 0)
            break;
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

// The title without the number text it ends with; empty when it does not.
std::string titleWithoutNumber(const std::string& title, const std::string& numberText)
{
    if (numberText.empty() || !title.ends_with(numberText))
        return {};
    return title.substr(0, title.size() - numberText.size());
}

// A pattern without its final "%d"; empty when it does not end in one.
std::string patternBase(const std::string& pattern)
{
    constexpr std::string_view kSlot = "%d";
    if (!pattern.ends_with(kSlot))
        return {};
    return pattern.substr(0, pattern.size() - kSlot.size());
}

std::string numbered(const std::string& base, long long number)
{
    return formatMessage(kNumberedFormat, { base, std::int64_t(number) });
}

std::string localizedIn(const std::shared_ptr<Bundle>& bundle, const std::string& key)
{
    return bundle ? bundle->localizedString(key) : key;
}

// Where the missing slots of a menu begin.
struct SlotStart {
    std::string baseKeyword;
    std::string baseTitle;
    long long lastNumber = 0;
};

SlotStart slotStartAfterItem(const std::string& optionKeyword, const std::string& title)
{
    const DigitSplit split = splitAtFirstDigit(optionKeyword);
    if (!split.hasDigit())
        return {};
    return { split.head, titleWithoutNumber(title, split.number), leadingNumber(split.number) };
}

SlotStart slotStart(QComboBox* menu, const std::string& pattern, const std::shared_ptr<Bundle>& bundle)
{
    const int last = menu->count() - 1;
    if (last < 0) {
        const std::string base = patternBase(pattern);
        return { base, localizedIn(bundle, base), 0 };
    }
    if (!VornPlainControlBinding::hasMenuItemPayload(menu, last))
        return {};
    const auto keyword = VornPlainControlBinding::representedObjectOfMenuItem(menu, last, "optionKeyword");
    return slotStartAfterItem(
        keyword ? keyword->stringOr() : std::string(), menu->itemText(last).toStdString());
}

const ProfileUiInformation* profileEntry(
    const ProfileUiInformations& informations, const std::string& mainKeyword)
{
    for (const auto& [keyword, information] : informations) {
        if (keyword == mainKeyword)
            return &information;
    }
    return nullptr;
}

} // namespace

void VornPanePlugInMgr::_setProfilePath(const std::optional<std::string>& path)
{
    m_currentProfilePath = path;
    updateProfilesOfAllBundles(path);
}

void VornPanePlugInMgr::updateProfilesOfAllBundles(const std::optional<std::string>& path)
{
    if (m_plugInTable.empty()) {
        Log::write("## plug-in table is nil");
        return;
    }
    for (const std::string& plugInKey : plugInKeys())
        updateProfileByBundleName(plugInKey, path);
}

void VornPanePlugInMgr::updateProfileByBundleName(
    const std::string& plugInKey, const std::optional<std::string>& path)
{
    for (auto& [key, entry] : m_plugInTable) {
        if (key != plugInKey || !entry.controller)
            continue;
        if (m_currentProfilePath != path)
            m_currentProfilePath = path;
        // Asking is what lets the pane refresh its slots; the answer is not needed here.
        (void)entry.controller->profileUiInformations();
        return;
    }
}

std::optional<PlistDict> VornPanePlugInMgr::dictionaryOfCurrentProfile() const
{
    // A profile file that went away between choosing and reading is no
    // dictionary, not the end of the print dialog.
    try {
        return VornAppPreference::profileDictionaryWithContentsOfFile(m_currentProfilePath);
    } catch (const VornNamedException& e) {
        Log::writef("###%s: %s", e.name().c_str(), e.reason().c_str());
        return std::nullopt;
    }
}

void VornPanePlugInMgr::_addProfileItem(const std::string& mainKeyword, QComboBox* control, long long lastNo,
    const std::string& option, const std::shared_ptr<Bundle>& bundle)
{
    if (!control)
        return;
    const SlotStart start = slotStart(control, option, bundle);
    if (start.lastNumber >= lastNo)
        return;
    long long last = lastNo;
    if (lastNo - start.lastNumber > kMaxAddedSlots) {
        last = start.lastNumber + kMaxAddedSlots;
        Log::writef("###Error: profile slots of %s up to %lld are too many; only up to %lld are offered",
            mainKeyword.c_str(), lastNo, last);
    }
    for (long long number = start.lastNumber + 1;; ++number) {
        addMenuItem(
            control, mainKeyword, numbered(start.baseTitle, number), numbered(start.baseKeyword, number));
        if (number == last)
            break;
    }
}

std::optional<std::string> VornPanePlugInMgr::_optionAliasForProfile(
    const std::optional<std::string>& mainKeyword, const std::optional<std::string>& optionKeyword,
    const std::optional<std::string>& optionAlias, const std::shared_ptr<Bundle>& bundle,
    PanePlugInInterface* /*paneController*/, const ProfileUiInformations* profileUiInfo,
    const PlistDict* profileDictionary)
{
    if (!mainKeyword || !optionKeyword)
        return std::nullopt;

    std::string baseKeyword;
    std::string baseTitle;
    VornPpdFileExt* ppd = ppdInformation();
    const auto keywords = ppd ? ppd->optionKeywords(*mainKeyword) : std::nullopt;
    const auto aliases = ppd ? ppd->optionAliases(*mainKeyword) : std::nullopt;
    if (keywords && aliases && !keywords->empty() && !aliases->empty()) {
        const DigitSplit split = splitAtFirstDigit(keywords->back());
        if (split.hasDigit()) {
            baseKeyword = split.head;
            baseTitle = titleWithoutNumber(aliases->back(), split.number);
        }
    } else {
        const DigitSplit split = splitAtFirstDigit(*optionKeyword);
        if (split.hasDigit())
            baseKeyword = split.head;
        baseTitle = localizedIn(bundle, baseKeyword);
    }

    if (*mainKeyword != kFormNumberKeyword && !optionKeyword->starts_with(baseKeyword))
        return std::nullopt;
    if (!optionAlias)
        return std::nullopt;
    const std::string slotNumber = splitAtFirstDigit(*optionAlias).number;
    if (slotNumber.empty())
        return std::nullopt;
    if (!profileDictionary)
        return baseTitle + slotNumber;

    const ProfileUiInformation* entry = profileUiInfo ? profileEntry(*profileUiInfo, *mainKeyword) : nullptr;
    if (!entry || !entry->fmtProfileLeftValue)
        return std::nullopt;
    const std::string key
        = formatMessage(*entry->fmtProfileLeftValue, { std::int64_t(leadingNumber(slotNumber)) });
    const PlistValue* name = profileDictionary->find(key);
    if (!name || !name->isString())
        return std::nullopt;
    return formatMessage(kProfileAliasFormat, { slotNumber, name->stringOr() });
}

} // namespace vorn
