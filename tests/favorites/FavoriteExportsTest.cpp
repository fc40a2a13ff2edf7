// The exported C functions as an outside caller reaches them.
#include "FavoritesTestSupport.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace {

// The exported functions hand back strings that the caller releases with free, so delete would be
// the wrong match. A unique_ptr skips its deleter when it holds null.
struct FreeC {
    void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, FreeC>;

// dlopen with a null name gives a handle for the running program and the libraries loaded with it.
// dlsym then searches by the plain, unmangled name, so a function that loses its C linkage or its
// visibility comes back as null.
template <class F> F lookup(const char* name)
{
    void* self = ::dlopen(nullptr, RTLD_NOW);
    return reinterpret_cast<F>(::dlsym(self, name));
}

} // namespace

TEST(FavoriteExports, StringFunctions)
{
    auto appendingClassic = lookup<char* (*)(const char*)>("FavoriteNameAppendingClassic");
    auto nameWithPath = lookup<char* (*)(const char*)>("FavoriteNameWithPath");
    // Calling a null function pointer would crash the whole run, so the test ends here if either
    // name is not found.
    ASSERT_TRUE(appendingClassic && nameWithPath);
    EXPECT_STREQ(CString(appendingClassic("Proof")).get(), "Proof (Classic)");
    EXPECT_STREQ(CString(nameWithPath("/a/Proof.pfj")).get(), "Proof");
    EXPECT_EQ(appendingClassic(nullptr), nullptr);
    EXPECT_EQ(nameWithPath(nullptr), nullptr);
}

TEST(FavoriteExports, FileFunctions)
{
    auto commentOf = lookup<char* (*)(const char*)>("FavoriteCommentWithContentsOfFile");
    auto dictionaryOf = lookup<plist_t (*)(const char*)>("FavoriteDictionaryWithContentsOfFile");
    ASSERT_TRUE(commentOf && dictionaryOf);
    favtest::TempDir dir;
    const auto path = (dir / "Proof.pfj").string();
    // In a file of language code 3 the byte E9 is é. The functions answer in UTF-8, where it takes
    // the two bytes C3 A9.
    favtest::writeBytes(path, "2\n3\n3\nComment=Caf\xe9\nA=1\t\tB=x\t\t");

    EXPECT_STREQ(CString(commentOf(path.c_str())).get(), "Caf\xC3\xA9");
    plist_t dictionary = dictionaryOf(path.c_str());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(plist_get_node_type(dictionary), PLIST_DICT);
    // The two entries are A and B; the comment is not among them.
    EXPECT_EQ(plist_dict_get_size(dictionary), 2u);
    char* value = nullptr;
    // The item still belongs to the dictionary and goes with plist_free, while the string is a
    // copy that needs its own free.
    plist_get_string_val(plist_dict_get_item(dictionary, "B"), &value);
    EXPECT_STREQ(value, "x");
    std::free(value);
    plist_free(dictionary);

    // Comment and setting are well formed here; version 3 alone makes both functions answer null.
    favtest::writeBytes(path, "3\n3\n3\nComment=c\nA=1\t\t");
    EXPECT_EQ(commentOf(path.c_str()), nullptr);
    EXPECT_EQ(dictionaryOf(path.c_str()), nullptr);
    EXPECT_EQ(commentOf((dir / "missing.pfj").c_str()), nullptr);
    EXPECT_EQ(dictionaryOf(nullptr), nullptr);
}

TEST(FavoriteExports, FileFunctionsRefuseWhatIsNoRegularFileOrTooLarge)
{
    auto commentOf = lookup<char* (*)(const char*)>("FavoriteCommentWithContentsOfFile");
    auto dictionaryOf = lookup<plist_t (*)(const char*)>("FavoriteDictionaryWithContentsOfFile");
    ASSERT_TRUE(commentOf && dictionaryOf);
    favtest::TempDir dir;
    for (const auto& refused : favtest::refusedFiles(dir.path())) {
        // The check runs in a forked child, so the log sink set there, which refers to a local
        // string, does not touch the parent's logging.
        EXPECT_TRUE(favtest::finishesWithin(5, [&] {
            std::string logged;
            vorn::Log::setSink([&logged](std::string_view line) { logged += std::string(line) + "\n"; });
            const bool refusedBoth
                = commentOf(refused.path.c_str()) == nullptr && dictionaryOf(refused.path.c_str()) == nullptr;
            // A C caller gets only NULL; the reason is in the log.
            return refusedBoth && logged.find(refused.reason) != std::string::npos;
        })) << refused.path;
    }
}
