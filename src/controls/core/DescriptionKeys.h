// The keys of a control description and their types: one table that the
// description reader and the description checker both go by.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include "platform/PlistValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class KeyKind {
    String, // must be a string (its length or characters are examined)
    Boolean, // a boolean, a number or a string read by its boolean value
    Integer, // a number or a numeric string
    Strings, // an array of strings
    Choices, // an array of choice dictionaries ("choice", "text" strings)
    Dictionary, // a rule dictionary; the rule checks say what it holds
};

struct DescriptionKey {
    std::string_view name;
    KeyKind kind;
};

// Every key a control description may hold, in the order of the format.
VORN_CONTROLS_CORE_EXPORT std::span<const DescriptionKey> descriptionKeys();
// The type of a key; "text_" followed by a pane name is a string. Nothing for
// a key the format does not know.
VORN_CONTROLS_CORE_EXPORT std::optional<KeyKind> descriptionKeyKind(std::string_view key);
// Whether a value has the key's type (elements of arrays aside).
VORN_CONTROLS_CORE_EXPORT bool hasKeyKind(KeyKind kind, const PlistValue& value);
// One line per way in which the value under key (and its elements) does not
// have the key's type, each beginning with the quoted key; empty when it has.
VORN_CONTROLS_CORE_EXPORT std::vector<std::string> keyTypeProblems(
    std::string_view key, const PlistValue& value);
// keyTypeProblems of every key of a description, in key order.
VORN_CONTROLS_CORE_EXPORT std::vector<std::string> descriptionTypeProblems(const PlistDict& description);
// The kind of a value in words ("a string", "a number", ...).
VORN_CONTROLS_CORE_EXPORT std::string valueTypeName(const PlistValue& value);

} // namespace vorn
