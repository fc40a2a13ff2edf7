/*
 * Holds the parts of PlistString kept out of its header: heap storage for long texts, joining and
 * stream output.
 */
#include "PlistString.h"

#include <ostream>

namespace vorn {

void PlistString::assignLong(std::string_view text)
{
    char* pointer = new char[text.size() + 1];
    std::memcpy(pointer, text.data(), text.size());
    pointer[text.size()] = '\0';
    const std::size_t size = text.size();
    std::memcpy(m_inline, &pointer, sizeof pointer);
    std::memcpy(m_inline + sizeof pointer, &size, sizeof size);
    // Written last over the spare end byte; release() relies on this tag to know there is an array
    // to delete.
    m_inline[kTagAt] = static_cast<char>(kHeapTag);
}

std::string PlistString::joined(std::string_view a, std::string_view b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result.append(a).append(b);
    return result;
}

std::ostream& operator<<(std::ostream& out, const PlistString& text)
{
    return out << text.view();
}

} // namespace vorn
