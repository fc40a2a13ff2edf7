// A throw-away key file for libencryption, named through the environment
// for as long as the object lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vorn::test {

class TestEncryptionKey {
public:
    // The digit is repeated 64 times to form the key, so it has to be a hexadecimal one. It is
    // also part of the folder name, which lets keys with different digits exist together.
    explicit TestEncryptionKey(char digit = '7')
    {
        m_folder = std::filesystem::temp_directory_path()
            / ("vorn-key-" + std::to_string(::getpid()) + "-" + digit);
        std::filesystem::create_directories(m_folder);
        m_path = m_folder / "encryption.key";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the variable names it.
        std::ofstream(m_path) << std::string(64, digit) << "\n";
        const char* previous = std::getenv("VORN_ENCRYPTION_KEY_FILE");
        if (previous)
            m_previous = previous;
        // Tells a variable that was unset from one set to an empty text.
        m_hadPrevious = previous != nullptr;
        ::setenv("VORN_ENCRYPTION_KEY_FILE", m_path.c_str(), 1);
    }
    // Nested objects must end in reverse order, as scopes ensure, for each to restore the right
    // value.
    ~TestEncryptionKey()
    {
        if (m_hadPrevious)
            ::setenv("VORN_ENCRYPTION_KEY_FILE", m_previous.c_str(), 1);
        else
            ::unsetenv("VORN_ENCRYPTION_KEY_FILE");
        // With an error code remove_all reports failure without throwing from the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    TestEncryptionKey(const TestEncryptionKey&) = delete;
    TestEncryptionKey& operator=(const TestEncryptionKey&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace vorn::test
