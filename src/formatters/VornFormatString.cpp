/*
 * Walks the format once from left to right, copying plain text and putting argument texts in place
 * of conversions. Sequential and positional conversions draw on one argument list. Inserted text
 * is not scanned again, so a "%" inside an argument stays as it is.
 */
#include "formatters/VornFormatString.h"

#include <cctype>

namespace vorn {

namespace {

std::string argumentText(const VornFormatArgument& argument)
{
    if (const auto* number = std::get_if<std::int64_t>(&argument))
        return std::to_string(*number);
    return std::get<std::string>(argument);
}

} // namespace

std::string formatMessage(std::string_view format, const std::vector<VornFormatArgument>& arguments)
{
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t position = 0;
        bool positional = false;
        std::size_t digits = j;
        while (digits < format.size() && std::isdigit(static_cast<unsigned char>(format[digits])))
            ++digits;
        // Digits are a position when "$" follows; in "%5d" j stays on the "5", which is no
        // conversion letter, so the text is copied unchanged.
        if (digits > j && digits < format.size() && format[digits] == '$') {
            position = std::stoul(std::string(format.substr(j, digits - j)));
            positional = true;
            j = digits + 1;
        }
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'q'))
            ++j;
        if (j >= format.size() || std::string_view("@dDiuUs").find(format[j]) == std::string_view::npos) {
            out += format[i++];
            continue;
        }
        // A positional conversion leaves next alone: "%2$@ %@" takes argument 2, then argument 1.
        const std::size_t index = positional ? position - 1 : next++;
        // For "%0$d" the subtraction above wraps around, so this case is sorted out before index
        // is used.
        if (position == 0 && positional) {
            out.append(format.substr(i, j + 1 - i));
        } else if (index < arguments.size()) {
            out += argumentText(arguments[index]);
        } else {
            out.append(format.substr(i, j + 1 - i));
        }
        i = j + 1;
    }
    return out;
}

} // namespace vorn
