/*
 * Turns four C strings into four ScopedEnvironment members, whose destructors do the restoring.
 */
#include "support/ScopedLanguage.h"

#include <optional>
#include <string>

namespace vorn::test {

namespace {

std::optional<std::string> valueOf(const char* text)
{
    // Null removes the variable, while an empty string sets it to empty.
    return text ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

ScopedLanguage::ScopedLanguage(
    const char* language, const char* lang, const char* lcAll, const char* lcMessages)
    : m_language("LANGUAGE", valueOf(language))
    , m_lcAll("LC_ALL", valueOf(lcAll))
    , m_lcMessages("LC_MESSAGES", valueOf(lcMessages))
    , m_lang("LANG", valueOf(lang))
{
}

} // namespace vorn::test
