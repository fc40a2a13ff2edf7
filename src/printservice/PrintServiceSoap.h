// The binding of the print service: server address and connection settings,
// and the two ways of performing a call.
//
// Performing. A call is one HTTP POST made with libcurl, a new easy handle per
// call. There is no run loop in the core library, so:
//  - the synchronous form performs the exchange on the calling thread and
//    returns the response; the binding is the call's delegate;
//  - the asynchronous form performs the exchange on a worker thread and keeps
//    the finished call in a queue that belongs to the thread that started it.
//    That thread drains the queue with processPendingCallbacks(), which tells
//    each delegate on the caller's side, exactly once. The delegate must stay
//    alive until it has been told. A thread that ends with calls still queued
//    waits for their exchanges (bounded by the timeout) and tells no one.
//
// Limits. An answer body larger than kMaxAnswerSize (16 MiB) ends the call
// with an error; redirects are not followed; only http:// is spoken; proxies
// from the environment are not used, so a request reaches only the named
// host. Credentials are offered once on an authentication challenge (libcurl
// picks the safest scheme the server offers and retries once); a second
// challenge fails the call. Credentials and cookies are never logged.
#pragma once

#include "printservice/vorn_printservice_export.h"
#include "printservice/PrintServiceMessages.h"
#include "printservice/PrintServiceRecords.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class VornPrintServiceSoapOperation;

// An error of a call: the domain, a code and a description.
struct VORN_PRINTSERVICE_EXPORT PrintServiceError {
    std::string domain;
    long code = 0;
    std::string description;
    // NSError-like text: Error Domain=<domain> Code=<code> "<description>"
    std::string toString() const;
    // No answer from the server at all: not found, refused or timed out. The
    // next call to the same server would most likely fail the same way.
    bool isConnectionFailure() const;
};

// Domain of the errors libcurl reports (the code is the CURLcode).
inline constexpr const char* kPrintServiceTransportErrorDomain = "CURLError";

struct VORN_PRINTSERVICE_EXPORT HttpCookie {
    std::string name;
    std::string value;
    bool operator==(const HttpCookie&) const = default;
};

class VornPrintServiceSoapResponse {
public:
    std::vector<std::shared_ptr<VornPrintServiceRecord>> headers; // never filled
    std::vector<std::shared_ptr<VornPrintServiceRecord>> bodyParts;
    std::optional<PrintServiceError> error;
};

class VORN_PRINTSERVICE_EXPORT PrintServiceSoapResponseDelegate {
public:
    virtual ~PrintServiceSoapResponseDelegate() = default;
    virtual void operation(VornPrintServiceSoapOperation* call,
        std::shared_ptr<VornPrintServiceSoapResponse> completedWithResponse)
        = 0;
};

class VORN_PRINTSERVICE_EXPORT PrintServiceSoap final
    : public PrintServiceSoapResponseDelegate,
      public std::enable_shared_from_this<PrintServiceSoap> {
public:
    static constexpr std::size_t kMaxAnswerSize = 16u * 1024u * 1024u;
    static constexpr const char* kUserAgent = "VornPrintServiceSoap/1.0";

    static std::shared_ptr<PrintServiceSoap> initWithAddress(std::string_view address);

    const std::string& address() const { return m_address; }
    double defaultTimeout() const;
    void setDefaultTimeout(double seconds);
    bool logXMLInOut() const;
    void setLogXMLInOut(bool on);
    bool synchronousOperationComplete() const { return m_synchronousOperationComplete; }
    std::optional<std::vector<HttpCookie>> cookies() const;
    void setCookies(std::optional<std::vector<HttpCookie>> cookies);
    // Adds one cookie, creating the list when absent; nullopt is ignored.
    void addCookie(std::optional<HttpCookie> cookie);
    std::optional<std::string> authUsername() const;
    void setAuthUsername(std::optional<std::string> name);
    void setAuthPassword(std::optional<std::string> password);
    // Replaces HTTP with a function that answers the answer bytes for a
    // request body: for replaying recorded answers and for fuzzing the
    // decoding without a network. Unset, calls go over HTTP.
    using AnswerSource = std::function<std::string(const std::string& body)>;
    void setAnswerSource(AnswerSource source);

    // One synchronous and one asynchronous form per operation.
    std::shared_ptr<VornPrintServiceSoapResponse> getStackerInfoListUsingParameters(
        const VornPrintService_getStackerInfoList& parameters);
    void getStackerInfoListAsyncUsingParameters(
        const VornPrintService_getStackerInfoList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getFeederInfoListUsingParameters(
        const VornPrintService_getFeederInfoList& parameters);
    void getFeederInfoListAsyncUsingParameters(
        const VornPrintService_getFeederInfoList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getJobFolderListUsingParameters(
        const VornPrintService_getJobFolderList& parameters);
    void getJobFolderListAsyncUsingParameters(
        const VornPrintService_getJobFolderList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getPrePostDeviceListUsingParameters(
        const VornPrintService_getPrePostDeviceList& parameters);
    void getPrePostDeviceListAsyncUsingParameters(
        const VornPrintService_getPrePostDeviceList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getCmsSpotGetAllListDataUsingParameters(
        const VornPrintService_getCmsSpotGetAllListData& parameters);
    void getCmsSpotGetAllListDataAsyncUsingParameters(
        const VornPrintService_getCmsSpotGetAllListData& parameters,
        PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getSpotColorAllInfoListDataUsingParameters(
        const VornPrintService_getSpotColorAllInfoListData& parameters);
    void getSpotColorAllInfoListDataAsyncUsingParameters(
        const VornPrintService_getSpotColorAllInfoListData& parameters,
        PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getColorSubstListDataUsingParameters(
        const VornPrintService_getColorSubstListData& parameters);
    void getColorSubstListDataAsyncUsingParameters(
        const VornPrintService_getColorSubstListData& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> GetJobResourceListUsingParameters(
        const VornPrintService_GetJobResourceList& parameters);
    void GetJobResourceListAsyncUsingParameters(
        const VornPrintService_GetJobResourceList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getCalibFileListUsingParameters(
        const VornPrintService_getCalibFileList& parameters);
    void getCalibFileListAsyncUsingParameters(
        const VornPrintService_getCalibFileList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getDensityAdjustProfileListUsingParameters(
        const VornPrintService_getDensityAdjustProfileList& parameters);
    void getDensityAdjustProfileListAsyncUsingParameters(
        const VornPrintService_getDensityAdjustProfileList& parameters,
        PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getUserTrcProfileListUsingParameters(
        const VornPrintService_getUserTrcProfileList& parameters);
    void getUserTrcProfileListAsyncUsingParameters(
        const VornPrintService_getUserTrcProfileList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getFontListUsingParameters(
        const VornPrintService_getFontList& parameters);
    void getFontListAsyncUsingParameters(
        const VornPrintService_getFontList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getOutputProfileListUsingParameters(
        const VornPrintService_getOutputProfileList& parameters);
    void getOutputProfileListAsyncUsingParameters(
        const VornPrintService_getOutputProfileList& parameters, PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getRGBInputProfileListUsingParameters(
        const VornPrintService_getRGBInputProfileList& parameters);
    void getRGBInputProfileListAsyncUsingParameters(const VornPrintService_getRGBInputProfileList& parameters,
        PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getCMYKInputProfileListUsingParameters(
        const VornPrintService_getCMYKInputProfileList& parameters);
    void getCMYKInputProfileListAsyncUsingParameters(
        const VornPrintService_getCMYKInputProfileList& parameters,
        PrintServiceSoapResponseDelegate* delegate);
    std::shared_ptr<VornPrintServiceSoapResponse> getDeviceLinkFileListUsingParameters(
        const VornPrintService_getDeviceLinkFileList& parameters);
    void getDeviceLinkFileListAsyncUsingParameters(
        const VornPrintService_getDeviceLinkFileList& parameters, PrintServiceSoapResponseDelegate* delegate);

    std::shared_ptr<VornPrintServiceSoapResponse> performSynchronousOperation(
        const std::shared_ptr<VornPrintServiceSoapOperation>& operation);
    void performAsynchronousOperation(const std::shared_ptr<VornPrintServiceSoapOperation>& operation);

    // Sends one request on behalf of the call and feeds the call's handlers
    // until it has completed; runs on the thread that calls it.
    void sendHTTPCallUsingBody(
        const std::string& body, std::string_view soapAction, VornPrintServiceSoapOperation& forOperation);

    // Tells the delegates of this thread's finished asynchronous calls. Waits
    // up to `wait` for one to finish when none has. Answers how many were told.
    static std::size_t processPendingCallbacks(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Asynchronous calls of this thread not yet told.
    static std::size_t pendingOperationCount();

    void operation(VornPrintServiceSoapOperation* call,
        std::shared_ptr<VornPrintServiceSoapResponse> completedWithResponse) override;

private:
    explicit PrintServiceSoap(std::string address);
    template <class Operation>
    std::shared_ptr<VornPrintServiceSoapResponse> performSync(const typename Operation::Request& parameters);
    template <class Operation>
    void performAsync(
        const typename Operation::Request& parameters, PrintServiceSoapResponseDelegate* delegate);

    struct Settings {
        double defaultTimeout = 30.0;
        bool logXMLInOut = false;
        std::optional<std::vector<HttpCookie>> cookies;
        std::optional<std::string> authUsername;
        std::optional<std::string> authPassword;
        AnswerSource answerSource;
    };
    Settings settings() const;

    const std::string m_address;
    std::atomic<bool> m_synchronousOperationComplete { false };
    mutable std::mutex m_mutex;
    Settings m_settings;
};

} // namespace vorn
