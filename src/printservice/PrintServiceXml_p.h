// Decoding of answer XML into print service records (libxml2 trees).
#pragma once

#include "printservice/PrintServiceRecords.h"

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

namespace vorn::xml {

// Deeper element nesting than this is refused as malformed: real answers nest
// about ten levels (envelope, body, response, list, dictionaries, values).
inline constexpr int kMaxElementDepth = 64;

std::string_view localName(const xmlNode* node);
// Concatenated direct text and CDATA children; nullopt when there are none.
std::optional<std::string> elementText(const xmlNode* node);
// True when some element of the document nests deeper than kMaxElementDepth.
bool exceedsDepth(const xmlNode* root);

enum class ValueKind { String, PropDict, PropArray, PropKeyValue };

// Decoding of the generic records and of typed values (xsi:type resolved
// through the namespace map of VornUSGlobals).
std::shared_ptr<const PrintService_PropDict> decodePropDict(const xmlNode* node);
std::shared_ptr<const PrintService_PropArray> decodePropArray(const xmlNode* node);
std::shared_ptr<const PrintService_PropKeyValue> decodePropKeyValue(const xmlNode* node);
// A list field of a response: the declared kind unless xsi:type names another
// generic record; absent when xsi:type names anything else.
std::optional<PrintServiceValue> decodeListField(const xmlNode* node, ValueKind declared);
std::optional<bool> decodeBoolean(const xmlNode* node);
double decodeDouble(const xmlNode* node);

std::shared_ptr<VornSOAPFault> decodeFault(const xmlNode* fault);

} // namespace vorn::xml
