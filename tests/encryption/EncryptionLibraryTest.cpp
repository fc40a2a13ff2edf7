/*
 * Loads the encryption library with dlopen, as a plug-in host would, and checks its exported
 * names, its sealing and opening of text, its search for a key and the key generator. The Library
 * class wraps the C functions and turns a non-zero return code into a text such as "error 5", so a
 * test can compare results and failures alike. The key comes from the file named in
 * VORN_ENCRYPTION_KEY_FILE or, without that variable, from the bundle around the library. The
 * tests change this process-wide variable, so they must not run side by side in one process.
 */
#include "encryption/TestEncryptionKey.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using GuessCount = std::int32_t (*)(const std::uint8_t*, std::uint64_t, std::uint64_t*);
using Transform = std::int32_t (*)(const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t*);

const fs::path kLibrary = fs::path(VORN_ENCRYPTION_LIBRARY_DIR) / "libencryption.so";

// One loaded copy of the library with its four functions.
class Library {
public:
    // RTLD_NOW makes an unresolved symbol fail the load here instead of at a later call, and
    // RTLD_LOCAL keeps the library's names out of the global scope. After a failed load the
    // function pointers stay null.
    explicit Library(const fs::path& path)
        : m_handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            return;
        encodeGuess = reinterpret_cast<GuessCount>(::dlsym(m_handle, "encryption_encode_guess_count"));
        encode = reinterpret_cast<Transform>(::dlsym(m_handle, "encryption_encode"));
        decodeGuess = reinterpret_cast<GuessCount>(::dlsym(m_handle, "encryption_decode_guess_count"));
        decode = reinterpret_cast<Transform>(::dlsym(m_handle, "encryption_decode"));
    }
    // The function pointers must not be used after this, since closing may unload the code they
    // point to.
    ~Library()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    // Must be checked before seal() or open(), which call through the pointers without testing
    // them.
    bool complete() const { return m_handle && encodeGuess && encode && decodeGuess && decode; }

    // The sealed text, or the error code as a text starting with "error ".
    std::string seal(const std::string& clear) const
    {
        // Two calls: the guess function gives a sufficient buffer size, and encode takes it in
        // count as the capacity and returns the length really written there. The final resize cuts
        // the buffer to that length.
        std::uint64_t count = 0;
        if (int rc = encodeGuess(bytes(clear), clear.size(), &count))
            return "error " + std::to_string(rc);
        std::string out(count, '\0');
        if (int rc = encode(bytes(clear), clear.size(), reinterpret_cast<std::uint8_t*>(out.data()), &count))
            return "error " + std::to_string(rc);
        out.resize(count);
        return out;
    }
    std::string open(const std::string& sealed) const
    {
        // Same exchange as in seal(): count goes in as capacity and comes back as the length of
        // the clear text, which may be below the guess.
        std::uint64_t count = 0;
        if (int rc = decodeGuess(bytes(sealed), sealed.size(), &count))
            return "error " + std::to_string(rc);
        std::string out(count, '\0');
        if (int rc
            = decode(bytes(sealed), sealed.size(), reinterpret_cast<std::uint8_t*>(out.data()), &count))
            return "error " + std::to_string(rc);
        out.resize(count);
        return out;
    }

    GuessCount encodeGuess = nullptr;
    Transform encode = nullptr;
    GuessCount decodeGuess = nullptr;
    Transform decode = nullptr;

private:
    static const std::uint8_t* bytes(const std::string& s)
    {
        return reinterpret_cast<const std::uint8_t*>(s.data());
    }
    void* m_handle;
};

// Collects standard output only. A pipe that can't be opened gives an empty string, and the
// unique_ptr calls pclose on the way out.
std::string run(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    // fgets reads at most 255 characters at a time; a longer line arrives in pieces that are
    // joined again.
    std::array<char, 256> buffer {};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()))
        output += buffer.data();
    return output;
}

// The process id keeps runs at the same time apart, and leftovers under the same name are removed
// first, so the folder starts empty.
fs::path scratch(const std::string& name)
{
    const fs::path path = fs::temp_directory_path() / ("vorn-enc-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

} // namespace

TEST(EncryptionLibrary, ExportsExactlyTheFourContractFunctions)
{
    std::set<std::string> exported;
    const std::string table = run("nm -D --defined-only " + kLibrary.string());
    ASSERT_FALSE(table.empty());
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        const std::string line = table.substr(start, end - start);
        // A last line without a newline gives npos; moving start to the table's end then stops the
        // loop.
        start = end == std::string::npos ? table.size() : end + 1;
        const std::size_t space = line.rfind(' ');
        // In a line such as "0000000000001139 T encryption_encode" the last space precedes the
        // name and the letter before it is the symbol type. Only T, a global function in the code
        // section, is counted.
        if (space != std::string::npos && line.size() > 2 && line[space - 1] == 'T')
            exported.insert(line.substr(space + 1));
    }
    EXPECT_EQ(exported,
        (std::set<std::string> { "encryption_encode_guess_count", "encryption_encode",
            "encryption_decode_guess_count", "encryption_decode" }));
}

TEST(EncryptionLibrary, SealsAsBase64AndOpensOnlyWhatItSealed)
{
    vorn::test::TestEncryptionKey key('a');
    Library lib(kLibrary);
    ASSERT_TRUE(lib.complete());
    for (const std::string& clear :
        { std::string(), std::string("p"), std::string("Pässwort ¥ 123"), std::string(700, 'x') }) {
        const std::string sealed = lib.seal(clear);
        ASSERT_NE(sealed.rfind("error", 0), 0u) << sealed;
        EXPECT_EQ(
            sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
        EXPECT_EQ(lib.open(sealed), clear);
        // A fresh nonce each time: the same password never seals the same way twice.
        EXPECT_NE(lib.seal(clear), sealed);
    }

    const std::string sealed = lib.seal("hunter2");
    std::string tampered = sealed;
    // Swaps one character for another Base64 letter, choosing R if it was already Q, so the text
    // is sure to change yet still decodes. The failure is then 5, for text that does not open
    // under the key, and not 4, for a malformed one.
    tampered[10] = tampered[10] == 'Q' ? 'R' : 'Q';
    EXPECT_EQ(lib.open(tampered), "error 5");
    EXPECT_EQ(lib.open("hunter2"), "error 4"); // too short to be sealed
    EXPECT_EQ(lib.open(std::string(80, '!')), "error 4"); // not Base64
    // Four characters are one Base64 group, so the shortened text is still well formed and fails
    // with 5.
    EXPECT_EQ(lib.open(sealed.substr(0, sealed.size() - 4)), "error 5");
    {
        // The library already loaded picks up the new key, so it is not fixed at load time. When
        // the block ends, the variable names the first key file again and the text opens once
        // more.
        vorn::test::TestEncryptionKey otherKey('b');
        EXPECT_EQ(lib.open(sealed), "error 5");
    }
    EXPECT_EQ(lib.open(sealed), "hunter2");

    // The output never exceeds the capacity the caller gives.
    std::uint64_t count = 4;
    std::array<std::uint8_t, 8> small {};
    // Four bytes can't hold the sealed form of two, which gives 3, while a null input with a
    // length gives 1.
    EXPECT_EQ(lib.encode(reinterpret_cast<const std::uint8_t*>("pw"), 2, small.data(), &count), 3);
    EXPECT_EQ(lib.encode(nullptr, 2, small.data(), &count), 1);
    count = 0;
    EXPECT_EQ(
        lib.decode(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size(), small.data(), &count),
        3);
}

TEST(EncryptionLibrary, ExplainsAMissingOrBrokenKey)
{
    Library lib(kLibrary);
    ASSERT_TRUE(lib.complete());
    const fs::path folder = scratch("badkey");
    ::setenv("VORN_ENCRYPTION_KEY_FILE", (folder / "absent.key").c_str(), 1);
    // The library explains itself on standard error, so the stream is captured around the call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(lib.seal("pw"), "error 2");
    std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_NE(complaint.find((folder / "absent.key").string()), std::string::npos);

    std::ofstream(folder / "short.key") << "abcdef\n";
    ::setenv("VORN_ENCRYPTION_KEY_FILE", (folder / "short.key").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(lib.seal("pw"), "error 2");
    complaint = testing::internal::GetCapturedStderr();
    EXPECT_NE(complaint.find("64 hexadecimal digits"), std::string::npos);
    // The complaint must state the expected form without repeating the file's content, which would
    // put key material into logs.
    EXPECT_EQ(complaint.find("abcdef"), std::string::npos);
    ::unsetenv("VORN_ENCRYPTION_KEY_FILE");
    fs::remove_all(folder);
}

TEST(EncryptionLibrary, FindsItsKeyThroughTheBundle)
{
    ::unsetenv("VORN_ENCRYPTION_KEY_FILE");
    // The copy lies in Contents/Resources of a made-up bundle, because with the variable unset the
    // key has to be found from the library's own location.
    const fs::path bundle = scratch("bundle") / "Test.plugin";
    const fs::path resources = bundle / "Contents" / "Resources";
    fs::create_directories(resources / "keys");
    fs::copy_file(kLibrary, resources / "libencryption.so");

    // Beside the library by default.
    std::ofstream(resources / "encryption.key") << std::string(64, 'c') << "\n";
    // Kept beyond the block so that the second load can try to open it under the other key.
    std::string sealedWithDefault;
    {
        Library lib(resources / "libencryption.so");
        ASSERT_TRUE(lib.complete());
        sealedWithDefault = lib.seal("pw");
        EXPECT_EQ(lib.open(sealedWithDefault), "pw");
    }

    // The Info.plist names another key, relative to the resource folder.
    std::ofstream(resources / "keys" / "site.key") << std::string(64, 'd') << "\n";
    std::ofstream(bundle / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>VornEncryptionKeyFile</key><string>keys/site.key</string></dict></plist>\n";
    {
        Library lib(resources / "libencryption.so");
        ASSERT_TRUE(lib.complete());
        // Error 5 shows that the key named in Info.plist has replaced the one beside the library;
        // the round trip on the next line shows that the new key works.
        EXPECT_EQ(lib.open(sealedWithDefault), "error 5");
        EXPECT_EQ(lib.open(lib.seal("pw2")), "pw2");
    }
    fs::remove_all(bundle.parent_path());
}

TEST(EncryptionLibrary, KeyGeneratorWritesOnceAndKeepsTheKey)
{
    const fs::path folder = scratch("keygen");
    const fs::path key = folder / "nested" / "encryption.key";
    // The folder "nested" does not exist yet, so the generator has to create it.
    ASSERT_EQ(std::system((std::string(VORN_KEYGEN) + " " + key.string()).c_str()), 0);
    std::ifstream in(key);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    struct stat info { };
    ASSERT_EQ(::stat(key.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: writable by the owner,
    // readable by all.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // A second run must succeed and leave the file alone, since a new key would make text sealed
    // under the old one impossible to open.
    ASSERT_EQ(std::system((std::string(VORN_KEYGEN) + " " + key.string()).c_str()), 0);
    std::ifstream again(key);
    std::string second;
    std::getline(again, second);
    EXPECT_EQ(second, first);
    fs::remove_all(folder);
}
