/*
 * Checks the web service client along two routes. Some tests make real HTTP calls to a shared test
 * server, whose behaviour they set first and whose record of requests they may read afterwards.
 * Others give the client an answer source that returns a fixed SOAP envelope, so no network is
 * involved. In both, a result without a value means that no call was made, while an empty list
 * means that a call yielded no rows; the last error and the captured log lines tell why.
 */
#include "printservice/VornWebServiceClient.h"
#include "support/LogCatcher.h"

#include "platform/Log.h"
#include "printservice/TestPrintServer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorn;
using vorn::test::TestPrintServer;

namespace {

// Created by the first test that asks for it and kept until the program ends, so its settings and
// its record outlive a single test.
TestPrintServer& server()
{
    static TestPrintServer instance;
    return instance;
}

// The host is not set here, because it is passed with each call. Only the port and the application
// name belong to the client.
VornWebServiceClient clientForServer()
{
    VornWebServiceClient client;
    client.setPort(server().port());
    client.setHostApplicationName("vorn-print");
    return client;
}

using LogCapture = vorn::test::LogCatcher;

// An answer holding one response element per content given.
std::string answer(const std::string& element, std::initializer_list<std::string> contents)
{
    // The contents go in as XML without escaping, and their xsi and ns prefixes rely on the
    // declarations made here. Two contents give two response elements side by side in one body.
    std::string text
        = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns=\"tesselarko:krmq\"><soap:Body>";
    for (const std::string& content : contents)
        text += "<ns:" + element + ">" + content + "</ns:" + element + ">";
    return text + "</soap:Body></soap:Envelope>";
}

// Builds one dictionary row in the answer's XML. The pair Number and 4 becomes an inner item with
// the key Number and the value 4; pairs keep their order, and repeated keys are possible.
std::string dictItem(std::initializer_list<std::pair<std::string, std::string>> entries)
{
    std::string text = "<item xsi:type=\"ns:PropDict\">";
    for (const auto& [key, value] : entries)
        text += "<item key=\"" + key + "\"><val>" + value + "</val></item>";
    return text + "</item>";
}

VornWebServiceClient clientAnswering(std::string text)
{
    VornWebServiceClient client;
    client.setHostApplicationName("vorn-print");
    // The text is captured by value because the client is returned and outlives this function. The
    // request is ignored, so each call gets the same answer.
    client.setAnswerSource([text](const std::string&) { return text; });
    return client;
}

} // namespace

TEST(VornWebServiceClient, ExtractsEveryListFromTheServersAnswers)
{
    struct Case {
        const char* listName;
        DeviceList rows;
    };
    // The order counts: requests are recorded in the order of this table, and a check below picks
    // one by its index.
    const std::vector<Case> cases = {
        { "StackerInfoList", { { "1", "Type" }, { "3", "Type" } } },
        // The nested "Number" value is skipped.
        { "FeederInfoList", { { "1", "Number" }, { "2", "Number" }, { "5", "Number" } } },
        // Nested and absent values are not capabilities.
        { "DeviceList", { { "true", "Stapler" }, { "true", "Puncher" } } },
        // A name before any index adds nothing; the index carries over to the next paper.
        { "PrePostDevice",
            { { "3-Plain", "CustomPaper_Off_Uncoated_Off_None_3" },
                { "3-Coated", "CustomPaper_Off_Uncoated_Off_None_3" },
                { "7-Heavy", "CustomPaper_Off_Uncoated_Off_None_7" } } },
        { "JobFolder", { { "#共通", "" }, { "A", "A" }, { "B", "B" } } },
        // Rows in answer order; a dictionary without the keys gives no row.
        { "CmsSpotGetAll",
            { { "1", "PANTONE", "Warm Red", "55.2", "66.1", "51.8", "0", "85", "80", "0" },
                { "2", "User", "Gold", "70", "5", "40", "10", "20", "70", "5" } } },
        // An absent value is an empty string; an empty row is still a row here.
        { "ColorSubst", { { "Logo Blue", "corporate", "1700000000" }, { "Grey", "", "1700000100" }, {} } },
        { "JobResource-FORM", { { "Letterhead", "blue", "1699999999" } } },
        { "CalibFile", { { "calib-2024.cal", "weekly", "1700001000" } } },
        { "DensityAdjustProfile", { { "c", "Density A", "1700002000" } } },
        { "UserTrcProfile", { { "c", "Curve 1", "1700002000" } } },
        { "RGBInputProfileFile", { { "c", "sRGB", "1700002000" } } },
        // Standard fonts first, whatever the answer's element order.
        { "Font",
            { { "Courier", "Courier" }, { "Helvetica-Bold", "Helvetica Bold" },
                { "Optima Opt", "Optima-Opt" } } },
        { "OutputProfileFile-MEASUREMENT", { { "Press Gloss", "m", "1" } } },
        { "OutputProfileFile-ICC", { { "ISO Coated", "i", "2" } } },
        { "CMYKInputProfileFile-MEASUREMENT", { { "Press Gloss", "m", "1" } } },
        { "CMYKInputProfileFile-ICC", { { "ISO Coated", "i", "2" } } },
        { "DeviceLinkFile", { { "Link A", "press", "1700003000" } } },
    };
    server().control();
    VornWebServiceClient client = clientForServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listName);
        const auto list = client.listNamed(c.listName, "127.0.0.1");
        // The list must have a value before it is dereferenced; without one the test stops here.
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, c.rows);
        EXPECT_FALSE(client.lastError());
    }
    EXPECT_EQ(client.getSpotColorAllInfoListData("127.0.0.1"), (DeviceList { { "Clear", "Gloss" } }));
    // The server has no rows for this kind, 2, which gives an empty list but still costs a
    // request.
    EXPECT_EQ(client.getOutputProfileFileList("127.0.0.1", 2), DeviceList {});

    // Each call is one request on a new binding; the job resource kind is the table's integer.
    const auto requests = server().requests();
    // The 18 cases plus the two direct calls above make 20 requests.
    EXPECT_EQ(requests.size(), cases.size() + 2);
    // Index 7 is the eighth case, JobResource-FORM. Moving rows in the table would break this
    // line.
    EXPECT_NE(requests[7].body.find("<type>4</type>"), std::string::npos);
    // One client made the calls, so a cookie kept from one to the next would show up here.
    for (const auto& request : requests)
        EXPECT_EQ(request.header("Cookie"), "<absent>");
}

TEST(VornWebServiceClient, JobResourceKindsHaveOneIntegerEach)
{
    const std::vector<std::string> kinds = { "IMPOSITION", "NORMALIZER", "TRAPPING", "WATERMARK", "FORM",
        "PAGENATION", "CUSTOM_NOTE", "NOTE", "COLOR_PATCH", "SPECIAL_TONER" };
    // The position in the vector is the expected integer, from 0 for IMPOSITION to 9 for
    // SPECIAL_TONER. FORM is 4, the type looked for in the request body above.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(jobResourceKindValue(kinds[i]), static_cast<int>(i));
        EXPECT_EQ(jobResourceKindName(static_cast<int>(i)), kinds[i]);
    }
    EXPECT_FALSE(jobResourceKindValue("FONT"));
    // Ten kinds end at 9, so 10 is the first value outside the table.
    EXPECT_FALSE(jobResourceKindName(10));
    EXPECT_TRUE(VornWebServiceClient::isKnownListName("JobResource-SPECIAL_TONER"));
    // The prefix alone is not a list name; a known kind has to follow it.
    EXPECT_FALSE(VornWebServiceClient::isKnownListName("JobResource-"));
    EXPECT_EQ(VornWebServiceClient::allListNames().size(), 26u);
}

TEST(VornWebServiceClient, JobFolderLabelComesFromTheHostsStrings)
{
    server().control();
    VornWebServiceClient client = clientForServer();
    // The client asks the host for a label by key. Other keys are handed back unchanged, so only
    // the shared folder's name differs.
    client.setHostStrings(
        [](std::string_view key) { return key == "#共通" ? std::string("Common") : std::string(key); });
    EXPECT_EQ(client.getJobFolderList("127.0.0.1")->front(), (DeviceListRow { "Common", "" }));
    client.setHostStrings([](std::string_view) { return std::string(); });
    // An empty label from the host is not used, and the row falls back to the key itself.
    EXPECT_EQ(client.getJobFolderList("127.0.0.1")->front(), (DeviceListRow { "#共通", "" }));
}

TEST(VornWebServiceClient, StatusOtherThanOkEndsTheListAndLogsWhereTheOperationDoes)
{
    // Names the response element the client looks for and the element inside it that holds the
    // status. The last field tells whether the operation writes a log line on a bad status; some
    // stay quiet and only set the error.
    struct Case {
        const char* listName;
        const char* element;
        const char* statusElement;
        bool logs;
    };
    // Font reads its status from an element called result. DeviceList and PrePostDevice both read
    // the same response element.
    const std::vector<Case> cases = {
        { "StackerInfoList", "getStackerInfoListResponse", "status", true },
        { "FeederInfoList", "getFeederInfoListResponse", "status", false },
        { "DeviceList", "getPrePostDeviceResponse", "status", true },
        { "PrePostDevice", "getPrePostDeviceResponse", "status", true },
        { "JobFolder", "GetJobFolderListResponse", "status", true },
        { "CmsSpotGetAll", "getCmsSpotGetAllListDataResponse", "status", true },
        { "ColorSubst", "getColorSubstListDataResponse", "status", true },
        { "CalibFile", "getCalibFileListResponse", "status", true },
        { "DensityAdjustProfile", "getDensityAdjustProfileListResponse", "status", true },
        { "UserTrcProfile", "getUserTrcProfileListResponse", "status", true },
        { "Font", "getFontListResponse", "result", true },
        { "OutputProfileFile-ICC", "getOutputProfileListResponse", "status", true },
        { "RGBInputProfileFile", "getRGBInputProfileListResponse", "status", false },
        { "CMYKInputProfileFile-ICC", "getCMYKInputProfileListResponse", "status", false },
        { "DeviceLinkFile", "getDeviceLinkFileListResponse", "status", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listName);
        const std::string status = std::string("<") + c.statusElement + ">Error</" + c.statusElement + ">";
        VornWebServiceClient client = clientAnswering(answer(c.element, { status }));
        // Created inside the loop, so the count below covers the lines of this case alone.
        LogCapture log;
        const auto list = client.listNamed(c.listName, "press");
        // The call was made, so the list is present though empty. The error is what sets it apart
        // from a device with nothing to report.
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->empty());
        ASSERT_TRUE(client.lastError());
        EXPECT_EQ(client.lastError()->domain, "PrintService");
        if (c.logs) {
            // The count is asserted first because the next line reads element 0.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind("###PrintService error: ", 0), 0u);
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
    VornWebServiceClient spot
        = clientAnswering(answer("getSpotColorAllInfoListDataResponse", { "<status>Error</status>" }));
    LogCapture log;
    EXPECT_EQ(spot.getSpotColorAllInfoListData("press"), DeviceList {});
    EXPECT_TRUE(log.lines.empty());
}

TEST(VornWebServiceClient, AFailingLaterBodyPartKeepsTheRowsGatheredBefore)
{
    // An accepted part: one row with Number 4, then the status OK.
    const std::string ok
        = "<ary xsi:type=\"ns:PropArray\">" + dictItem({ { "Number", "4" } }) + "</ary><status>OK</status>";
    // This part holds a row with Number 9 but no status, so the row must not reach the result.
    const std::string failing
        = "<ary xsi:type=\"ns:PropArray\">" + dictItem({ { "Number", "9" } }) + "</ary>";
    VornWebServiceClient client = clientAnswering(answer("getFeederInfoListResponse", { ok, failing, ok }));
    // The first part gives row 4, the second fails and ends the walk. The third would add another
    // 4, so a single row proves that it was not read.
    EXPECT_EQ(client.getFeederInfoList("press"), (DeviceList { { "4", "Number" } }));
}

TEST(VornWebServiceClient, JobResourceStatusRules)
{
    // The content follows the same row in each case, so only the status and detail decide whether
    // the row is returned.
    struct Case {
        std::string content;
        const char* logLine; // nullptr: accepted
    };
    const std::string rows
        = "<resInfo xsi:type=\"ns:PropArray\">" + dictItem({ { "JobRecListName", "F" } }) + "</resInfo>";
    // The detail counts by its whole part: 0.5 passes as 0, while 3 does not. The value -1e300
    // lies far outside the range of an int and must still be refused. Status text is matched by
    // case, so "ok" is no status at all.
    const std::vector<Case> cases = {
        { "<status>OK</status><nDetail>0</nDetail>", nullptr },
        { "<status>OK</status>", nullptr },
        { "<status>OK</status><nDetail>0.5</nDetail>", nullptr },
        { "<nDetail>0</nDetail>", nullptr }, // status 0 with a detail of 0 is accepted
        { "<nDetail/>", nullptr },
        { "<status>HostNotAllowed</status><nDetail>0</nDetail>", "###status is not OK." },
        { "<status>OK</status><nDetail>3</nDetail>", "###Detail is not 0." },
        { "<status>OK</status><nDetail>-1e300</nDetail>", "###Detail is not 0." },
        { "", "###Failed to get status." },
        { "<status>ok</status>", "###Failed to get status." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        VornWebServiceClient client
            = clientAnswering(answer("GetJobResourceListResponse", { rows + c.content }));
        LogCapture log;
        const auto list = client.GetJobResourceList("press", 4);
        ASSERT_TRUE(list);
        if (!c.logLine) {
            // The row has one column because the item built above carries one key.
            EXPECT_EQ(*list, (DeviceList { { "F" } }));
            EXPECT_TRUE(log.lines.empty());
            EXPECT_FALSE(client.lastError());
        } else {
            EXPECT_TRUE(list->empty());
            // Compares the whole log, so a second line would fail the test as well.
            EXPECT_EQ(log.lines, std::vector<std::string> { c.logLine });
            EXPECT_TRUE(client.lastError());
        }
    }
}

TEST(VornWebServiceClient, FaultsGiveAnEmptyListSilentlyAndFailedExchangesLogTheError)
{
    server().control({ { "answer", "fault-soap11.xml" } });
    VornWebServiceClient client = clientForServer();
    {
        LogCapture log;
        EXPECT_EQ(client.getStackerInfoList("127.0.0.1"), DeviceList {});
        EXPECT_TRUE(log.lines.empty());
        ASSERT_TRUE(client.lastError());
        // The description is the text of the fault, so a caller can show the server's own words.
        EXPECT_EQ(client.lastError()->description, "Print server busy");
    }
    // With an HTML page and status 500 together, the error reported is the one about unreadable
    // XML, not one about the HTTP status.
    server().control({ { "answer", "html-error.html" }, { "status", "500" } });
    {
        LogCapture log;
        EXPECT_EQ(client.getFeederInfoList("127.0.0.1"), DeviceList {});
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0],
            "###Response: Error Domain=PrintServiceResponseXML Code=1 \"Errors while parsing returned XML\"");
    }
    {
        // Refused connection: the binding logs the error, the client logs the response.
        VornWebServiceClient refused;
        refused.setHostApplicationName("vorn-print");
        refused.setPort(vorn::test::closedLoopbackPort());
        LogCapture log;
        EXPECT_EQ(refused.getFontList("127.0.0.1"), DeviceList {});
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].rfind("###ResponseError:\n", 0), 0u);
        EXPECT_EQ(log.lines[1].rfind("###Response: ", 0), 0u);
        // The spot colour calls leave the binding's logging off.
        log.lines.clear();
        EXPECT_EQ(refused.getCmsSpotGetAllListData("127.0.0.1"), DeviceList {});
        // One line remains of the two seen for the font list.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(VornWebServiceClient, ConvertsHostNamesForUrls)
{
    struct Case {
        const char* host;
        const char* url;
    };
    // A host with colons is an IPv6 address and gets brackets. The % before a zone becomes %25, as
    // a URL needs, so fe80::1%en0 turns into [fe80::1%25en0]. An address already in brackets is
    // left alone.
    for (const Case& c : { Case { "press.local", "press.local" }, Case { "192.168.1.20", "192.168.1.20" },
             Case { "fe80::1%en0", "[fe80::1%25en0]" }, Case { "2001:db8::5", "[2001:db8::5]" },
             Case { "[2001:db8::5]", "[2001:db8::5]" } }) {
        EXPECT_EQ(VornWebServiceClient::convertUrlAddress(c.host), c.url);
    }
    // An IPv6 loopback address is used as a host: the call is made (and refused here).
    VornWebServiceClient client;
    client.setHostApplicationName("vorn-print");
    client.setPort(vorn::test::closedLoopbackPort());
    LogCapture log;
    for (const char* host : { "::1", "[::1]" }) {
        EXPECT_EQ(client.getFeederInfoList(host), DeviceList {}) << host;
        ASSERT_TRUE(client.lastError());
        // A transport error shows that the host passed the name check and that the connection
        // itself failed, for the bare and the bracketed form alike.
        EXPECT_EQ(client.lastError()->domain, kPrintServiceTransportErrorDomain);
    }
}

TEST(VornWebServiceClient, MakesNoCallWithoutAHostOrFromAHostThatMayNotCommunicate)
{
    // Empties the record, so that the check near the end can prove that none of the calls in
    // between reached the server.
    server().control();
    VornWebServiceClient client = clientForServer();
    EXPECT_TRUE(client.isCommunicationPossible());
    {
        LogCapture log;
        // False here means no value at all, unlike the empty list that a failed call gives.
        EXPECT_FALSE(client.getDeviceList(std::nullopt));
        EXPECT_EQ(log.lines, std::vector<std::string> { "###アドレスが指定されていない" });
    }
    EXPECT_FALSE(client.getFeederInfoList(std::nullopt));
    EXPECT_FALSE(client.getFeederInfoList(""));

    // Text that would send the request elsewhere is no host name.
    for (const char* host : { "evil.example@127.0.0.1", "127.0.0.1/x", "127.0.0.1:80", "a b", "host%41",
             "[::1]x", "fe80::1%en0/x", "[fe80::1%]", "[::1", "::1]:80", "127.0.0.1#frag", "\r\n" })
        EXPECT_FALSE(client.getFeederInfoList(host)) << host;

    // The host and port are good ones, so the application name alone must stop these calls. The
    // names tried show that "Acrobat" is enough, with or without "Adobe" and a suffix.
    for (const char* application : { "Adobe Reader", "Adobe Acrobat Pro DC", "Acrobat" }) {
        SCOPED_TRACE(application);
        client.setHostApplicationName(application);
        EXPECT_FALSE(client.isCommunicationPossible());
        for (const std::string& name : VornWebServiceClient::allListNames())
            EXPECT_FALSE(client.listNamed(name, "127.0.0.1")) << name;
        EXPECT_FALSE(client.getSpotColorAllInfoListData("127.0.0.1"));
        LogCapture log;
        EXPECT_FALSE(client.getDeviceList("127.0.0.1"));
        // The log line is the same as for a missing host, even though an address was given.
        EXPECT_EQ(log.lines, std::vector<std::string> { "###アドレスが指定されていない" });
    }
    EXPECT_TRUE(server().requests().empty());

    // Unset, the program's own name stands for the hosting application.
    VornWebServiceClient plain;
    // A glibc variable that holds the program name without its directory.
    EXPECT_EQ(plain.hostApplicationName(), program_invocation_short_name);
    EXPECT_TRUE(plain.isCommunicationPossible());
}

TEST(VornWebServiceClient, RecordRowsKeepEveryColumnInAnswerOrder)
{
    // A nested value stands as an empty string, so readers by position stay aligned.
    const std::string item
        = "<item xsi:type=\"ns:PropDict\">"
          "<item key=\"Name\"><val>Gold</val></item>"
          "<item key=\"Extra\"><val>x</val></item>"
          "<item key=\"inktype\"><val xsi:type=\"ns:PropArray\"><item>1</item></val></item>"
          "<item key=\"SpotColorK\"><val/></item>"
          "<item key=\"Name\"><val>Twice</val></item>"
          "</item>";
    // The second item in resInfo is loose text, not a dictionary, and so gives no row.
    VornWebServiceClient client = clientAnswering(answer("getCmsSpotGetAllListDataResponse",
        { "<resInfo>" + item + "<item>loose text</item></resInfo><status>OK</status>" }));
    // Gold is the first Name; Extra is no column and is dropped. The nested inktype and the empty
    // SpotColorK each leave an empty string, and the repeated Name adds Twice as a fourth column
    // instead of replacing Gold.
    EXPECT_EQ(client.getCmsSpotGetAllListData("press"), (DeviceList { { "Gold", "", "", "Twice" } }));
}
