/*
 * Turns a UiForm tree into a property-list value and back again. Writing starts at toPlist and
 * recurses through nodeValue, leaving out most fields that hold their default, so the reader has
 * to start from the same defaults. Reading starts at fromPlist, which checks the version and the
 * top-level keys, then lets one PlistReader descend through nodes, children and properties. That
 * reader carries the caller's error text and the path of node names as shared state, and the first
 * false return abandons the whole form. The two directions mirror each other: a key or value shape
 * added to one needs its counterpart in the other.
 */
#include "controls/UiForm.h"

#include "platform/PlistValue.h"

#include <array>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string_view>

namespace vorn {

namespace {

// In the order of UiForm::Value's alternatives.
constexpr std::array<std::string_view, 9> kTypeNames
    = { "bool", "number", "double", "string", "enum", "set", "rect", "size", "font" };
// Catches a missing or extra name, but not a wrong order: two swapped names would still compile
// and typeName would report the wrong type.
static_assert(kTypeNames.size() == std::variant_size_v<UiForm::Value>);

// The node key that holds the class, by kind.
constexpr std::array<std::string_view, 3> kKindKeys = { "widget", "layout", "spacer" };

// Deeper than any interface file a person makes; a bound so that a hostile
// file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// toStdString gives UTF-8, which qtext decodes again on the way back.
PlistValue text(const QString& value)
{
    return PlistValue(value.toStdString());
}

// The length is passed along, so the text need not end in a NUL. Bytes that are not valid UTF-8
// come out as replacement characters rather than as an error.
QString qtext(const PlistString& value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// Wraps a value in a dictionary of one key, so that kinds sharing a plain type stay apart: an Enum
// named "AlignLeft" becomes { enum = "AlignLeft" }, while a plain text stays a bare string.
// readValue refuses a tagged dictionary with any other number of keys.
PlistValue tagged(std::string_view tag, PlistValue value)
{
    PlistDict dict;
    dict.set(PlistString(tag), std::move(value));
    return PlistValue(std::move(dict));
}

// An unset member is left out instead of being written as a default, so "not bold" (bold = false)
// and "says nothing about bold" (no key) remain different after reading.
PlistValue fontValue(const UiForm::Font& font)
{
    PlistDict dict;
    if (font.family)
        dict.set("family", text(*font.family));
    if (font.pointSize)
        dict.set("pointSize", PlistValue(*font.pointSize));
    const std::pair<const char*, const std::optional<bool>*> flags[] = { { "bold", &font.bold },
        { "italic", &font.italic }, { "underline", &font.underline }, { "strikeOut", &font.strikeOut } };
    // The test asks whether the optional is set, not whether the flag is true; the second
    // dereference fetches the boolean itself.
    for (const auto& [key, flag] : flags)
        if (*flag)
            dict.set(key, PlistValue(**flag));
    return tagged("font", PlistValue(std::move(dict)));
}

// Picks the plist shape from the alternative the variant holds; readValue recovers the alternative
// from that shape alone, so no two alternatives may share one.
PlistValue propertyValue(const UiForm::Value& value)
{
    struct Visitor {
        PlistValue operator()(bool v) const { return PlistValue(v); }
        PlistValue operator()(int v) const { return PlistValue(v); }
        PlistValue operator()(double v) const { return PlistValue(v); }
        PlistValue operator()(const QString& v) const { return text(v); }
        PlistValue operator()(const UiForm::Enum& v) const { return tagged("enum", text(v.name)); }
        PlistValue operator()(const UiForm::Set& v) const { return tagged("set", text(v.names)); }
        PlistValue operator()(const QRect& v) const
        {
            // Position and size, not two corners, in the order the QRect constructor takes them in
            // readValue. Four integers mean a rectangle and two a size; the array's length is all
            // that tells them apart.
            return PlistValue(PlistArray {
                PlistValue(v.x()), PlistValue(v.y()), PlistValue(v.width()), PlistValue(v.height()) });
        }
        PlistValue operator()(const QSize& v) const
        {
            return PlistValue(PlistArray { PlistValue(v.width()), PlistValue(v.height()) });
        }
        PlistValue operator()(const UiForm::Font& v) const { return fontValue(v); }
    };
    return std::visit(Visitor {}, value);
}

PlistValue propertyDict(const std::vector<UiForm::Property>& properties)
{
    PlistDict dict;
    dict.reserve(properties.size());
    for (const UiForm::Property& property : properties)
        dict.set(property.name.toStdString(), propertyValue(property.value));
    return PlistValue(std::move(dict));
}

// Writes a node and, by recursion, everything below it. Empty lists, an empty name and spans of
// one are left out, and readNode leaves those fields at their initial values when the keys are
// absent.
PlistValue nodeValue(const UiForm::Node& node)
{
    PlistDict dict;
    // The enumerator's number is the index into kKindKeys, and readNode casts the index back to a
    // Kind, so the order of the two must agree.
    const std::string_view kind = kKindKeys[std::size_t(node.kind)];
    // A spacer has no class to record, so a boolean stands in its place and the key alone carries
    // the meaning.
    dict.set(PlistString(kind), node.kind == UiForm::Kind::Spacer ? PlistValue(true) : text(node.className));
    if (!node.name.isEmpty())
        dict.set("name", text(node.name));
    if (!node.properties.empty())
        dict.set("properties", propertyDict(node.properties));
    if (!node.dynamicProperties.empty())
        dict.set("dynamicProperties", propertyDict(node.dynamicProperties));
    if (!node.attributes.empty())
        dict.set("attributes", propertyDict(node.attributes));
    if (!node.children.empty()) {
        PlistArray children;
        children.reserve(node.children.size());
        for (const UiForm::Node& child : node.children)
            children.push_back(nodeValue(child));
        dict.set("children", PlistValue(std::move(children)));
    }
    // A negative row marks a node outside any cell, and then column and spans are not written
    // either. A node at row 2, column 0 spanning one row and three columns gives row = 2, column =
    // 0, columnSpan = 3 and no rowSpan.
    if (node.row >= 0) {
        dict.set("row", PlistValue(node.row));
        dict.set("column", PlistValue(node.column));
        if (node.rowSpan != 1)
            dict.set("rowSpan", PlistValue(node.rowSpan));
        if (node.columnSpan != 1)
            dict.set("columnSpan", PlistValue(node.columnSpan));
    }
    if (!node.stretch.empty()) {
        PlistArray factors;
        for (const int factor : node.stretch)
            factors.push_back(PlistValue(factor));
        dict.set("stretch", PlistValue(std::move(factors)));
    }
    // A column without properties still gets an empty dictionary, so the columns after it keep
    // their positions.
    if (!node.columns.empty()) {
        PlistArray columns;
        columns.reserve(node.columns.size());
        for (const auto& column : node.columns)
            columns.push_back(propertyDict(column));
        dict.set("columns", PlistValue(std::move(columns)));
    }
    return PlistValue(std::move(dict));
}

// Reads the compiled form, keeping the first problem with the path of object
// names to the node it is in.
class PlistReader {
public:
    explicit PlistReader(std::string* error)
        : m_error(error)
    {
    }

    // Returns false so that a reader can report and give up in one statement. A later call
    // replaces the text of an earlier one, so callers return at once. With the path at "Form/box"
    // a bad row reads "Form/box: row is not an integer".
    bool fail(const std::string& reason)
    {
        if (m_error)
            *m_error = m_where.empty() ? reason : m_where + ": " + reason;
        return false;
    }

    // The range is checked before narrowing: 2147483648 fits the 64-bit integer but not an int,
    // and is refused instead of wrapping. On failure the target keeps its former value.
    bool readInt(const PlistValue& value, const char* what, int* out)
    {
        const std::int64_t* number = value.asInteger();
        if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            return fail(std::string(what) + " is not an integer");
        *out = int(*number);
        return true;
    }

    bool readString(const PlistValue& value, const char* what, QString* out)
    {
        const PlistString* string = value.asString();
        if (!string)
            return fail(std::string(what) + " is not a string");
        return readText(*string, what, out);
    }

    // Designer's files hold no NUL character, nor does a file compiled from one.
    bool readText(const PlistString& string, const std::string& what, QString* out)
    {
        if (string.view().find('\0') != std::string_view::npos)
            return fail(what + " holds a NUL character");
        *out = qtext(string);
        return true;
    }

    // Sizes the list first and fills it in place, so a failure leaves it partly filled; that does
    // no harm because fromPlist then drops the whole form.
    bool readIntList(const PlistValue& value, const char* what, std::vector<int>* out)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail(std::string(what) + " is not an array of integers");
        out->resize(array->size());
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!readInt((*array)[i], what, &(*out)[i]))
                return false;
        return true;
    }

    // Members without a key stay unset, the counterpart of fontValue. An unknown key is an error,
    // so a misspelled one does not vanish silently.
    bool readFont(const PlistValue& value, UiForm::Font* font)
    {
        const PlistDict* dict = value.asDictionary();
        if (!dict)
            return fail("a font is not a dictionary");
        for (const auto& [key, member] : *dict) {
            const std::string_view name = key.view();
            // Picks the member the key stands for; a null pointer means the key is not one of the
            // four flags and is looked at further down.
            std::optional<bool>* flag = name == "bold" ? &font->bold
                : name == "italic"                     ? &font->italic
                : name == "underline"                  ? &font->underline
                : name == "strikeOut"                  ? &font->strikeOut
                                                       : nullptr;
            if (flag) {
                if (!member.asBoolean())
                    return fail("font " + std::string(name) + " is not a boolean");
                *flag = *member.asBoolean();
            } else if (name == "family") {
                QString family;
                if (!readString(member, "font family", &family))
                    return false;
                font->family = family;
            } else if (name == "pointSize") {
                int size = 0;
                if (!readInt(member, "font pointSize", &size))
                    return false;
                font->pointSize = size;
            } else {
                return fail("unknown font key " + std::string(name));
            }
        }
        return true;
    }

    // The inverse of propertyValue: the plist type, and for arrays and dictionaries the length or
    // the tag, decides which alternative is stored. An integer 9 becomes an int and a real 9.0 a
    // double, so the writer must keep the two types apart. The name serves the messages only.
    bool readValue(const std::string& name, const PlistValue& value, UiForm::Value* out)
    {
        switch (value.type()) {
        case PlistValue::Type::Boolean:
            *out = *value.asBoolean();
            return true;
        case PlistValue::Type::Integer: {
            int number = 0;
            if (!readInt(value, name.c_str(), &number))
                return false;
            *out = number;
            return true;
        }
        // NaN is unequal even to itself, so a value holding it could not compare equal to its own
        // copy after a round trip.
        case PlistValue::Type::Real:
            if (std::isnan(*value.asReal()))
                return fail(name + " is not a number");
            *out = *value.asReal();
            return true;
        case PlistValue::Type::String: {
            QString text;
            if (!readText(*value.asString(), name, &text))
                return false;
            *out = std::move(text);
            return true;
        }
        case PlistValue::Type::Array: {
            const PlistArray& array = *value.asArray();
            int numbers[4];
            // This test has to come before the loop, since it is what keeps the index inside the
            // four-element buffer. For a size the last two elements stay unset and are not read.
            if (array.size() != 4 && array.size() != 2)
                return fail(name + " is an array of neither four nor two integers");
            for (std::size_t i = 0; i < array.size(); ++i)
                if (!readInt(array[i], name.c_str(), &numbers[i]))
                    return false;
            if (array.size() == 4)
                *out = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
            else
                *out = QSize(numbers[0], numbers[1]);
            return true;
        }
        case PlistValue::Type::Dictionary: {
            const PlistDict& dict = *value.asDictionary();
            // An empty dictionary is refused here as well, so begin() below has an entry to refer
            // to.
            if (dict.size() != 1)
                return fail(name + " is a dictionary of more than one key");
            const auto& [tag, member] = *dict.begin();
            QString string;
            if (tag.view() == "font") {
                UiForm::Font font;
                if (!readFont(member, &font))
                    return false;
                *out = font;
            } else if (tag.view() == "enum" || tag.view() == "set") {
                if (!readString(member, name.c_str(), &string))
                    return false;
                if (tag.view() == "enum")
                    *out = UiForm::Enum { string };
                else
                    *out = UiForm::Set { string };
            } else {
                return fail(name + " is tagged " + std::string(tag.view()));
            }
            return true;
        }
        default:
            return fail(name + " is neither a boolean, number, text, array nor dictionary");
        }
    }

    // Fills the list in the order the dictionary is walked. The list gets its full size first, so
    // the reference to each property stays valid while its value is read.
    bool readProperties(const PlistValue& value, const char* what, std::vector<UiForm::Property>* out)
    {
        const PlistDict* dict = value.asDictionary();
        if (!dict)
            return fail(std::string(what) + " are not a dictionary");
        out->resize(dict->size());
        std::size_t i = 0;
        for (const auto& [key, member] : *dict) {
            UiForm::Property& property = (*out)[i++];
            property.name = qtext(key);
            if (!readValue("property " + std::string(key.view()), member, &property.value))
                return false;
        }
        return true;
    }

    // Reads the name first so that messages can carry it, then the kind, then the remaining keys,
    // and checks the cell last, once its four numbers are in. The root has depth 0 and each level
    // of children adds one, so depth 64 is accepted and 65 refused, before anything deeper is
    // visited.
    bool readNode(const PlistValue& value, UiForm::Node* node, int depth)
    {
        if (depth > kMaxDepth)
            return fail("widgets and layouts nested too deeply");
        const PlistDict* dict = value.asDictionary();
        if (!dict)
            return fail("a node is not a dictionary");
        // Read before the path is extended, so a bad name is reported under the parent's path.
        if (const PlistValue* name = dict->find("name"); name && !readString(*name, "name", &node->name))
            return false;
        // Problems inside the node name it.
        const std::size_t outer = m_where.size();
        if (outer)
            m_where += '/';
        m_where += node->name.toStdString();
        // Counts the kind keys instead of stopping at the first, so that a node claiming to be
        // both a widget and a layout is refused as surely as one claiming nothing.
        std::size_t kinds = 0;
        for (std::size_t kind = 0; kind < kKindKeys.size(); ++kind) {
            if (const PlistValue* key = dict->find(kKindKeys[kind])) {
                ++kinds;
                node->kind = UiForm::Kind(kind);
                // A spacer's key needs a boolean of either value, the other kinds need a class
                // name as text. The message below replaces the one readString left.
                if (node->kind == UiForm::Kind::Spacer ? !key->asBoolean()
                                                       : !readString(*key, "a class", &node->className))
                    return fail("a node's " + std::string(kKindKeys[kind]) + " is not a class");
            }
        }
        if (kinds != 1)
            return fail("a node is not one of a widget, a layout or a spacer");
        // Walks the keys that are present rather than asking for the known ones, which is how an
        // unknown key comes to light. The name and the kind's own key were dealt with above and
        // are passed over.
        for (const auto& [key, member] : *dict) {
            const std::string_view name = key.view();
            bool ok = true;
            if (name == "properties")
                ok = readProperties(member, "properties", &node->properties);
            else if (name == "dynamicProperties")
                ok = readProperties(member, "dynamic properties", &node->dynamicProperties);
            else if (name == "attributes")
                ok = readProperties(member, "attributes", &node->attributes);
            else if (name == "children")
                ok = readChildren(member, &node->children, depth);
            else if (name == "columns")
                ok = readColumns(member, &node->columns);
            else if (name == "row")
                ok = readInt(member, "row", &node->row);
            else if (name == "column")
                ok = readInt(member, "column", &node->column);
            else if (name == "rowSpan")
                ok = readInt(member, "rowSpan", &node->rowSpan);
            else if (name == "columnSpan")
                ok = readInt(member, "columnSpan", &node->columnSpan);
            else if (name == "stretch")
                ok = readIntList(member, "stretch", &node->stretch);
            else if (name != "name" && name != kKindKeys[std::size_t(node->kind)])
                ok = fail("unknown key " + std::string(name));
            if (!ok)
                return false;
        }
        // A grid or form layout's item has a whole cell; any other node none.
        const bool hasCell = dict->contains("row") || dict->contains("column");
        const bool wholeCell
            = node->row >= 0 && node->column >= 0 && node->rowSpan >= 1 && node->columnSpan >= 1;
        const bool noCell
            = node->row == -1 && node->column == -1 && node->rowSpan == 1 && node->columnSpan == 1;
        // A row without a column fails, since the column is still -1, and so does a columnSpan of
        // 2 without row and column. Thanks to this nodeValue can decide by the row alone whether
        // to write a cell.
        if (hasCell ? !wholeCell : !noCell)
            return fail("a node's cell is not a row and a column with spans of at least one");
        // Back to the parent's path, slash included, so the next sibling starts from there. The
        // failing returns skip this, which is fine as their message is already built and reading
        // stops.
        m_where.resize(outer);
        return true;
    }

    bool readChildren(const PlistValue& value, std::vector<UiForm::Node>* out, int depth)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail("children are not an array");
        // All children are created before the first is read; growing the list inside the loop
        // would move nodes and invalidate pointers into them.
        out->resize(array->size());
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!readNode((*array)[i], &(*out)[i], depth + 1))
                return false;
        return true;
    }

    bool readColumns(const PlistValue& value, std::vector<std::vector<UiForm::Property>>* out)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail("columns are not an array");
        out->resize(array->size());
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!readProperties((*array)[i], "column properties", &(*out)[i]))
                return false;
        return true;
    }

    // A missing key leaves its text empty and is no error, whereas a key with something other than
    // text is.
    bool readCustomWidgets(const PlistValue& value, std::vector<UiForm::CustomWidget>* out)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail("customWidgets are not an array");
        for (const PlistValue& item : *array) {
            const PlistDict* dict = item.asDictionary();
            if (!dict)
                return fail("a custom widget is not a dictionary");
            UiForm::CustomWidget custom;
            // These pointers lead into the local object, so the table must be done with before
            // that object is moved into the list.
            const std::pair<const char*, QString*> keys[] = { { "class", &custom.className },
                { "extends", &custom.extends }, { "header", &custom.header } };
            for (const auto& [key, member] : keys)
                if (const PlistValue* v = dict->find(key); v && !readString(*v, key, member))
                    return false;
            out->push_back(std::move(custom));
        }
        return true;
    }

private:
    // Not owned and may be null, in which case problems are still signalled by the return value
    // but not described.
    std::string* m_error;
    // Names from the root down to the node being read, joined by slashes. Empty before the root
    // and again after it was read successfully, so problems at the top level carry no path.
    std::string m_where;
};

} // namespace

// The views are made from string literals, so data() ends in a NUL and stays valid for the life of
// the program. A QString, at index 3, gives "string".
const char* UiForm::typeName(const Value& value)
{
    return kTypeNames[value.index()].data();
}

PlistValue UiForm::toPlist() const
{
    PlistDict dict;
    // fromPlist accepts exactly this number, so raising it makes every file compiled before
    // unreadable until it is compiled again.
    dict.set("VornUiForm", PlistValue(kVersion));
    if (!className.isEmpty())
        dict.set("class", text(className));
    dict.set("widget", nodeValue(widget));
    if (!customWidgets.empty()) {
        PlistArray customs;
        for (const CustomWidget& custom : customWidgets) {
            PlistDict entry;
            entry.set("class", text(custom.className));
            entry.set("extends", text(custom.extends));
            entry.set("header", text(custom.header));
            customs.push_back(PlistValue(std::move(entry)));
        }
        dict.set("customWidgets", PlistValue(std::move(customs)));
    }
    return PlistValue(std::move(dict));
}

// Gives either a complete form or nothing, with the reason in the error text if the caller passed
// one. The version is checked before the other keys, so a file of another version is reported as
// such and not as one with unknown keys.
std::optional<UiForm> UiForm::fromPlist(const PlistValue& value, std::string* error)
{
    PlistReader reader(error);
    const PlistValue* version = value.get("VornUiForm");
    if (!version) {
        reader.fail("not a compiled interface file");
        return std::nullopt;
    }
    // A version that is no integer counts as another version; the first half of the test also
    // guards the dereference in the second.
    if (!version->asInteger() || *version->asInteger() != kVersion) {
        reader.fail("compiled interface file of another version");
        return std::nullopt;
    }
    // The version key was found above, so the value is a dictionary and can be dereferenced here.
    for (const auto& entry : *value.asDictionary()) {
        const std::string_view key = entry.first.view();
        if (key != "VornUiForm" && key != "class" && key != "widget" && key != "customWidgets") {
            reader.fail("unknown key " + std::string(key));
            return std::nullopt;
        }
    }
    UiForm form;
    const PlistValue* className = value.get("class");
    const PlistValue* widget = value.get("widget");
    const PlistValue* customs = value.get("customWidgets");
    if (className && !reader.readString(*className, "class", &form.className))
        return std::nullopt;
    if (!widget) {
        reader.fail("no root widget");
        return std::nullopt;
    }
    if (!reader.readNode(*widget, &form.widget, 0))
        return std::nullopt;
    // readNode accepts any kind at any level, so the rule that the root is a widget has to be
    // enforced here.
    if (form.widget.kind != Kind::Widget) {
        reader.fail("the root is no widget");
        return std::nullopt;
    }
    if (customs && !reader.readCustomWidgets(*customs, &form.customWidgets))
        return std::nullopt;
    return form;
}

} // namespace vorn
