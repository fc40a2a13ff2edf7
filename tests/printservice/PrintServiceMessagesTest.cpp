/*
 * Checks how SOAP answers turn into typed records and how requests turn into body text, without
 * sending anything. Most tests wrap a fragment of XML in an envelope, hand it to the parseAnswer
 * of an operation and look at the record found in the single body part. The others cover the
 * conversion between status texts and numbers, the text of request bodies, and answers that must
 * be refused whole.
 */
#include "printservice/PrintServiceMessages.h"

#include "printservice/VornPrintService.h"
#include "printservice/VornPrintServiceSoapOperation.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorn;

namespace {

// Binds ns to the service's namespace and other to a foreign one, so the fragments in the tests
// can use these prefixes without declaring them.
const std::string kOpen = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns=\"tesselarko:krmq\" "
                          "xmlns:other=\"urn:other\"><soap:Body>";
const std::string kClose = "</soap:Body></soap:Envelope>";

// Parses content as the inside of the operation's response element.
template <class Operation> std::shared_ptr<VornPrintServiceSoapResponse> parse(const std::string& content)
{
    // The binding is needed only to construct the operation; parsing does not contact its address.
    Operation call(VornPrintService::PrintServiceSoap("http://127.0.0.1:9/"), {}, nullptr);
    // Asking the operation for the element name lets one helper serve every operation.
    const std::string element(call.responseElementName());
    return call.parseAnswer(kOpen + "<ns:" + element + ">" + content + "</ns:" + element + ">" + kClose);
}

// Gives null unless there is exactly one body part and it is a Record. EXPECT_FALSE only records a
// failure and goes on, so callers that use the result without a check rely on content that
// decodes.
template <class Record, class Operation> std::shared_ptr<Record> decode(const std::string& content)
{
    auto response = parse<Operation>(content);
    EXPECT_FALSE(response->error);
    if (response->bodyParts.size() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<Record>(response->bodyParts[0]);
}

auto feeder(const std::string& content)
{
    return decode<VornPrintService_getFeederInfoListResponse, VornPrintServiceSoap_getFeederInfoList>(
        content);
}

auto jobResources(const std::string& content)
{
    return decode<VornPrintService_GetJobResourceListResponse, VornPrintServiceSoap_GetJobResourceList>(
        content);
}

const PrintService_PropArray& array(const std::optional<PrintServiceValue>& field)
{
    // Static, so that the returned reference stays valid when the field is unset or holds
    // something else. Otherwise the reference leads into the field's value, and the record must
    // outlive it.
    static const PrintService_PropArray none;
    const auto* result = field ? asPropArray(*field) : nullptr;
    return result ? *result : none;
}

} // namespace

TEST(PrintServiceMessages, TypedValuesFollowTheNamespaceOfTheirPrefix)
{
    // The dictionary has six children, each with a different way of giving a type: a schema type,
    // a record type, a type on the item itself, a foreign prefix, no type and no prefix.
    auto record
        = feeder("<ary xsi:type=\"ns:PropArray\" d=\"3\"><item xsi:type=\"ns:PropDict\" d=\"2\">"
                 "<item key=\"int\"><val xsi:type=\"xsd:int\">5</val></item>"
                 "<item key=\"nested\"><val xsi:type=\"ns:PropArray\"><item xsi:type=\"xsd:string\">a</item>"
                 "<item>b</item></val></item>"
                 "<item key=\"typedItem\" xsi:type=\"xsd:string\"><val>dropped</val></item>"
                 "<item key=\"foreign\"><val xsi:type=\"other:PropArray\">text</val></item>"
                 "<item key=\"empty\"><val/></item>"
                 "<item key=\"unprefixed\"><val xsi:type=\"PropDict\">plain</val></item>"
                 "</item></ary><status>OK</status>");
    ASSERT_TRUE(record);
    const auto& ary = array(record->ary);
    EXPECT_EQ(ary.d, 3);
    ASSERT_EQ(ary.item.size(), 1u);
    const auto* dict = asPropDict(ary.item[0]);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->d, 2);
    ASSERT_EQ(dict->item.size(), 5u); // the xsd-typed dictionary item is not an entry

    // Positions move up by one after the dropped typedItem: foreign is fourth in the text but
    // entry 2 here.
    auto entry = [&](std::size_t i) { return asPropKeyValue(dict->item[i]); };
    EXPECT_EQ(entry(0)->key, "int");
    // A value typed xsd:int stays text and is not turned into a number.
    EXPECT_EQ(*asString(*entry(0)->val), "5");
    const auto* nested = asPropArray(*entry(1)->val);
    ASSERT_TRUE(nested);
    ASSERT_EQ(nested->item.size(), 2u);
    EXPECT_EQ(*asString(nested->item[0]), "a");
    // An item without a type is read as a string.
    EXPECT_EQ(*asString(nested->item[1]), "b");
    EXPECT_EQ(entry(2)->key, "foreign");
    EXPECT_EQ(*asString(*entry(2)->val), "text"); // a prefix of another namespace names no record
    EXPECT_EQ(entry(3)->key, "empty");
    // An empty val without a type leaves the value unset, which differs from an empty string.
    EXPECT_FALSE(entry(3)->val);
    EXPECT_EQ(*asString(*entry(4)->val), "plain");
}

TEST(PrintServiceMessages, ListFieldsKeepTheDeclaredRecordUnlessTypedOtherwise)
{
    // Each record is a temporary that lives until the end of its full expression, so the pointers
    // into it are used only within the same line.
    EXPECT_TRUE(asPropArray(*feeder("<ary/>")->ary));
    EXPECT_TRUE(asPropDict(*feeder("<ary xsi:type=\"ns:PropDict\"/>")->ary));
    // A simple type on a field declared as a record leaves the field unset; the text is not kept.
    EXPECT_FALSE(feeder("<ary xsi:type=\"xsd:string\">x</ary>")->ary);
    EXPECT_FALSE(feeder("<status>OK</status>")->ary);
    // A d attribute that is no number counts as 0, and the array itself is still kept.
    EXPECT_EQ(asPropArray(*feeder("<ary d=\"x\"/>")->ary)->d, 0);
}

TEST(PrintServiceMessages, StatusTextsMapThroughTheOperationsEnumeration)
{
    struct Case {
        std::string element;
        std::int32_t expected;
    };
    // Texts match exactly: lower case, mixed case or a leading space all give 0, the same number
    // as an empty or absent element.
    for (const Case& c : { Case { "<status>OK</status>", 1 }, Case { "<status>ok</status>", 0 },
             Case { "<status>Ok</status>", 0 }, Case { "<status/>", 0 }, Case { "", 0 },
             Case { "<status> OK</status>", 0 }, Case { "<status>Error</status>", 41 },
             Case { "<status>HostNotAllowed</status>", 6 } }) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(feeder(c.element)->status, c.expected);
    }
    // The same text means different numbers in the three enumerations.
    auto calib = decode<VornPrintService_getCalibFileListResponse, VornPrintServiceSoap_getCalibFileList>(
        "<status>Error</status>");
    // Error is 2 here but 41 for the feeder list, so a number means nothing without its operation.
    EXPECT_EQ(calib->status, 2);
    auto links
        = decode<VornPrintService_getDeviceLinkFileListResponse, VornPrintServiceSoap_getDeviceLinkFileList>(
            "<status>CalibPrtPapsizeTooSmall</status>");
    // In the feeder list's enumeration 6 is HostNotAllowed.
    EXPECT_EQ(links->status, 6);
}

TEST(PrintServiceMessages, EnumerationsConvertBothWays)
{
    struct Case {
        std::int32_t (*from)(std::string_view);
        std::string (*to)(std::int32_t);
        std::int32_t count;
        const char* last;
    };
    for (const Case& c :
        { Case { PrintService_ServiceResult_fromString, PrintService_ServiceResult_toString, 41, "Error" },
            Case { PrintService_ResourceResult_fromString, PrintService_ResourceResult_toString, 51,
                "IccVersionError" },
            Case { PrintService_CmsResResult_fromString, PrintService_CmsResResult_toString, 6,
                "CalibPrtPapsizeTooSmall" } }) {
        SCOPED_TRACE(c.last);
        EXPECT_EQ(c.from("OK"), 1);
        EXPECT_EQ(c.to(1), "OK");
        // The numbers run from 1 without gaps, so the last text has the number of texts as its
        // value.
        EXPECT_EQ(c.from(c.last), c.count);
        EXPECT_EQ(c.to(c.count), c.last);
        EXPECT_EQ(c.to(0), "");
        EXPECT_EQ(c.to(c.count + 1), "");
        EXPECT_EQ(c.to(-1), "");
        // The round trip also shows that no text occurs twice: a repeated one would come back as
        // the same number for both values and fail for one of them.
        for (std::int32_t value = 1; value <= c.count; ++value)
            EXPECT_EQ(c.from(c.to(value)), value);
    }
    // Keep this spelling: texts are matched exactly, so a changed letter would no longer give 16.
    EXPECT_EQ(PrintService_ResourceResult_fromString("Unsupperted"), 16);
}

TEST(PrintServiceMessages, DetailAndResultFieldsTellMissingFromEmpty)
{
    struct Case {
        std::string content;
        std::optional<double> nDetail;
        std::optional<bool> bResult;
    };
    // An absent nDetail is unset, while one that is present but not a usable number is 0. For
    // bResult only lower-case true and false count; TRUE leaves it unset.
    for (const Case& c : { Case { "", std::nullopt, std::nullopt }, Case { "<nDetail/>", 0.0, std::nullopt },
             Case { "<nDetail>abc</nDetail>", 0.0, std::nullopt },
             Case { "<nDetail>nan</nDetail>", 0.0, std::nullopt },
             Case { "<nDetail>2.5</nDetail><bResult>true</bResult>", 2.5, true },
             Case { "<bResult>false</bResult>", std::nullopt, false },
             Case { "<bResult>TRUE</bResult>", std::nullopt, std::nullopt } }) {
        SCOPED_TRACE(c.content);
        auto record = jobResources(c.content);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->nDetail, c.nDetail);
        EXPECT_EQ(record->bResult, c.bResult);
    }
}

TEST(PrintServiceMessages, FontListBodyFollowsTheFirstPreferredLanguage)
{
    struct Case {
        const char* language;
        const char* tag;
    };
    // LANGUAGE is a colon-separated list in order of preference, and only its first entry decides:
    // "de:ja" gives en-US although Japanese follows. Region and character set make no difference.
    for (const Case& c : { Case { "ja_JP.UTF-8", "ja-HJP" }, Case { "ja", "ja-HJP" },
             Case { "de_DE.UTF-8", "en-US" }, Case { "zh_CN.UTF-8", "en-US" }, Case { "en_GB", "en-US" },
             Case { "de:ja", "en-US" }, Case { "ja:de", "ja-HJP" } }) {
        SCOPED_TRACE(c.language);
        ::setenv("LANGUAGE", c.language, 1);
        EXPECT_NE(VornPrintService_getFontList {}.soapBody().find(std::string("<lang>") + c.tag + "</lang>"),
            std::string::npos);
    }
    ::unsetenv("LANGUAGE");
    EXPECT_EQ(fontListLanguageTag("ja_JP"), "ja-HJP");
    EXPECT_EQ(fontListLanguageTag("fr"), "en-US");
}

TEST(PrintServiceMessages, JobResourceBodyCarriesTheKindValue)
{
    VornPrintService_GetJobResourceList request;
    request.type = -3;
    // A negative type is written with its sign, and the select text is there although the request
    // did not set it.
    EXPECT_NE(request.soapBody().find("<type>-3</type><select>SYSTEM_DEFAULT</select>"), std::string::npos);
}

TEST(PrintServiceMessages, NestingDeeperThanAnyRealAnswerIsAParseError)
{
    // The elements are closed again, so the answer is well formed and only its depth can cause the
    // error.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<item xsi:type=\"ns:PropArray\">";
    for (int i = 0; i < 200; ++i)
        deep += "</item>";
    auto response = parse<VornPrintServiceSoap_getFeederInfoList>("<ary>" + deep + "</ary>");
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->code, 1);
    EXPECT_TRUE(response->bodyParts.empty());

    // Twenty levels of nested arrays are fine.
    std::string nested;
    // Together the two halves bracket the limit: twenty levels must pass and two hundred must
    // fail, while the exact depth stays open.
    for (int i = 0; i < 20; ++i)
        nested += "<item xsi:type=\"ns:PropArray\">";
    for (int i = 0; i < 20; ++i)
        nested += "</item>";
    EXPECT_FALSE(parse<VornPrintServiceSoap_getFeederInfoList>("<ary>" + nested + "</ary>")->error);
}

TEST(PrintServiceMessages, ALaterBodyReplacesTheEarlierBodyParts)
{
    VornPrintServiceSoap_getFeederInfoList call(
        VornPrintService::PrintServiceSoap("http://127.0.0.1:9/"), {}, nullptr);
    const std::string answer
        = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
          "<soap:Body><getFeederInfoListResponse/><getFeederInfoListResponse/></soap:Body>"
          "<Body><getFeederInfoListResponse><status>OK</status></getFeederInfoListResponse>"
          "</Body></soap:Envelope>";
    auto response = call.parseAnswer(answer);
    // Adding up both bodies would give three parts. The second Body has no prefix and still counts
    // as a body.
    ASSERT_EQ(response->bodyParts.size(), 1u);
    // Only the later body has a status; a part kept from the first would give 0.
    EXPECT_EQ(
        std::dynamic_pointer_cast<VornPrintService_getFeederInfoListResponse>(response->bodyParts[0])->status,
        1);
}

// Each level repeats the one below ten times, so the short reference to c would grow into a
// hundred copies of a.
TEST(PrintServiceMessages, EntityExpansionBombIsRefused)
{
    // Nested internal entities must not turn a small answer into a large one.
    const std::string answer
        = "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
          "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
          "<getFeederInfoListResponse><status>&c;OK</status></getFeederInfoListResponse>"
          "</e:Body></e:Envelope>";
    VornPrintServiceSoap_getFeederInfoList call(
        VornPrintService::PrintServiceSoap("http://127.0.0.1:9/"), {}, nullptr);
    auto response = call.parseAnswer(answer);
    // The answer is refused as a whole; otherwise the expanded status would merely decode as an
    // unknown text.
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->code, 1);
    EXPECT_TRUE(response->bodyParts.empty());
}
