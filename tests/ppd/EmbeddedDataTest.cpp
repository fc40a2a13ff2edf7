/*
 * Stores lists in PPD text and reads them back through libcups records. A list is compressed with
 * zlib, cut into pieces, and each piece is written in Base64 as an attribute whose name ends in a
 * four-digit hexadecimal number. Some tests build these lines with pieceLines(), which allows
 * damaged or oddly sized pieces; others use the writer and check that the reader gets the same
 * list back. Ppd writes the text to a file and opens it, and the read functions take its record.
 * EmbeddedReadReport tells how a read went where the returned data alone would not.
 */
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"
#include "PpdTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

using namespace vorn;
using namespace vorn::test;

namespace {

// Attribute lines for a list whose zlib stream is cut into pieces of pieceBytes.
std::string pieceLines(const std::string& name, std::string_view stream, std::size_t pieceBytes = 150)
{
    std::string lines;
    unsigned piece = 0;
    // A stream of 400 bytes is cut at 0, 150 and 300 and gives pieces 0000, 0001 and 0002, the
    // last with 100 bytes.
    for (std::size_t offset = 0; offset < stream.size(); offset += pieceBytes, ++piece) {
        char number[8];
        std::snprintf(number, sizeof number, "%04X", piece);
        // 150 is a multiple of three, so a full piece becomes 200 Base64 characters without
        // padding.
        lines += "*" + name + number + ": \"" + base64(stream.substr(offset, pieceBytes)) + "\"\n";
    }
    return lines;
}

// Text that does not compress, so that it needs many pieces.
std::string noise(std::size_t size)
{
    std::string text;
    unsigned state = 12345;
    while (text.size() < size) {
        // The fixed seed gives the same text on each run, and a shorter text is the start of a
        // longer one. Unsigned overflow wraps by definition. The letter is taken from the higher
        // bits because the low bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('A' + (state >> 16) % 26);
    }
    return text;
}

// A PPD file opened from text for the length of one scope. Members are destroyed in reverse order,
// so the open file goes before the folder that holds it.
class Ppd {
public:
    explicit Ppd(const std::string& text)
    {
        writeBytes(m_dir / "test.ppd", text);
        m_file = VornPpdFile::initWithContentsOfFile(m_dir / "test.ppd");
        // A constructor cannot return a failure, so it is noted here and record() then answers
        // null.
        EXPECT_TRUE(m_file) << VornPpdFile::lastOpenError();
    }
    ppd_file_t* record() const { return m_file ? m_file->ppdFile() : nullptr; }

private:
    TemporaryFolder m_dir;
    std::unique_ptr<VornPpdFile> m_file;
};

// Rows of an index and the word Number: two rows give 0 and 1. Lists with different row counts
// differ, so a test can tell which one it read.
PlistValue deviceList(std::size_t rows)
{
    PlistArray list;
    for (std::size_t i = 0; i < rows; ++i)
        list.push_back(PlistArray { PlistValue(std::to_string(i)), PlistValue("Number") });
    return PlistValue(std::move(list));
}

} // namespace

TEST(EmbeddedData, ReadsAllPiecesInOrder)
{
    const std::string data = noise(560);
    const std::string stream = zlibCompressed(data);
    // Together the two bounds hold the stream between 301 and 450 bytes, which pieceLines() cuts
    // into exactly three pieces.
    ASSERT_GT(stream.size(), 300u);
    ASSERT_LE(stream.size(), 450u) << "three pieces of 150 bytes";
    Ppd ppd(minimalPpd(pieceLines("FeederInfoList", stream)));

    EmbeddedReadReport report;
    EXPECT_EQ(readEmbeddedData(ppd.record(), "FeederInfoList", &report), data);
    EXPECT_EQ(report.pieces, 3u);
    EXPECT_TRUE(report.streamComplete);
    EXPECT_EQ(report.inflateErrors, 0u);
}

TEST(EmbeddedData, GapEndsTheData)
{
    const std::string data = noise(400);
    const std::string stream = zlibCompressed(data);
    std::string lines = pieceLines("FeederInfoList", stream);
    // Drop piece 0001: only what piece 0000 inflates to is answered.
    const auto start = lines.find("*FeederInfoList0001");
    // The length runs up to and including the line end, so no blank line stays behind.
    lines.erase(start, lines.find('\n', start) + 1 - start);
    Ppd ppd(minimalPpd(lines));

    EmbeddedReadReport report;
    const auto read = readEmbeddedData(ppd.record(), "FeederInfoList", &report);
    ASSERT_TRUE(read);
    // The raw reader still answers the part before the gap, and that part must be a true beginning
    // of the data. The property list reader below gives none for the same record, since the list
    // is incomplete.
    EXPECT_LT(read->size(), data.size());
    EXPECT_EQ(data.substr(0, read->size()), *read);
    EXPECT_EQ(report.pieces, 1u);
    EXPECT_FALSE(report.streamComplete);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "FeederInfoList"), std::nullopt);
}

TEST(EmbeddedData, CorruptBase64StopsReading)
{
    const PlistValue list = deviceList(40);
    const std::string stream = zlibCompressed(list.serialize());
    std::string lines = pieceLines("DeviceList", stream);
    // 18 is the length of the searched text, so start is the first character of the value. The
    // replacement reaches up to the closing quote and leaves the line itself well formed.
    const auto start = lines.find("*DeviceList0001: \"") + 18;
    lines.replace(start, lines.find('"', start) - start, "!!!!");
    Ppd ppd(minimalPpd(lines));

    EmbeddedReadReport report;
    testing::internal::CaptureStderr();
    const auto read = readEmbeddedData(ppd.record(), "DeviceList", &report);
    // Bad Base64 ends the read without a message, unlike the inflate errors in the next test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(report.pieces, 1u);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "DeviceList"), std::nullopt);
}

TEST(EmbeddedData, InflateErrorsAreReportedAndReadingGoesOn)
{
    // Valid Base64 of bytes that are no zlib stream.
    Ppd ppd(minimalPpd(pieceLines("StackerInfoList", std::string(300, 'x'))));
    EmbeddedReadReport report;
    testing::internal::CaptureStderr();
    const auto read = readEmbeddedData(ppd.record(), "StackerInfoList", &report);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read);
    // Empty data and not none: the pieces were there, though nothing could be inflated from them.
    EXPECT_EQ(*read, "");
    EXPECT_EQ(report.pieces, 2u);
    // 300 bytes make two pieces of 150. An error for each shows that the reader went on after the
    // first.
    EXPECT_EQ(report.inflateErrors, 2u);
    EXPECT_NE(errors.find("ERROR: inflate returned -3 (incorrect header check)\n"), std::string::npos)
        << errors;

    // Captured just to keep the expected error lines out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "StackerInfoList"), std::nullopt);
    testing::internal::GetCapturedStderr();
}

TEST(EmbeddedData, MissingListOrPpd)
{
    // The stream is sound but holds a single letter, so the raw read succeeds where the property
    // list read gives none.
    Ppd ppd(minimalPpd(pieceLines("DeviceList", zlibCompressed("x"))));
    EXPECT_EQ(readEmbeddedData(ppd.record(), "FeederInfoList"), std::nullopt);
    EXPECT_EQ(readEmbeddedData(ppd.record(), ""), std::nullopt);
    EXPECT_EQ(readEmbeddedData(nullptr, "DeviceList"), std::nullopt);
    EXPECT_EQ(readEmbeddedPropertyList(nullptr, "DeviceList"), std::nullopt);
    EXPECT_EQ(readEmbeddedData(ppd.record(), "DeviceList"), "x");
    // A property list that is no property list.
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "DeviceList"), std::nullopt);
    EXPECT_EQ(embeddedListNames(ppd.record()), (std::vector<std::string> { "DeviceList" }));
    EXPECT_TRUE(embeddedListNames(nullptr).empty());
}

TEST(EmbeddedData, GrowthLimit)
{
    // The buffer holds at most 16 MiB; one byte more and the list is refused
    // rather than answered cut off.
    const std::string atLimit(kEmbeddedDataLimit, '\0');
    // Equal bytes shrink about a thousandfold, so even 16 MiB fits into a PPD of modest size.
    const std::string overLimit(kEmbeddedDataLimit + 1, '\0');
    Ppd ppd(minimalPpd(
        pieceLines("AtLimit", zlibCompressed(atLimit)) + pieceLines("OverLimit", zlibCompressed(overLimit))));

    EmbeddedReadReport report;
    const auto read = readEmbeddedData(ppd.record(), "AtLimit", &report);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), kEmbeddedDataLimit);
    EXPECT_TRUE(report.streamComplete);

    testing::internal::CaptureStderr();
    // None comes back although the data up to the limit had inflated; overLimit and the message
    // tell this case from a missing list.
    EXPECT_EQ(readEmbeddedData(ppd.record(), "OverLimit", &report), std::nullopt);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(report.overLimit);
    EXPECT_NE(errors.find("OverLimit"), std::string::npos) << errors;
}

TEST(EmbeddedData, PieceLongerThanTheDecodeBufferIsReported)
{
    // 180 bytes in one piece (the most a 255-character PPD line holds):
    // libcups decodes only 158 of them.
    Ppd ppd(minimalPpd(pieceLines("DL", zlibCompressed(noise(600)), 180)));
    // 180 bytes become 240 Base64 characters, and with the name, colon and quotes the line has
    // 251, still within the PPD limit. It is the decode buffer that is too small, not the line.
    EmbeddedReadReport report;
    testing::internal::CaptureStderr();
    readEmbeddedData(ppd.record(), "DL", &report);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(report.oversizedPiece);
    EXPECT_NE(errors.find("DL0000 holds more than 158 bytes"), std::string::npos) << errors;
}

TEST(EmbeddedData, WriterRoundTripAndReplacement)
{
    const PlistValue large = deviceList(300);
    std::string text = embedPropertyList(minimalPpd(), "FeederInfoList", large);
    text = embedPropertyList(text, "StackerInfoList", deviceList(2));
    {
        Ppd ppd(text);
        EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "FeederInfoList"), large);
        EXPECT_EQ(embeddedListNames(ppd.record()),
            (std::vector<std::string> { "FeederInfoList", "StackerInfoList" }));
    }
    // Without a piece 0003 here, the checks below that old pieces are gone would prove nothing.
    ASSERT_NE(text.find("*FeederInfoList0003:"), std::string::npos) << "several pieces";

    // A shorter list replaces every earlier piece, in the place of the first one.
    const PlistValue small = deviceList(1);
    const std::string replaced = embedPropertyList(text, "FeederInfoList", small);
    EXPECT_EQ(replaced.find("*FeederInfoList0002:"), std::string::npos);
    EXPECT_EQ(replaced.find("*FeederInfoList0003:"), std::string::npos);
    // The replaced list must stay ahead of the other one and not move to the end of the text.
    EXPECT_LT(replaced.find("*FeederInfoList0000:"), replaced.find("*StackerInfoList0000:"));
    Ppd ppd(replaced);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "FeederInfoList"), small);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "StackerInfoList"), deviceList(2));
}

TEST(EmbeddedData, WriterKeepsEveryPieceWithinTheReadersLimits)
{
    // A name of 32 characters takes much of each line, so both limits matter: the length of the
    // line and the size of the decoded piece.
    const std::string text
        = embedPropertyList(minimalPpd(), "CMYKInputProfileFile-MEASUREMENT", deviceList(500));
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        // The walk relies on the last line ending in a newline too: with none found, end + 1 would
        // wrap to 0 and start over.
        const std::size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, end - start);
        if (line.rfind("*CMYKInputProfileFile-MEASUREMENT", 0) == 0) {
            ++lines;
            EXPECT_LE(line.size(), 255u) << "PPD line limit";
            const auto value = line.substr(line.find('"') + 1);
            // The closing quote is taken off first. Four characters decode to at most three bytes,
            // with padding counted as data, so 208 characters count as 156 bytes.
            EXPECT_LE((value.size() - 1) / 4 * 3, kEmbeddedDecodeBufferSize - 1);
        }
        start = end + 1;
    }
    EXPECT_GT(lines, 3u);
    Ppd ppd(text);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "CMYKInputProfileFile-MEASUREMENT"), deviceList(500));
}

TEST(EmbeddedData, WriterRejectsNamesAndSizesTheReaderCannotTake)
{
    const std::string ppd = minimalPpd();
    const PlistValue list = deviceList(1);
    // 36 characters and four digits fill the 40 that an attribute name may have. With 37 the last
    // digit would be cut off and the pieces could not be told apart.
    EXPECT_NO_THROW(embedPropertyList(ppd, std::string(36, 'N'), list));
    for (const std::string& name : { std::string(37, 'N'), std::string(), std::string("Device List"),
             std::string("Device:List"), std::string("Device/List"), std::string("Liste\xC3\xA9") })
        EXPECT_THROW(embedPropertyList(ppd, name, list), std::invalid_argument) << name;
    // The writer applies the reader's own limit, so it refuses a list that could not be read back.
    EXPECT_THROW(embedData(ppd, "DeviceList", std::string(kEmbeddedDataLimit + 1, '\0')), std::length_error);
}

TEST(EmbeddedData, WriterKeepsTheRestOfThePpd)
{
    // CRLF line ends stay CRLF; lines of other lists with a similar name stay.
    const std::string before
        = "*PPD-Adobe: \"4.3\"\r\n*FormatVersion: \"4.3\"\r\n*LanguageEncoding: UTF-8\r\n"
          "*ModelName: \"CRLF\"\r\n*NickName: \"CRLF\"\r\n"
          "*DeviceList0000: \"eJ\"\r\n*DeviceListExtra0000: \"keep\"\r\n"
          "*DeviceList0001: \"old\"\r\n*% end\r\n";
    // The two old pieces stand apart with another list's line between them. Both must go, and that
    // line must stay.
    const std::string after = embedPropertyList(before, "DeviceList", deviceList(3));
    EXPECT_EQ(after.find("\"eJ\""), std::string::npos);
    EXPECT_EQ(after.find("\"old\""), std::string::npos);
    EXPECT_NE(after.find("*DeviceListExtra0000: \"keep\"\r\n"), std::string::npos);
    EXPECT_NE(after.find("*% end\r\n"), std::string::npos);
    // Looks at the newly written lines as well, so the writer has to take over the line ends of
    // the text it was given.
    for (std::size_t at = after.find('\n'); at != std::string::npos; at = after.find('\n', at + 1))
        EXPECT_EQ(after[at - 1], '\r') << "at " << at;
    Ppd ppd(after);
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "DeviceList"), deviceList(3));
    testing::internal::CaptureStderr();
    EXPECT_EQ(readEmbeddedData(ppd.record(), "DeviceListExtra"), "") << "\"keep\" does not inflate";
    testing::internal::GetCapturedStderr();

    // Text without a final line end gets one before the pieces.
    const std::string unterminated = minimalPpd("*% no newline");
    Ppd appended(embedPropertyList(unterminated, "DeviceList", deviceList(1)));
    EXPECT_EQ(readEmbeddedPropertyList(appended.record(), "DeviceList"), deviceList(1));
}

TEST(EmbeddedData, WriterRefusesDamagedEarlierPieces)
{
    // libcups reads a value on to the next quote, wherever that is: replacing
    // the piece would change what the lines after it mean.
    const std::string damaged = minimalPpd("*DeviceList0000: \"eJ\n*OpenUI *Staple: PickOne\n\"\n");
    // The value of piece 0000 runs over the line end and takes in the OpenUI line up to the lone
    // quote.
    EXPECT_THROW(embedPropertyList(damaged, "DeviceList", deviceList(1)), std::runtime_error);
    // Damage in one list does not hinder writing another, because the damaged lines are left as
    // they are.
    EXPECT_NO_THROW(embedPropertyList(damaged, "FeederInfoList", deviceList(1)));
}

TEST(EmbeddedData, ReaderTakesAnyPropertyListFormat)
{
    const PlistValue list = deviceList(4);
    Ppd ppd(minimalPpd(pieceLines("Binary", zlibCompressed(list.serialize(PlistValue::Format::Binary)))));
    // The reader is told nothing about the format, so it has to recognise the binary form from the
    // data.
    EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "Binary"), list);
}

TEST(EmbeddedData, NameCutToFortyCharactersIsReadOnce)
{
    // Attribute names are cut to 40 characters: for a 38-character name every
    // piece number ends in "00", so there is only one piece to read.
    const std::string name(38, 'L');
    const std::string stream = zlibCompressed(noise(600));
    // 38 characters and two digits reach the limit of 40. A lookup of piece 0001 is cut to the
    // same name as piece 0000, so a reader that trusted it would take this piece again and again.
    const std::string lines = "*" + name + "00: \"" + base64(stream.substr(0, 150)) + "\"\n";
    Ppd ppd(minimalPpd(lines));
    EmbeddedReadReport report;
    testing::internal::CaptureStderr();
    const auto read = readEmbeddedData(ppd.record(), name, &report);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(report.pieces, 1u);
    // The one piece holds 150 bytes of a longer stream, so a beginning of the text is all that can
    // come back.
    EXPECT_EQ(noise(600).substr(0, read->size()), *read);
}

TEST(EmbeddedData, ListsAreReadAgainFromAPpdOpenedAfresh)
{
    // The same file rewritten with refreshed lists, opened and closed in turn:
    // libcups may well place each new record where the last one was.
    for (std::size_t rows : { 2u, 3u, 1u }) {
        // Closed at the end of each round. An answer remembered by record address alone would show
        // the previous round's list, which the differing row counts make visible.
        Ppd ppd(embedPropertyList(minimalPpd(), "FeederInfoList", deviceList(rows)));
        // Asking twice checks that a repeated read of the same record gives the same list.
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "FeederInfoList"), deviceList(rows)) << rows;
        EXPECT_EQ(readEmbeddedPropertyList(ppd.record(), "StackerInfoList"), std::nullopt);
    }
}
