// The list rows of the special-toner dialogs and what is computed from them
// without any widget: pattern and spot rows read from the press's lists, the
// spot libraries' categories, the spot data texts and their CMYK colours,
// and the plate editor's ordered list of spot names.
#pragma once

#include "platform/PlistValue.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using ListRow = std::vector<std::string>;
using ListRows = std::vector<ListRow>;
// Spot name -> "L*,a*,b*,C,M,Y,K,0,ink type,0,0".
using SpotDataDictionary = std::map<std::string, std::string>;
// Cyan, magenta, yellow and black, each 0 to 1.
using CmykColor = std::array<double, 4>;

namespace SpecialTonerLists {

// Fields of a spot colour row.
enum SpotField {
    InkType = 0,
    Category,
    Name,
    LStar,
    AStar,
    BStar,
    Cyan,
    Magenta,
    Yellow,
    Black,
    SpotFieldCount
};
// Fields of a pattern file row.
enum PatternField { PatternName = 0, PatternComment, PatternTime, PatternFieldCount };

inline constexpr const char* kAllCategory = "All";
inline constexpr const char* kUserCategory = "USER";
// Every library the category pop-up offers before a list is loaded.
const std::vector<std::string>& defaultCategories();

// Rows of a pattern file list. An element that is not a list of strings is
// left out, a row short of fields is kept (its missing fields read empty);
// each with a log line naming the list.
ListRows patternRows(const std::optional<PlistValue>& list);
// Rows of a spot colour list; a row with fewer than ten fields is left out
// with a log line.
ListRows spotRows(const std::optional<PlistValue>& list);

// Field of a row, empty past its end.
const std::string& field(const ListRow& row, std::size_t index);

// The pop-up's category keys for a list: "All", each row's category in
// order (a category seen before moves to its latest place), then "USER".
std::vector<std::string> categoriesOfRows(const ListRows& rows);
// The rows of one category key; "All" gives every row.
ListRows rowsOfCategory(const ListRows& rows, std::string_view category);

// The spot data text of a spot row.
std::string spotDataText(const ListRow& row);
// The spot data of every row by spot name (a later row of the same name wins).
SpotDataDictionary spotDataDictionaryOfRows(const ListRows& rows);
// Colour of a spot data text (its fields 3 to 6 as percentages); none when
// the text has no second field or a channel is not a number (logged).
std::optional<CmykColor> colorOfSpotData(std::string_view spotData);
// Colour of a spot row (fields 6 to 9 as whole percentages); none when a
// channel is not a number (logged).
std::optional<CmykColor> colorOfSpotRow(const ListRow& row);

// The plate editor's names from a joined value: split at ",", empty parts
// dropped.
std::vector<std::string> splitSpotNames(std::string_view joined);
std::string joinSpotNames(const std::vector<std::string>& names);
// Adds a name at the end, taking out any earlier entry of it.
void addSpotName(std::vector<std::string>& names, const std::string& name);

// The text of a plate row: "(<label>) = (<name>)".
std::string spotRowText(std::string_view label, std::string_view name);
// The spot name in a plate row text, or none when the text is not the
// bracketed label, " = " and a bracketed name.
std::optional<std::string> spotNameOfRowText(std::string_view text, std::string_view label);

} // namespace SpecialTonerLists

} // namespace vorn
