// The generic records of the print service namespace and the SOAP fault
// record. Almost every answer of the print server is built from nested
// dictionaries and arrays of these records; numbers and booleans arrive as text.
#pragma once

#include "printservice/vorn_printservice_export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

struct PrintService_PropDict;
struct PrintService_PropArray;
struct PrintService_PropKeyValue;

// A value of an answer: text, or one of the three nested records.
using PrintServiceValue = std::variant<std::string, std::shared_ptr<const PrintService_PropDict>,
    std::shared_ptr<const PrintService_PropArray>, std::shared_ptr<const PrintService_PropKeyValue>>;

// Typed access; nullptr when the value is of another kind.
VORN_PRINTSERVICE_EXPORT const std::string* asString(const PrintServiceValue& value);
VORN_PRINTSERVICE_EXPORT const PrintService_PropDict* asPropDict(const PrintServiceValue& value);
VORN_PRINTSERVICE_EXPORT const PrintService_PropArray* asPropArray(const PrintServiceValue& value);
VORN_PRINTSERVICE_EXPORT const PrintService_PropKeyValue* asPropKeyValue(const PrintServiceValue& value);

// Every element of a response's body part list derives from this, so callers
// can pick the records they expect with dynamic_cast.
struct VORN_PRINTSERVICE_EXPORT VornPrintServiceRecord {
    virtual ~VornPrintServiceRecord() = default;
};

struct PrintService_PropKeyValue : VornPrintServiceRecord {
    std::optional<std::string> key;
    std::optional<PrintServiceValue> val;
};

// The items of a dictionary are normally key/value records; the typed-value
// rule may also place a nested dictionary or array there.
struct PrintService_PropDict : VornPrintServiceRecord {
    std::optional<std::int64_t> d;
    std::vector<PrintServiceValue> item;
};

struct PrintService_PropArray : VornPrintServiceRecord {
    std::optional<std::int64_t> d;
    std::vector<PrintServiceValue> item;
};

struct VornSOAPFault : VornPrintServiceRecord {
    std::optional<std::string> faultcode;
    std::optional<std::string> faultstring;
    std::optional<std::string> faultactor;
    std::optional<std::string> detail;
};

// The three result enumerations of the service. Text to number answers 0 for
// any text that is not one of the names (the comparison is exact); number to
// text answers the empty string for any number outside the enumeration.
// OK is 1 in all three.
inline constexpr std::int32_t kPrintServiceResultOK = 1;

VORN_PRINTSERVICE_EXPORT std::int32_t PrintService_ServiceResult_fromString(std::string_view text);
VORN_PRINTSERVICE_EXPORT std::string PrintService_ServiceResult_toString(std::int32_t value);
VORN_PRINTSERVICE_EXPORT std::int32_t PrintService_ResourceResult_fromString(std::string_view text);
VORN_PRINTSERVICE_EXPORT std::string PrintService_ResourceResult_toString(std::int32_t value);
VORN_PRINTSERVICE_EXPORT std::int32_t PrintService_CmsResResult_fromString(std::string_view text);
VORN_PRINTSERVICE_EXPORT std::string PrintService_CmsResResult_toString(std::int32_t value);

} // namespace vorn
