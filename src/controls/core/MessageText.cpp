/*
 * Fills format strings and counts UTF-8 characters. Both functions depend on their arguments
 * alone.
 */
#include "MessageText.h"

#include <cctype>
#include <vector>

namespace vorn {

std::string formatObjects(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::vector<std::string_view> args(arguments);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '@') {
            if (next < args.size())
                out += args[next];
            // Moves on even when the arguments have run out; surplus placeholders vanish from the
            // output.
            ++next;
            ++i;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Positional "%N$@".
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            position = position * 10 + std::size_t(format[j++] - '0');
        // "%2$@" inserts the second argument without moving the "%@" counter, and a position out
        // of range inserts nothing. Anything else, such as "%d", keeps its percent sign and is
        // copied as plain text.
        if (j + 1 < format.size() && j > i + 1 && format[j] == '$' && format[j + 1] == '@') {
            if (position >= 1 && position <= args.size())
                out += args[position - 1];
            i = j + 1;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes have the form 10xxxxxx and are not counted, so "é" with its two bytes
        // counts as 1.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace vorn
