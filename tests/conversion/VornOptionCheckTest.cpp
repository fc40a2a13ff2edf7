// vorn-option check run as a program: the violated rules of a print option,
// one line each with the text of the bundle's strings table, and the exit status.
#include "platform/PlistValue.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = vorn::test::ProcessResult;

// The text of key in the shipped strings table of language.
std::string shippedText(const std::string& language, const std::string& key)
{
    const auto table = vorn::PlistValue::fromFile(
        VORN_SOURCE_DIR "/resources/VornPDE/" + language + ".lproj/Localizable.strings");
    const vorn::PlistValue* text = table ? table->get(key) : nullptr;
    return text ? text->stringOr("<non-text>") : "<none>";
}

// Keeps the input files and the bundle of one test together in a temporary folder.
class CheckScratch {
public:
    // A bundle holding the extension's shipped strings tables.
    fs::path bundle() const
    {
        // The bundle is put together on the first call and reused after that. The test data bundle
        // has no strings table, which the last case of the test relies on, so the tables are added
        // to a copy.
        const fs::path root = m_temp.path() / "Texts.plugin";
        if (!fs::exists(root)) {
            fs::copy(VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin", root, fs::copy_options::recursive);
            for (const char* language : { "en.lproj", "ja.lproj" }) {
                // copy_file does not create folders, so the language folder has to exist first.
                fs::create_directories(root / "Contents/Resources" / language);
                fs::copy_file(
                    fs::path(VORN_SOURCE_DIR "/resources/VornPDE") / language / "Localizable.strings",
                    root / "Contents/Resources" / language / "Localizable.strings");
            }
        }
        return root;
    }
    std::string file(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that ends with this statement, so the text is written out and
        // the file closed before the program reads it.
        std::ofstream(m_temp.path() / name, std::ios::binary) << text;
        return (m_temp.path() / name).string();
    }
    // Only names a path and creates nothing, which suits the case of a missing bundle folder.
    std::string path(const std::string& name) const { return (m_temp.path() / name).string(); }

private:
    vorn::test::TemporaryFolder m_temp;
};

// An XML property list of the entries; a value "<true/>" or "<integer>..." is written as it is.
std::string option(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Keys and values go in unescaped, so they must not hold XML special characters, apart from a
    // value that is meant as an element. An empty value becomes an empty string element, not a
    // missing entry.
    std::string body;
    for (const auto& [key, value] : entries)
        body += "<key>" + key + "</key>"
            + (value.rfind("<", 0) == 0 ? value : "<string>" + value + "</string>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body
        + "</dict></plist>\n";
}

// Runs the tool as a process of its own and picks the language of the texts through the LANGUAGE
// variable in its environment.
Result check(const std::vector<std::string>& arguments, const std::string& language = "en")
{
    std::vector<std::string> argv { VORN_OPTION_TOOL, "check" };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return vorn::test::runProcess(argv, { { "LANGUAGE", language } });
}

} // namespace

TEST(VornOptionCheck, ListsEveryViolatedRuleWithItsTextAndExitStatus)
{
    CheckScratch scratch;
    const std::string bundle = scratch.bundle().string();
    // Security print comes with a password here, so its rule is kept.
    const std::string good = scratch.file("good.plist",
        option({ { "SecurityPrint", "True" }, { "SecurityPrintPassword", "s3cret" },
            { "RenderingProfileType", "PrinterStandard" } }));
    // Breaks three rules: a page range running from 5 back to 3, a watermark switched on without a
    // name, and security print with an empty password.
    const std::string bad = scratch.file("bad.plist",
        option({ { "UseSpToner", "True" }, { "SpTonerUseMode", "All" },
            { "SpTonerPageRangeModeBack", "Appoint" }, { "SpTonerPageRangeBack", "5-3" },
            { "WaterMark", "<true/>" }, { "SecurityPrint", "True" }, { "SecurityPrintPassword", "" } }));
    // A value of an unexpected type is reported on standard error but is no violation, so the
    // status stays 0.
    const std::string number
        = scratch.file("number.plist", option({ { "SecurityPrint", "<integer>1</integer>" } }));
    // The XML breaks off in the middle of a key, so the file exists but cannot be read as a
    // property list.
    const std::string garbage = scratch.file("garbage.plist", "<plist><dict><key>a");
    const std::string list = VORN_TEST_DATA_DIR "/conversion/not-a-table.plist";
    // The order matters, as the output is compared as a whole. It is not the order of the entries
    // in the file, where the page range comes before the password.
    const std::vector<std::string> violated
        = { "Alert_SecurityPrintPassword", "Alert_WaterMarkName", "Alert_SpTonerPageRangeBack_Incorrect" };
    auto lines = [](const std::string& language, const std::vector<std::string>& keys) {
        std::string text;
        for (const std::string& key : keys)
            text += key + "\t" + shippedText(language, key) + "\n";
        return text;
    };
    struct Case {
        std::vector<std::string> args;
        std::string language;
        int status;
        std::string out;
        std::string err; // a part of standard error; empty: nothing at all
    };
    // Status 0 means no violated rule and 3 at least one. Mistakes in the arguments give 1, and an
    // input file or bundle that cannot be used gives 2.
    const std::vector<Case> cases = {
        { { "--bundle", bundle, good }, "en", 0, "", "" },
        { { "--bundle", bundle, bad }, "en", 3, lines("en", violated), "" },
        { { "--bundle", bundle, bad }, "ja", 3, lines("ja", violated), "" },
        { { "--bundle", bundle, number }, "en", 0, "", "###Consistency check: SecurityPrint holds a number" },
        { {}, "en", 1, "", "vorn-option: no input file" },
        { { "--to", "internal", good }, "en", 1, "", "vorn-option: --to is an option of convert" },
        { { "--table", list, good }, "en", 1, "", "vorn-option: --table is an option of convert" },
        { { "--bundle", bundle, good, bad }, "en", 1, "", "vorn-option: more than one input file" },
        { { "--bundle", bundle, "/nonexistent.plist" }, "en", 2, "",
            "vorn-option: /nonexistent.plist: no such file" },
        { { "--bundle", bundle, garbage }, "en", 2, "", "vorn-option: " + garbage + ": " },
        { { "--bundle", bundle, list }, "en", 2, "", list + ": not a property-list dictionary" },
        { { "--bundle", scratch.path("none"), bad }, "en", 2, "", "vorn-option: bundle folder not found: " },
        { { "--bundle", VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin", good }, "en", 2, "",
            "TableBundle.plugin: no strings table Localizable.strings" },
    };
    for (const Case& c : cases) {
        // The last argument, usually the input file, names the case in failure messages. One case
        // has no arguments, and back() must not be called on an empty vector.
        const std::string name = c.args.empty() ? "(none)" : c.args.back();
        const Result result = check(c.args, c.language);
        EXPECT_EQ(result.status, c.status) << name << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << name;
        // An empty expectation needs its own branch: searching for an empty string succeeds in any
        // text, so unexpected messages would go unnoticed.
        if (c.err.empty())
            EXPECT_EQ(result.err, "") << name;
        else
            EXPECT_NE(result.err.find(c.err), std::string::npos) << name << "\n" << result.err;
    }
    // The texts are the language's own, not the keys.
    EXPECT_NE(shippedText("ja", violated[0]), shippedText("en", violated[0]));
    // The cases above take their expected texts from the same tables as the bundle, so a table
    // that merely repeated its keys would pass them.
    EXPECT_NE(shippedText("en", violated[0]), violated[0]);
}
