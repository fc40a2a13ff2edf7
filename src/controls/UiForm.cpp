#include "controls/UiForm.h"

#include "platform/PlistValue.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vorn {

namespace {

// In the order of UiForm::Value's alternatives.
constexpr std::array<std::string_view, 9> kTypeNames
    = { "bool", "number", "double", "string", "enum", "set", "rect", "size", "font" };
static_assert(kTypeNames.size() == std::variant_size_v<UiForm::Value>);

constexpr std::array<std::string_view, 3> kKindNames = { "widget", "layout", "spacer" };

PlistValue text(const QString& value)
{
    return PlistValue(value.toStdString());
}

QString qtext(const PlistString& value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

PlistValue fontValue(const UiForm::Font& font)
{
    PlistDict dict;
    if (font.family)
        dict.set("family", text(*font.family));
    if (font.pointSize)
        dict.set("pointSize", PlistValue(*font.pointSize));
    const std::pair<const char*, const std::optional<bool>*> flags[] = { { "bold", &font.bold },
        { "italic", &font.italic }, { "underline", &font.underline }, { "strikeOut", &font.strikeOut } };
    for (const auto& [key, flag] : flags)
        if (*flag)
            dict.set(key, PlistValue(**flag));
    return PlistValue(std::move(dict));
}

PlistValue propertyValue(const UiForm::Value& value)
{
    struct Visitor {
        PlistValue operator()(bool v) const { return PlistValue(v); }
        PlistValue operator()(int v) const { return PlistValue(v); }
        PlistValue operator()(double v) const { return PlistValue(v); }
        PlistValue operator()(const QString& v) const { return text(v); }
        PlistValue operator()(const UiForm::Enum& v) const { return text(v.name); }
        PlistValue operator()(const UiForm::Set& v) const { return text(v.names); }
        PlistValue operator()(const QRect& v) const
        {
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

PlistValue propertyList(const std::vector<UiForm::Property>& properties)
{
    PlistArray array;
    array.reserve(properties.size());
    for (const UiForm::Property& property : properties) {
        PlistDict dict;
        dict.set("name", text(property.name));
        dict.set("type", PlistValue(kTypeNames[property.value.index()]));
        dict.set("value", propertyValue(property.value));
        if (!property.stdset)
            dict.set("stdset", PlistValue(false));
        array.push_back(PlistValue(std::move(dict)));
    }
    return PlistValue(std::move(array));
}

PlistValue nodeValue(const UiForm::Node& node)
{
    PlistDict dict;
    dict.set("kind", PlistValue(kKindNames[std::size_t(node.kind)]));
    if (!node.className.isEmpty())
        dict.set("class", text(node.className));
    if (!node.name.isEmpty())
        dict.set("name", text(node.name));
    if (!node.properties.empty())
        dict.set("properties", propertyList(node.properties));
    if (!node.attributes.empty())
        dict.set("attributes", propertyList(node.attributes));
    if (!node.children.empty()) {
        PlistArray children;
        children.reserve(node.children.size());
        for (const UiForm::Node& child : node.children)
            children.push_back(nodeValue(child));
        dict.set("children", PlistValue(std::move(children)));
    }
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
    if (!node.columns.empty()) {
        PlistArray columns;
        columns.reserve(node.columns.size());
        for (const auto& column : node.columns)
            columns.push_back(propertyList(column));
        dict.set("columns", PlistValue(std::move(columns)));
    }
    return PlistValue(std::move(dict));
}

// Reads the compiled form, keeping the first problem with the name of the
// node it is in.
class PlistReader {
public:
    explicit PlistReader(std::string* error)
        : m_error(error)
    {
    }

    bool fail(const std::string& reason)
    {
        if (m_error)
            *m_error = m_where.empty() ? reason : m_where + ": " + reason;
        return false;
    }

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
        *out = qtext(*string);
        return true;
    }

    bool readInts(const PlistValue& value, const char* what, int* out, std::size_t count)
    {
        const PlistArray* array = value.asArray();
        if (!array || array->size() != count)
            return fail(std::string(what) + " is not an array of " + std::to_string(count) + " integers");
        for (std::size_t i = 0; i < count; ++i)
            if (!readInt((*array)[i], what, &out[i]))
                return false;
        return true;
    }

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

    bool readFont(const PlistValue& value, UiForm::Font* font)
    {
        const PlistDict* dict = value.asDictionary();
        if (!dict)
            return fail("font value is not a dictionary");
        for (const auto& [key, member] : *dict) {
            const std::string_view name = key.view();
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

    bool readValue(const PlistValue& value, std::size_t type, UiForm::Value* out)
    {
        switch (type) {
        case 0:
            if (!value.asBoolean())
                return fail("bool value is not a boolean");
            *out = *value.asBoolean();
            return true;
        case 1: {
            int number = 0;
            if (!readInt(value, "number value", &number))
                return false;
            *out = number;
            return true;
        }
        case 2: {
            const std::optional<double> number = value.toDouble();
            if (!number)
                return fail("double value is not a number");
            *out = *number;
            return true;
        }
        case 3:
        case 4:
        case 5: {
            QString string;
            if (!readString(value, "value", &string))
                return false;
            if (type == 3)
                *out = string;
            else if (type == 4)
                *out = UiForm::Enum { string };
            else
                *out = UiForm::Set { string };
            return true;
        }
        case 6: {
            int r[4];
            if (!readInts(value, "rect value", r, 4))
                return false;
            *out = QRect(r[0], r[1], r[2], r[3]);
            return true;
        }
        case 7: {
            int s[2];
            if (!readInts(value, "size value", s, 2))
                return false;
            *out = QSize(s[0], s[1]);
            return true;
        }
        default: {
            UiForm::Font font;
            if (!readFont(value, &font))
                return false;
            *out = font;
            return true;
        }
        }
    }

    bool readProperties(const PlistValue& value, std::vector<UiForm::Property>* out)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail("properties are not an array");
        out->reserve(array->size());
        for (const PlistValue& item : *array) {
            const PlistDict* dict = item.asDictionary();
            if (!dict)
                return fail("a property is not a dictionary");
            UiForm::Property property;
            const PlistValue* name = dict->find("name");
            const PlistValue* type = dict->find("type");
            const PlistValue* member = dict->find("value");
            if (!name || !type || !member)
                return fail("a property lacks its name, type or value");
            if (!readString(*name, "a property name", &property.name))
                return false;
            const std::string_view typeName
                = type->asString() ? type->asString()->view() : std::string_view();
            std::size_t index = 0;
            while (index < kTypeNames.size() && kTypeNames[index] != typeName)
                ++index;
            if (index == kTypeNames.size())
                return fail("property " + property.name.toStdString() + " has an unknown type");
            if (!readValue(*member, index, &property.value))
                return false;
            if (const PlistValue* stdset = dict->find("stdset")) {
                if (!stdset->asBoolean())
                    return fail("stdset of property " + property.name.toStdString() + " is not a boolean");
                property.stdset = *stdset->asBoolean();
            }
            out->push_back(std::move(property));
        }
        return true;
    }

    bool readNode(const PlistValue& value, UiForm::Node* node)
    {
        const PlistDict* dict = value.asDictionary();
        if (!dict)
            return fail("a node is not a dictionary");
        const PlistValue* kind = dict->find("kind");
        const std::string_view kindName
            = kind && kind->asString() ? kind->asString()->view() : std::string_view();
        std::size_t index = 0;
        while (index < kKindNames.size() && kKindNames[index] != kindName)
            ++index;
        if (index == kKindNames.size())
            return fail("a node has no known kind");
        node->kind = UiForm::Kind(index);
        if (const PlistValue* name = dict->find("name"); name && !readString(*name, "name", &node->name))
            return false;
        // Problems inside the node name it.
        const std::string outer = m_where;
        m_where = outer.empty() ? node->name.toStdString() : outer + "/" + node->name.toStdString();
        for (const auto& [key, member] : *dict) {
            const std::string_view name = key.view();
            bool ok = true;
            if (name == "class")
                ok = readString(member, "class", &node->className);
            else if (name == "properties")
                ok = readProperties(member, &node->properties);
            else if (name == "attributes")
                ok = readProperties(member, &node->attributes);
            else if (name == "children")
                ok = readChildren(member, &node->children);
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
            else if (name != "kind" && name != "name")
                ok = fail("unknown key " + std::string(name));
            if (!ok)
                return false;
        }
        if (node->kind != UiForm::Kind::Spacer && node->className.isEmpty())
            return fail("a " + std::string(kindName) + " has no class");
        m_where = outer;
        return true;
    }

    bool readChildren(const PlistValue& value, std::vector<UiForm::Node>* out)
    {
        const PlistArray* array = value.asArray();
        if (!array)
            return fail("children are not an array");
        out->resize(array->size());
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!readNode((*array)[i], &(*out)[i]))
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
            if (!readProperties((*array)[i], &(*out)[i]))
                return false;
        return true;
    }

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
    std::string* m_error;
    std::string m_where;
};

} // namespace

const char* UiForm::typeName(const Value& value)
{
    return kTypeNames[value.index()].data();
}

PlistValue UiForm::toPlist() const
{
    PlistDict dict;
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

std::optional<UiForm> UiForm::fromPlist(const PlistValue& value, std::string* error)
{
    PlistReader reader(error);
    const PlistValue* version = value.get("VornUiForm");
    if (!version) {
        reader.fail("not a compiled interface file");
        return std::nullopt;
    }
    if (!version->asInteger() || *version->asInteger() != kVersion) {
        reader.fail("compiled interface file of another version");
        return std::nullopt;
    }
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
    if (!reader.readNode(*widget, &form.widget))
        return std::nullopt;
    if (form.widget.kind != Kind::Widget) {
        reader.fail("the root is no widget");
        return std::nullopt;
    }
    if (customs && !reader.readCustomWidgets(*customs, &form.customWidgets))
        return std::nullopt;
    return form;
}

} // namespace vorn
