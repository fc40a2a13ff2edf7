/*
 * Tests VornPpdFile, which opens PPD files through libcups and answers questions about their
 * options, choices, marks and texts, together with the PpdTextDecoder behind the texts. Most tests
 * open a fixture or a PPD written to a temporary folder, then query the object; others wrap a
 * record that is already open. Unknown names give no value, which is kept apart from an empty
 * list. Marks start out unset, so markDefaults or markOption has to run before findMarkedChoice
 * finds one. The encoding tests change a record's language fields or text bytes to reach table
 * rows that libcups would otherwise convert away while loading.
 */
#include "ppd/VornPpdFile.h"
#include "ppd/VornPpdFileExt.h"
#include "PpdTestSupport.h"

#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace vorn;
using namespace vorn::test;

namespace {

using Strings = std::vector<std::string>;

// Points a record's language fields elsewhere for a while; libcups frees its
// own strings when the record is closed, so they come back first.
class LanguageOverride {
public:
    // The strings are taken by value and moved into members, so the buffers the record points to
    // live as long as this object. The old pointers are saved in the initialiser list, before the
    // body replaces them.
    LanguageOverride(ppd_file_t* record, std::string encoding, std::string version)
        : m_record(record)
        , m_encoding(std::move(encoding))
        , m_version(std::move(version))
        , m_oldEncoding(record->lang_encoding)
        , m_oldVersion(record->lang_version)
    {
        record->lang_encoding = m_encoding.data();
        record->lang_version = m_version.data();
    }
    // Has to run before the record is closed. Callers get this by declaring the override after the
    // record's owner, since locals are destroyed in reverse order.
    ~LanguageOverride()
    {
        m_record->lang_encoding = m_oldEncoding;
        m_record->lang_version = m_oldVersion;
    }

private:
    // Borrowed, not owned: whoever opened the record closes it.
    ppd_file_t* m_record;
    std::string m_encoding, m_version;
    // These still belong to the record; they are only kept here to be put back.
    char *m_oldEncoding, *m_oldVersion;
};

// A failed open is reported but does not stop the test, and the null pointer is handed on. Callers
// use the result at once, so name must be a fixture that opens.
std::unique_ptr<VornPpdFile> open(std::string_view name)
{
    auto ppd = VornPpdFile::initWithContentsOfFile(fixture(name));
    EXPECT_TRUE(ppd) << name;
    return ppd;
}

} // namespace

TEST(VornPpdFile, OpensOnlyFilesLibcupsReads)
{
    TemporaryFolder dir;
    writeBytes(dir / "empty.ppd", "");
    // Five ways to have no usable PPD: no such file, a folder, a file of no bytes, broken contents
    // and an empty path. Each must give a null pointer.
    EXPECT_FALSE(VornPpdFile::initWithContentsOfFile(dir / "missing.ppd"));
    EXPECT_FALSE(VornPpdFile::initWithContentsOfFile(dir.path()));
    EXPECT_FALSE(VornPpdFile::initWithContentsOfFile(dir / "empty.ppd"));
    EXPECT_FALSE(VornPpdFile::initWithContentsOfFile(fixture("malformed.ppd")));
    EXPECT_FALSE(VornPpdFile::initWithContentsOfFile(""));

    auto ppd = VornPpdFile::initWithContentsOfFile(fixture("utf8.ppd"));
    ASSERT_TRUE(ppd);
    EXPECT_TRUE(ppd->isOpenedBySelf());
    EXPECT_TRUE(ppd->ppdFile());
}

TEST(VornPpdFile, ReadsGzipCompressedPpd)
{
    TemporaryFolder dir;
    // Packed from the same fixture the plain tests read, so the expected page sizes are the same
    // and only the compression differs.
    writeBytes(dir / "utf8.ppd.gz", gzipped(readBytes(fixture("utf8.ppd"))));
    auto ppd = VornPpdFile::initWithContentsOfFile(dir / "utf8.ppd.gz");
    ASSERT_TRUE(ppd);
    EXPECT_EQ(ppd->optionKeywords("PageSize"), (Strings { "A4", "Letter", "a3" }));
}

TEST(VornPpdFile, AnswersOptionsChoicesAndTexts)
{
    auto ppd = open("utf8.ppd");
    EXPECT_TRUE(ppd->isExists("PageSize"));
    EXPECT_FALSE(ppd->isExists("Staple"));
    EXPECT_EQ(ppd->optionKeywords("PageSize"), (Strings { "A4", "Letter", "a3" }));
    EXPECT_EQ(ppd->optionAliases("PageSize"), (Strings { "A4", "Letter", "a3 lower-case" }));
    EXPECT_EQ(ppd->optionAlias("ColorMode", "Grayscale"), "Black and White");
    EXPECT_EQ(ppd->mainAlias("ColorMode"), "Colour Mode");
    // An option that exists without choices gives an empty list, while the unknown option below
    // gives no list at all. Callers can tell the two apart.
    EXPECT_EQ(ppd->optionKeywords("Empty"), Strings {});
    EXPECT_EQ(ppd->optionAliases("Empty"), Strings {});

    EXPECT_EQ(ppd->optionKeywords("Staple"), std::nullopt);
    EXPECT_EQ(ppd->optionAliases("Staple"), std::nullopt);
    EXPECT_EQ(ppd->mainAlias("Staple"), std::nullopt);
    EXPECT_EQ(ppd->optionAlias("ColorMode", "Sepia"), std::nullopt);
    EXPECT_EQ(ppd->optionAlias("ColorMode", ""), std::nullopt);
    // The comparison is by position, so the order of the options counts as well as their names.
    EXPECT_EQ(ppd->mainKeywords(),
        (Strings { "PageSize", "ColorMode", "PagePrintOnCenter", "Lamination", "Inserts",
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg", "Empty" }));
}

TEST(VornPpdFile, ChoiceKeywordsMatchCaseSensitively)
{
    auto ppd = open("utf8.ppd");
    struct Case {
        const char* option;
        const char* choice;
        bool exists;
    };
    // Matching is exact: no change of case, no trimming of the space in "A4 ", and an empty choice
    // matches nothing. "Broken" exists although its display text cannot be decoded, because
    // existence depends on the keyword alone.
    const Case cases[] = {
        { "PageSize", "A4", true },
        { "PageSize", "a4", false },
        { "PageSize", "a3", true },
        { "PageSize", "A3", false },
        { "PageSize", "A4 ", false },
        { "PageSize", "", false },
        { "Staple", "A4", false },
        { "ColorMode", "Broken", true },
        { "PageSize", "Letter", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ppd->isExists(c.option, c.choice), c.exists) << c.option << " " << c.choice;
}

TEST(VornPpdFile, KeywordsMustBeAsciiOfAtMostFortyBytes)
{
    auto ppd = open("utf8.ppd");
    // 33 letters, inside the limit. With nine more it has 42, which is over it.
    const std::string longest = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg";
    EXPECT_TRUE(ppd->isExists(longest));
    EXPECT_TRUE(ppd->isExists(longest, "One"));
    // Cut to 40 bytes these would still not match, but a cut must never happen.
    for (const std::string& keyword : { longest + "hijklmnop", std::string(41, 'A'),
             std::string("Page\xC3\xA9Size"), std::string("PageSize\0X", 10), std::string() }) {
        // The keyword with a NUL is ten bytes long; handed on as a C string it would end after
        // "PageSize" and wrongly match. The length has to be checked on the whole string for the
        // same reason.
        EXPECT_FALSE(ppd->isExists(keyword)) << keyword;
        EXPECT_EQ(ppd->uiType(keyword), 0);
        EXPECT_EQ(ppd->optionKeywords(keyword), std::nullopt);
        EXPECT_TRUE(ppd->findMarkedChoice(keyword).isNone());
    }
    // The same rules hold for the choice, tried here under an option that does exist.
    EXPECT_FALSE(ppd->isExists("PageSize", std::string(41, 'A')));
    EXPECT_FALSE(ppd->isExists("PageSize", "A4\xC3\xA9"));
}

TEST(VornPpdFile, UiTypes)
{
    auto ppd = open("utf8.ppd");
    EXPECT_EQ(ppd->uiType("PagePrintOnCenter"), VornPpdFile::Boolean);
    EXPECT_EQ(ppd->uiType("PageSize"), VornPpdFile::PickOne);
    EXPECT_EQ(ppd->uiType("Inserts"), VornPpdFile::PickMany);
    // 0 is the answer for an option the PPD does not have.
    EXPECT_EQ(ppd->uiType("NoSuchOption"), 0);
}

TEST(VornPpdFile, MarkedChoicesOfBooleanAndOtherOptions)
{
    auto ppd = open("utf8.ppd");
    EXPECT_TRUE(ppd->findMarkedChoice("ColorMode").isNone()) << "nothing is marked before the defaults";

    ppd->markDefaults();
    EXPECT_EQ(ppd->findMarkedChoice("ColorMode"), PlistValue("Color"));
    // Marks of boolean options come back as true or false, those of other options as the choice
    // keyword.
    EXPECT_EQ(ppd->findMarkedChoice("PagePrintOnCenter"), PlistValue(true));
    // A boolean option is true only for the keyword "True".
    EXPECT_EQ(ppd->findMarkedChoice("Lamination"), PlistValue(false));
    // There is no choice to mark, so even markDefaults leaves this option without one.
    EXPECT_TRUE(ppd->findMarkedChoice("Empty").isNone());

    EXPECT_TRUE(ppd->markOption("PagePrintOnCenter", "False"));
    EXPECT_EQ(ppd->findMarkedChoice("PagePrintOnCenter"), PlistValue(false));
    EXPECT_TRUE(ppd->markOption("Lamination", "True"));
    EXPECT_EQ(ppd->findMarkedChoice("Lamination"), PlistValue(true));
    EXPECT_TRUE(ppd->markOption("ColorMode", "Grayscale"));
    EXPECT_EQ(ppd->findMarkedChoice("ColorMode"), PlistValue("Grayscale"));
    // Keywords are case-sensitive here too. A refused mark must leave the earlier one in place, as
    // the next line checks.
    EXPECT_FALSE(ppd->markOption("ColorMode", "grayscale"));
    EXPECT_EQ(ppd->findMarkedChoice("ColorMode"), PlistValue("Grayscale"));
    // The default comes from the PPD and does not follow the marks: it is still "Color" with
    // "Grayscale" marked.
    EXPECT_EQ(ppd->defaultChoice("ColorMode"), "Color");
}

// libcups loads a choice named "Custom" as "_Custom" (the plain name is its
// custom-value marker); the system still knows it as "Custom".
TEST(VornPpdFile, ChoiceNamedCustomKeepsItsName)
{
    TemporaryFolder dir;
    // SizeType offers Custom without making it the default, so it is marked by hand below; Source
    // has it as its default and so gets it through markDefaults.
    writeBytes(dir / "custom.ppd",
        minimalPpd("*OpenUI *SizeType/Size: PickOne\n*DefaultSizeType: NoChange\n"
                   "*SizeType NoChange/Unchanged: \"\"\n*SizeType Custom/Custom Size: \"\"\n"
                   "*CloseUI: *SizeType\n"
                   "*OpenUI *Source/Source: PickOne\n*DefaultSource: Custom\n"
                   "*Source sRGB/sRGB: \"\"\n*Source Custom/Own Profile: \"\"\n*CloseUI: *Source\n"));
    auto ppd = VornPpdFile::initWithContentsOfFile(dir / "custom.ppd");
    ASSERT_TRUE(ppd);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // These calls go around VornPpdFile to show what libcups itself stores. The lambda uses the
    // found choice without a null check, so it may be called only once SizeType has a mark.
    const ppd_option_t* raw = ppdFindOption(ppd->ppdFile(), "SizeType");
    const auto rawMarked
        = [&ppd] { return std::string(ppdFindMarkedChoice(ppd->ppdFile(), "SizeType")->choice); };
#pragma GCC diagnostic pop
    ASSERT_TRUE(raw);
    ASSERT_STREQ(raw->choices[1].choice, "_Custom") << "the name libcups gives the choice";

    EXPECT_TRUE(ppd->isExists("SizeType", "Custom"));
    EXPECT_EQ(ppd->optionKeywords("SizeType"), (Strings { "NoChange", "Custom" }));
    EXPECT_EQ(ppd->optionAlias("SizeType", "Custom"), "Custom Size");
    EXPECT_EQ(ppd->defaultChoice("Source"), "Custom");

    ppd->markDefaults();
    EXPECT_EQ(ppd->findMarkedChoice("Source"), PlistValue("Custom"));
    EXPECT_TRUE(ppd->markOption("SizeType", "Custom"));
    EXPECT_EQ(ppd->findMarkedChoice("SizeType"), PlistValue("Custom"));
    // The name is translated both ways: the caller marks "Custom", libcups holds "_Custom", and
    // findMarkedChoice gives "Custom" back.
    EXPECT_EQ(rawMarked(), "_Custom");
    // Marking another choice must also clear the renamed one, as a pick-one option holds a single
    // mark.
    EXPECT_TRUE(ppd->markOption("SizeType", "NoChange"));
    EXPECT_EQ(ppd->findMarkedChoice("SizeType"), PlistValue("NoChange"));
}

// A mark of the choice already marked is left out; the options libcups
// marks in pairs still unmark each other.
TEST(VornPpdFile, MarkingAgainKeepsTheMarksAndThePairs)
{
    TemporaryFolder dir;
    // Only PageRegion and ColorMode are added; the PageSize option with its A4 choice that is used
    // below comes from minimalPpd.
    writeBytes(dir / "paired.ppd",
        minimalPpd("*OpenUI *PageRegion/Region: PickOne\n*DefaultPageRegion: A4\n"
                   "*PageRegion A4/A4: \"\"\n*CloseUI: *PageRegion\n"
                   "*OpenUI *ColorMode/Colour: PickOne\n*DefaultColorMode: Color\n"
                   "*ColorMode Color/Colour: \"\"\n*ColorMode Gray/Grey: \"\"\n*CloseUI: *ColorMode\n"));
    auto ppd = VornPpdFile::initWithContentsOfFile(dir / "paired.ppd");
    ASSERT_TRUE(ppd);
    ppd->markDefaults();

    EXPECT_TRUE(ppd->markOption("ColorMode", "Color"));
    EXPECT_EQ(ppd->findMarkedChoice("ColorMode"), PlistValue("Color"));
    // libcups treats PageRegion and PageSize as two names for one setting, so this mark takes away
    // the one markDefaults gave PageSize.
    EXPECT_TRUE(ppd->markOption("PageRegion", "A4"));
    EXPECT_EQ(ppd->findMarkedChoice("PageRegion"), PlistValue("A4"));
    EXPECT_TRUE(ppd->findMarkedChoice("PageSize").isNone());
    // A4 was marked here by the defaults but no longer is. The shortcut for repeated marks must
    // therefore look at the present mark; judged by the default, the call would be skipped and
    // PageRegion would stay marked.
    EXPECT_TRUE(ppd->markOption("PageSize", "A4"));
    EXPECT_EQ(ppd->findMarkedChoice("PageSize"), PlistValue("A4"));
    EXPECT_TRUE(ppd->findMarkedChoice("PageRegion").isNone());
    // Now A4 really is marked already, and the repeated call must still report success and keep
    // the mark.
    EXPECT_TRUE(ppd->markOption("PageSize", "A4"));
    EXPECT_EQ(ppd->findMarkedChoice("PageSize"), PlistValue("A4"));
}

TEST(VornPpdFile, UndecodableTextsFallBack)
{
    // The list keeps one entry for each choice, so it lines up with optionKeywords by position;
    // dropping the unreadable text would shift the entries after it.
    auto ppd = open("utf8.ppd");
    // "Bad \xff text" is no UTF-8: the alias list shows the keyword, the single alias is none.
    EXPECT_EQ(ppd->optionAliases("ColorMode"), (Strings { "Full Colour", "Black and White", "Broken" }));
    EXPECT_EQ(ppd->optionAlias("ColorMode", "Broken"), std::nullopt);
}

TEST(VornPpdFile, WithoutPpdEverythingIsEmpty)
{
    // Wrapping no record still gives a usable object, so callers need not check for one before
    // asking.
    auto ppd = VornPpdFileExt::initWithPpdFile(nullptr);
    ASSERT_TRUE(ppd);
    EXPECT_EQ(ppd->stringEncoding(), PpdStringEncoding::Ascii);
    EXPECT_FALSE(ppd->isExists("PageSize"));
    EXPECT_FALSE(ppd->isExists("PageSize", "A4"));
    EXPECT_EQ(ppd->optionKeywords("PageSize"), std::nullopt);
    EXPECT_EQ(ppd->optionAliases("PageSize"), std::nullopt);
    EXPECT_EQ(ppd->optionAlias("PageSize", "A4"), std::nullopt);
    EXPECT_EQ(ppd->mainAlias("PageSize"), std::nullopt);
    EXPECT_EQ(ppd->uiType("PageSize"), 0);
    EXPECT_TRUE(ppd->findMarkedChoice("PageSize").isNone());
    EXPECT_TRUE(ppd->mainKeywords().empty());
    // Has to do nothing when there is no record to mark.
    ppd->markDefaults();
    EXPECT_FALSE(ppd->markOption("PageSize", "A4"));
}

TEST(VornPpdFile, WrappedRecordIsNotClosed)
{
    auto owner = VornPpdFileExt::initWithContentsOfFile(fixture("utf8.ppd"));
    ASSERT_TRUE(owner);
    {
        // Both objects now use one record, but only the one that opened it may close it. The inner
        // scope ends the borrower first, so the owner's next question shows whether the record
        // survived.
        auto borrowed = VornPpdFileExt::initWithPpdFile(owner->ppdFile());
        EXPECT_FALSE(borrowed->isOpenedBySelf());
        EXPECT_EQ(borrowed->stringEncoding(), PpdStringEncoding::Utf8);
        EXPECT_EQ(borrowed->mainAlias("ColorMode"), "Colour Mode");
    }
    // Still open: under AddressSanitizer a close by the borrower would fail here.
    EXPECT_EQ(owner->mainAlias("ColorMode"), "Colour Mode");
}

TEST(VornPpdFile, OpeningAnUnchangedFileAgainSharesItsRecord)
{
    TemporaryFolder dir;
    const auto path = dir / "press.ppd";
    writeBytes(path, minimalPpd());
    auto host = VornPpdFile::initWithContentsOfFile(path);
    ASSERT_TRUE(host);
    auto manager = VornPpdFileExt::initWithContentsOfFile(path);
    ASSERT_TRUE(manager);
    // The same pointer, not just equal contents: two opens of an unchanged path share one record,
    // even across the two classes.
    EXPECT_EQ(manager->ppdFile(), host->ppdFile());
    const auto keywords = host->mainKeywords();
    // The record lives on with its last holder: under AddressSanitizer a
    // close by the first would fail here.
    host.reset();
    EXPECT_EQ(manager->mainKeywords(), keywords);

    // A changed file is opened anew.
    writeBytes(path, minimalPpd("*% changed\n"));
    auto changed = VornPpdFileExt::initWithContentsOfFile(path);
    ASSERT_TRUE(changed);
    // manager still holds the old record, so its address cannot have been reused and different
    // pointers really mean different records.
    EXPECT_NE(changed->ppdFile(), manager->ppdFile());
}

// One fixture per row of the encoding table, as libcups 2.4 hands them over:
// it converts ISOLatin1 and JIS83-RKSJ texts to UTF-8 itself and leaves "None" raw.
TEST(VornPpdFile, DecodesEveryEncodingOfTheTable)
{
    struct Case {
        const char* file;
        PpdStringEncoding encoding;
        const char* mainAlias; // nullptr: none
        Strings aliases;
    };
    // The expected encoding is the one the texts have after loading, which is why the Latin-1 and
    // Shift-JIS fixtures expect Utf8. In the last row the option's text is not ASCII, so it has no
    // alias.
    const Case cases[] = {
        { "utf8.ppd", PpdStringEncoding::Utf8, "Paper Size", { "A4", "Letter", "a3 lower-case" } },
        { "latin1.ppd", PpdStringEncoding::Utf8, "Type de m\u00e9dia",
            { "Ordinaire \u00e0 grain", "Couch\u00e9" } },
        { "sjis.ppd", PpdStringEncoding::Utf8, "\u7528\u7d19", { "\u666e\u901a\u7d19", "\u2460\u00a5" } },
        { "chinese.ppd", PpdStringEncoding::MacSimplifiedChinese, "\u7eb8\u5f20",
            { "\u666e\u901a\u7eb8", "\u00a9 2026" } },
        { "none-english.ppd", PpdStringEncoding::Ascii, nullptr, { "Plain", "Coated" } },
    };
    for (const Case& c : cases) {
        auto ppd = open(c.file);
        // The number of aliases picks the option: three means PageSize, otherwise MediaType. A new
        // row with three media types would ask for the wrong option.
        const std::string option = c.aliases.size() == 3 ? "PageSize" : "MediaType";
        EXPECT_EQ(ppd->stringEncoding(), c.encoding) << c.file;
        EXPECT_EQ(
            ppd->mainAlias(option), c.mainAlias ? std::optional<std::string>(c.mainAlias) : std::nullopt)
            << c.file;
        EXPECT_EQ(ppd->optionAliases(option), c.aliases) << c.file;
    }
}

// A record whose language encoding still names the PPD's own encoding (a
// libcups that does not convert while loading) is read by the table: ISOLatin1
// as Mac Roman, JIS83-RKSJ as Mac Japanese, "None" with "Chinese" as Mac
// Simplified Chinese, anything else as ASCII.
TEST(VornPpdFile, EncodingTableOnUnconvertedRecords)
{
    struct Case {
        const char* file;
        const char* languageEncoding;
        const char* languageVersion;
        PpdStringEncoding encoding;
        const char* coatedAlias;
    };
    // The first three rows read the same bytes. As Mac Roman they give "Couché"; as ASCII they do
    // not decode, and the list shows the keyword "Coated" instead. "Traditional Chinese" ends up
    // as ASCII, so merely containing "Chinese" is not enough.
    const Case cases[] = {
        { "none-english.ppd", "ISOLatin1", "English", PpdStringEncoding::MacRoman, "Couch\u00e9" },
        { "none-english.ppd", "None", "English", PpdStringEncoding::Ascii, "Coated" },
        { "none-english.ppd", "WindowsANSI", "English", PpdStringEncoding::Ascii, "Coated" },
        { "chinese.ppd", "None", "Chinese", PpdStringEncoding::MacSimplifiedChinese, "\u00a9 2026" },
        { "chinese.ppd", "None", "Traditional Chinese", PpdStringEncoding::Ascii, "Coated" },
    };
    for (const Case& c : cases) {
        auto owner = open(c.file);
        // Set before the wrapper is made, so the wrapper cannot see the old fields. At the end of
        // each round the wrapper goes first, then the fields are put back, and only then does the
        // owner close the record.
        LanguageOverride language(owner->ppdFile(), c.languageEncoding, c.languageVersion);
        auto ppd = VornPpdFile::initWithPpdFile(owner->ppdFile());
        EXPECT_EQ(ppd->stringEncoding(), c.encoding) << c.languageEncoding << " " << c.languageVersion;
        EXPECT_EQ(ppd->optionAliases("MediaType").value_or(Strings {}).back(), c.coatedAlias)
            << c.languageEncoding;
    }

    // Shift-JIS bytes under a record that says JIS83-RKSJ: Mac Japanese,
    // including Apple's single bytes (0xFD is the copyright sign).
    auto owner = open("none-english.ppd");
    ppd_file_t* record = owner->ppdFile();
    // Relies on the fixture's layout: MediaType is the first option of the first group and Coated
    // its second choice.
    ppd_choice_t& coated = record->groups[0].options[0].choices[1];
    std::strcpy(coated.text, "\x95\x81\x92\xca\x8e\x86\x5c\xfd");
    LanguageOverride language(record, "JIS83-RKSJ", "Japanese");
    auto ppd = VornPpdFile::initWithPpdFile(record);
    EXPECT_EQ(ppd->stringEncoding(), PpdStringEncoding::MacJapanese);
    EXPECT_EQ(ppd->optionAlias("MediaType", "Coated"), "\u666e\u901a\u7d19\u00a5\u00a9");
    // A lead byte without its trail byte does not decode.
    std::strcpy(coated.text, "\x95");
    // Asked through the same wrapper after its record was changed, so alias texts have to be read
    // from the record on each call and not remembered.
    EXPECT_EQ(ppd->optionAlias("MediaType", "Coated"), std::nullopt);
}

TEST(PpdTextDecoder, EncodingTable)
{
    struct Case {
        const char* encoding;
        const char* version;
        PpdStringEncoding expected;
    };
    // Encoding names match exactly, so "utf-8" in small letters falls through to ASCII. The
    // language version decides only the "None" rows: German text under ISOLatin1 is Mac Roman
    // simply because of the encoding.
    const Case cases[] = {
        { "UTF-8", "Japanese", PpdStringEncoding::Utf8 },
        { "ISOLatin1", "German", PpdStringEncoding::MacRoman },
        { "JIS83-RKSJ", "English", PpdStringEncoding::MacJapanese },
        { "None", "Chinese", PpdStringEncoding::MacSimplifiedChinese },
        { "None", "Simplified Chinese", PpdStringEncoding::MacSimplifiedChinese },
        { "None", "English", PpdStringEncoding::Ascii },
        { "ISOLatin2", "Czech", PpdStringEncoding::Ascii },
        { "utf-8", "English", PpdStringEncoding::Ascii },
        { "", "", PpdStringEncoding::Ascii },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PpdTextDecoder::encodingFor(c.encoding, c.version), c.expected)
            << c.encoding << "/" << c.version;
}

TEST(PpdTextDecoder, RejectsMalformedBytes)
{
    struct Case {
        PpdStringEncoding encoding;
        std::string bytes;
        std::optional<std::string> text;
    };
    // Decoding is all or nothing: one bad byte makes the whole text fail, while an empty text
    // decodes to an empty one. F4 90 80 80 would be U+110000, one past the last code point. In Mac
    // Japanese 0x80 is the backslash, since 0x5C is taken by the yen sign.
    const Case cases[] = {
        { PpdStringEncoding::Ascii, "Plain", "Plain" },
        { PpdStringEncoding::Ascii, "Pl\x8E", std::nullopt },
        { PpdStringEncoding::Utf8, "\xC3\xA9", "\u00e9" },
        { PpdStringEncoding::Utf8, "\xC3", std::nullopt }, // cut sequence
        { PpdStringEncoding::Utf8, "\xC0\xAF", std::nullopt }, // overlong
        { PpdStringEncoding::Utf8, "\xED\xA0\x80", std::nullopt }, // surrogate
        { PpdStringEncoding::Utf8, "\xF4\x90\x80\x80", std::nullopt }, // above U+10FFFF
        { PpdStringEncoding::MacRoman, "\x8E\xA5", "\u00e9\u2022" },
        { PpdStringEncoding::MacJapanese, "\x80\xA0\xFE\xFF", "\\\u00a0\u2122\u2026" },
        { PpdStringEncoding::MacSimplifiedChinese, "\x80\xD6\xBD", "\u00fc\u7eb8" },
        { PpdStringEncoding::MacSimplifiedChinese, "\xD6", std::nullopt },
        { PpdStringEncoding::MacSimplifiedChinese, "", "" },
    };
    for (const Case& c : cases) {
        PpdTextDecoder decoder(c.encoding);
        EXPECT_EQ(decoder.decode(c.bytes), c.text) << PpdTextDecoder::name(c.encoding) << " " << c.bytes;
    }
}

namespace {

const char* const kOpenPrintingDriver = "/usr/lib/cups/driver/openprinting-ppds";

// Debian's openprinting-ppds ships its PPDs inside a CUPS driver program; a PPD
// is fetched once and kept in the build folder for later runs.
std::filesystem::path manufacturerPpd(const std::string& uri)
{
    const auto cache = std::filesystem::path(VORN_BINARY_DIR) / "tests" / "openprinting-ppds";
    // Only the last part of the URI names the cached copy, so two PPDs with the same file name in
    // different folders would share one.
    const auto path = cache / std::filesystem::path(uri).filename();
    std::error_code ec;
    // A copy found here is used as it is; delete it to have it fetched again.
    if (std::filesystem::exists(path, ec))
        return path;
    std::filesystem::create_directories(cache, ec);
    const auto result = run(kOpenPrintingDriver, { "cat", "openprinting-ppds:0/ppd/openprinting/" + uri });
    // A driver that ends well but prints nothing counts as a failure too, so no empty file gets
    // into the cache. The empty path tells the caller.
    if (result.status != 0 || result.out.empty())
        return {};
    // Written under a name of its own for each process and then renamed within the same folder.
    // Test programs running side by side thus never see a half-written PPD under the final name.
    const auto partial = path.string() + ".partial-" + std::to_string(::getpid());
    writeBytes(partial, result.out);
    std::filesystem::rename(partial, path, ec);
    return ec ? std::filesystem::path() : path;
}

} // namespace

TEST(VornPpdFile, ReadsManufacturerPpds)
{
    // A missing package skips the test, but once the driver is there, a PPD it cannot deliver is a
    // failure.
    if (!std::filesystem::exists(kOpenPrintingDriver))
        GTEST_SKIP() << "openprinting-ppds is not installed";
    struct Case {
        const char* uri;
        PpdStringEncoding encoding;
        const char* option;
        const char* mainAlias;
        const char* choice;
        const char* choiceAlias;
    };
    const Case cases[] = {
        { "Epson/eplp9100.ppd", PpdStringEncoding::Utf8, "InputSlot", "\u7d66\u7d19\u30c8\u30ec\u30a4",
            "Upper", "\u7528\u7d19\u30ab\u30bb\u30c3\u30c81" },
        // Half-width katakana are single Shift-JIS bytes.
        { "Brother/BR5070DN_GPL.ppd", PpdStringEncoding::Utf8, "PageSize", "Media Size", "Postcard",
            "\uff8a\uff76\uff9e\uff77" },
        { "KONICA_MINOLTA/KOC451FX.ppd", PpdStringEncoding::Utf8, "Offset", "D\u00e9calage", "True", "Oui" },
        { "KONICA_MINOLTA/KOC451GX.ppd", PpdStringEncoding::Utf8, "Resolution", "Aufl\u00f6sung", "600dpi",
            "600dpi" },
        // "None" texts stay raw in libcups; GB 2312 under "Simplified Chinese".
        { "KONICA_MINOLTA/KOC451SCX.ppd", PpdStringEncoding::MacSimplifiedChinese, "KOPunch",
            "\u6253\u5b54\u90e8\u4ef6", "None", "\u65e0" },
    };
    for (const Case& c : cases) {
        const auto path = manufacturerPpd(c.uri);
        ASSERT_FALSE(path.empty()) << "cannot fetch " << c.uri << " from " << kOpenPrintingDriver;
        auto ppd = VornPpdFile::initWithContentsOfFile(path);
        ASSERT_TRUE(ppd) << c.uri;
        EXPECT_EQ(ppd->stringEncoding(), c.encoding) << c.uri;
        EXPECT_EQ(ppd->mainAlias(c.option), c.mainAlias) << c.uri;
        EXPECT_EQ(ppd->optionAlias(c.option, c.choice), c.choiceAlias) << c.uri;

        // Every option answers consistently on real data.
        ppd->markDefaults();
        const auto keywords = ppd->mainKeywords();
        EXPECT_GT(keywords.size(), 5u) << c.uri;
        for (const std::string& keyword : keywords) {
            const auto choices = ppd->optionKeywords(keyword);
            const auto aliases = ppd->optionAliases(keyword);
            ASSERT_TRUE(choices && aliases) << c.uri << " " << keyword;
            // Holds even for texts that do not decode, because their keyword takes the place in
            // the alias list.
            EXPECT_EQ(choices->size(), aliases->size()) << c.uri << " " << keyword;
            const PlistValue marked = ppd->findMarkedChoice(keyword);
            if (ppd->uiType(keyword) == VornPpdFile::Boolean) {
                EXPECT_TRUE(marked.isNone() || marked.isBoolean()) << c.uri << " " << keyword;
            } else if (const auto* choice = marked.asString()) {
                // The marked keyword is asked for again, so a name that findMarkedChoice
                // translated must also be one isExists knows.
                EXPECT_TRUE(ppd->isExists(keyword, *choice)) << c.uri << " " << keyword;
            }
        }
    }
}

TEST(VornPpdFile, TextsCutByLibcupsKeepTheirWholeCharacters)
{
    // 120 bytes of Japanese: libcups keeps 80, ending in the middle of a character.
    auto ppd = open("long-texts.ppd");
    std::string expected;
    // Each round adds two characters of three bytes. Thirteen rounds make 78 bytes; the 2 bytes
    // left of the 80 are the start of another character and must be dropped. Plain decoding
    // refuses a cut sequence, so without that step mainAlias would be none.
    for (int i = 0; i < 13; ++i)
        expected += "\u7528\u7d19";
    EXPECT_EQ(ppd->mainAlias("MediaType"), expected);
    EXPECT_EQ(ppd->optionAlias("MediaType", "Plain"), expected);
    // The list must show the shortened text as well, not fall back to the keyword "Plain".
    EXPECT_EQ(ppd->optionAliases("MediaType"), Strings { expected });
}
