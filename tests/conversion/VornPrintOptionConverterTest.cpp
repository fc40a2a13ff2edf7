/*
 * Checks how the converter carries a whole print option between the canonical keywords and the
 * internal ones the controls use, and what it does with passwords. Single steps such as punching,
 * joined keywords, creases and object masks are tested by themselves first; the two PpdKeyword
 * conversions follow, up to a full round trip and a run on damaged values. Options are changed in
 * place, while keywords whose password failed come back as a list. Tests of real encoding use the
 * fixture, because the library must be loaded before them and unloaded after. The suite name is
 * shared with the size tests, so test names must differ across both.
 */
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "support/LogCatcher.h"

#include "encryption/TestEncryptionKey.h"
#include "platform/Log.h"
#include "util/EncryptionBridge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using vorn::PlistValue;
using vorn::PrintOption;
using vorn::VornPrintOptionConverter;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

PrintOption option(const Entries& entries)
{
    PrintOption result;
    for (const auto& [key, value] : entries)
        result.set(key, PlistValue(value));
    return result;
}

// The password tests depend on telling an absent key from an empty value: a refused password must
// be gone, an empty one must stay as "".
std::string value(const PrintOption& o, const std::string& key)
{
    return o.find(key) ? o.find(key)->stringOr("<non-text>") : "<absent>";
}

// Entries regardless of order.
std::map<std::string, std::string> asMap(const PrintOption& o)
{
    // Comparing the whole map also catches keys that a step should have removed, which a lookup of
    // single keys would miss.
    std::map<std::string, std::string> result;
    for (const auto& [key, v] : o)
        result[key] = v.stringOr("<non-text>");
    return result;
}

using LogCapture = vorn::test::LogCatcher;

// Loads the encryption library for one test and unloads it afterwards, so that no later test finds
// it loaded by accident. The key is a member and therefore exists before SetUp runs and until
// after TearDown. If loading fails, the fatal assertion keeps the test body from running, but
// TearDown still follows.
class WithEncryption : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vorn::loadEncDec(VORN_ENCRYPTION_LIBRARY_DIR), 0); }
    void TearDown() override { vorn::unloadEncDec(); }
    vorn::test::TestEncryptionKey key;
};

} // namespace

TEST(VornPrintOptionConverter, ConvertsThePunchTable)
{
    // The joined value is the side followed by the holes, "Left" and "Holes2" giving "LeftHoles2".
    // No punching is the exception: it is a single "None", not "NoneNone".
    struct Case {
        const char* punch;
        const char* holes;
        const char* joined;
    } cases[] = {
        { "None", "None", "None" },
        { "Left", "Holes2", "LeftHoles2" },
        { "Right", "HolesMulti", "RightHolesMulti" },
        { "Top", "Holes3", "TopHoles3" },
        { "Bottom", "Holes4", "BottomHoles4" },
        { "MixSize", "Holes3", "MixSizeHoles3" },
    };
    for (const auto& c : cases) {
        PrintOption o = option({ { "Punch", c.punch }, { "PunchHoles", c.holes } });
        // Each direction replaces its source keys: after this call only the joined key is left,
        // and after the reverse call only the pair.
        VornPrintOptionConverter::convertToInternalPunch(o);
        EXPECT_EQ(asMap(o), (std::map<std::string, std::string> { { "Punch_PunchHoles", c.joined } }));
        VornPrintOptionConverter::convertToCanonicalPunch(o);
        EXPECT_EQ(asMap(o),
            (std::map<std::string, std::string> { { "Punch", c.punch }, { "PunchHoles", c.holes } }));
    }
    // Pairs outside the table fall back to no punching in both directions.
    for (auto [punch, holes] : std::vector<std::pair<const char*, const char*>> { { "MixSize", "HolesMulti" },
             { "None", "Holes2" }, { "Left", "None" }, { "Middle", "Holes2" } }) {
        // The match is on the pair, not on its halves: "MixSize" and "HolesMulti" each occur in
        // the table, but not together. The fallback is lossy, so "Left" with "None" comes back as
        // "None" with "None".
        PrintOption o = option({ { "Punch", punch }, { "PunchHoles", holes } });
        VornPrintOptionConverter::convertToInternalPunch(o);
        EXPECT_EQ(value(o, "Punch_PunchHoles"), "None") << punch << "/" << holes;
        VornPrintOptionConverter::convertToCanonicalPunch(o);
        EXPECT_EQ(value(o, "Punch"), "None");
        EXPECT_EQ(value(o, "PunchHoles"), "None");
    }
    // The same holds for joined text that is unknown, has no side in front or is empty; both
    // canonical keys are still written.
    for (const char* joined : { "MixSizeHolesMulti", "LeftHoles5", "Holes2", "" }) {
        PrintOption o = option({ { "Punch_PunchHoles", joined } });
        VornPrintOptionConverter::convertToCanonicalPunch(o);
        EXPECT_EQ(
            asMap(o), (std::map<std::string, std::string> { { "Punch", "None" }, { "PunchHoles", "None" } }))
            << joined;
    }
    // With one half of the pair missing nothing is converted, not even to "None".
    PrintOption single = option({ { "Punch", "Left" } });
    VornPrintOptionConverter::convertToInternalPunch(single);
    EXPECT_EQ(asMap(single), (std::map<std::string, std::string> { { "Punch", "Left" } }));
}

TEST(VornPrintOptionConverter, JoinsOnlyWhenEveryPartHasAValue)
{
    // The keyword name lists its parts: "A_B_C" takes the values of A, B and C in that order and
    // joins them as "1_x_True". The boolean becomes text on the way, so the split gives C back as
    // the text "True". Keys that are not named, here Other, stay as they are.
    PrintOption full = option({ { "A", "1" }, { "B", "x" }, { "Other", "o" } });
    full.set("C", PlistValue(true));
    VornPrintOptionConverter::joinKeyword(full, "A_B_C");
    EXPECT_EQ(
        asMap(full), (std::map<std::string, std::string> { { "A_B_C", "1_x_True" }, { "Other", "o" } }));
    VornPrintOptionConverter::splitKeyword(full, "A_B_C");
    EXPECT_EQ(asMap(full),
        (std::map<std::string, std::string> {
            { "A", "1" }, { "B", "x" }, { "C", "True" }, { "Other", "o" } }));

    // The first option lacks C and the second has an empty B. Either one stops the join, and it
    // must stop before any part is removed, or the values already taken would be lost.
    for (const Entries& entries :
        { Entries { { "A", "1" }, { "B", "x" } }, Entries { { "A", "1" }, { "B", "" }, { "C", "z" } } }) {
        PrintOption o = option(entries);
        const PrintOption before = o;
        VornPrintOptionConverter::joinKeyword(o, "A_B_C");
        EXPECT_EQ(o, before);
    }
    // A value with an extra "_" has more parts than the keyword: it stays joined.
    for (const char* joined : { "1_x_y_z", "1_x", "" }) {
        // Too few parts are refused in the same way: "1_x" offers two values for three names.
        PrintOption o = option({ { "A_B_C", joined } });
        const PrintOption before = o;
        VornPrintOptionConverter::splitKeyword(o, "A_B_C");
        EXPECT_EQ(o, before) << joined;
    }
}

TEST(VornPrintOptionConverter, MirrorsCreasesForEveryCount)
{
    // Mirroring does two things. The creases within the count change places, first with last,
    // taking direction and pressure along; then each position is measured from the other edge.
    // With a length of 1000 and count 2, crease 1 takes the 200 of crease 2 and becomes 1000 - 200
    // = 800. Crease 3 lies beyond the count, so it keeps its place but still becomes 1000 - 300 =
    // 700. A count of 6 is out of range: nothing changes places, yet the positions are still
    // turned round.
    struct Case {
        const char* count;
        std::vector<std::string> positions; // after mirroring, creases 1..5
        std::vector<std::string> directions;
    } cases[] = {
        { "1", { "900", "800", "700", "600", "500" }, { "D1", "D2", "D3", "D4", "D5" } },
        { "2", { "800", "900", "700", "600", "500" }, { "D2", "D1", "D3", "D4", "D5" } },
        { "3", { "700", "800", "900", "600", "500" }, { "D3", "D2", "D1", "D4", "D5" } },
        { "4", { "600", "700", "800", "900", "500" }, { "D4", "D3", "D2", "D1", "D5" } },
        { "5", { "500", "600", "700", "800", "900" }, { "D5", "D4", "D3", "D2", "D1" } },
        { "6", { "900", "800", "700", "600", "500" }, { "D1", "D2", "D3", "D4", "D5" } },
    };
    for (const auto& c : cases) {
        PrintOption o = option({ { "CreaseNum", c.count }, { "ChgPrintPaperSizeLength", "1000" } });
        // All five creases are filled whatever the count, so that the table can also show what
        // happens to those beyond it.
        for (int i = 1; i <= 5; ++i) {
            o.set("CreasePosition" + std::to_string(i), PlistValue(std::to_string(i * 100)));
            o.set("CreaseDirection" + std::to_string(i), PlistValue("D" + std::to_string(i)));
            o.set("CreasePressureLevel" + std::to_string(i), PlistValue("P" + std::to_string(i)));
        }
        const PrintOption before = o;
        VornPrintOptionConverter::swapCreaseKeyword(o);
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(value(o, "CreasePosition" + n), c.positions[i - 1])
                << "CreaseNum " << c.count << " #" << i;
            EXPECT_EQ(value(o, "CreaseDirection" + n), c.directions[i - 1]) << "CreaseNum " << c.count;
            // Pressure must travel with direction, so its expected value is built from the same
            // digit: "D3" gives "P3".
            EXPECT_EQ(value(o, "CreasePressureLevel" + n), "P" + c.directions[i - 1].substr(1));
        }
        // Mirroring is its own inverse, since 1000 - (1000 - p) = p and a second exchange undoes
        // the first. Both conversion directions can therefore use the same step.
        VornPrintOptionConverter::swapCreaseKeyword(o);
        EXPECT_EQ(o, before) << "CreaseNum " << c.count;
    }

    // A missing partner keeps both; without a sheet length nothing is mirrored.
    PrintOption partial
        = option({ { "CreaseNum", "2" }, { "CreasePosition1", "100" }, { "CreaseDirection2", "Valley" } });
    VornPrintOptionConverter::swapCreaseKeyword(partial);
    EXPECT_EQ(value(partial, "CreasePosition1"), "100");
    EXPECT_EQ(value(partial, "CreaseDirection2"), "Valley");
    // Here the length is known but the count is missing, and position 100 must not turn into 900.
    PrintOption noCount = option({ { "CreasePosition1", "100" }, { "ChgPrintPaperSizeLength", "1000" } });
    const PrintOption before = noCount;
    VornPrintOptionConverter::swapCreaseKeyword(noCount);
    EXPECT_EQ(noCount, before);
}

TEST(VornPrintOptionConverter, SplitsAndRebuildsSpecifiedObjectMasks)
{
    // Photo and text together make 51, drawing makes 12, and all three make 51 + 12 = 63. An
    // object needs its own bits to count as on: 49 is 51 without the 2 and loses only the text,
    // while 32 alone switches nothing on.
    struct Case {
        const char* mask;
        const char* photo;
        const char* text;
        const char* drawing;
    } cases[] = {
        { "51", "True", "True", "False" },
        { "63", "True", "True", "True" },
        { "0", "False", "False", "False" },
        { "12", "False", "False", "True" },
        { "49", "True", "False", "False" },
        { "32", "False", "False", "False" },
    };
    for (const auto& c : cases) {
        PrintOption o
            = option({ { "SpTonerOverlayObjectFront", c.mask }, { "SpTonerOverlayObjectBack", c.mask } });
        VornPrintOptionConverter::convertToInternalSpecifiedObject(o);
        for (const char* side : { "Front", "Back" }) {
            const std::string base = std::string("SpTonerOverlayObject") + side;
            EXPECT_EQ(value(o, base + "Photo"), c.photo) << c.mask;
            EXPECT_EQ(value(o, base + "Text"), c.text) << c.mask;
            EXPECT_EQ(value(o, base + "Drawing"), c.drawing) << c.mask;
        }
    }
    // The back side has no photo key at all, which counts as off, so drawing alone gives 12.
    PrintOption o = option({ { "SpTonerOverlayObjectFrontPhoto", "True" },
        { "SpTonerOverlayObjectFrontText", "True" }, { "SpTonerOverlayObjectFrontDrawing", "False" },
        { "SpTonerOverlayObjectBackDrawing", "True" }, { "SpTonerOverlayObjectBackText", "true" } });
    VornPrintOptionConverter::convertToCanonicalSpecifiedObject(o);
    EXPECT_EQ(value(o, "SpTonerOverlayObjectFront"), "51");
    EXPECT_EQ(value(o, "SpTonerOverlayObjectBack"), "12"); // only exactly "True" counts
    // The separate object keys are not removed when the mask is built.
    EXPECT_EQ(value(o, "SpTonerOverlayObjectFrontPhoto"), "True");

    // Both masks are needed for the split; with the front one alone no object key is added.
    PrintOption oneMask = option({ { "SpTonerOverlayObjectFront", "51" } });
    VornPrintOptionConverter::convertToInternalSpecifiedObject(oneMask);
    EXPECT_EQ(oneMask.size(), 1u);
}

TEST(VornPrintOptionConverter, ConvertsGraphicsTreatment)
{
    // The mode matters only below a base other than "System", and an unknown pair ends up as
    // "JobImage".
    struct Case {
        const char* base;
        const char* mode;
        const char* treatment;
    } toInternal[] = { { "System", "Text", "System" }, { "Job", "Text", "JobText" },
        { "Job", "Image", "JobImage" }, { "Other", "Other", "JobImage" } };
    for (const auto& c : toInternal) {
        PrintOption o = option({ { "GraphicsTreatmentBase", c.base }, { "GraphicsTreatmentMode", c.mode } });
        VornPrintOptionConverter::convertToInternalGraphicsTreatmentEx(o);
        EXPECT_EQ(value(o, "GraphicsTreatmentEx"), c.treatment);
        // The source keys remain beside the new one, in this direction and in the one below.
        EXPECT_EQ(value(o, "GraphicsTreatmentBase"), c.base);
    }
    // The fallback differs from the other direction: an unknown treatment becomes "System" with
    // "Image". As "System" carries no mode, "System" with "Text" would also come back with
    // "Image".
    struct Back {
        const char* treatment;
        const char* base;
        const char* mode;
    } toCanonical[] = { { "System", "System", "Image" }, { "JobText", "Job", "Text" },
        { "JobImage", "Job", "Image" }, { "Unknown", "System", "Image" } };
    for (const auto& c : toCanonical) {
        PrintOption o = option({ { "GraphicsTreatmentEx", c.treatment } });
        VornPrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(o);
        EXPECT_EQ(value(o, "GraphicsTreatmentBase"), c.base);
        EXPECT_EQ(value(o, "GraphicsTreatmentMode"), c.mode);
        EXPECT_EQ(value(o, "GraphicsTreatmentEx"), c.treatment);
    }
}

TEST(VornPrintOptionConverter, DerivesRenderingProfileAndStockTypes)
{
    // The RenderingProfile switch is folded into the type. "True" forces "PrinterStandard",
    // whatever the type was. "False" turns "PrinterStandard" into "ICC", but only while the
    // profile name is empty or missing; with the name "Proof" the type stays. Other types, such as
    // "Measurement", pass unchanged.
    struct Case {
        Entries internal;
        const char* type; // after converting to canonical
    } cases[] = {
        { { { "RenderingProfile", "False" }, { "RenderingProfileName", "" },
              { "RenderingProfileType", "PrinterStandard" } },
            "ICC" },
        { { { "RenderingProfile", "False" }, { "RenderingProfileType", "PrinterStandard" } }, "ICC" },
        { { { "RenderingProfile", "False" }, { "RenderingProfileName", "Proof" },
              { "RenderingProfileType", "PrinterStandard" } },
            "PrinterStandard" },
        { { { "RenderingProfile", "True" }, { "RenderingProfileType", "ICC" } }, "PrinterStandard" },
        { { { "RenderingProfile", "False" }, { "RenderingProfileType", "Measurement" } }, "Measurement" },
    };
    for (const auto& c : cases) {
        PrintOption o = option(c.internal);
        VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
        EXPECT_EQ(value(o, "RenderingProfileType"), c.type);
        // The switch exists only in the internal form and must not reach the canonical one.
        EXPECT_EQ(value(o, "RenderingProfile"), "<absent>");
    }
    // In reverse the switch is derived from the type: "ICC" and "Measurement" switch it off, while
    // "PrinterStandard" and even an empty type switch it on.
    for (auto [type, profile] : std::vector<std::pair<const char*, const char*>> { { "ICC", "False" },
             { "Measurement", "False" }, { "PrinterStandard", "True" }, { "", "True" } }) {
        PrintOption o = option({ { "RenderingProfileType", type } });
        VornPrintOptionConverter::convertToInternalPpdKeyword(o);
        EXPECT_EQ(value(o, "RenderingProfile"), profile) << type;
    }

    // Each stock type follows from its tray: "TrayStock" gives "Name" and another tray gives
    // "Property". An empty or missing tray adds no stock type, as the separators and the back
    // cover of blank papers show.
    PrintOption trays = option(
        { { "QVInputSlot", "TrayStock" }, { "BlankPapersFrontTray", "Tray1" }, { "SeparatorsTray", "" },
            { "CoverPageTray", "TrayStock" }, { "SpotColorCorrectionProfile", "UseOther" } });
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(trays, true);
    EXPECT_EQ(value(trays, "StockType"), "Name");
    EXPECT_EQ(value(trays, "BlankPapersFrontStockType"), "Property");
    EXPECT_EQ(value(trays, "SeparatorsStockType"), "<absent>");
    EXPECT_EQ(value(trays, "CoverPageStockType"), "Name");
    EXPECT_EQ(value(trays, "BlankPapersBackStockType"), "<absent>");
    EXPECT_EQ(value(trays, "SpotColorCorrectionProfileType"), "PrinterStandard");
}

TEST(VornPrintOptionConverter, ScalesLineWidthsAndColourReplacement)
{
    // Line widths are stored in thousandths and shown with three decimals, 50 as "0.050". Colour
    // replacement is stored in hundredths and shown with two, 5000 as "50.00". The fixed number of
    // decimals matters, since the text is compared as it stands.
    struct Case {
        const char* key;
        const char* canonical;
        const char* internal;
    } cases[] = {
        { "HairLineWarningPoint", "50", "0.050" },
        { "HairLineWarningPoint", "250", "0.250" },
        { "MinimumLineWidthValue", "1500", "1.500" },
        { "MinimumLineWidthValue", "0", "0.000" },
        { "SpTonerColorReplaceCyanFront", "5000", "50.00" },
        { "SpTonerColorReplaceBlackBack", "1", "0.01" },
        { "SpTonerColorReplaceYellowBack", "10000", "100.00" },
    };
    for (const auto& c : cases) {
        PrintOption o = option({ { c.key, c.canonical } });
        VornPrintOptionConverter::convertToInternalPpdKeyword(o);
        EXPECT_EQ(value(o, c.key), c.internal) << c.key << " " << c.canonical;
        VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
        EXPECT_EQ(value(o, c.key), c.canonical) << c.key << " " << c.internal;
    }
    // Typed values: exact products, halves away from zero.
    struct Typed {
        const char* key;
        const char* internal;
        const char* canonical;
    } typed[] = {
        { "HairLineWarningPoint", "0.0505", "51" },
        { "HairLineWarningPoint", "0.0504", "50" },
        { "SpTonerColorReplaceMagentaFront", "12.345", "1235" },
        { "SpTonerColorReplaceMagentaFront", "-0.005", "-1" },
        { "SpTonerColorReplaceCyanBack", "0.285", "29" },
    };
    for (const auto& c : typed) {
        PrintOption o = option({ { c.key, c.internal } });
        VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
        EXPECT_EQ(value(o, c.key), c.canonical) << c.key << " " << c.internal;
    }
}

TEST(VornPrintOptionConverter, FillsTheLoginNameForLoginAuthentication)
{
    // With "Login" the typed name is overwritten by the name of the logged-in user; with "ID"
    // below it is kept. The type key itself is dropped in both cases.
    PrintOption login = option({ { "AuthJobUserIdType", "Login" }, { "AuthJobUserId", "typed" } });
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(login, true);
    EXPECT_EQ(value(login, "AuthJobUserId"), VornPrintOptionConverter::loginUserName());
    EXPECT_FALSE(VornPrintOptionConverter::loginUserName().empty());
    EXPECT_EQ(value(login, "AuthJobUserIdType"), "<absent>");

    PrintOption id = option({ { "AuthJobUserIdType", "ID" }, { "AuthJobUserId", "typed" } });
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(id, true);
    EXPECT_EQ(value(id, "AuthJobUserId"), "typed");
    EXPECT_EQ(value(id, "AuthJobUserIdType"), "<absent>");
}

TEST(VornPrintOptionConverter, KeepsLengthsAndRatiosWithoutTheCustomFlag)
{
    const Entries internal
        = { { "ChgPrintPaperSizeLength", "210.00" }, { "PrintPositionFrontWidthMag", "97.5" },
              { "TrimmerCutSize", "10.00" }, { "SecurityPrintPassword", "1234" } };
    // The flag decides about sheet lengths, position ratios and passwords, which all stay as they
    // are when it is false. The trimmer size is converted either way: 10.00 mm is 5669.3 CEP,
    // hence "5669".
    PrintOption plain = option(internal);
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(plain, false);
    EXPECT_EQ(value(plain, "ChgPrintPaperSizeLength"), "210.00");
    EXPECT_EQ(value(plain, "PrintPositionFrontWidthMag"), "97.5");
    EXPECT_EQ(value(plain, "TrimmerCutSize"), "5669");
    EXPECT_EQ(value(plain, "SecurityPrintPassword"), "1234");

    PrintOption custom = option(internal);
    // The entries hold a password and no library is loaded here, so the catcher is in place before
    // the conversion tries to encode it.
    LogCapture log;
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(custom, true);
    EXPECT_EQ(value(custom, "ChgPrintPaperSizeLength"), "119055");
    EXPECT_EQ(value(custom, "PrintPositionFrontWidthMag"), "-25");
}

TEST(VornPrintOptionConverter, LeavesOutAPasswordThatCannotBeEncoded)
{
    // Unloading first makes the test independent of whatever ran before it.
    vorn::unloadEncDec();
    PrintOption o = option({ { "SecurityPrintPassword", "s3cret-pass" }, { "RscPassword", "" } });
    LogCapture log;
    // Standard output is captured as well as the log, so that a message printed past the log sink
    // would be noticed.
    testing::internal::CaptureStdout();
    const auto refused = VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, std::vector<std::string> { "SecurityPrintPassword" });
    // Neither the clear password nor an empty one the press would take.
    EXPECT_EQ(value(o, "SecurityPrintPassword"), "<absent>");
    // An empty password needs no encoding, so it passes through and is not listed as refused.
    EXPECT_EQ(value(o, "RscPassword"), "");
    // The bridge's line and the converter's reach the log sink, not standard output.
    EXPECT_EQ(log.lines,
        (std::vector<std::string> {
            "xxx encryption_encode() unavailable: encryption library not loaded", "###### encode error" }));
    EXPECT_EQ(log.all().find("s3cret"), std::string::npos);
    EXPECT_EQ(printed, "");
}

TEST_F(WithEncryption, EncodesPasswordsForTheJobAndDecodesThemBack)
{
    const std::string password = "Pässwort 1234 \xC2\xA5"; // UTF-8 survives both ways
    PrintOption o = option(
        { { "SecurityPrintPassword", password }, { "AuthJobPassword", "p" }, { "RscPassword", "" } });
    LogCapture log;
    EXPECT_TRUE(VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true).empty());
    const std::string encoded = value(o, "SecurityPrintPassword");
    EXPECT_NE(encoded, password);
    // Finding no character outside this set means the encoded text is plain Base64 and can be
    // stored like other option text.
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_TRUE(VornPrintOptionConverter::convertToInternalPpdKeyword(o).empty());
    EXPECT_EQ(value(o, "SecurityPrintPassword"), password);
    EXPECT_EQ(value(o, "AuthJobPassword"), "p");
    EXPECT_EQ(value(o, "RscPassword"), "");
    // A successful trip must leave no log lines, since a line could reveal something about the
    // password.
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(WithEncryption, RefusesAPasswordTooLongForTheJobBuffers)
{
    // 1023 bytes of password fit no encoded form within the 1023-byte buffer.
    const std::string longPassword = "secret" + std::string(1017, 'x');
    // Base64 turns three bytes into four characters, so 700 bytes need at least 936. That fits
    // within 1023, whereas 1023 bytes would need 1364.
    const std::string fitting(700, 'y');
    PrintOption o = option({ { "SecurityPrintPassword", longPassword }, { "RscPassword", fitting } });
    LogCapture log;
    const auto refused = VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
    EXPECT_EQ(refused, std::vector<std::string> { "SecurityPrintPassword" });
    // One refused password does not stop the others: this one is removed, while the fitting one is
    // encoded in the same call.
    EXPECT_EQ(value(o, "SecurityPrintPassword"), "<absent>");
    EXPECT_LE(value(o, "RscPassword").size(), 1023u);
    EXPECT_GT(value(o, "RscPassword").size(), 700u);
    // Three lines are expected: the bridge's, the converter's general error and one that names the
    // keyword. The test without a library sees only the first two.
    ASSERT_EQ(log.lines.size(), 3u) << log.all();
    // Searching backwards from position 0 can match only at the start, so this checks how the line
    // begins and leaves the rest open.
    EXPECT_EQ(log.lines[0].rfind("xxx encryption_encode() result does not fit", 0), 0u);
    EXPECT_EQ(log.lines[1], "###### encode error");
    EXPECT_NE(log.lines[2].find("SecurityPrintPassword refused"), std::string::npos);
    // The long password starts with a word of its own, so that even a shortened copy in the log
    // would be found.
    EXPECT_EQ(log.all().find("secret"), std::string::npos);
    EXPECT_EQ(log.all().find(fitting), std::string::npos);

    // Decoding what was not encoded here, or a tampered value, empties it.
    PrintOption foreign = option({ { "AuthJobPassword", "not-encoded-at-all" } });
    EXPECT_EQ(VornPrintOptionConverter::convertToInternalPpdKeyword(foreign),
        std::vector<std::string> { "AuthJobPassword" });
    // A failed decoding keeps the key with an empty value, unlike a refused encoding, which
    // removes the key.
    EXPECT_EQ(value(foreign, "AuthJobPassword"), "");
    EXPECT_EQ(log.lines.back(), "###### decode error");
}

TEST_F(WithEncryption, RoundTripsACanonicalOptionThroughTheInternalForm)
{
    // The lengths are chosen to survive two decimals of a millimetre: 2835 becomes "5.00", which
    // is 2834.6 and rounds back to 2835. A value such as 119056 would become "210.00" and return
    // as 119055, failing the final comparison.
    const Entries canonical = {
        { "ChgPrintPaperSizeType", "Custom" },
        { "ChgPrintPaperSizeLength", "119055" },
        { "ChgPrintPaperSizeWidth", "168378" },
        { "CreaseNum", "3" },
        { "CreasePosition1", "28346" },
        { "CreasePosition2", "56693" },
        { "CreasePosition3", "85039" },
        { "CreaseDirection1", "Mountain" },
        { "CreaseDirection3", "Valley" },
        { "Punch", "Left" },
        { "PunchHoles", "Holes2" },
        { "PaperType", "Coated" },
        { "MediaTypeTabbed", "None" },
        { "MediaTypeCoatingMaterial", "Gloss" },
        { "MediaTypePreprinted", "None" },
        { "MediaTypeDrilled", "None" },
        { "PaperTypeCustomNumber", "0" },
        { "SpTonerSpecifyColorFront", "Specified" },
        { "SpTonerColorFront", "Gold" },
        { "SpTonerOverlayObjectFront", "51" },
        { "SpTonerOverlayObjectBack", "0" },
        { "PrintPositionFrontWidth", "2835" },
        { "PrintPositionFrontWidthMag", "-25" },
        { "TrimmerFinishedSize", "119055" },
        { "HairLineWarningPoint", "250" },
        { "SpTonerColorReplaceCyanFront", "5000" },
        { "Magnification", "995" },
        { "GraphicsTreatmentBase", "Job" },
        { "GraphicsTreatmentMode", "Text" },
        { "RenderingProfileType", "ICC" },
        { "RenderingProfileName", "Proof" },
        { "QVInputSlot", "TrayStock" },
        { "StockType", "Name" },
        { "SecurityPrintPassword", "" },
        { "ImpositionMode", "Off" },
        { "ImpositionCustomMode", "Advanced" },
        { "Fitting", "False" },
        { "LayoutRepeatX", "1" },
        { "LayoutRepeatY", "1" },
        { "LayoutBaseFile", "Normal-1side.json" },
        { "SheetDirection", "Landscape" },
        { "CreepTotalOffset", "0" },
        { "BackMargin", "0" },
    };
    PrintOption o = option(canonical);
    VornPrintOptionConverter::convertToInternalPpdKeyword(o);
    EXPECT_EQ(value(o, "Punch_PunchHoles"), "LeftHoles2");
    // All six parts have to hold a value for this join; "None" and "0" count as values, an empty
    // text would not.
    EXPECT_EQ(value(o,
                  "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
                  "PaperTypeCustomNumber"),
        "Coated_None_Gloss_None_None_0");
    EXPECT_EQ(value(o, "SpTonerSpecifyColorFront_SpTonerColorFront"), "Specified_Gold");
    // Crease 1 and 3 change places, then each is measured from the other edge.
    EXPECT_EQ(value(o, "CreasePosition1"), "60.00"); // 119055 - 85039 = 34016 CEP
    EXPECT_EQ(value(o, "CreasePosition3"), "160.00"); // 119055 - 28346 = 90709 CEP
    // Crease 3 brought its direction along. Crease 2 is the middle one of three and has no
    // partner, so its missing direction does no harm.
    EXPECT_EQ(value(o, "CreaseDirection1"), "Valley");
    EXPECT_EQ(value(o, "ChgPrintPaperSizeLength"), "210.00");
    EXPECT_EQ(value(o, "PrintPositionFrontWidthMag"), "97.5");
    EXPECT_EQ(value(o, "Magnification"), "99.5");
    EXPECT_EQ(value(o, "GraphicsTreatmentEx"), "JobText");
    // "Off" stands alone here instead of "Off_Advanced". The canonical custom mode must
    // nevertheless be "Advanced" again after the way back.
    EXPECT_EQ(value(o, "ImpositionMode_ImpositionCustomMode"), "Off");
    EXPECT_EQ(value(o, "SpTonerOverlayObjectFrontPhoto"), "True");

    VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
    auto back = asMap(o);
    // Keywords the internal form adds for the controls stay beside the canonical ones.
    for (const char* added : { "Punch_PunchHoles", "GraphicsTreatmentEx", "SpTonerOverlayObjectFrontPhoto",
             "SpTonerOverlayObjectFrontText", "SpTonerOverlayObjectFrontDrawing",
             "SpTonerOverlayObjectBackPhoto", "SpTonerOverlayObjectBackText",
             "SpTonerOverlayObjectBackDrawing", "ImpositionMode_ImpositionCustomMode" })
        back.erase(added);
    const auto start = asMap(option(canonical));
    // Whole maps are compared, so a canonical key that is lost, altered or added without being
    // listed above fails the test.
    EXPECT_EQ(back, start);
}

TEST(VornPrintOptionConverter, SurvivesHostileNumbers)
{
    // Values no control produces, as a damaged settings file might hold them:
    // nothing overflows, nothing crashes, and nothing becomes a number it was not.
    const std::string huge(40, '9');
    // The values cover different limits: forty nines exceed a 64-bit integer, "1e999" and "1e400"
    // exceed a double, "1e300" fits a double but no integer, and "nan" parses as a number without
    // being one.
    PrintOption o = option({ { "CreaseNum", "2" }, { "ChgPrintPaperSizeLength", huge },
        { "CreasePosition1", "-" + huge }, { "CreasePosition2", "1e999" }, { "Magnification", "1e300" },
        { "HairLineWarningPoint", huge }, { "SpTonerColorReplaceCyanFront", "-" + huge },
        { "TrimmerCutSize", "1e400" }, { "PrintPositionFrontWidthMag", "nan" } });
    VornPrintOptionConverter::swapCreaseKeyword(o);
    // After the exchange crease 2 holds the huge negative position. Subtracting it from the huge
    // length would overflow, so the result has to stop at the largest signed 64-bit value.
    EXPECT_EQ(value(o, "CreasePosition2"), "9223372036854775807");
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(o, true);
    // A magnification too large to convert keeps its text instead of being clamped to a number
    // nobody entered; the trimmer size below does the same.
    EXPECT_EQ(value(o, "Magnification"), "1e300");
    // Multiplying by 1000 just appends three zeros here, so all forty digits must survive, which
    // neither a double nor a 64-bit integer could hold.
    EXPECT_EQ(value(o, "HairLineWarningPoint"), huge + "000");
    EXPECT_EQ(value(o, "TrimmerCutSize"), "1e400");
    // "nan" is taken as 0 percent, and (0 - 100) * 10 gives -1000.
    EXPECT_EQ(value(o, "PrintPositionFrontWidthMag"), "-1000");
    // The way back runs on these extreme results too; it only has to finish and leave some text.
    VornPrintOptionConverter::convertToInternalPpdKeyword(o);
    EXPECT_FALSE(value(o, "HairLineWarningPoint").empty());
}
