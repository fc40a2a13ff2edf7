// The high-level client of the print server: one call per list, the answer
// turned into a device list (rows of strings) of the same name and shape as
// the lists the printer's filter embeds in the PPD.
//
// Each list operation makes a new binding and waits for the answer on the
// calling thread (up to the timeout, 30 s unless set). It answers nullopt
// when no call was made (no host, a host name that is not one, or a hosting
// application that may not use the network) and an empty list when the
// server answered nothing usable. lastError() tells why the last call gave
// nothing: transport or parse error, SOAP fault, or a status other than OK.
#pragma once

#include "printservice/vorn_printservice_export.h"
#include "platform/Bundle.h"
#include "printservice/PrintServiceSoap.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using DeviceListRow = std::vector<std::string>;
using DeviceList = std::vector<DeviceListRow>;

// The integer of each job-resource kind in the request's `type`.
//
//   kind            type
//   IMPOSITION       0
//   NORMALIZER       1
//   TRAPPING         2
//   WATERMARK        3
//   FORM             4
//   PAGENATION       5
//   CUSTOM_NOTE      6
//   NOTE             7
//   COLOR_PATCH      8
//   SPECIAL_TONER    9
VORN_PRINTSERVICE_EXPORT std::optional<int> jobResourceKindValue(std::string_view kind);
VORN_PRINTSERVICE_EXPORT std::optional<std::string> jobResourceKindName(int value);
VORN_PRINTSERVICE_EXPORT const std::vector<std::string>& jobResourceKindNames();

class VORN_PRINTSERVICE_EXPORT VornWebServiceClient {
public:
    static constexpr int kDefaultPort = 8888;
    // Looks up a text of the hosting application's strings table; answers
    // the key itself when the table has none.
    using StringLookup = std::function<std::string(std::string_view key)>;

    VornWebServiceClient();

    std::optional<DeviceList> getStackerInfoList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getFeederInfoList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getDeviceList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getPrePostDeviceList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getJobFolderList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getCmsSpotGetAllListData(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getSpotColorAllInfoListData(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getColorSubstList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> GetJobResourceList(std::optional<std::string_view> hostName, int resourceType);
    std::optional<DeviceList> getCalibFileList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getDensityAdjustProfileList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getUserTrcProfileList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getFontList(std::optional<std::string_view> hostName);
    // type 0: measurement profiles ("Colorimetry"), type 1: ICC profiles.
    std::optional<DeviceList> getOutputProfileFileList(std::optional<std::string_view> hostName, int type);
    std::optional<DeviceList> getRGBInputProfileFileList(std::optional<std::string_view> hostName);
    std::optional<DeviceList> getCMYKInputProfileFileList(std::optional<std::string_view> hostName, int type);
    std::optional<DeviceList> getDeviceLinkFileList(std::optional<std::string_view> hostName);

    // The list of a name the pane manager asks for ("FeederInfoList",
    // "JobResource-FORM", "OutputProfileFile-ICC", ...); nullopt for an
    // unknown name as for no call.
    std::optional<DeviceList> listNamed(std::string_view listName, std::optional<std::string_view> hostName);
    static bool isKnownListName(std::string_view listName);
    // The names getAllList asks for, in its order.
    static const std::vector<std::string>& allListNames();

    // Host text for a URL: an IPv6 address bracketed, its zone index's "%" as "%25".
    static std::string convertUrlAddress(std::string_view hostName);
    // False when the hosting application's name contains "Adobe Reader" or "Acrobat".
    bool isCommunicationPossible() const;

    // The hosting application's name; unset, the program's name
    // (program_invocation_short_name) stands for it.
    void setHostApplicationName(std::optional<std::string> name) { m_hostApplicationName = std::move(name); }
    std::string hostApplicationName() const;
    // Where the "#共通" label of the job folders comes from; unset, the key itself.
    void setHostStrings(StringLookup lookup) { m_hostStrings = std::move(lookup); }
    // The same from the hosting application's bundle (its "Localizable" table).
    void setHostBundle(std::shared_ptr<Bundle> bundle);
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setTimeout(double seconds) { m_timeout = seconds; }
    // Answers from a function instead of the server (see PrintServiceSoap).
    void setAnswerSource(PrintServiceSoap::AnswerSource source) { m_answerSource = std::move(source); }
    const std::optional<PrintServiceError>& lastError() const { return m_lastError; }

private:
    template <class Response> using Extract = std::function<void(const Response&, DeviceList&)>;
    template <class Response> using StatusCheck = std::function<bool(const Response&)>;

    // Steps 1 to 3 of every list operation: a binding for the host, or nullopt.
    std::shared_ptr<PrintServiceSoap> bindingFor(std::optional<std::string_view> hostName, bool logXML);
    std::optional<std::string> validatedHost(std::optional<std::string_view> hostName) const;
    template <class Response>
    DeviceList collect(const std::shared_ptr<VornPrintServiceSoapResponse>& response,
        const StatusCheck<Response>& check, const Extract<Response>& extract);
    template <class Response> StatusCheck<Response> statusIsOK(bool logFailure);

    std::optional<std::string> m_hostApplicationName;
    StringLookup m_hostStrings;
    int m_port = kDefaultPort;
    double m_timeout = 30.0;
    PrintServiceSoap::AnswerSource m_answerSource;
    std::optional<PrintServiceError> m_lastError;
};

} // namespace vorn
