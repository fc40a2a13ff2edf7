// The exported C functions as an outside component sees them: the bundle's
// library opened with a plain dlopen, dictionaries as libplist nodes.
#include "encryption/TestEncryptionKey.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Holds one dlopen reference and the functions looked up through it. The pointers are usable only
// while the object lives, and a copy would close the same handle a second time, so each test keeps
// a single instance by itself.
struct Exports {
    explicit Exports(const fs::path& bundle = VORN_EXPORTS_BUNDLE)
    {
        // RTLD_NOW makes an undefined function fail here instead of at its first call. RTLD_LOCAL
        // keeps the library's symbols out of the global scope, so the tests reach the functions
        // only through dlsym.
        handle = ::dlopen((bundle / "Contents/Linux/ConversionExports").c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failed load does not throw. The pointers keep their null initialisers and complete()
        // returns false, which is why the tests assert it before calling anything.
        if (!handle)
            return;
        // dlsym returns an untyped address, so the compiler cannot check these casts. When an
        // exported signature changes, the cast and the matching field must both change with it.
        toInputMgr = reinterpret_cast<plist_t (*)(plist_t)>(::dlsym(handle, "ToInputMgrFormat"));
        toPpd = reinterpret_cast<plist_t (*)(plist_t)>(::dlsym(handle, "ToPpdKeywordFormat"));
        toInternal = reinterpret_cast<void (*)(plist_t)>(::dlsym(handle, "ConvertToInternalPpdKeyword"));
        toCanonical = reinterpret_cast<void (*)(plist_t)>(::dlsym(handle, "ConvertToCanonicalPpdKeyword"));
        scramble = reinterpret_cast<char* (*)(const char*, const char*)>(::dlsym(handle, "encryptString"));
        unscramble = reinterpret_cast<char* (*)(const char*, const char*)>(::dlsym(handle, "decryptString"));
        load = reinterpret_cast<int (*)(const char*)>(::dlsym(handle, "loadEncDec"));
        unload = reinterpret_cast<void (*)()>(::dlsym(handle, "unloadEncDec"));
        encode = reinterpret_cast<int (*)(const char*, char*)>(::dlsym(handle, "encode"));
        decode = reinterpret_cast<int (*)(const char*, char*)>(::dlsym(handle, "decode"));
        check = reinterpret_cast<int (*)(const char*, const char*, char*)>(::dlsym(handle, "checkEncDec"));
    }
    ~Exports()
    {
        // dlclose gives back one reference but need not unmap the library, so state inside it can
        // outlive this object. Tests that depend on nothing being loaded call unload() themselves.
        if (handle)
            ::dlclose(handle);
    }
    // An export that was renamed or dropped leaves its pointer null, so the test stops at this
    // check and not in a call through a null pointer.
    bool complete() const
    {
        return handle && toInputMgr && toPpd && toInternal && toCanonical && scramble && unscramble && load
            && unload && encode && decode && check;
    }

    void* handle = nullptr;
    plist_t (*toInputMgr)(plist_t) = nullptr;
    plist_t (*toPpd)(plist_t) = nullptr;
    void (*toInternal)(plist_t) = nullptr;
    void (*toCanonical)(plist_t) = nullptr;
    char* (*scramble)(const char*, const char*) = nullptr;
    char* (*unscramble)(const char*, const char*) = nullptr;
    int (*load)(const char*) = nullptr;
    void (*unload)() = nullptr;
    int (*encode)(const char*, char*) = nullptr;
    int (*decode)(const char*, char*) = nullptr;
    int (*check)(const char*, const char*, char*) = nullptr;
};

std::string stringItem(plist_t dict, const char* key)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return "<none>";
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string result = value ? value : "";
    std::free(value);
    return result;
}

// A missing key or a node that is no integer gives 0, so an expected 0 would prove nothing. The
// callers compare with 2 and 12.
std::int64_t integerItem(plist_t dict, const char* key)
{
    plist_t node = plist_dict_get_item(dict, key);
    std::uint64_t value = 0;
    if (node && plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &value);
    return static_cast<std::int64_t>(value);
}

// A copy of the exports bundle with the encryption library in its resources,
// as the extension ships, in a temporary folder.
class BundleWithEncryption {
public:
    BundleWithEncryption()
    {
        // The process id keeps test processes running side by side apart. Two objects in one
        // process would share the folder, and the second would wipe the first.
        m_folder = fs::temp_directory_path() / ("vorn-exports-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The recursive copy must come first: copy_file creates no directories, so
        // Contents/Resources has to exist already. Either copy throws on failure and so ends the
        // test.
        fs::copy(VORN_EXPORTS_BUNDLE, path(), fs::copy_options::recursive);
        fs::copy_file(
            VORN_ENCRYPTION_LIBRARY_DIR "/libencryption.so", path() / "Contents/Resources/libencryption.so");
    }
    ~BundleWithEncryption() { fs::remove_all(m_folder); }
    fs::path path() const { return m_folder / "ConversionExports.plugin"; }

private:
    fs::path m_folder;
};

} // namespace

TEST(ConversionExports, ConvertThroughTheBundlesTableAfterAPlainDlopen)
{
    Exports e;
    ASSERT_TRUE(e.complete()) << ::dlerror();

    plist_t option = plist_new_dict();
    plist_dict_set_item(option, "DuplexMode", plist_new_string("DuplexTumble"));
    plist_dict_set_item(option, "QVInputSlot", plist_new_string("Tray2"));
    plist_dict_set_item(option, "NotInTable", plist_new_string("x"));
    // Two of the three entries have a row in the table. NotInTable is dropped without failing the
    // call, hence a size of 2.
    plist_t tags = e.toInputMgr(option);
    ASSERT_TRUE(tags);
    EXPECT_EQ(plist_dict_get_size(tags), 2u);
    EXPECT_EQ(integerItem(tags, "PR_DUPLEX"), 2);
    EXPECT_EQ(integerItem(tags, "PI_TRAY"), 12);

    // The way back starts from the converted tags, not from the option, so 2 and 12 alone must
    // lead to DuplexTumble and Tray2 again.
    plist_t back = e.toPpd(tags);
    ASSERT_TRUE(back);
    EXPECT_EQ(stringItem(back, "DuplexMode"), "DuplexTumble");
    EXPECT_EQ(stringItem(back, "QVInputSlot"), "Tray2");
    // Each conversion returns a dictionary of its own that the caller frees, separately from its
    // input.
    plist_free(back);
    plist_free(tags);
    plist_free(option);

    // Null and a node that is no dictionary both give null, not an empty dictionary.
    EXPECT_EQ(e.toInputMgr(nullptr), nullptr);
    EXPECT_EQ(e.toPpd(nullptr), nullptr);
    plist_t notDict = plist_new_string("x");
    EXPECT_EQ(e.toInputMgr(notDict), nullptr);
    plist_free(notDict);
}

TEST(ConversionExports, ConvertInPlaceAndLeaveNothingForNull)
{
    Exports e;
    ASSERT_TRUE(e.complete());
    plist_t option = plist_new_dict();
    plist_dict_set_item(option, "Punch_PunchHoles", plist_new_string("TopHoles4"));
    plist_dict_set_item(option, "ChgPrintPaperSizeLength", plist_new_string("210"));
    plist_dict_set_item(option, "Magnification", plist_new_string("99.5"));
    // One joined entry becomes two: TopHoles4 splits into Top and Holes4, and the joined key is
    // removed. The numbers change in place, 210 to 119055 and 99.5 to 995.
    e.toCanonical(option);
    EXPECT_EQ(stringItem(option, "Punch"), "Top");
    EXPECT_EQ(stringItem(option, "PunchHoles"), "Holes4");
    EXPECT_EQ(stringItem(option, "ChgPrintPaperSizeLength"), "119055");
    EXPECT_EQ(stringItem(option, "Magnification"), "995");
    EXPECT_EQ(plist_dict_get_item(option, "Punch_PunchHoles"), nullptr);
    // The same dictionary is turned back. The length keeps its value but not its spelling: 210
    // went in and 210.00 comes out.
    e.toInternal(option);
    EXPECT_EQ(stringItem(option, "Punch_PunchHoles"), "TopHoles4");
    EXPECT_EQ(stringItem(option, "ChgPrintPaperSizeLength"), "210.00");
    plist_free(option);
    // There is no result to compare; getting past both calls is the check.
    e.toCanonical(nullptr);
    e.toInternal(nullptr);
}

TEST(ConversionExports, ScrambleAndBridgeForOutsideCallers)
{
    Exports e;
    ASSERT_TRUE(e.complete());
    char* scrambled = e.scramble("keyphrase=mqzlw_cnfg", "pw");
    ASSERT_TRUE(scrambled);
    EXPECT_EQ(std::string(scrambled).size(), 6u);
    char* clear = e.unscramble("keyphrase=mqzlw_cnfg", scrambled);
    EXPECT_STREQ(clear, "pw");
    // Both functions hand over malloc memory, so the caller releases it with free, not delete.
    std::free(clear);
    std::free(scrambled);
    // Null arguments still give a string that must be freed, here two characters long.
    char* empty = e.scramble(nullptr, nullptr);
    EXPECT_EQ(std::string(empty).size(), 2u);
    std::free(empty);

    vorn::test::TestEncryptionKey key;
    // Capturing starts before load() so that the lines of every bridge call below are collected.
    // Each capture has to be fetched again, because googletest does not allow a second one on the
    // same stream meanwhile.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(e.load(VORN_ENCRYPTION_LIBRARY_DIR), 0);
    // encode and decode are given no buffer size, so the caller must provide enough room. The zero
    // fill leaves an empty string if nothing is written.
    std::array<char, 1024> encoded {};
    std::array<char, 1024> decoded {};
    EXPECT_EQ(e.encode("pw", encoded.data()), 0);
    EXPECT_EQ(e.decode(encoded.data(), decoded.data()), 0);
    EXPECT_STREQ(decoded.data(), "pw");
    e.unload();
    EXPECT_EQ(e.encode("pw", encoded.data()), -1);
    std::array<char, 2048> message {};
    // The check comes after unload() and still succeeds, because it is given the folder itself. It
    // writes the full path of the library it found into the message.
    EXPECT_EQ(e.check("sample", VORN_ENCRYPTION_LIBRARY_DIR, message.data()), 0);
    const std::string logged = testing::internal::GetCapturedStderr();
    // The bridge's lines go to the log sink (standard error), never to standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(logged.find("xxx encryption_encode() unavailable"), std::string::npos) << logged;
    EXPECT_NE(logged.find("checkEncDec:OK"), std::string::npos) << logged;
    EXPECT_EQ(std::string(message.data()), VORN_ENCRYPTION_LIBRARY_DIR "/libencryption.so");
}

TEST(ConversionExports, PasswordsAreEncodedWithTheBundlesOwnLibraryWithoutALoadCall)
{
    vorn::test::TestEncryptionKey key;
    BundleWithEncryption bundle;
    // Declared after the bundle and so destroyed before it: the library is closed before its
    // folder is deleted.
    Exports e(bundle.path());
    ASSERT_TRUE(e.complete()) << ::dlerror();
    // Drops any encryption library an earlier test left loaded, so the conversion has to find the
    // one in this bundle.
    e.unload();

    plist_t option = plist_new_dict();
    plist_dict_set_item(option, "SecurityPrintPassword", plist_new_string("s3cret"));
    plist_dict_set_item(option, "Punch_PunchHoles", plist_new_string("TopHoles4"));
    testing::internal::CaptureStdout();
    e.toCanonical(option);
    const std::string encoded = stringItem(option, "SecurityPrintPassword");
    // The encoded text itself is not fixed here, only that it is present, not empty and not the
    // clear password. The return trip below shows that it can be decoded.
    EXPECT_NE(encoded, "<none>");
    EXPECT_NE(encoded, "");
    EXPECT_NE(encoded, "s3cret");
    EXPECT_EQ(stringItem(option, "Punch"), "Top");

    // Unloading again makes the decoding direction find the library by itself too, not reuse the
    // one loaded for encoding.
    e.unload();
    e.toInternal(option);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stringItem(option, "SecurityPrintPassword"), "s3cret");
    plist_free(option);
    e.unload();
}

TEST(ConversionExports, APasswordThatCannotBeEncodedIsLeftOut)
{
    // This bundle carries no encryption library.
    Exports e;
    ASSERT_TRUE(e.complete());
    // Without this, a library left loaded by another test could encode the password and the
    // failure would never occur.
    e.unload();

    plist_t option = plist_new_dict();
    plist_dict_set_item(option, "SecurityPrintPassword", plist_new_string("s3cret"));
    plist_dict_set_item(option, "RscPassword", plist_new_string(""));
    plist_dict_set_item(option, "Punch_PunchHoles", plist_new_string("TopHoles4"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    e.toCanonical(option);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Neither the clear password nor an empty one reaches the job; the rest converts.
    EXPECT_EQ(plist_dict_get_item(option, "SecurityPrintPassword"), nullptr);
    // An empty password has nothing to encode, so its entry stays as it was, while the one that
    // needed encoding is removed.
    EXPECT_EQ(stringItem(option, "RscPassword"), "");
    EXPECT_EQ(stringItem(option, "Punch"), "Top");
    // The log sink (standard error) says why, without the password.
    EXPECT_NE(err.find("xxx dlopen("), std::string::npos) << err;
    EXPECT_NE(err.find("###### SecurityPrintPassword left out"), std::string::npos) << err;
    EXPECT_EQ(err.find("s3cret"), std::string::npos) << err;
    plist_free(option);
}
