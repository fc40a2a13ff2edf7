/*
 * Checks how a bundle folder is opened, searched for resources and strings, and loaded as a shared
 * library that makes a principal object. Fixtures come from two roots, kData and kBuilt, and
 * openOrFail reports the path and the reason when one of them does not open. Tests that depend on
 * language set the locale variables through a ScopedLanguage first and ask the bundle afterwards.
 * Loading outlasts a test: a loaded bundle keeps its code and its one instance, so tests that use
 * TestGood.bundle share that state when they run in one process.
 */
#include "platform/Bundle.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "TestGreeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;

namespace {

const fs::path kData = fs::path(VORN_TEST_DATA_DIR) / "platform";
const fs::path kBuilt = fs::path(VORN_TEST_BUNDLE_DIR);

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. A failed open
// is therefore recorded here but still returns null, and callers follow up with ASSERT_TRUE before
// they dereference the result.
std::shared_ptr<Bundle> openOrFail(const fs::path& path)
{
    std::string error;
    auto bundle = Bundle::open(path, &error);
    EXPECT_TRUE(bundle) << path << ": " << error;
    return bundle;
}

using LogCapture = vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;

} // namespace

// The variables are ranked: LANGUAGE comes before the locale, and within the locale LC_ALL beats
// LC_MESSAGES, which beats LANG. In the fourth case LC_ALL is C, so the answer is English alone
// although both lower variables say ja_JP.
TEST(Bundle, PreferredLanguagesFromTheLocale)
{
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::vector<std::string> expected;
    };
    // Encoding and modifier are cut off, and a regional name is followed by its plain language:
    // de_AT@euro gives de_AT, then de. English closes the list unless it is already in it, so
    // en_GB:ja gives en_GB, en, ja with no second en. A LANGUAGE of only a colon names no
    // language, and LANG decides.
    const std::vector<Case> cases = {
        { nullptr, nullptr, nullptr, "ja_JP.UTF-8", { "ja_JP", "ja", "en" } },
        { "ja:de_AT@euro", nullptr, nullptr, "fr_FR.UTF-8", { "ja", "de_AT", "de", "en" } },
        { "", nullptr, "ja_JP.eucJP", "de_DE", { "ja_JP", "ja", "en" } },
        { nullptr, "C", "ja_JP", "ja_JP", { "en" } },
        { nullptr, "POSIX", nullptr, nullptr, { "en" } },
        { nullptr, nullptr, nullptr, "C.UTF-8", { "en" } },
        { nullptr, nullptr, nullptr, nullptr, { "en" } },
        { "en_GB:ja", nullptr, nullptr, nullptr, { "en_GB", "en", "ja" } },
        { ":", nullptr, nullptr, "ja", { "ja", "en" } },
    };
    for (const Case& c : cases) {
        // The arguments are not in the order of the Case fields: lang is second here but last
        // there. All four are strings, so the compiler would not notice a swap.
        ScopedLanguage language(c.language, c.lang, c.lcAll, c.lcMessages);
        EXPECT_EQ(vorn::preferredLanguages(), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lcAll ? c.lcAll : "-") << " / "
            << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST(Bundle, OpensFolderAndAnswersItsParts)
{
    auto bundle = openOrFail(kData / "Strings.bundle");
    ASSERT_TRUE(bundle);
    // The bundle reports its canonical path, so the expected value needs fs::canonical too; a
    // symlink or a dot in the test data folder would otherwise make the two differ.
    EXPECT_EQ(bundle->bundlePath(), fs::canonical(kData / "Strings.bundle"));
    EXPECT_EQ(bundle->resourcePath(), bundle->bundlePath() / "Contents/Resources");
    EXPECT_EQ(bundle->plugInsPath(), bundle->bundlePath() / "Contents/PlugIns");
    EXPECT_TRUE(bundle->executablePath().empty());
    EXPECT_EQ(bundle->bundleIdentifier(), "org.vorn.test.strings");
    ASSERT_TRUE(bundle->objectForInfoDictionaryKey("QVPOD"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("QVPOD")->stringOr(), "UISetting");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Absent"), nullptr);
    // The exact count ties this test to the fixture: adding a key to the Info.plist of
    // Strings.bundle means changing the number here.
    EXPECT_EQ(bundle->infoDictionary().size(), 2u);

    // The same folder by another spelling is the same bundle.
    EXPECT_EQ(Bundle::open(kData / "." / "Strings.bundle" / ""), bundle);

    auto legacy = openOrFail(kData / "Legacy.bundle"); // binary Info.plist
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->bundleIdentifier(), "org.vorn.test.legacy");
}

TEST(Bundle, OpenFailsWithAReason)
{
    // This bundle is built at run time: it has a Contents folder but no Info.plist in it. The
    // checks below are all EXPECTs, so a failing case still reaches the remove_all at the end.
    const fs::path empty = fs::path(testing::TempDir()) / "BundleTest-NoInfo.bundle";
    fs::create_directories(empty / "Contents");
    struct Case {
        fs::path path;
        std::string reason;
    } cases[] = {
        { kData / "Nowhere.bundle", "bundle folder not found" },
        { kData / "Strings.bundle/Contents/Info.plist", "bundle folder not found" },
        { "", "bundle folder not found" },
        { empty, "no Contents/Info.plist" },
        { kData / "BrokenInfo.bundle", "broken Info.plist" },
        { kData / "ArrayInfo.bundle", "not a dictionary" },
    };
    // Reasons are matched as substrings, so the message may carry more, such as a path. The second
    // case names a file that lies inside a good bundle, and it is refused in the same words as a
    // folder that does not exist.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Bundle::open(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_FALSE(Bundle::open(kData / "Nowhere.bundle")); // no error out-parameter
    fs::remove_all(empty);
}

// Language folders are tried in order of preference, before the plain Resources folder. With
// ja_JP, Region comes from ja_JP.lproj, while Panel comes from the more general ja.lproj. With
// en_US, Panel comes from Resources itself, because a Japanese version is no substitute for a
// language the user did not ask for. A type may be given with or without its leading dot.
TEST(Bundle, ResourcesPreferTheUsersLanguage)
{
    auto bundle = openOrFail(kData / "Strings.bundle");
    ASSERT_TRUE(bundle);
    const fs::path res = bundle->resourcePath();
    struct Case {
        const char* lang;
        const char *name, *type, *subdirectory;
        fs::path expected;
    } cases[] = {
        { "ja_JP.UTF-8", "Panel", "ui", "", res / "ja.lproj/Panel.ui" },
        { "en_US.UTF-8", "Panel", "ui", "", res / "Panel.ui" },
        { "ja_JP.UTF-8", "Region", "txt", "", res / "ja_JP.lproj/Region.txt" },
        { "ja.UTF-8", "Region", "txt", "", res / "ja.lproj/Region.txt" },
        { "en_US.UTF-8", "Region", "txt", "", "" },
        { "ja_JP.UTF-8", "Logo", "txt", "Images", res / "ja.lproj/Images/Logo.txt" },
        { "C", "Logo", "txt", "Images", res / "Images/Logo.txt" },
        { "C", "Logo", ".txt", "Images", res / "Images/Logo.txt" },
        { "C", "Logo.txt", "", "Images", res / "Images/Logo.txt" },
        { "C", "Panel", "nib", "", "" },
        { "C", "", "ui", "", "" },
    };
    for (const Case& c : cases) {
        ScopedLanguage language(nullptr, c.lang);
        // Cases without a subdirectory go through the two-argument call, so both ways of calling
        // are covered by one table.
        const fs::path found = *c.subdirectory ? bundle->pathForResource(c.name, c.type, c.subdirectory)
                                               : bundle->pathForResource(c.name, c.type);
        EXPECT_EQ(found, c.expected) << c.lang << " " << c.name << "." << c.type;
    }
}

// A lookup walks the preferred languages, then falls back to the given value and last to the key.
// German, for instance, has no StapleMode of its own here, so the English "Staple" is the answer.
TEST(Bundle, StringsTablesByLanguageWithFallbacks)
{
    auto bundle = openOrFail(kData / "Strings.bundle");
    ASSERT_TRUE(bundle);
    struct Case {
        const char* language;
        const char *key, *value, *table;
        std::string expected;
    } cases[] = {
        { "ja", "Print", "", "Localizable", "印刷" },
        { "en", "Print", "", "Localizable", "Print" },
        { "ja", "StapleMode", "", "UI", "ステープル" },
        { "de", "StapleMode", "", "UI", "Staple" },
        // A key the Japanese table lacks shows in English, not as a raw key.
        { "ja", "OnlyEnglish", "", "Localizable", "Only in English" },
        // Missing everywhere: the given value, else the key itself.
        { "ja", "Nowhere", "", "Localizable", "Nowhere" },
        { "ja", "Nowhere", "Fallback text", "Localizable", "Fallback text" },
        // A value that is not a string counts as missing.
        { "ja", "Count", "", "Localizable", "Count" },
        { "ja", "Print", "", "", "印刷" },
    };
    for (const Case& c : cases) {
        ScopedLanguage language(c.language);
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table), c.expected) << c.language << " " << c.key;
    }
    // The call with only a key has to find the same default table that the cases above name as
    // Localizable.
    ScopedLanguage japanese("ja");
    EXPECT_EQ(bundle->localizedString("Cancel"), "キャンセル");
}

// Languages are asked for by code, yet the strings come from folders with older, spelled-out
// names. French is not among them, so the lookup goes on to English, the last preferred language,
// and finds its folder under the older name as well.
TEST(Bundle, LegacyLanguageFolderNames)
{
    auto bundle = openOrFail(kData / "Legacy.bundle");
    ASSERT_TRUE(bundle);
    {
        ScopedLanguage language("ja");
        EXPECT_EQ(bundle->localizedString("Print"), "印刷 (Japanese folder)");
    }
    ScopedLanguage language("fr");
    EXPECT_EQ(bundle->localizedString("Print"), "Print (English folder)");
}

TEST(Bundle, MissingOrBrokenTableLogsOnceAndAnswersTheKey)
{
    auto bundle = openOrFail(kData / "Strings.bundle");
    ASSERT_TRUE(bundle);
    ScopedLanguage language("en");
    // Each table is asked three times but may log only one line, so the bundle has to remember
    // that the table failed instead of trying and reporting again. A new LogCapture for each table
    // keeps the counts apart.
    for (const char* table : { "Absent", "Broken", "List" }) {
        LogCapture log;
        EXPECT_EQ(bundle->localizedString("Print", "", table), "Print") << table;
        EXPECT_EQ(bundle->localizedString("Cancel", "", table), "Cancel") << table;
        EXPECT_EQ(bundle->localizedString("Other", "Given", table), "Given") << table;
        // This one is an ASSERT because the next checks read lines[0], which does not exist when
        // nothing was logged.
        ASSERT_EQ(log.lines.size(), 1u) << table;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(log.lines[0].rfind("###", 0), 0u);
        EXPECT_NE(log.lines[0].find(table), std::string::npos) << log.lines[0];
    }
}

TEST(Bundle, LoadsAndMakesAConformingPrincipal)
{
    auto bundle = openOrFail(kBuilt / "TestGood.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->executablePath(), bundle->bundlePath() / "Contents/Linux/TestGood");
    // This and the next check need a process in which TestGood.bundle has not been loaded yet, and
    // they have to stay ahead of createPrincipalObjectAs, which loads it. Before loading, even a
    // symbol the library does export is answered with null.
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_EQ(bundle->symbol("TestBundleAnswer"), nullptr);

    std::string error;
    auto greeter = bundle->createPrincipalObjectAs<TestGreeter>(&error);
    ASSERT_TRUE(greeter) << error;
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(greeter->greeting(), "hello from the bundle");
    // Loading again succeeds and does nothing harmful to the object already made.
    EXPECT_TRUE(bundle->load());

    // symbol gives an untyped address, so the signature in the cast must match the exported
    // function; the compiler cannot check it.
    auto answer = reinterpret_cast<int (*)()>(bundle->symbol("TestBundleAnswer"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(bundle->symbol("NoSuchSymbol"), nullptr);
    EXPECT_EQ(bundle->symbol(nullptr), nullptr);

    // Code inside the bundle finds its own bundle by address.
    EXPECT_EQ(Bundle::bundleContainingAddress(reinterpret_cast<const void*>(answer)), bundle);
    EXPECT_EQ(greeter->ownBundlePath(), bundle->bundlePath());
    ScopedLanguage language("ja");
    EXPECT_EQ(greeter->localizedGreeting(), "Good day");
    EXPECT_EQ(greeter->greetingAtLoad(), "Good day");

    // The bundle's code posts into the one centre of the process.
    const void* sender = nullptr;
    int observer = 0;
    // The address of observer serves only as a token for removing the registration later. The
    // handler writes to the local sender by reference, and the default centre outlives this test,
    // so removeObserver must run before the function returns.
    vorn::NotificationCenter::defaultCenter().addObserver(
        &observer, "FromBundle", nullptr, [&](const vorn::Notification& n) { sender = n.object; });
    greeter->announce("FromBundle");
    vorn::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(sender, greeter.get());

    // Addresses outside any bundle.
    int local = 0;
    // Neither a stack variable nor a function linked into the test program itself belongs to a
    // bundle.
    EXPECT_EQ(Bundle::bundleContainingAddress(&local), nullptr);
    EXPECT_EQ(
        Bundle::bundleContainingAddress(reinterpret_cast<const void*>(&vorn::preferredLanguages)), nullptr);
    EXPECT_EQ(Bundle::bundleContainingAddress(nullptr), nullptr);
}

TEST(Bundle, LoadedBundleStaysTheSameInstance)
{
    const fs::path path = kBuilt / "TestGood.bundle";
    // Kept only for comparing addresses and never dereferenced. It holds no ownership, so after
    // the inner block the test has no reference of its own to the bundle, and only the loading can
    // have kept it alive.
    const Bundle* first = nullptr;
    {
        auto bundle = openOrFail(path);
        ASSERT_TRUE(bundle);
        ASSERT_TRUE(bundle->load());
        first = bundle.get();
    }
    // Its code stays loaded, so the bundle object does too.
    auto again = openOrFail(path);
    EXPECT_EQ(again.get(), first);
    EXPECT_TRUE(again->isLoaded());
}

TEST(Bundle, LoadingFailuresSayWhy)
{
    struct Case {
        fs::path path;
        bool typed;
        std::string reason;
    } cases[] = {
        { kData / "NoExecutableKey.bundle", false, "no CFBundleExecutable" },
        { kData / "MissingExecutable.bundle", false, "executable not found" },
        { kData / "EscapingExecutable.bundle", false, "not a file name" },
        { kData / "NotALibrary.bundle", false, "cannot load" },
        { kData / "Strings.bundle", false, "no NSPrincipalClass" },
        { kBuilt / "TestNoPrincipal.bundle", false, "no NSPrincipalClass" },
        { kBuilt / "TestNoFactory.bundle", false, "exports no VornBundleCreatePrincipal" },
        { kBuilt / "TestUnknownPrincipal.bundle", false, "no object of its principal class NoSuchClass" },
        { kBuilt / "TestThrowingPrincipal.bundle", false, "cannot make it" },
        { kBuilt / "TestNonConforming.bundle", true, "does not conform" },
    };
    for (const Case& c : cases) {
        auto bundle = openOrFail(c.path);
        ASSERT_TRUE(bundle);
        std::string error;
        // The explicit bool gives both branches one type, since the typed and untyped calls need
        // not return the same kind of pointer. Only the typed call asks for a TestGreeter, which
        // the last case must fail.
        const bool made = c.typed ? bool(bundle->createPrincipalObjectAs<TestGreeter>(&error))
                                  : bool(bundle->createPrincipalObject(&error));
        EXPECT_FALSE(made) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }

    // dlopen's own reason comes along.
    auto notLibrary = openOrFail(kData / "NotALibrary.bundle");
    std::string error;
    EXPECT_FALSE(notLibrary->load(&error));
    EXPECT_FALSE(notLibrary->isLoaded());
    // The word comes from the system loader's message and not from the bundle's own text, so this
    // check relies on an ELF platform.
    EXPECT_NE(error.find("ELF"), std::string::npos) << error;

    // A non-conforming principal is still an object for the untyped call.
    auto plain = openOrFail(kBuilt / "TestNonConforming.bundle");
    EXPECT_TRUE(plain->createPrincipalObject(&error)) << error;
}
