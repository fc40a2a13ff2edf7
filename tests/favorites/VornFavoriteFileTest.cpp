/*
 * Checks the favourite file format in both directions: bytes to a VornFavoriteFile and settings
 * back to bytes. The format is a version line, a device type line, a language code line from
 * version 2 on, an optional Comment= line, and then key=value settings that each end in two tabs.
 * Reading tests mostly go through read and settingsOf, which need no file; writing tests compare
 * exact bytes or read the result back. The rule that ties them together is that the writer refuses
 * whatever the reader would not give back unchanged, and that a refused or failed write leaves an
 * existing file alone.
 */
#include "favorites/VornFavoriteFile.h"

#include "FavoritesTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

using namespace vorn;
using favtest::TempDir;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Flattens the options into pairs that can be compared and printed. Absent options and empty ones
// both give an empty list, so tests that care about the difference ask isValid or options as well.
// A value that is not a string appears as a marker text, so that it cannot pass for an empty one.
Settings settingsOf(const VornFavoriteFile& file)
{
    Settings settings;
    if (file.options())
        for (const auto& [key, value] : *file.options())
            settings.emplace_back(key, value.stringOr("<not a string>"));
    return settings;
}

// Parses bytes in memory, so the cases need neither a file nor a folder.
VornFavoriteFile read(const std::string& bytes)
{
    return VornFavoriteFile::favoriteFileWithBytes(bytes);
}

// A refused file shows nothing of what was read before the fault: in "2\n3\n" followed by a bad
// language line, version and device type are fine, yet they too have to read as unknown.
void expectEmptyState(const VornFavoriteFile& file, const std::string& what)
{
    EXPECT_EQ(file.version(), kFavoriteFile_UnknownVersion) << what;
    EXPECT_EQ(file.iotType(), kFavoriteFile_UnknownIotType) << what;
    EXPECT_EQ(file.encoding(), kFavoriteFile_UnknownEncoding) << what;
    EXPECT_EQ(file.comment(), std::nullopt) << what;
    EXPECT_EQ(file.options(), std::nullopt) << what;
}

std::string repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

} // namespace

TEST(VornFavoriteFile, WritesTheDocumentedLayout)
{
    VornFavoriteFile file;
    file.setComment(std::string("for proofs"));
    PlistDict settings;
    settings.set("A", PlistValue(1));
    settings.set("B", PlistValue("x"));
    file.setOptions(settings);
    // Starting from -1, a value that occurs as no written code, shows that the call really sets
    // it.
    std::int32_t code = -1;
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman, &code),
        "2\n3\n3\nComment=for proofs\nA=1\t\tB=x\t\t");
    EXPECT_EQ(code, 3);
    // Pure ASCII fits any of the encodings, so the preferred one decides: Mac Roman gives language
    // code 3, Mac Japanese 0. Nothing else in the bytes changes.
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacJapanese, &code),
        "2\n3\n0\nComment=for proofs\nA=1\t\tB=x\t\t");
    EXPECT_EQ(code, 0);
}

TEST(VornFavoriteFile, ValueTextForms)
{
    PlistDict settings;
    settings.set("True", PlistValue(true));
    settings.set("False", PlistValue(false));
    settings.set("Int", PlistValue(std::int64_t(-42)));
    settings.set("Whole", PlistValue(300.0));
    settings.set("Fraction", PlistValue(2.5));
    settings.set("Date", PlistValue(PlistDate { 1700000000.75 }));
    VornFavoriteFile file;
    file.setOptions(settings);
    // Values are stored as text: booleans as 1 and 0, a whole double without a decimal point, and
    // a date as seconds with the fraction cut off, so 1700000000.75 becomes 1700000000. A file
    // without a comment still gets an empty Comment= line.
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman),
        "2\n3\n3\nComment=\nTrue=1\t\tFalse=0\t\tInt=-42\t\tWhole=300\t\tFraction=2.5\t\tDate="
        "1700000000\t\t");
}

TEST(VornFavoriteFile, ReadsHeaderVariants)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
        int version;
        int encoding;
        std::optional<std::string> comment;
    };
    // Versions 0 and 1 have no language line, so their third line is already the comment or a
    // setting, and the encoding reads as -1. The version has to be a single digit, but the device
    // type may have a leading zero: 03 passes, 033 does not. A missing comment line gives none, an
    // empty one gives an empty text. Settings are required, so a file that ends after its comment
    // is refused.
    const Case cases[] = {
        { "version 2", "2\n3\n3\nComment=c\nA=1\t\t", true, 2, 3, "c" },
        { "version 1 has no language line", "1\n3\nComment=c\nA=1\t\t", true, 1, -1, "c" },
        { "version 0", "0\n3\nA=1\t\t", true, 0, -1, std::nullopt },
        { "version 3", "3\n3\n3\nComment=c\nA=1\t\t", false, 0, 0, std::nullopt },
        { "version of two digits", "02\n3\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "version not a digit", "x\n3\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "empty version line", "\n3\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "version then end", "2", false, 0, 0, std::nullopt },
        { "device type 4", "2\n4\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "device type abc", "2\nabc\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "device type 03", "2\n03\n3\nA=1\t\t", true, 2, 3, std::nullopt },
        { "device type 033", "2\n033\n3\nA=1\t\t", false, 0, 0, std::nullopt },
        { "device type then end", "2\n3", false, 0, 0, std::nullopt },
        { "language code of two digits", "2\n3\n10\nA=1\t\t", false, 0, 0, std::nullopt },
        { "language code a letter", "2\n3\nx\nA=1\t\t", false, 0, 0, std::nullopt },
        { "no comment line", "2\n3\n2\nA=1\t\t", true, 2, 2, std::nullopt },
        { "empty comment", "2\n3\n3\nComment=\nA=1\t\t", true, 2, 3, "" },
        { "comment without settings", "2\n3\n3\nComment=c\n", false, 0, 0, std::nullopt },
        { "header only", "2\n3\n3\n", false, 0, 0, std::nullopt },
        { "empty file", "", false, 0, 0, std::nullopt },
    };
    for (const auto& c : cases) {
        const auto file = read(c.bytes);
        // The version and encoding of a refused case are fillers that are not looked at.
        if (!c.valid) {
            expectEmptyState(file, c.what);
            continue;
        }
        EXPECT_EQ(file.version(), c.version) << c.what;
        // Every accepted case has device type 3, written as 3 or 03, and the single setting A=1,
        // so these expectations are constants.
        EXPECT_EQ(file.iotType(), 3) << c.what;
        EXPECT_EQ(file.encoding(), c.encoding) << c.what;
        EXPECT_EQ(file.comment(), c.comment) << c.what;
        EXPECT_EQ(settingsOf(file), (Settings { { "A", "1" } })) << c.what;
    }
}

TEST(VornFavoriteFile, ReadsSettings)
{
    struct Case {
        const char* what;
        std::string settings;
        Settings expected;
    };
    // Damage at the end costs as little as possible. With one closing tab the last value survives,
    // with none it becomes empty, and a key without an equals sign is dropped while the settings
    // before it stay. A value that cannot be decoded turns empty without harming the next one.
    const Case cases[] = {
        { "two settings", "A=1\t\tB=x\t\t", { { "A", "1" }, { "B", "x" } } },
        { "last with one TAB keeps its value", "A=1\t\tB=x\t", { { "A", "1" }, { "B", "x" } } },
        { "last without TAB gets the empty value", "A=1\t\tB=x", { { "A", "1" }, { "B", "" } } },
        { "empty value", "A=\t\tB=2\t\t", { { "A", "" }, { "B", "2" } } },
        { "later key replaces earlier", "A=1\t\tA=2\t\t", { { "A", "2" } } },
        { "equals sign inside a value", "A=a=b\t\t", { { "A", "a=b" } } },
        { "key without equals ends the settings", "A=1\t\tB", { { "A", "1" } } },
        { "value that does not decode is empty", "A=\xff\xff\t\tB=2\t\t", { { "A", "" }, { "B", "2" } } },
    };
    for (const auto& c : cases) {
        // The language code matters for the undecodable value: FF is no valid Shift JIS, while in
        // Windows Latin 1, code 3, it would simply be ÿ.
        const auto file = read("2\n3\n0\nComment=\n" + c.settings); // Shift JIS
        EXPECT_EQ(settingsOf(file), c.expected) << c.what;
    }
}

TEST(VornFavoriteFile, TokenLimits)
{
    // A token holds up to limit + 1 bytes; one more and the reader stops
    // before the delimiter, which then starts the next token.
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
        std::optional<std::string> comment;
        Settings settings;
    };
    const std::string header = "2\n3\n3\n";
    // The limits are 255 for a comment, 128 for a key and 512 for a value. A comment of 255 bytes
    // and its line break just fit; with 256 the line break is left over and the next key becomes
    // "\nA". A key of 130 bytes is cut after 129, so the value starts with the last k: "k=1".
    // After 513 v's the first tab only closes the value and the second one starts the next key;
    // with 514 the surplus v goes along with the first tab, so the key is "\tB" again.
    const Case cases[] = {
        { "version line of 33 bytes", repeat('0', 33) + "\n3\n3\nA=1\t\t", false, std::nullopt, {} },
        { "comment of 255 bytes", header + "Comment=" + repeat('c', 255) + "\nA=1\t\t", true,
            repeat('c', 255), { { "A", "1" } } },
        { "comment of 256 bytes leaves its line break to the key",
            header + "Comment=" + repeat('c', 256) + "\nA=1\t\t", true, repeat('c', 256),
            { { "\nA", "1" } } },
        { "key of 128 bytes", header + repeat('k', 128) + "=1\t\t", true, std::nullopt,
            { { repeat('k', 128), "1" } } },
        { "key of 129 bytes leaves its equals sign to the value",
            header + "Comment=\n" + repeat('k', 129) + "=1\t\t", true, "", { { repeat('k', 129), "=1" } } },
        { "key of 130 bytes splits", header + "Comment=\n" + repeat('k', 130) + "=1\t\t", true, "",
            { { repeat('k', 129), "k=1" } } },
        { "value of 512 bytes", header + "Comment=\nA=" + repeat('v', 512) + "\t\tB=2\t\t", true, "",
            { { "A", repeat('v', 512) }, { "B", "2" } } },
        { "value of 513 bytes leaves a TAB to the next key",
            header + "Comment=\nA=" + repeat('v', 513) + "\t\tB=2\t\t", true, "",
            { { "A", repeat('v', 513) }, { "\tB", "2" } } },
        { "value of 514 bytes splits", header + "Comment=\nA=" + repeat('v', 514) + "\t\tB=2\t\t", true, "",
            { { "A", repeat('v', 513) }, { "\tB", "2" } } },
        { "comment label of 32 bytes is a key", header + repeat('L', 32) + "=1\t\t", true, std::nullopt,
            { { repeat('L', 32), "1" } } },
    };
    for (const auto& c : cases) {
        const auto file = read(c.bytes);
        // Oversized tokens after the header are shifted or cut, not refused; of these cases only
        // the long version line makes the file invalid.
        EXPECT_EQ(file.isValid(), c.valid) << c.what;
        EXPECT_EQ(file.comment(), c.comment) << c.what;
        EXPECT_EQ(settingsOf(file), c.settings) << c.what;
    }
}

TEST(VornFavoriteFile, TokensOfEveryLengthWithAnAccentAnywhere)
{
    // Tokens are searched and checked eight bytes at a time: every length
    // around that width, with one non-ASCII character at every place.
    const std::string accent = "\xC3\xA9"; // é, one byte in the file
    // Twenty covers two full steps of eight bytes and a rest of four, so each length of the
    // remainder occurs.
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at <= length; ++at) { // at == length: ASCII only
            std::string key(length, 'k');
            std::string value(length, 'v');
            if (at < length) {
                // The accent replaces one character by two UTF-8 bytes, so the length in
                // characters, and with it the size in the file, stays the same.
                key.replace(at, 1, accent);
                // The value is accented at the mirrored place, so that key and value test
                // different positions in the same round.
                value.replace(length - 1 - at, 1, accent);
            }
            VornFavoriteFile file;
            PlistDict settings;
            settings.set(key, PlistValue(value));
            // A second setting shows that the reader is still in step after the first one's
            // delimiters.
            settings.set("Next", PlistValue(value));
            file.setOptions(settings);
            std::int32_t code = -1;
            const auto bytes = file.fileBytes(ApplicationTextEncoding::MacRoman, &code);
            const std::string what = "length " + std::to_string(length) + ", accent at " + std::to_string(at);
            ASSERT_TRUE(bytes) << what;
            EXPECT_EQ(code, 3) << what;
            // One byte per character: "key=value\t\tNext=value\t\t" after the header.
            EXPECT_EQ(bytes->size(), std::string("2\n3\n3\nComment=\n").size() + 3 * length + 10) << what;
            EXPECT_EQ(settingsOf(read(*bytes)), (Settings { { key, value }, { "Next", value } })) << what;
        }
    }
}

TEST(VornFavoriteFile, RefusesADelimiterAnywhereInAText)
{
    // The same lengths and places as for the accents, now with the character that must be found,
    // so that one in the last few bytes is not missed either.
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            const std::string what = "length " + std::to_string(length) + ", at " + std::to_string(at);
            std::string key(length, 'k');
            key[at] = '=';
            std::string value(length, 'v');
            value[at] = '\t';
            // Each round tries the bad key with a good value and then a good key with the bad
            // value, so an error can have only one cause.
            for (const auto& [k, v] :
                { std::pair { key, std::string("v") }, std::pair { std::string("k"), value } }) {
                VornFavoriteFile file;
                PlistDict settings;
                settings.set(k, PlistValue(v));
                file.setOptions(settings);
                std::string error;
                EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman, nullptr, &error), std::nullopt)
                    << what;
                // The bad key contains an equals sign and so cannot be equal to "k", which makes
                // this comparison enough to tell the two pairs apart.
                EXPECT_NE(error.find(k == key ? "holds \"=\"" : "holds a tab"), std::string::npos)
                    << what << ": " << error;
            }
        }
    }
}

TEST(VornFavoriteFile, ReportsASettingNoEncodingCanWriteFirst)
{
    // Text no encoding holds comes before the tab, yet the tab is what cannot
    // be mended by another encoding, so it is what the user is told.
    PlistDict settings;
    // Japanese, Korean and an umlaut each fit some encoding, but no single one of the file's
    // encodings holds all three.
    settings.set("A", PlistValue("日本 한국 ü"));
    settings.set("B", PlistValue("a\tb"));
    VornFavoriteFile file;
    file.setOptions(settings);
    std::string error;
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman, nullptr, &error), std::nullopt);
    EXPECT_EQ(error, "the value of B holds a tab");

    // A text too long in the user's own encoding is reported as such.
    settings.set("B", PlistValue(repeat('v', 513)));
    file.setOptions(settings);
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman, nullptr, &error), std::nullopt);
    // B is now one byte over the limit of 512, but A still fits no encoding and is the one named.
    // Once A is a plain "ü", which Windows Latin 1 holds, the length of B is what remains to
    // report.
    EXPECT_EQ(error, "the setting A cannot be written in this encoding");
    settings.remove("A");
    settings.set("A", PlistValue("ü"));
    file.setOptions(settings);
    EXPECT_EQ(file.fileBytes(ApplicationTextEncoding::MacRoman, nullptr, &error), std::nullopt);
    EXPECT_EQ(error, "the setting B is too long to be read back");
}

TEST(VornFavoriteFile, DecodesEachLanguageCode)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string comment;
    };
    // The same two characters, 日本, are 93 FA 96 7B in Shift JIS and C6 FC CB DC in EUC-JP and have
    // to give the same UTF-8. The byte 80 is the euro sign in Windows Latin 1, where ISO 8859-1
    // has a control character. Code 9 shows that an unknown digit falls back to Shift JIS. Some
    // Shift JIS tables turn backslash and tilde into a yen sign and an overline, which would spoil
    // paths.
    const Case cases[] = {
        { "0 is Shift JIS", "2\n3\n0\nComment=\x93\xfa\x96\x7b\n", "\xE6\x97\xA5\xE6\x9C\xAC" },
        { "version 1 is Shift JIS", "1\n3\nComment=\x93\xfa\x96\x7b\n", "\xE6\x97\xA5\xE6\x9C\xAC" },
        { "2 is EUC-JP", "2\n3\n2\nComment=\xc6\xfc\xcb\xdc\n", "\xE6\x97\xA5\xE6\x9C\xAC" },
        { "3 is Windows Latin 1", "2\n3\n3\nComment=Caf\xe9 \x80\n", "Caf\xC3\xA9 \xE2\x82\xAC" },
        { "4 is code page 936", "2\n3\n4\nComment=\xd6\xd0\xce\xc4\n", "\xE4\xB8\xAD\xE6\x96\x87" },
        { "9 is Shift JIS", "2\n3\n9\nComment=\x93\xfa\x96\x7b\n", "\xE6\x97\xA5\xE6\x9C\xAC" },
        { "Shift JIS keeps backslash and tilde", "2\n3\n0\nComment=C:\\a~b\n", "C:\\a~b" },
    };
    for (const auto& c : cases) {
        // A file without settings is refused together with its comment, so each case needs one.
        const auto file = read(c.bytes + "A=1\t\t");
        EXPECT_EQ(file.comment(), c.comment) << c.what;
    }
}

TEST(VornFavoriteFile, RoundTripsTextsOfEveryLanguage)
{
    struct Case {
        const char* what;
        ApplicationTextEncoding applicationEncoding;
        std::string comment;
        std::string value;
        int expectedCode;
    };
    // The application's encoding is a preference, not an order. When it cannot hold the texts
    // another one is chosen, and the language code in the file says which: Japanese text under Mac
    // Roman is written with code 0, accents under Mac Japanese with code 3.
    const Case cases[] = {
        { "Western", ApplicationTextEncoding::MacRoman, "Épreuve pour Müller", "Café crème ½ €", 3 },
        { "Japanese", ApplicationTextEncoding::MacJapanese, "校正用 ①", "日本語の値 ｶﾅ \\~", 0 },
        { "Simplified Chinese", ApplicationTextEncoding::MacSimplifiedChinese, "校样", "中文设置", 4 },
        { "Traditional Chinese", ApplicationTextEncoding::MacTraditionalChinese, "校樣", "繁體中文", 5 },
        { "Korean", ApplicationTextEncoding::MacKorean, "교정쇄", "한국어", 6 },
        { "Japanese on a Western system", ApplicationTextEncoding::MacRoman, "校正用", "日本語", 0 },
        { "accents on a Japanese system", ApplicationTextEncoding::MacJapanese, "Épreuve", "Müller", 3 },
        // Shift JIS has no soft hyphen, and the converter would drop it without a word.
        { "soft hyphen on a Japanese system", ApplicationTextEncoding::MacJapanese, "", "co\u00ADoperate",
            3 },
    };
    TempDir dir;
    for (const auto& c : cases) {
        VornFavoriteFile file;
        file.setComment(c.comment);
        PlistDict settings;
        settings.set("JobName", PlistValue(c.value));
        settings.set("Copies", PlistValue(3));
        file.setOptions(settings);
        // All cases share one path, so every write after the first also replaces a favourite in
        // another encoding.
        const auto path = (dir / "Round.pfj").string();
        std::string error;
        ASSERT_TRUE(file.writeToFile(path, c.applicationEncoding, &error)) << c.what << ": " << error;

        const auto back = VornFavoriteFile::favoriteFileWithContentsOfFile(path);
        EXPECT_EQ(back.encoding(), c.expectedCode) << c.what;
        EXPECT_EQ(back.comment(), c.comment) << c.what;
        // The format holds nothing but text, so the integer 3 comes back as the string "3".
        EXPECT_EQ(settingsOf(back), (Settings { { "JobName", c.value }, { "Copies", "3" } })) << c.what;
    }
}

TEST(VornFavoriteFile, RefusesWhatCouldNotBeReadBack)
{
    struct Case {
        const char* what;
        std::optional<std::string> comment;
        std::vector<std::pair<std::string, PlistValue>> settings;
    };
    // The writer is stricter than the reader here. A comment of 256 bytes could be read, but its
    // line break would end up in the first key, so writing stops at 255; keys stop at 128 and
    // values at 512 for the same reason. A delimiter inside a text or an empty key would likewise
    // come back as something else.
    const Case cases[] = {
        { "no settings", std::string("c"), {} },
        { "line break in the comment", std::string("a\nb"), { { "A", PlistValue(1) } } },
        { "comment over 255 bytes", repeat('c', 256), { { "A", PlistValue(1) } } },
        { "tab in a value", std::nullopt, { { "A", PlistValue("a\tb") } } },
        { "equals sign in a key", std::nullopt, { { "A=B", PlistValue(1) } } },
        { "empty key", std::nullopt, { { "", PlistValue(1) } } },
        { "key over 128 bytes", std::nullopt, { { repeat('k', 129), PlistValue(1) } } },
        { "value over 512 bytes", std::nullopt, { { "A", PlistValue(repeat('v', 513)) } } },
        { "value with no text form", std::nullopt, { { "A", PlistValue(PlistArray { PlistValue(1) }) } } },
        { "characters no encoding holds", std::nullopt, { { "A", PlistValue("日本 한국 ü") } } },
    };
    TempDir dir;
    const auto path = dir / "Proof.pfj";
    // An existing favourite stands at the path, so each refusal also shows that the file is not
    // emptied or removed before the settings are checked.
    favtest::writeBytes(path, "2\n3\n3\nComment=old\nA=1\t\t");
    for (const auto& c : cases) {
        VornFavoriteFile file;
        file.setComment(c.comment);
        PlistDict settings;
        for (const auto& [key, value] : c.settings)
            settings.set(key, value);
        file.setOptions(settings);
        std::string error;
        EXPECT_FALSE(file.writeToFile(path.string(), ApplicationTextEncoding::MacRoman, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(favtest::readBytes(path), "2\n3\n3\nComment=old\nA=1\t\t") << c.what;
    }
    EXPECT_FALSE(VornFavoriteFile().writeToFile(""));
}

TEST(VornFavoriteFile, FailedWriteKeepsTheOldFavorite)
{
    TempDir dir;
    const auto path = dir / "Proof.pfj";
    const std::string old = "2\n3\n3\nComment=old\nA=1\t\t";
    favtest::writeBytes(path, old);
    VornFavoriteFile file;
    PlistDict settings;
    // Each setting takes at least 12 bytes, as in "Key0=value" with two tabs, so the 200 make over
    // 2400 bytes, far past the limit of 100 set below.
    for (int i = 0; i < 200; ++i)
        settings.set("Key" + std::to_string(i), PlistValue("value"));
    file.setOptions(settings);

    // The file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the code under test can handle.
    auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because limit and signal handler have to be restored
    // first: a failed check that prints to a log file would run into the limit itself.
    const bool written = file.writeToFile(path.string(), ApplicationTextEncoding::MacRoman);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(favtest::readBytes(path), old);
    // One entry in the folder means that the old favourite is still there and no half-written file
    // was left beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);

    // A folder that does not exist.
    EXPECT_FALSE(
        file.writeToFile((dir / "missing" / "Proof.pfj").string(), ApplicationTextEncoding::MacRoman));
}

TEST(VornFavoriteFile, ReplacingKeepsTheFileMode)
{
    TempDir dir;
    const auto path = dir / "Proof.pfj";
    favtest::writeBytes(path, "old");
    // Under a usual mask such as 022 a newly made file would lose the group's write permission, so
    // 0664 survives only if the mode is carried over from the old file.
    std::filesystem::permissions(path, std::filesystem::perms(0664));
    VornFavoriteFile file;
    PlistDict settings;
    settings.set("A", PlistValue(1));
    file.setOptions(settings);
    ASSERT_TRUE(file.writeToFile(path.string(), ApplicationTextEncoding::MacRoman));
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0664));
    EXPECT_EQ(settingsOf(VornFavoriteFile::favoriteFileWithContentsOfFile(path.string())),
        (Settings { { "A", "1" } }));
}

TEST(VornFavoriteFile, MissingOrUnreadableFilesGiveTheEmptyState)
{
    TempDir dir;
    // No path, an empty path, a missing file and a folder all end in the same state, and none of
    // them throws.
    expectEmptyState(VornFavoriteFile::favoriteFileWithContentsOfFile(std::nullopt), "none");
    expectEmptyState(VornFavoriteFile::favoriteFileWithContentsOfFile(std::string()), "empty path");
    expectEmptyState(
        VornFavoriteFile::favoriteFileWithContentsOfFile((dir / "missing.pfj").string()), "missing");
    expectEmptyState(VornFavoriteFile::favoriteFileWithContentsOfFile(dir.path().string()), "folder");
}

// Files are read into a buffer kept between calls: each read must give its
// own file's settings whatever was read before, larger or smaller, and a
// failed read in between must not bring an older file back.
TEST(VornFavoriteFile, ReadsInTurnGiveEachFileItsOwnSettings)
{
    TempDir dir;
    auto favoriteWith = [&](const std::string& name, int count, std::size_t valueSize) {
        PlistDict options;
        // The keys start again at Key0 in every file and the letters go round from a to z, so
        // bytes left over from a larger file would show up as extra or wrong settings.
        for (int i = 0; i < count; ++i)
            options.set("Key" + std::to_string(i), PlistValue(std::string(valueSize, char('a' + i % 26))));
        VornFavoriteFile file;
        file.setOptions(options);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(file.writeToFile(path, ApplicationTextEncoding::MacRoman));
        // What was set in memory is the yardstick. Its values are strings already, so it can be
        // compared directly with what is read back.
        return std::make_pair(path, settingsOf(file));
    };
    const auto big = favoriteWith("big.pfj", 4000, 300); // over a megabyte: its buffer is let go
    const auto medium = favoriteWith("medium.pfj", 200, 40);
    const auto small = favoriteWith("small.pfj", 1, 1);
    const std::string missing = (dir / "missing.pfj").string();
    // The order makes the contents shrink, grow past a megabyte, shrink again, and come twice in a
    // row from the same file. A failed read follows each one and has to give the empty state, not
    // the favourite just read.
    for (const auto* file : { &medium, &small, &big, &small, &medium, &medium }) {
        EXPECT_EQ(settingsOf(VornFavoriteFile::favoriteFileWithContentsOfFile(file->first)), file->second)
            << file->first;
        expectEmptyState(
            VornFavoriteFile::favoriteFileWithContentsOfFile(missing), "missing after " + file->first);
    }
}

TEST(VornFavoriteFile, SetOptionsIgnoresNone)
{
    VornFavoriteFile file;
    PlistDict settings;
    settings.set("A", PlistValue(1));
    file.setOptions(settings);
    // Passing none leaves the settings made before in place; it does not clear them.
    file.setOptions(std::nullopt);
    EXPECT_TRUE(file.options());
}

TEST(VornFavoriteFile, NamesAndPaths)
{
    EXPECT_EQ(VornFavoriteFile::stringByAppendingExtension("Proof"), "Proof.pfj");
    EXPECT_TRUE(VornFavoriteFile::hasExtension("Proof.pfj"));
    EXPECT_FALSE(VornFavoriteFile::hasExtension("Proof.pfjx"));
    // The extension needs its dot: a file called just "pfj" has none.
    EXPECT_FALSE(VornFavoriteFile::hasExtension("pfj"));
    EXPECT_EQ(VornFavoriteFile::pathWithName(std::string("Proof"), std::string("/f")), "/f/Proof.pfj");
    // A path needs both parts; if either is missing there is no path, not a partial one.
    EXPECT_EQ(VornFavoriteFile::pathWithName(std::nullopt, std::string("/f")), std::nullopt);
    EXPECT_EQ(VornFavoriteFile::pathWithName(std::string("Proof"), std::nullopt), std::nullopt);
    // Only the last extension goes, so Proof.v2.pfj keeps its .v2. A closing slash is passed over,
    // and the leading dot of .hidden does not start an extension.
    const std::pair<const char*, const char*> names[] = {
        { "/home/ann/favorite/Proof.pfj", "Proof" },
        { "Proof.pfj", "Proof" },
        { "/a/Proof.v2.pfj", "Proof.v2" },
        { "/a/Proof", "Proof" },
        { "/a/b/", "b" },
        { "/a/.hidden", ".hidden" },
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(VornFavoriteFile::nameWithPath(path), name) << path;
    EXPECT_EQ(VornFavoriteFile::nameAppendingClassic("Proof"), "Proof (Classic)");
}

TEST(VornFavoriteFile, FuzzFindingSoftHyphenRoundTrips)
{
    // Read back, a 129-byte key holding a soft hyphen was once written in
    // Shift JIS without it.
    const auto file = VornFavoriteFile::favoriteFileWithContentsOfFile(
        std::string(VORN_TEST_DATA_DIR) + "/favorites/fuzz-soft-hyphen.pfj");
    ASSERT_TRUE(file.isValid());
    // Shift JIS has no soft hyphen, so the Japanese preference is the critical one. The file may
    // switch to another encoding or be refused, but it must not lose the character.
    for (auto encoding : { ApplicationTextEncoding::MacRoman, ApplicationTextEncoding::MacJapanese }) {
        const auto bytes = file.fileBytes(encoding);
        if (!bytes)
            continue; // refusing is fine; changing the favourite is not
        const auto again = VornFavoriteFile::favoriteFileWithBytes(*bytes);
        EXPECT_EQ(settingsOf(again), settingsOf(file));
    }
}

TEST(VornFavoriteFile, RefusesWhatIsNoRegularFileOrTooLargeUnread)
{
    favtest::TempDir dir;
    for (const auto& refused : favtest::refusedFiles(dir.path())) {
        // The check runs in a child process, where a failed expectation would not reach the
        // parent's test result. So it returns one bool, and its exit status carries the answer.
        EXPECT_TRUE(favtest::finishesWithin(5, [&] {
            std::string error;
            const auto file = VornFavoriteFile::favoriteFileWithContentsOfFile(refused.path.string(), &error);
            // The reason has to match as a whole, since this is the text that users of the file
            // class pass on.
            return !file.isValid() && file.version() == kFavoriteFile_UnknownVersion
                && error == refused.reason;
        })) << refused.path;
    }
}

TEST(VornFavoriteFile, SaysWhyAFileIsNoFavorite)
{
    struct Case {
        std::string bytes;
        std::string reason;
    };
    // The fault that comes first in the file is the one reported, line by line from version to
    // settings. A file that breaks off inside the comment label "ends before its settings", while
    // one with a complete comment line and nothing after it "holds no settings".
    const Case cases[] = {
        { "", "not a favourite file: it is empty" },
        { "Hello\nworld\n", "not a favourite file: no version number on the first line" },
        { "3\n3\n3\nComment=c\nA=1\t\t", "favourite file version 3 is newer than this program reads" },
        { "2\n5\n3\nComment=c\nA=1\t\t", "not a favourite of this printer: device type 5, not 3" },
        { "2\n3", "not a favourite file: no device type on the second line" },
        { "2\n3\nx\nComment=c\nA=1\t\t", "not a favourite file: no language code on the third line" },
        { "2\n3\n3\nComment", "not a favourite file: it ends before its settings" },
        { "2\n3\n3\nComment=c\n", "not a favourite file: it holds no settings" },
    };
    favtest::TempDir dir;
    for (const auto& c : cases) {
        favtest::writeBytes(dir / "x.pfj", c.bytes);
        std::string error;
        EXPECT_FALSE(
            VornFavoriteFile::favoriteFileWithContentsOfFile((dir / "x.pfj").string(), &error).isValid())
            << c.bytes;
        EXPECT_EQ(error, c.reason) << c.bytes;
    }
    std::string error;
    VornFavoriteFile::favoriteFileWithContentsOfFile((dir / "missing.pfj").string(), &error);
    // For a file that cannot be opened the reason is the system's own message, not one about the
    // format.
    EXPECT_EQ(error, "No such file or directory");
}
