// Sets the locale variables that choose the language for one test and puts
// the previous values back afterwards.
#pragma once

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

class ScopedLanguage {
public:
    // language for LANGUAGE; lang for LANG; LC_ALL and LC_MESSAGES cleared.
    explicit ScopedLanguage(const char* language, const char* lang = "C.UTF-8", const char* lcAll = nullptr,
        const char* lcMessages = nullptr)
    {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* old = std::getenv(kNames[i]))
                m_saved[i] = old;
        }
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    ~ScopedLanguage()
    {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            set(kNames[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    static void set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    static constexpr std::array<const char*, 4> kNames { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::array<std::optional<std::string>, 4> m_saved;
};
