// Immutable text of property lists: dictionary keys and string values.
// Texts up to kInlineCapacity bytes live inside the object, so the keywords
// and choices of print settings (a favourite holds thousands) cost no heap
// allocation each; longer texts are allocated once. It converts to
// std::string_view and std::string, so it reads like a string where one is
// expected.
#pragma once

#include "platform/vorn_platform_export.h"

#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn {

class VORN_PLATFORM_EXPORT PlistString {
public:
    static constexpr std::size_t kInlineCapacity = 30;
    static constexpr std::size_t npos = std::string_view::npos;

    PlistString() noexcept
    {
        m_inline[0] = '\0';
        setInlineSize(0);
    }
    PlistString(std::string_view text) { assign(text); }
    PlistString(const char* text)
        : PlistString(std::string_view(text))
    {
    }
    PlistString(const std::string& text)
        : PlistString(std::string_view(text))
    {
    }
    PlistString(const PlistString& other)
        : PlistString(other.view())
    {
    }
    PlistString(PlistString&& other) noexcept
    {
        std::memcpy(m_inline, other.m_inline, sizeof m_inline);
        other.m_inline[0] = '\0';
        other.setInlineSize(0);
    }
    PlistString& operator=(const PlistString& other)
    {
        if (this != &other)
            *this = other.view();
        return *this;
    }
    PlistString& operator=(PlistString&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(m_inline, other.m_inline, sizeof m_inline);
            other.m_inline[0] = '\0';
            other.setInlineSize(0);
        }
        return *this;
    }
    PlistString& operator=(std::string_view text)
    {
        PlistString copy(text); // text may lie inside this string
        return *this = std::move(copy);
    }
    ~PlistString() { release(); }

    const char* data() const noexcept { return isInline() ? m_inline : heapPointer(); }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return isInline() ? inlineSize() : heapSize(); }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }

    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    std::size_t find(std::string_view text, std::size_t from = 0) const noexcept
    {
        return view().find(text, from);
    }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    std::size_t rfind(std::string_view text, std::size_t from = npos) const noexcept
    {
        return view().rfind(text, from);
    }
    std::size_t rfind(char c, std::size_t from = npos) const noexcept { return view().rfind(c, from); }
    std::string substr(std::size_t from, std::size_t count = npos) const
    {
        return std::string(view().substr(from, count));
    }
    bool starts_with(std::string_view text) const noexcept { return view().starts_with(text); }
    bool ends_with(std::string_view text) const noexcept { return view().ends_with(text); }
    int compare(std::string_view text) const noexcept { return view().compare(text); }

    // Hidden friends: found only beside a PlistString, so they never compete
    // with std::string's own operators.
    friend bool operator==(const PlistString& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const PlistString& a, std::string_view b) noexcept
    {
        return a.view() <=> b;
    }
    // Joined texts are strings, as with std::string.
    template <class Text>
    requires std::is_convertible_v<const Text&, std::string_view> &&(
        !std::is_same_v<Text, PlistString>)friend std::string
    operator+(const PlistString& a, const Text& b)
    {
        return joined(a, b);
    }
    template <class Text>
    requires std::is_convertible_v<const Text&, std::string_view> &&(
        !std::is_same_v<Text, PlistString>)friend std::string
    operator+(const Text& a, const PlistString& b)
    {
        return joined(a, b);
    }
    friend std::string operator+(const PlistString& a, const PlistString& b) { return joined(a, b); }
    friend std::string operator+(const PlistString& a, char b) { return joined(a, std::string_view(&b, 1)); }
    friend std::string operator+(char a, const PlistString& b) { return joined(std::string_view(&a, 1), b); }

private:
    // A long text keeps its pointer and size in the first bytes; the last
    // byte tells the form: the size of an inline text, or kHeapTag.
    static constexpr unsigned char kHeapTag = 0xFF;
    static constexpr std::size_t kTagAt = 31;

    bool isInline() const noexcept { return static_cast<unsigned char>(m_inline[kTagAt]) != kHeapTag; }
    std::size_t inlineSize() const noexcept { return static_cast<unsigned char>(m_inline[kTagAt]); }
    void setInlineSize(std::size_t size) noexcept { m_inline[kTagAt] = static_cast<char>(size); }
    char* heapPointer() const noexcept
    {
        char* pointer;
        std::memcpy(&pointer, m_inline, sizeof pointer);
        return pointer;
    }
    std::size_t heapSize() const noexcept
    {
        std::size_t size;
        std::memcpy(&size, m_inline + sizeof(char*), sizeof size);
        return size;
    }

    // Only ever on fresh storage.
    void assign(std::string_view text)
    {
        const std::size_t size = text.size();
        if (size > kInlineCapacity)
            return assignLong(text);
        if (size != 0) // an empty view's data may be null
            std::memcpy(m_inline, text.data(), size);
        m_inline[size] = '\0';
        setInlineSize(size);
    }
    void assignLong(std::string_view text);
    static std::string joined(std::string_view a, std::string_view b);
    void release() noexcept
    {
        if (!isInline())
            delete[] heapPointer();
    }

    alignas(char*) char m_inline[32];
};

static_assert(sizeof(PlistString) == 32);

VORN_PLATFORM_EXPORT std::ostream& operator<<(std::ostream& out, const PlistString& text);

} // namespace vorn

template <> struct std::hash<vorn::PlistString> {
    std::size_t operator()(const vorn::PlistString& text) const noexcept
    {
        return std::hash<std::string_view>()(text.view());
    }
};
