// One call of the print service: sends one request, collects the answer and
// parses it into body parts (response records and fault records). Used for one
// request only. The sixteen per-operation classes are instances of one
// template over the operation's request and response records.
#pragma once

#include "printservice/vorn_printservice_export.h"
#include "printservice/PrintServiceMessages.h"
#include "printservice/PrintServiceSoap.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// What the transport hands the call when the answer's head is in.
struct VORN_PRINTSERVICE_EXPORT HttpResponseHead {
    long statusCode = 0;
    // Header fields in arrival order (names as sent).
    std::vector<std::pair<std::string, std::string>> fields;
};

class VORN_PRINTSERVICE_EXPORT VornPrintServiceSoapOperation {
public:
    VornPrintServiceSoapOperation(
        std::shared_ptr<PrintServiceSoap> binding, PrintServiceSoapResponseDelegate* delegate);
    virtual ~VornPrintServiceSoapOperation();
    VornPrintServiceSoapOperation(const VornPrintServiceSoapOperation&) = delete;
    VornPrintServiceSoapOperation& operator=(const VornPrintServiceSoapOperation&) = delete;

    const std::shared_ptr<PrintServiceSoap>& binding() const { return m_binding; }
    const std::shared_ptr<VornPrintServiceSoapResponse>& response() const { return m_response; }
    PrintServiceSoapResponseDelegate* delegate() const { return m_delegate; }
    void setDelegate(PrintServiceSoapResponseDelegate* delegate) { m_delegate = delegate; }
    const std::optional<std::string>& responseData() const { return m_responseData; }

    // Sends the request (through the binding) and completes the call.
    virtual void main();
    // Parses the collected answer and tells the delegate.
    virtual void connectionDidFinishLoading();
    // Makes the answer's cookies the binding's cookie list.
    virtual void connectionDidReceiveResponse(const HttpResponseHead& head);
    virtual void connectionDidReceiveData(std::string_view data);
    // The server asked for authentication again after the credential was
    // offered: the call fails with "Connection Authentication".
    virtual void connectionDidReceiveAuthenticationChallenge();
    virtual void connectionDidFailWithError(const PrintServiceError& error);

    // What distinguishes the operations.
    virtual std::string soapBody() const = 0;
    virtual std::string_view operationName() const = 0;
    virtual std::string_view responseElementName() const = 0;
    // Error domain of an answer that is not well-formed XML.
    virtual std::string_view xmlErrorDomain() const = 0;
    virtual std::shared_ptr<VornPrintServiceRecord> decodeResponseRecord(const xmlNode* element) const = 0;

    // Parses bytes as this operation's answer into a new response, without
    // any exchange or delegate (used by connectionDidFinishLoading).
    std::shared_ptr<VornPrintServiceSoapResponse> parseAnswer(std::string_view data) const;

private:
    friend class PrintServiceSoap;
    void tellDelegate();

    std::shared_ptr<PrintServiceSoap> m_binding;
    std::shared_ptr<VornPrintServiceSoapResponse> m_response;
    PrintServiceSoapResponseDelegate* m_delegate = nullptr;
    std::optional<std::string> m_responseData;
    // Set by the binding: how "tell the delegate" happens (directly, or by the
    // queue of the thread that started an asynchronous call).
    std::function<void()> m_completion;
    bool m_told = false;
};

template <class Traits> class VornPrintServiceSoapOperationFor final : public VornPrintServiceSoapOperation {
public:
    using Request = typename Traits::Request;
    using Response = typename Traits::Response;

    VornPrintServiceSoapOperationFor(std::shared_ptr<PrintServiceSoap> binding, Request parameters,
        PrintServiceSoapResponseDelegate* delegate)
        : VornPrintServiceSoapOperation(std::move(binding), delegate)
        , parameters(std::move(parameters))
    {
    }

    Request parameters;

    std::string soapBody() const override { return parameters.soapBody(); }
    std::string_view operationName() const override { return Traits::operationName; }
    std::string_view responseElementName() const override { return Traits::responseElementName; }
    std::string_view xmlErrorDomain() const override { return Traits::xmlErrorDomain; }
    std::shared_ptr<VornPrintServiceRecord> decodeResponseRecord(const xmlNode* element) const override
    {
        return Response::decode(element);
    }
};

inline constexpr std::string_view kPrintServiceResponseXML = "PrintServiceResponseXML";
inline constexpr std::string_view kPrintServiceSoapResponseXML = "PrintServiceSoapResponseXML";

#define VORN_PRINT_SERVICE_OPERATION(op, responseElement, domain)                                            \
    struct VornPrintServiceTraits_##op {                                                                     \
        using Request = VornPrintService_##op;                                                               \
        using Response = VornPrintService_##responseElement;                                                 \
        static constexpr std::string_view operationName = #op;                                               \
        static constexpr std::string_view responseElementName = #responseElement;                            \
        static constexpr std::string_view xmlErrorDomain = domain;                                           \
    };                                                                                                       \
    using VornPrintServiceSoap_##op = VornPrintServiceSoapOperationFor<VornPrintServiceTraits_##op>;

VORN_PRINT_SERVICE_OPERATION(getStackerInfoList, getStackerInfoListResponse, kPrintServiceResponseXML)
VORN_PRINT_SERVICE_OPERATION(getFeederInfoList, getFeederInfoListResponse, kPrintServiceResponseXML)
VORN_PRINT_SERVICE_OPERATION(getJobFolderList, GetJobFolderListResponse, kPrintServiceResponseXML)
VORN_PRINT_SERVICE_OPERATION(getPrePostDeviceList, getPrePostDeviceResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getCmsSpotGetAllListData, getCmsSpotGetAllListDataResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getSpotColorAllInfoListData, getSpotColorAllInfoListDataResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getColorSubstListData, getColorSubstListDataResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(GetJobResourceList, GetJobResourceListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(getCalibFileList, getCalibFileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getDensityAdjustProfileList, getDensityAdjustProfileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getUserTrcProfileList, getUserTrcProfileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(getFontList, getFontListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(getOutputProfileList, getOutputProfileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getRGBInputProfileList, getRGBInputProfileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getCMYKInputProfileList, getCMYKInputProfileListResponse, kPrintServiceSoapResponseXML)
VORN_PRINT_SERVICE_OPERATION(
    getDeviceLinkFileList, getDeviceLinkFileListResponse, kPrintServiceSoapResponseXML)

#undef VORN_PRINT_SERVICE_OPERATION

} // namespace vorn
