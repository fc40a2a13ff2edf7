/*
 * Cuts the host out of a device URI by hand and turns it into a form usable as a host name.
 * hostNameOfURI splits the text at its delimiters first and decodes percent escapes last, so an
 * escaped delimiter cannot move a boundary. printServerHostName then rewrites the "v1." form of
 * the result. A failure at any step gives nullopt, never an empty string.
 */
#include "pde/PrintServerHostName.h"

#include <cctype>

namespace vorn {

namespace {

bool isSchemeChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Answers 0 to 15, or -1 for a character that is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; nullopt for a malformed escape or an encoded zero byte.
std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the percent sign: "%4" fails here, while "%41" gives 4 * 16 +
        // 1 = 65, the letter A.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace

std::optional<std::string> hostNameOfURI(std::string_view uri)
{
    if (uri.empty() || !std::isalpha(static_cast<unsigned char>(uri[0])))
        return std::nullopt;
    std::size_t pos = 1;
    while (pos < uri.size() && isSchemeChar(uri[pos]))
        ++pos;
    if (uri.substr(pos, 3) != "://")
        return std::nullopt;
    pos += 3;
    std::string_view authority = uri.substr(pos);
    // The authority is cut off before the search for '@', so an '@' in the path or query is not
    // taken for the end of the user info.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last '@' counts, so user info that itself holds one is removed whole.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    std::string_view host;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return std::nullopt;
        // For "[::1]:631" the closing bracket is at 4, so 3 characters from position 1 give "::1".
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty())
        return std::nullopt;
    auto decoded = percentDecoded(host);
    if (!decoded || decoded->empty())
        return std::nullopt;
    return decoded;
}

std::optional<std::string> printServerHostName(std::string_view deviceURI)
{
    auto host = hostNameOfURI(deviceURI);
    if (!host)
        return std::nullopt;
    if (host->rfind("v1.", 0) == 0) {
        host->erase(0, 3);
        if (const std::size_t plus = host->find('+'); plus != std::string::npos)
            (*host)[plus] = '%';
    }
    // A host of just "v1." is empty once its prefix is gone.
    if (host->empty())
        return std::nullopt;
    return host;
}

} // namespace vorn
