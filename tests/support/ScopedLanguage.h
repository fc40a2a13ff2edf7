// Sets the locale variables that choose the language for one test and puts
// the previous values back afterwards.
#pragma once

#include "support/ScopedEnvironment.h"

namespace vorn::test {

class ScopedLanguage {
public:
    // language for LANGUAGE; lang for LANG; LC_ALL and LC_MESSAGES cleared
    // unless given.
    explicit ScopedLanguage(const char* language, const char* lang = "C.UTF-8", const char* lcAll = nullptr,
        const char* lcMessages = nullptr);

private:
    ScopedEnvironment m_language;
    ScopedEnvironment m_lcAll;
    ScopedEnvironment m_lcMessages;
    ScopedEnvironment m_lang;
};

} // namespace vorn::test
