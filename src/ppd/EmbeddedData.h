// Data that the printer's filter embeds in a PPD: one zlib stream cut into
// pieces, each Base64-encoded in an attribute named <name><4 upper-case hex digits>.
#pragma once

#include "platform/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

// Reads the embedded data named name; nullopt when the PPD or attribute
// <name>0000 is missing or memory runs out.
std::optional<std::string> readEmbeddedData(ppd_file_t *ppd, std::string_view name);

// readEmbeddedData parsed as a property list (any format); nullopt when the
// data is missing or does not parse.
std::optional<PlistValue> readEmbeddedPropertyList(ppd_file_t *ppd, std::string_view name);

// Names of the embedded lists of a PPD file (attributes ending in 0000).
std::vector<std::string> embeddedListNames(ppd_file_t *ppd);

// Rewrites PPD text so that it carries the property list under name, replacing
// earlier pieces of that name: zlib stream, cut into pieces, each Base64 in
// *<name><NNNN>: "<base64>" lines. Answers the new text.
std::string embedPropertyList(std::string_view ppdText, std::string_view name, const PlistValue &list);

} // namespace vorn
