/*
 * Turns property-list data about toner patterns and spot colours into rows of strings, and
 * converts those rows to and from the text forms used elsewhere. Lists pass through patternRows or
 * spotRows first, which drop unusable rows; the other functions then read fields by position
 * through field(). Spot colours also travel as comma-separated data text, from which a CMYK colour
 * with channels from 0 to 1 can be computed. Functions that can't make sense of their input return
 * an empty optional instead of a partial result. Apart from constant tables there is no shared
 * state.
 */
#include "panes/specialtoner/dialogs/SpecialTonerLists.h"

#include "platform/Log.h"

#include <algorithm>
#include <charconv>

namespace vorn::SpecialTonerLists {

namespace {

// Strings as they are; numbers written the way the press would send them,
// so a list read from a hand-made file still shows its values.
std::optional<std::string> fieldText(const PlistValue& value)
{
    if (const PlistString* text = value.asString())
        return std::string(*text);
    if (const std::int64_t* number = value.asInteger())
        return std::to_string(*number);
    // Any other kind of value makes rowOf reject the entire row.
    return std::nullopt;
}

std::optional<ListRow> rowOf(const PlistValue& element)
{
    const PlistArray* array = element.asArray();
    if (!array)
        return std::nullopt;
    ListRow row;
    row.reserve(array->size());
    for (const PlistValue& value : *array) {
        std::optional<std::string> text = fieldText(value);
        // Skipping just this value would shift the later ones, and fields are found by their
        // position.
        if (!text)
            return std::nullopt;
        row.push_back(std::move(*text));
    }
    return row;
}

// The result points into the given list and is valid only as long as that list. A missing list is
// silently null, while one of the wrong kind is also logged.
const PlistArray* rowsArray(const std::optional<PlistValue>& list, const char* listName)
{
    if (!list)
        return nullptr;
    const PlistArray* array = list->asArray();
    if (!array)
        Log::writef("###Error:%s list is not a list of rows", listName);
    return array;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> numberOf(std::string_view text)
{
    text = trimmed(text);
    // std::from_chars doesn't accept a leading plus sign, so it is removed first: " +12.5 " reads
    // as 12.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check demands that the entire text was used, so "12%" is refused instead of read as
    // 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<CmykColor> colorOfPercentages(
    const std::array<std::string_view, 4>& channels, bool wholeNumbers, std::string_view spotName)
{
    CmykColor color {};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        std::optional<double> percent = numberOf(channels[i]);
        if (!percent) {
            Log::writef("###Error:spot colour \"%.*s\" has a channel that is not a number: \"%.*s\"",
                int(spotName.size()), spotName.data(), int(channels[i].size()), channels[i].data());
            return std::nullopt;
        }
        // The fraction is cut off, not rounded: "45.9" becomes 45 and then 0.45, against 0.459
        // when wholeNumbers is false.
        if (wholeNumbers)
            *percent = double(static_cast<long long>(*percent));
        // Percentages out of range are pulled to the nearest limit, so 120 gives 1.0 and -5 gives
        // 0.0.
        color[i] = std::clamp(*percent / 100.0, 0.0, 1.0);
    }
    return color;
}

// Empty parts are kept, so "a,,b" gives three parts and an empty text gives one empty part. The
// parts are views into the text and must not outlive it.
std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

const std::vector<std::string>& defaultCategories()
{
    static const std::vector<std::string> categories
        = { kAllCategory, "DIC", "PANTONE+ Metallics Coated", "PANTONE+ Pastels & Neons Coated",
              "PANTONE+ Pastels & Neons Uncoated", "PANTONE+ Premium Metallics Coated",
              "PANTONE+ Solid Coated-V3", "PANTONE+ Solid Uncoated-V3", "TOYO", kUserCategory };
    return categories;
}

ListRows patternRows(const std::optional<PlistValue>& list)
{
    ListRows rows;
    const PlistArray* array = rowsArray(list, "JobResource-SPECIAL_TONER");
    if (!array)
        return rows;
    for (std::size_t i = 0; i < array->size(); ++i) {
        std::optional<ListRow> row = rowOf((*array)[i]);
        if (!row || row->empty()) {
            Log::writef("###Error:JobResource-SPECIAL_TONER row %zu is not a pattern file; left out", i);
            continue;
        }
        // A short pattern row is logged but kept, so its later fields may be absent; field() reads
        // those as empty.
        if (row->size() < PatternFieldCount)
            Log::writef("###Error:JobResource-SPECIAL_TONER row %zu has %zu of %d fields", i, row->size(),
                int(PatternFieldCount));
        rows.push_back(std::move(*row));
    }
    return rows;
}

ListRows spotRows(const std::optional<PlistValue>& list)
{
    ListRows rows;
    const PlistArray* array = rowsArray(list, "CmsSpotGetAll");
    if (!array)
        return rows;
    for (std::size_t i = 0; i < array->size(); ++i) {
        std::optional<ListRow> row = rowOf((*array)[i]);
        // Spot rows are held to a stricter rule than pattern rows: one with too few fields is left
        // out altogether.
        if (!row || row->size() < SpotFieldCount) {
            Log::writef("###Error:CmsSpotGetAll row %zu has %zu of %d fields; left out", i,
                row ? row->size() : 0, int(SpotFieldCount));
            continue;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

// Returns a reference into the row, or to a shared empty string when the index is past its end, so
// short rows need no check by the caller.
const std::string& field(const ListRow& row, std::size_t index)
{
    static const std::string empty;
    return index < row.size() ? row[index] : empty;
}

std::vector<std::string> categoriesOfRows(const ListRows& rows)
{
    std::vector<std::string> categories = { kAllCategory };
    const auto append = [&categories](const std::string& category) {
        // An earlier entry is removed before the category is added again, so the order follows
        // last appearances: rows A, B, A list B before A. Starting at begin() + 1 keeps the
        // leading entry in place.
        categories.erase(std::remove(categories.begin() + 1, categories.end(), category), categories.end());
        categories.push_back(category);
    };
    for (const ListRow& row : rows)
        append(field(row, Category));
    // Added after the rows, so it ends up last and appears once even if rows already use it.
    append(kUserCategory);
    return categories;
}

ListRows rowsOfCategory(const ListRows& rows, std::string_view category)
{
    if (category == kAllCategory)
        return rows;
    ListRows chosen;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(chosen),
        [category](const ListRow& row) { return field(row, Category) == category; });
    return chosen;
}

std::string spotDataText(const ListRow& row)
{
    // Eleven values in fixed positions. colorOfSpotData counts on the four ink channels being at
    // indexes 3 to 6, so the order can't change here alone.
    const std::string parts[] = { field(row, LStar), field(row, AStar), field(row, BStar), field(row, Cyan),
        field(row, Magenta), field(row, Yellow), field(row, Black), "0", field(row, InkType), "0", "0" };
    std::string text = parts[0];
    for (std::size_t i = 1; i < std::size(parts); ++i)
        text += "," + parts[i];
    return text;
}

SpotDataDictionary spotDataDictionaryOfRows(const ListRows& rows)
{
    SpotDataDictionary data;
    // When several rows share a name, the last one's text remains.
    for (const ListRow& row : rows)
        data[field(row, Name)] = spotDataText(row);
    return data;
}

std::optional<CmykColor> colorOfSpotData(std::string_view spotData)
{
    const std::vector<std::string_view> fields = splitAt(spotData, ',');
    // Text without a comma holds no colour data and gives no colour, without a log line.
    if (fields.size() <= 1)
        return std::nullopt;
    std::array<std::string_view, 4> channels {};
    // A channel beyond the end becomes an empty view, which fails as a number, so truncated data
    // gives no colour. "50,10,20,0,100,50,0,0,1,0,0" gives 0, 1.0, 0.5 and 0.
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = 3 + i < fields.size() ? fields[3 + i] : std::string_view();
    return colorOfPercentages(channels, false, spotData);
}

std::optional<CmykColor> colorOfSpotRow(const ListRow& row)
{
    // Uses whole percentages, unlike colorOfSpotData, so a fractional channel can give a slightly
    // different colour there.
    return colorOfPercentages(
        { field(row, Cyan), field(row, Magenta), field(row, Yellow), field(row, Black) }, true,
        field(row, Name));
}

std::vector<std::string> splitSpotNames(std::string_view joined)
{
    std::vector<std::string> names;
    if (joined.empty())
        return names;
    // Empty parts are dropped: "A,,B" gives A and B. A comma always separates, so names survive
    // joinSpotNames and this split only if they contain none.
    for (std::string_view part : splitAt(joined, ','))
        if (!part.empty())
            names.emplace_back(part);
    return names;
}

std::string joinSpotNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i ? "," : "") + names[i];
    return joined;
}

void addSpotName(std::vector<std::string>& names, const std::string& name)
{
    // A name already present moves to the end instead of appearing twice, so the list runs from
    // least to most recently added.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.push_back(name);
}

std::string spotRowText(std::string_view label, std::string_view name)
{
    std::string text = "(";
    text += label;
    text += ") = (";
    text += name;
    text += ')';
    return text;
}

std::optional<std::string> spotNameOfRowText(std::string_view text, std::string_view label)
{
    constexpr std::string_view separator = " = ";
    const std::size_t at = text.find(separator);
    // The separator must occur exactly once, so a name that itself contains " = " is refused
    // rather than cut at a guessed place.
    if (at == std::string_view::npos || text.find(separator, at + separator.size()) != std::string_view::npos)
        return std::nullopt;
    const std::string_view head = text.substr(0, at);
    const std::string_view tail = text.substr(at + separator.size());
    // The length test comes first, so front() and back() aren't called on an empty head. For label
    // "Spot" the head must be "(Spot)", 4 + 2 characters.
    if (head.size() != label.size() + 2 || head.front() != '(' || head.back() != ')'
        || head.substr(1, label.size()) != label)
        return std::nullopt;
    if (tail.size() < 2 || tail.front() != '(' || tail.back() != ')')
        return std::nullopt;
    // Strips the outer parentheses: "(Spot) = (A 1)" gives "A 1", and "()" as the tail gives an
    // empty name, not a failure.
    return std::string(tail.substr(1, tail.size() - 2));
}

} // namespace vorn::SpecialTonerLists
