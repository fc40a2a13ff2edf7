/*
 * Drives the print service client against a local HTTP server, so the checks cover the bytes sent
 * as well as the decoding of what comes back. A test scripts the server with control(), makes
 * calls through a binding, and reads what arrived with requests(). One server serves the tests in
 * turn and keeps its script until the next control(), which also starts the recorded requests
 * afresh. Cookies, credentials, timeout and logging belong to a binding, so tests create their
 * own.
 */
#include "printservice/PrintServiceSoap.h"
#include "support/LogCatcher.h"

#include "platform/Log.h"
#include "printservice/TestPrintServer.h"
#include "printservice/VornPrintService.h"
#include "printservice/VornPrintServiceSoapOperation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace vorn;
using vorn::test::RecordedRequest;
using vorn::test::TestPrintServer;

namespace {

TestPrintServer& server()
{
    // Created at the first call and shared from then on, so settings made by one test stay in
    // force until another replaces them.
    static TestPrintServer instance;
    return instance;
}

// Each call gives a new binding without cookies or credentials; a test that needs state to carry
// over must keep the pointer.
std::shared_ptr<PrintServiceSoap> binding()
{
    return VornPrintService::PrintServiceSoap(server().address());
}

using LogCapture = vorn::test::LogCatcher;

// Compared byte for byte, so the place and order of the namespace declarations count: xsi and xsd
// belong on the Body, not on the Envelope.
const std::string kEnvelopeStart = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                   "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
const std::string kEnvelopeEnd = "</s:Body></s:Envelope>";

// The std::function hides the different parameter types of the operations, so a single loop can
// run them all. The content is what must stand between the Body tags.
struct BodyCase {
    const char* operation;
    std::function<std::shared_ptr<VornPrintServiceSoapResponse>(PrintServiceSoap&)> call;
    std::string content;
};

// The expected bodies are written out rather than built with the client's own code, so a change in
// that code cannot change the expectation along with it.
std::vector<BodyCase> bodyCases()
{
    const std::string ns = " xmlns=\"tesselarko:krmq\"";
    // The only request with a parameter set; the others are default-constructed, so their expected
    // texts show the defaults. The lambda below captures it by copy, because the table outlives
    // this function.
    VornPrintService_GetJobResourceList jobResources;
    jobResources.type = 4;
    // Leave the keys as they are, including their case and spelling. They differ between
    // operations: the spot colour request has iotId as unsignedInt, the colour substitution
    // request has IotId as int.
    return {
        { "getStackerInfoList", [](PrintServiceSoap& b) { return b.getStackerInfoListUsingParameters({}); },
            "<getStackerInfoList" + ns + "><iotId>1</iotId></getStackerInfoList>" },
        { "getFeederInfoList", [](PrintServiceSoap& b) { return b.getFeederInfoListUsingParameters({}); },
            "<getFeederInfoList" + ns + "><iotId>1</iotId></getFeederInfoList>" },
        { "getJobFolderList", [](PrintServiceSoap& b) { return b.getJobFolderListUsingParameters({}); },
            "<getJobFolderList" + ns + "/>" },
        { "getPrePostDeviceList",
            [](PrintServiceSoap& b) { return b.getPrePostDeviceListUsingParameters({}); },
            "<getPrePostDeviceList" + ns + "><iotId>1</iotId></getPrePostDeviceList>" },
        { "getCmsSpotGetAllListData",
            [](PrintServiceSoap& b) { return b.getCmsSpotGetAllListDataUsingParameters({}); },
            "<getCmsSpotGetAllListData" + ns
                + "><dict d=\"0\">"
                  "<item key=\"Print\"><val xsi:type=\"xsd:string\">1</val></item>"
                  "<item key=\"ColorMode\"><val xsi:type=\"xsd:int\">1</val></item>"
                  "<item key=\"ProfileType\"><val xsi:type=\"xsd:string\"/></item>"
                  "<item key=\"ProfileName\"><val xsi:type=\"xsd:string\"/></item>"
                  "<item key=\"Intent\"><val xsi:type=\"xsd:int\">2</val></item>"
                  "<item key=\"iotId\"><val xsi:type=\"xsd:unsignedInt\">1</val></item>"
                  "<item key=\"IsWithouDelete\"><val xsi:type=\"xsd:boolean\">true</val></item>"
                  "</dict></getCmsSpotGetAllListData>" },
        { "getSpotColorAllInfoListData",
            [](PrintServiceSoap& b) { return b.getSpotColorAllInfoListDataUsingParameters({}); },
            "<getSpotColorAllInfoListData" + ns
                + "><dict d=\"0\"><item key=\"iotId\"><val xsi:type=\"xsd:unsignedInt\">1</val></item></dict>"
                  "</getSpotColorAllInfoListData>" },
        { "getColorSubstListData",
            [](PrintServiceSoap& b) { return b.getColorSubstListDataUsingParameters({}); },
            "<getColorSubstListData" + ns
                + "><dict d=\"0\"><item key=\"IotId\"><val xsi:type=\"xsd:int\">1</val></item></dict>"
                  "</getColorSubstListData>" },
        { "GetJobResourceList",
            [jobResources](PrintServiceSoap& b) { return b.GetJobResourceListUsingParameters(jobResources); },
            "<GetJobResourceList" + ns
                + "><type>4</type><select>SYSTEM_DEFAULT</select></GetJobResourceList>" },
        { "getCalibFileList", [](PrintServiceSoap& b) { return b.getCalibFileListUsingParameters({}); },
            "<getCalibFileList" + ns
                + "><initDict d=\"0\"><item key=\"IotId\"><val "
                  "xsi:type=\"xsd:unsignedInt\">1</val></item></initDict>"
                  "</getCalibFileList>" },
        { "getDensityAdjustProfileList",
            [](PrintServiceSoap& b) { return b.getDensityAdjustProfileListUsingParameters({}); },
            "<getDensityAdjustProfileList" + ns
                + "><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></"
                  "getDensityAdjustProfileList>" },
        { "getUserTrcProfileList",
            [](PrintServiceSoap& b) { return b.getUserTrcProfileListUsingParameters({}); },
            "<getUserTrcProfileList" + ns
                + "><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></getUserTrcProfileList>" },
        { "getFontList", [](PrintServiceSoap& b) { return b.getFontListUsingParameters({}); },
            "<getFontList" + ns + "><lang>en-US</lang></getFontList>" },
        { "getOutputProfileList",
            [](PrintServiceSoap& b) { return b.getOutputProfileListUsingParameters({}); },
            "<getOutputProfileList" + ns + "><iotId>1</iotId></getOutputProfileList>" },
        { "getRGBInputProfileList",
            [](PrintServiceSoap& b) { return b.getRGBInputProfileListUsingParameters({}); },
            "<getRGBInputProfileList" + ns + "/>" },
        { "getCMYKInputProfileList",
            [](PrintServiceSoap& b) { return b.getCMYKInputProfileListUsingParameters({}); },
            "<getCMYKInputProfileList" + ns + "/>" },
        { "getDeviceLinkFileList",
            [](PrintServiceSoap& b) { return b.getDeviceLinkFileListUsingParameters({}); },
            "<getDeviceLinkFileList" + ns
                + "><initDict d=\"0\"><item key=\"IotId\"><val xsi:type=\"xsd:int\">1</val></item></initDict>"
                  "</getDeviceLinkFileList>" },
    };
}

// Keeps the order of arrival and any repeated name, so comparing with a literal list also catches
// a header sent twice or out of place.
std::vector<std::string> headerNames(const RecordedRequest& request)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : request.headers)
        names.push_back(name);
    return names;
}

} // namespace

TEST(PrintServiceSoap, SendsEachOperationsBodyAndHeadersByteForByte)
{
    ::setenv("LANGUAGE", "en_US", 1);
    // LANGUAGE is fixed first because the font list body depends on it; with the tester's own
    // setting, ja for instance, the expected en-US would fail.
    for (const BodyCase& c : bodyCases()) {
        SCOPED_TRACE(c.operation);
        // Without settings the server gives the operation's normal answer. Calling this in each
        // round also drops the earlier requests, so index 0 below is always the current call.
        server().control();
        // The temporary binding lives until the end of this statement, which is long enough
        // because the call returns only when it is complete.
        auto response = c.call(*binding());
        ASSERT_TRUE(response);
        // The error is read for the message only if the check fails, and then it is set.
        EXPECT_FALSE(response->error) << response->error->toString();
        EXPECT_EQ(response->bodyParts.size(), 1u);
        const auto requests = server().requests();
        ASSERT_EQ(requests.size(), 1u);
        const RecordedRequest& request = requests[0];
        const std::string expected = kEnvelopeStart + c.content + kEnvelopeEnd;
        EXPECT_EQ(request.body, expected);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/");
        // Host leads, as HTTP/1.1 asks of a client; the others keep their order.
        EXPECT_EQ(headerNames(request),
            (std::vector<std::string> {
                "Host", "User-Agent", "SOAPAction", "Content-Type", "Content-Length" }));
        EXPECT_EQ(request.header("User-Agent"), PrintServiceSoap::kUserAgent);
        // A header that was not sent reads as "<absent>", so the empty string means that
        // SOAPAction is there with an empty value.
        EXPECT_EQ(request.header("SOAPAction"), "");
        EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
        // Counts the bytes of the whole envelope, not just of the operation's content.
        EXPECT_EQ(request.header("Content-Length"), std::to_string(expected.size()));
        EXPECT_EQ(request.header("Host"), "127.0.0.1");
    }
    ::unsetenv("LANGUAGE");
}

TEST(PrintServiceSoap, CarriesCookiesToTheNextCallAndReplacesThemByEachAnswers)
{
    // Both calls must go through the same binding, since that is where the cookies are kept.
    auto b = binding();
    // The third cookie names a domain that does not match the server's address, so it must not be
    // sent back. Path and HttpOnly are instructions to the client and are not returned either.
    server().control({ { "cookie", "session=abc123; Path=/; HttpOnly" }, { "cookie", "lang=ja" },
        { "cookie", "foreign=1; Domain=example.com" } });
    b->getFeederInfoListUsingParameters({});
    b->getFeederInfoListUsingParameters({});
    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Cookie"), "<absent>");
    EXPECT_EQ(requests[1].header("Cookie"), "session=abc123; lang=ja");
    EXPECT_EQ(headerNames(requests[1]),
        (std::vector<std::string> {
            "Host", "Cookie", "User-Agent", "SOAPAction", "Content-Type", "Content-Length" }));

    server().control(); // answers without cookies from now on
    // This request still carries the old cookies, but its answer has none and so empties the list;
    // the effect shows only in the request after it.
    b->getFeederInfoListUsingParameters({});
    // The list is now empty but set, unlike that of a new binding, which has no list at all.
    EXPECT_EQ(b->cookies(), std::vector<HttpCookie> {});
    b->getFeederInfoListUsingParameters({});
    requests = server().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Cookie"), "session=abc123; lang=ja");
    EXPECT_EQ(requests[1].header("Cookie"), "<absent>");

    // A new binding starts without cookies.
    server().control({ { "cookie", "session=abc123" } });
    // Two separate bindings with one call each: the cookie given to the first must not turn up in
    // the request of the second.
    binding()->getFeederInfoListUsingParameters({});
    binding()->getFeederInfoListUsingParameters({});
    for (const auto& request : server().requests())
        EXPECT_EQ(request.header("Cookie"), "<absent>");
}

TEST(PrintServiceSoap, AddCookieCreatesTheListAndIgnoresNone)
{
    auto b = binding();
    EXPECT_FALSE(b->cookies());
    // Adding no cookie must not create an empty list, since callers can tell unset from empty.
    b->addCookie(std::nullopt);
    EXPECT_FALSE(b->cookies());
    b->addCookie(HttpCookie { "a", "1" });
    EXPECT_EQ(b->cookies(), (std::vector<HttpCookie> { { "a", "1" } }));
}

TEST(PrintServiceSoap, DecodesFaultsByPrefixAndEnvelopeVersion)
{
    auto b = binding();
    server().control({ { "answer", "fault-soap11.xml" } });
    auto response = b->getFeederInfoListUsingParameters({});
    ASSERT_EQ(response->bodyParts.size(), 1u);
    // Points into the response, so it is valid only until response is assigned again below.
    auto* fault = dynamic_cast<VornSOAPFault*>(response->bodyParts[0].get());
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->faultcode, "soap:Server");
    EXPECT_EQ(fault->faultstring, "Print server busy");
    EXPECT_EQ(fault->faultactor, "http://press/");
    EXPECT_EQ(fault->detail, "queue full");
    // A fault is delivered as a body part. The error field is kept for failures of transport,
    // authentication and parsing, so callers have to look at both.
    EXPECT_FALSE(response->error);

    // SOAP 1.2 calls the parts of a fault Code, Reason, Node and Detail; they end up in the same
    // four fields as those of version 1.1.
    server().control({ { "answer", "fault-soap12.xml" } });
    response = b->getFontListUsingParameters({});
    ASSERT_EQ(response->bodyParts.size(), 1u);
    fault = dynamic_cast<VornSOAPFault*>(response->bodyParts[0].get());
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->faultcode, "soap:Receiver");
    EXPECT_EQ(fault->faultstring, "Out of paper");
    EXPECT_EQ(fault->faultactor, "http://press/node");
    EXPECT_EQ(fault->detail, "tray 3");

    // A fault under another prefix is not a body part.
    server().control({ { "answer", "fault-env-prefix.xml" } });
    response = b->getFeederInfoListUsingParameters({});
    // The caller gets neither a part nor an error, just as for an answer without a usable body.
    EXPECT_TRUE(response->bodyParts.empty());
    EXPECT_FALSE(response->error);
}

TEST(PrintServiceSoap, AnswersWithoutUsableBodyCompleteWithoutPartsOrError)
{
    for (const char* fixture : { "empty.xml", "no-body.xml" }) {
        SCOPED_TRACE(fixture);
        server().control({ { "answer", fixture } });
        // Having no error does not mean having a record: callers must check bodyParts before they
        // use it.
        auto response = binding()->getFeederInfoListUsingParameters({});
        EXPECT_TRUE(response->bodyParts.empty());
        EXPECT_FALSE(response->error);
    }
    // A body without the operation's element: an answer for another operation.
    server().control({ { "answer", "getStackerInfoList.xml" } });
    // The answer is valid, but the element belongs to the stacker operation and does not match the
    // one that was asked for.
    auto response = binding()->getFeederInfoListUsingParameters({});
    EXPECT_TRUE(response->bodyParts.empty());
    EXPECT_FALSE(response->error);
}

TEST(PrintServiceSoap, WhitespaceBetweenElementsDecodesLikeTheCompactForm)
{
    // Walks from the array through its dictionaries to their entries and collects the text of each
    // Number. Parts of another type and records without an array are skipped.
    auto values = [](const VornPrintServiceSoapResponse& response) {
        std::vector<std::string> numbers;
        for (const auto& part : response.bodyParts) {
            auto* record = dynamic_cast<VornPrintService_getFeederInfoListResponse*>(part.get());
            if (!record || !record->ary)
                continue;
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
            // has to return a vector.
            EXPECT_EQ(record->status, 1);
            for (const auto& item : asPropArray(*record->ary)->item) {
                for (const auto& entry : asPropDict(item)->item) {
                    auto* kv = asPropKeyValue(entry);
                    // The value is tested first because an entry may have none, and then asString
                    // because it may hold a record instead of text.
                    if (kv->key == "Number" && kv->val && asString(*kv->val))
                        numbers.push_back(*asString(*kv->val));
                }
            }
        }
        return numbers;
    };
    server().control({ { "answer", "feeder-spaced.xml" } });
    auto spaced = binding()->getFeederInfoListUsingParameters({});
    server().control();
    auto compact = binding()->getFeederInfoListUsingParameters({});
    // Both are compared with the literal list, not with each other; two empty results would be
    // equal and prove nothing.
    EXPECT_EQ(values(*spaced), (std::vector<std::string> { "1", "2", "5" }));
    EXPECT_EQ(values(*compact), (std::vector<std::string> { "1", "2", "5" }));
}

TEST(PrintServiceSoap, MalformedAnswersFailWithTheOperationsParseDomain)
{
    struct Case {
        const char* fixture;
        const char* status;
    };
    // An HTML page with status 500 and a cut-off answer with status 200 must give the same error,
    // so it is the parsing that decides and not the status.
    for (const Case& c : { Case { "html-error.html", "500" }, Case { "truncated.xml", "200" } }) {
        SCOPED_TRACE(c.fixture);
        server().control(
            { { "answer", c.fixture }, { "status", c.status }, { "content_type", "text/html" } });
        auto feeder = binding()->getFeederInfoListUsingParameters({});
        ASSERT_TRUE(feeder->error);
        EXPECT_EQ(feeder->error->domain, "PrintServiceResponseXML");
        EXPECT_EQ(feeder->error->code, 1);
        EXPECT_EQ(feeder->error->description, "Errors while parsing returned XML");
        EXPECT_TRUE(feeder->bodyParts.empty());
        // The script is still in force, so a second operation gets the same bad answer. Its error
        // domain is a different one, so code that compares domains must know which operation was
        // called.
        auto fonts = binding()->getFontListUsingParameters({});
        ASSERT_TRUE(fonts->error);
        EXPECT_EQ(fonts->error->domain, "PrintServiceSoapResponseXML");
    }
}

TEST(PrintServiceSoap, HttpErrorStatusWithXmlIsParsedLikeAnyAnswer)
{
    // The status says failure but the body is a complete answer, and the body counts.
    server().control({ { "answer", "getFeederInfoList.xml" }, { "status", "500" } });
    auto response = binding()->getFeederInfoListUsingParameters({});
    EXPECT_FALSE(response->error);
    EXPECT_EQ(response->bodyParts.size(), 1u);
}

TEST(PrintServiceSoap, ConnectionRefusedFailsWithTheTransportErrorAndLogsWhenAsked)
{
    // Nothing listens on this port, so the connection is refused at once and the test need not
    // wait for a timeout.
    const std::string address = "http://127.0.0.1:" + std::to_string(vorn::test::closedLoopbackPort()) + "/";
    for (bool logging : { false, true }) {
        // Created anew in each round, so lines from one round cannot be counted in the other.
        LogCapture log;
        auto b = VornPrintService::PrintServiceSoap(address);
        b->setLogXMLInOut(logging);
        auto response = b->getFeederInfoListUsingParameters({});
        ASSERT_TRUE(response->error);
        EXPECT_EQ(response->error->domain, kPrintServiceTransportErrorDomain);
        EXPECT_EQ(response->error->code, 7); // CURLE_COULDNT_CONNECT
        EXPECT_TRUE(response->bodyParts.empty());
        // Completion is reported after a failure too, so code that waits for it does not hang.
        EXPECT_TRUE(b->synchronousOperationComplete());
        if (logging) {
            // Exactly one entry: a request that never got a connection adds no line of its own.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], "###ResponseError:\n" + response->error->toString());
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(PrintServiceSoap, SilentServerEndsAtTheTimeout)
{
    // The server stays silent for 5 seconds and the client gives up after 0.3. The bound of 4
    // seconds below lies between them, so passing shows that the timeout ended the call, with room
    // for a slow machine.
    server().control({ { "silence", "5" } });
    auto b = binding();
    b->setDefaultTimeout(0.3);
    // A steady clock is not affected when the system time is changed during the test.
    const auto start = std::chrono::steady_clock::now();
    auto response = b->getFeederInfoListUsingParameters({});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->code, 28); // CURLE_OPERATION_TIMEDOUT
    EXPECT_TRUE(response->bodyParts.empty());
    EXPECT_LT(elapsed, std::chrono::seconds(4));
}

TEST(PrintServiceSoap, OffersTheCredentialOnceAndFailsOnARepeatedChallenge)
{
    // Catches the log of all three calls, for the search for secrets at the end.
    LogCapture log;
    auto b = binding();
    b->setLogXMLInOut(true);
    b->setAuthUsername("operator");
    b->setAuthPassword("s3cret-pass");

    // The server asks for the credential and then sets a cookie, so the log has two secrets it
    // could give away.
    server().control({ { "auth", "operator:s3cret-pass" }, { "cookie", "sid=topsecretcookie" } });
    auto accepted = b->getFeederInfoListUsingParameters({});
    EXPECT_FALSE(accepted->error);
    EXPECT_EQ(accepted->bodyParts.size(), 1u);
    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 2u);
    // The credential is sent only after the server has asked for it, so one accepted call costs
    // two requests.
    EXPECT_EQ(requests[0].header("Authorization"), "<absent>");
    EXPECT_NE(requests[1].header("Authorization"), "<absent>");

    // Now the server challenges even the right credential. The new script also restarts the count,
    // so the two requests below belong to this call alone.
    server().control({ { "auth", "always" } });
    auto refused = b->getFeederInfoListUsingParameters({});
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->domain, "Connection Authentication");
    EXPECT_EQ(refused->error->code, 0);
    EXPECT_EQ(refused->error->description, "Authentication Error");
    EXPECT_TRUE(refused->bodyParts.empty());
    EXPECT_EQ(server().requests().size(), 2u); // one retry, no loop

    // Without a credential the first challenge already fails the call.
    auto anonymous = binding();
    // There is no control() before this call, so its request adds to the two already recorded. A
    // total of three means it was sent once, without a retry.
    auto failed = anonymous->getFeederInfoListUsingParameters({});
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->domain, "Connection Authentication");
    EXPECT_EQ(server().requests().size(), 3u);

    EXPECT_EQ(log.all().find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(log.all().find("topsecretcookie"), std::string::npos);
    // Shows that logging was really on; with an empty log the two searches above would pass
    // without proving anything.
    EXPECT_NE(log.all().find("Authentication Error"), std::string::npos);
}

TEST(PrintServiceSoap, RefusesAnswersLargerThanTheCap)
{
    // One more than the cap is the smallest size that must fail.
    server().control({ { "bulk", std::to_string(PrintServiceSoap::kMaxAnswerSize + 1) } });
    auto response = binding()->getFeederInfoListUsingParameters({});
    ASSERT_TRUE(response->error);
    // The error has the transport domain, not a parse domain, so the size is judged before the
    // content is parsed.
    EXPECT_EQ(response->error->domain, kPrintServiceTransportErrorDomain);
    EXPECT_TRUE(response->bodyParts.empty());
}

TEST(PrintServiceSoap, AsynchronousCallsTellTheirDelegateOnceOnTheStartingThread)
{
    // The vectors need no lock, because callbacks run only inside processPendingCallbacks on this
    // thread; the recorded thread ids check just that.
    struct Delegate : PrintServiceSoapResponseDelegate {
        void operation(VornPrintServiceSoapOperation* call,
            std::shared_ptr<VornPrintServiceSoapResponse> response) override
        {
            threads.push_back(std::this_thread::get_id());
            names.emplace_back(call->operationName());
            responses.push_back(std::move(response));
        }
        std::vector<std::thread::id> threads;
        std::vector<std::string> names;
        std::vector<std::shared_ptr<VornPrintServiceSoapResponse>> responses;
    } delegate;

    server().control();
    auto b = binding();
    // Both calls keep a plain pointer to the delegate, so it has to live until they have been
    // delivered.
    b->getFeederInfoListAsyncUsingParameters({}, &delegate);
    b->getFontListAsyncUsingParameters({}, &delegate);
    // A call counts as pending until its delegate has been told. Nothing is delivered before the
    // loop below, so the count is 2 even if an answer is already there.
    EXPECT_EQ(PrintServiceSoap::pendingOperationCount(), 2u);
    // The deadline turns a lost callback into a failed check instead of an endless loop; each
    // round waits 200 milliseconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PrintServiceSoap::pendingOperationCount() > 0 && std::chrono::steady_clock::now() < deadline)
        PrintServiceSoap::processPendingCallbacks(std::chrono::milliseconds(200));
    // ASSERT, because the loop below reads two elements and must not run with fewer.
    ASSERT_EQ(delegate.responses.size(), 2u);
    // Either call may finish first, so both results are held to the same checks and no order is
    // assumed.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(delegate.threads[i], std::this_thread::get_id());
        EXPECT_FALSE(delegate.responses[i]->error);
        EXPECT_EQ(delegate.responses[i]->bodyParts.size(), 1u);
    }
    // The return value is the number of callbacks delivered. Zero means nothing was left in the
    // queue, so neither call is reported twice.
    EXPECT_EQ(PrintServiceSoap::processPendingCallbacks(), 0u);
}
