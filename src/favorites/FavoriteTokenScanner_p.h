// Token scanning of favourite files, shared by the reader and the writer's
// checks. Header only: the reader calls next() for every token, and the
// compiler must see it to inline it there.
#pragma once

#include "platform/VornTextEncoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Reads tokens the way every reader of these files does: byte by byte up to a
// delimiter, the end, or one byte past the limit (then the delimiter stays).
class FavoriteTokenScanner {
public:
    // Where the delimiter first occurs in the first window bytes (window when it
    // does not), and whether the bytes before it are all ASCII: one pass, eight
    // bytes at a time, for the search and the check every token needs.
    struct Scan {
        std::size_t length = 0;
        bool found = false;
        bool ascii = true;
    };

    static Scan scanFor(const char* bytes, std::size_t window, char delimiter)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        std::uint64_t seen = 0;
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint64_t pattern = kOnes * static_cast<unsigned char>(delimiter);
            for (; i + 8 <= window; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                const std::uint64_t x = word ^ pattern;
                // The lowest mark is the first delimiter; marks above it may be false.
                const std::uint64_t marks = (x - kOnes) & ~x & kHighBits;
                if (marks) {
                    const int at = std::countr_zero(marks) / 8;
                    seen |= word & ((std::uint64_t(1) << (8 * at)) - 1);
                    return { i + static_cast<std::size_t>(at), true, (seen & kHighBits) == 0 };
                }
                seen |= word;
            }
        }
        for (; i < window; ++i) {
            if (bytes[i] == delimiter)
                return { i, true, (seen & kHighBits) == 0 };
            seen |= static_cast<unsigned char>(bytes[i]);
        }
        return { window, false, (seen & kHighBits) == 0 };
    }

    // Copies a whole text to destination (room for its size) and tells whether it
    // holds the delimiter and whether it is all ASCII: for the writer, which knows
    // each text's length and so moves whole words, the last one overlapping the
    // one before, checking each on the way.
    static Scan copyChecked(char* destination, std::string_view text, char delimiter)
    {
        const std::size_t size = text.size();
        if (size < 8) {
            std::uint64_t seen = 0;
            bool found = false;
            for (std::size_t i = 0; i < size; ++i) {
                destination[i] = text[i];
                found |= text[i] == delimiter;
                seen |= static_cast<unsigned char>(text[i]);
            }
            return { size, found, (seen & 0x80) == 0 };
        }
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(delimiter);
        std::uint64_t marks = 0; // each word's test for a delimiter is exact, so their union is
        std::uint64_t seen = 0;
        auto take = [&](std::size_t at) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            std::memcpy(destination + at, &word, 8);
            const std::uint64_t x = word ^ pattern;
            marks |= (x - kOnes) & ~x & kHighBits;
            seen |= word;
        };
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8)
            take(i);
        if (i < size)
            take(size - 8);
        return { size, marks != 0, (seen & kHighBits) == 0 };
    }

    explicit FavoriteTokenScanner(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    struct Token {
        std::optional<std::string> text;
        bool atEnd = false;
    };

    // The bytes of the next token, undecoded.
    struct Span {
        std::string_view bytes;
        bool atEnd = false;
        bool ascii = true;
    };

    [[gnu::always_inline]] Span next(char delimiter, std::size_t limit)
    {
        Span span;
        const std::size_t start = m_position;
        const std::size_t remaining = m_bytes.size() - m_position;
        const std::size_t window = std::min(remaining, limit + 1);
        const Scan scan = scanFor(m_bytes.data() + start, window, delimiter);
        std::size_t length = scan.length; // the whole window when no delimiter came
        if (scan.found) {
            m_position += length + 1;
        } else if (window == remaining && remaining <= limit) {
            m_position = m_bytes.size(); // the end came first
            span.atEnd = true;
        } else {
            m_position += length; // one past the limit: the delimiter stays for the next token
        }
        span.bytes = std::string_view(m_bytes.data() + start, length);
        span.ascii = scan.ascii;
        return span;
    }

    Token read(char delimiter, std::size_t limit, const char* encodingName)
    {
        const Span span = next(delimiter, limit);
        Token token;
        token.atEnd = span.atEnd;
        if (!span.bytes.empty())
            token.text = VornTextEncoding::decode(span.bytes, encodingName);
        return token;
    }

    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

} // namespace vorn
