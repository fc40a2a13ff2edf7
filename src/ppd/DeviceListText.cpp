/*
 * Flattens a property list into lines of tab-separated cells. Each cell is first turned into text
 * by its type and then escaped, before the separators are added, so that a raw tab or line feed in
 * the result is a separator and not content.
 */
#include "ppd/DeviceListText.h"

#include "platform/NumberText.h"

namespace vorn {

std::string tabSeparatedEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Escaped as well, since a backslash followed by the letter t would otherwise read like an
        // escaped tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string deviceListCellText(const PlistValue& value)
{
    switch (value.type()) {
    case PlistValue::Type::String:
        return *value.asString();
    case PlistValue::Type::Boolean:
        return *value.asBoolean() ? "true" : "false";
    case PlistValue::Type::Integer:
        return std::to_string(*value.asInteger());
    case PlistValue::Type::Real:
        // Whatever the process locale: vorn-print runs under Qt, which sets it.
        return formatShortest(*value.asReal());
    default:
        return {};
    }
}

std::optional<std::string> deviceListTabSeparated(const PlistValue& list)
{
    const PlistArray* rows = list.asArray();
    if (!rows)
        return std::nullopt;
    std::string out;
    for (const PlistValue& row : *rows) {
        if (const PlistArray* cells = row.asArray()) {
            // A cell without text still gets its tab, which keeps the later columns in place. An
            // empty row array gives an empty line.
            for (std::size_t i = 0; i < cells->size(); ++i)
                out += (i ? "\t" : "") + tabSeparatedEscaped(deviceListCellText((*cells)[i]));
        } else {
            out += tabSeparatedEscaped(deviceListCellText(row));
        }
        out += '\n';
    }
    return out;
}

} // namespace vorn
