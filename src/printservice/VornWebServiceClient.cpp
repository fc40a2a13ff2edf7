/*
 * Fetches lists from a print service over SOAP and flattens each answer into rows of strings. A
 * getter asks bindingFor for a binding, which clears the last error and checks the host, then
 * sends its request and passes the response to collect together with a status check and an
 * extractor. The extractors share helpers that walk the nested dictionaries of the answer. An
 * absent result from a getter means that no request was sent, while an empty or shortened list can
 * also follow a failure, described in m_lastError when the response carried details. listNamed
 * picks the getter for a list name.
 */
#include "printservice/VornWebServiceClient.h"

#include "platform/Log.h"
#include "printservice/VornPrintServiceSoapOperation.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <initializer_list>

namespace vorn {

namespace {

// Serves both as the lookup key for the host's translation and as the label shown when there is no
// translation.
constexpr const char* kCommonFolderKey = "#共通";

// The position of a name is the number sent as the request's type, so the order is part of the
// protocol: FORM is 4 and SPECIAL_TONER is 9. Inserting or moving a name would change what the
// later ones request.
const std::vector<std::string>& kindNames()
{
    static const std::vector<std::string> names = { "IMPOSITION", "NORMALIZER", "TRAPPING", "WATERMARK",
        "FORM", "PAGENATION", "CUSTOM_NOTE", "NOTE", "COLOR_PATCH", "SPECIAL_TONER" };
    return names;
}

// The dictionaries of an array field, in answer order; other values skipped.
std::vector<const PrintService_PropDict*> dictionariesIn(const std::optional<PrintServiceValue>& field)
{
    // The pointers refer into the field, so the result must not outlive the answer it was taken
    // from.
    std::vector<const PrintService_PropDict*> result;
    // An absent field and a field that is not an array both end up as null here and give an empty
    // result, not an error.
    const PrintService_PropArray* array = field ? asPropArray(*field) : nullptr;
    if (!array)
        return result;
    for (const PrintServiceValue& value : array->item) {
        if (const auto* dict = asPropDict(value))
            result.push_back(dict);
    }
    return result;
}

// The key/value entries of a dictionary that carry a key.
template <class Visit> void forEachEntry(const PrintService_PropDict& dict, Visit visit)
{
    for (const PrintServiceValue& value : dict.item) {
        const auto* entry = asPropKeyValue(value);
        // The visitor gets a null pointer for an entry without a value, so each visitor has to
        // test for it. Duplicate keys are passed on one by one, in answer order.
        if (entry && entry->key)
            visit(*entry->key, entry->val ? &*entry->val : nullptr);
    }
}

// Folds an absent value and a value that is not a string into null, which leaves callers a single
// test. An empty string is still a valid pointer.
const std::string* stringValue(const PrintServiceValue* value)
{
    return value ? asString(*value) : nullptr;
}

const PrintService_PropDict* dictField(const std::optional<PrintServiceValue>& field)
{
    return field ? asPropDict(*field) : nullptr;
}

// A row of the values of the entries whose keys are in the set, in answer
// order. An absent or nested value contributes the empty string, so that a
// reader by position still finds every column where it belongs.
DeviceListRow recordRow(const PrintService_PropDict& dict, std::initializer_list<std::string_view> keys)
{
    // Columns follow the order of the dictionary, not that of the key set: with the keys Name and
    // Comment, the entries Comment=x, Name=y give {x, y}. A key that the dictionary lacks adds no
    // column, and a repeated key adds one for each occurrence.
    DeviceListRow row;
    forEachEntry(dict, [&](const std::string& key, const PrintServiceValue* value) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return;
        const std::string* text = stringValue(value);
        row.push_back(text ? *text : std::string());
    });
    return row;
}

// Turns each dictionary of an array field into one row and appends it, leaving rows already in the
// list alone. This lets one extractor call it several times for several fields.
void appendRecordRows(const std::optional<PrintServiceValue>& field,
    std::initializer_list<std::string_view> keys, bool onlyWhenNotEmpty, DeviceList& list)
{
    for (const PrintService_PropDict* dict : dictionariesIn(field)) {
        DeviceListRow row = recordRow(*dict, keys);
        // A row is empty only when none of the wanted keys occurred. A row of empty strings has
        // columns and is kept, even with the flag set.
        if (onlyWhenNotEmpty && row.empty())
            continue;
        list.push_back(std::move(row));
    }
}

// Keeps only the profiles whose Type entry equals the text for the requested type: 0 selects
// Colorimetry and 1 selects ICC. Any other number appends nothing.
void appendProfileRows(const std::optional<PrintServiceValue>& field, int type, DeviceList& list)
{
    const char* wanted = type == 0 ? "Colorimetry" : type == 1 ? "ICC" : nullptr;
    if (!wanted)
        return;
    for (const PrintService_PropDict* dict : dictionariesIn(field)) {
        // The Type entry may come after the columns, so the dictionary is first scanned for a
        // match and then walked a second time to build the row.
        bool matches = false;
        forEachEntry(*dict, [&](const std::string& key, const PrintServiceValue* value) {
            const std::string* text = stringValue(value);
            if (key == "Type" && text && *text == wanted)
                matches = true;
        });
        if (matches)
            list.push_back(recordRow(*dict, { "Name", "Comment", "UpdatedDateTime" }));
    }
}

// Appends one pair per matching entry with the value first and the key second: an entry Type=A4
// becomes {"A4", "Type"}. Entries with a missing or nested value are left out, unlike in
// recordRow, which fills in an empty string.
void appendValueKeyPairs(
    const std::optional<PrintServiceValue>& field, std::string_view wantedKey, DeviceList& list)
{
    for (const PrintService_PropDict* dict : dictionariesIn(field)) {
        forEachEntry(*dict, [&](const std::string& key, const PrintServiceValue* value) {
            const std::string* text = stringValue(value);
            if (text && key == wantedKey)
                list.push_back({ *text, key });
        });
    }
}

template <class Response> std::int32_t statusOf(const Response& record)
{
    return record.status;
}
// The font list answer carries its status in a field called result. The specialization has to
// stand before the first use of statusOf with this type, and it lets the generic check in
// statusIsOK serve this answer too.
template <> std::int32_t statusOf(const VornPrintService_getFontListResponse& record)
{
    return record.result;
}

PrintServiceError serviceError(long code, std::string description)
{
    return { "PrintService", code, std::move(description) };
}

} // namespace

// Exact, case-sensitive match. The number returned is the index in kindNames, which listNamed
// passes on as the resource type of the request.
std::optional<int> jobResourceKindValue(std::string_view kind)
{
    const auto& names = kindNames();
    const auto it = std::find(names.begin(), names.end(), kind);
    if (it == names.end())
        return std::nullopt;
    return static_cast<int>(it - names.begin());
}

std::optional<std::string> jobResourceKindName(int value)
{
    const auto& names = kindNames();
    // The sign is tested first because a negative value cast to size_t would turn into a huge
    // index.
    if (value < 0 || static_cast<std::size_t>(value) >= names.size())
        return std::nullopt;
    return names[static_cast<std::size_t>(value)];
}

const std::vector<std::string>& jobResourceKindNames()
{
    return kindNames();
}

VornWebServiceClient::VornWebServiceClient() = default;

// Sets where getJobFolderList finds the translated label. A null bundle removes the source again,
// after which the untranslated key is used.
void VornWebServiceClient::setHostBundle(std::shared_ptr<Bundle> bundle)
{
    if (!bundle) {
        m_hostStrings = nullptr;
        return;
    }
    // The lambda holds its own shared_ptr, so the bundle stays alive for as long as this lookup is
    // installed.
    m_hostStrings = [bundle](std::string_view key) { return bundle->localizedString(key); };
}

// Every name here must be one that listNamed can resolve. Adding a list therefore takes an entry
// in both places, except for the JobResource- names, which are resolved through kindNames.
const std::vector<std::string>& VornWebServiceClient::allListNames()
{
    static const std::vector<std::string> names = { "CalibFile", "DeviceLinkFile", "RGBInputProfileFile",
        "UserTrcProfile", "DensityAdjustProfile", "CMYKInputProfileFile-MEASUREMENT",
        "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT", "OutputProfileFile-ICC", "Font",
        "JobResource-IMPOSITION", "JobResource-NORMALIZER", "JobResource-TRAPPING", "JobResource-WATERMARK",
        "JobResource-FORM", "JobResource-PAGENATION", "JobResource-CUSTOM_NOTE", "JobResource-NOTE",
        "JobResource-COLOR_PATCH", "ColorSubst", "CmsSpotGetAll", "PrePostDevice", "JobFolder", "DeviceList",
        "FeederInfoList", "StackerInfoList" };
    return names;
}

bool VornWebServiceClient::isKnownListName(std::string_view listName)
{
    // The prefix is 12 characters long. The rest is looked up among the kinds and not in
    // allListNames, so JobResource-SPECIAL_TONER is known although that list does not contain it.
    // listNamed decides in the same way.
    if (listName.substr(0, 12) == "JobResource-")
        return jobResourceKindValue(listName.substr(12)).has_value();
    const auto& names = allListNames();
    return std::find(names.begin(), names.end(), listName) != names.end();
}

// Puts an IPv6 address into the form a URL needs: fe80::1%eth0 becomes [fe80::1%25eth0]. It only
// rewrites and checks nothing, so validatedHost calls it after its own tests.
std::string VornWebServiceClient::convertUrlAddress(std::string_view hostName)
{
    // A colon is what marks an IPv6 address here. Text without one is returned unchanged.
    if (hostName.find(':') == std::string_view::npos)
        return std::string(hostName);
    std::string result;
    const bool bracketed = hostName.find('[') != std::string_view::npos;
    if (!bracketed)
        result += '[';
    for (char c : hostName) {
        // A percent sign starts an escape in a URL, so the one before the zone index has to be
        // escaped itself.
        if (c == '%')
            result += "%25";
        else
            result += c;
    }
    if (!bracketed)
        result += ']';
    return result;
}

std::string VornWebServiceClient::hostApplicationName() const
{
    // A name set on the client takes precedence over that of the running process, and an empty one
    // counts as set.
    if (m_hostApplicationName)
        return *m_hostApplicationName;
    // The C library supplies this name without its directory part. The null test matters because a
    // std::string must not be built from a null pointer.
    return program_invocation_short_name ? program_invocation_short_name : "";
}

// Decides by substring, so a longer process name that contains either text is refused as well. An
// empty name matches neither and is allowed.
bool VornWebServiceClient::isCommunicationPossible() const
{
    const std::string name = hostApplicationName();
    return name.find("Adobe Reader") == std::string::npos && name.find("Acrobat") == std::string::npos;
}

// Returns the host in the form that goes into the URL, or nothing when it is refused. Names and
// IPv4 addresses come back unchanged, while IPv6 addresses come back bracketed and with the zone
// escaped.
std::optional<std::string> VornWebServiceClient::validatedHost(std::optional<std::string_view> hostName) const
{
    if (!hostName || hostName->empty())
        return std::nullopt;
    // The text goes into a URL: anything that could make it name another
    // host (user information, a port, a path, a second authority) is refused.
    auto plain = [](char c) {
        // Spelled out as ASCII ranges so that the result does not depend on the locale, as isalnum
        // would.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
    };
    // With a colon present the text must parse as an IPv6 address. A name with a port, such as
    // printer:8080, therefore goes to the second branch and is refused there by inet_pton.
    if (hostName->find(':') == std::string_view::npos) {
        if (!std::all_of(hostName->begin(), hostName->end(), plain))
            return std::nullopt;
        return std::string(*hostName);
    }
    // An IPv6 address, bracketed or not, with an optional zone index.
    std::string_view address = *hostName;
    if (address.front() == '[') {
        // An opening bracket needs its partner at the very end, so [::1]:80 is refused. The size
        // test also keeps the subtraction below from wrapping around.
        if (address.size() < 2 || address.back() != ']')
            return std::nullopt;
        address = address.substr(1, address.size() - 2);
    }
    const auto percent = address.find('%');
    // inet_pton does not take a zone index, so only the part before the percent sign is parsed.
    // Without a percent sign, find gives npos and substr takes the whole address.
    const std::string literal(address.substr(0, percent));
    const std::string_view zone
        = percent == std::string_view::npos ? std::string_view() : address.substr(percent + 1);
    in6_addr parsed {};
    if (inet_pton(AF_INET6, literal.c_str(), &parsed) != 1)
        return std::nullopt;
    // A percent sign must be followed by a zone, and the zone may use only the characters allowed
    // in a name. fe80::1% is refused, fe80::1%eth0 passes.
    if (percent != std::string_view::npos && (zone.empty() || !std::all_of(zone.begin(), zone.end(), plain)))
        return std::nullopt;
    // The original text is converted, not the stripped one, because convertUrlAddress adds
    // brackets only where there are none.
    return convertUrlAddress(*hostName);
}

// Common first step of the getters. Null means that nothing may be sent, and the getters turn it
// into an absent result.
std::shared_ptr<PrintServiceSoap> VornWebServiceClient::bindingFor(
    std::optional<std::string_view> hostName, bool logXML)
{
    // Cleared before the early returns, so a refused call does not leave the error of an earlier
    // one behind. A refusal records no error of its own.
    m_lastError.reset();
    if (!hostName || !isCommunicationPossible())
        return nullptr;
    const auto host = validatedHost(hostName);
    if (!host) {
        Log::write("###Invalid host name");
        return nullptr;
    }
    auto binding = PrintServiceSoap::initWithAddress("http://" + *host + ":" + std::to_string(m_port));
    binding->setLogXMLInOut(logXML);
    binding->setDefaultTimeout(m_timeout);
    // Without a source of its own the client leaves the binding's default in place.
    if (m_answerSource)
        binding->setAnswerSource(m_answerSource);
    return binding;
}

// Builds the check that collect runs on each record. It captures this to store the error, so it
// must not outlive the client. The flag silences only the log line: m_lastError is set either way.
template <class Response>
VornWebServiceClient::StatusCheck<Response> VornWebServiceClient::statusIsOK(bool logFailure)
{
    return [this, logFailure](const Response& record) {
        const std::int32_t status = statusOf(record);
        if (status == kPrintServiceResultOK)
            return true;
        if (logFailure)
            Log::writef("###PrintService error: %d", status);
        m_lastError = serviceError(status, "PrintService error: " + std::to_string(status));
        return false;
    };
}

// Runs through the parts of a response and lets extract append rows for each record of the
// expected type that passes the check. A null response gives an empty list and records no error.
template <class Response>
DeviceList VornWebServiceClient::collect(const std::shared_ptr<VornPrintServiceSoapResponse>& response,
    const StatusCheck<Response>& check, const Extract<Response>& extract)
{
    DeviceList list;
    if (!response)
        return list;
    // An error does not end the call, and body parts that did arrive are still read below.
    if (response->error) {
        Log::write("###Response: " + response->error->toString());
        m_lastError = response->error;
    }
    for (const auto& part : response->bodyParts) {
        if (const auto* fault = dynamic_cast<const VornSOAPFault*>(part.get())) {
            // An error already recorded wins over the fault, so the first cause is kept. The text
            // is the fault string, else the fault code, else a fixed phrase.
            if (!m_lastError)
                m_lastError = PrintServiceError { "SOAPFault", 0,
                    fault->faultstring.value_or(fault->faultcode.value_or("SOAP fault")) };
            continue;
        }
        const auto* record = dynamic_cast<const Response*>(part.get());
        if (!record)
            continue;
        // A failed check ends the walk but keeps the rows of earlier records, so the list may be
        // partial. The check has then set m_lastError, replacing whatever was there.
        if (!check(*record))
            return list;
        extract(*record, list);
    }
    return list;
}

std::optional<DeviceList> VornWebServiceClient::getStackerInfoList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getStackerInfoListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getStackerInfoList request;
    request.iotId = 1;
    // Each row pairs the value of a Type entry with the word Type itself.
    return collect<R>(binding->getStackerInfoListUsingParameters(request), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) { appendValueKeyPairs(r.ary, "Type", list); });
}

std::optional<DeviceList> VornWebServiceClient::getFeederInfoList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getFeederInfoListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getFeederInfoList request;
    request.iotId = 1;
    // Works like the stacker list but reads Number entries, and a bad status is recorded without
    // being logged.
    return collect<R>(binding->getFeederInfoListUsingParameters(request), statusIsOK<R>(false),
        [](const R& r, DeviceList& list) { appendValueKeyPairs(r.ary, "Number", list); });
}

std::optional<DeviceList> VornWebServiceClient::getDeviceList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getPrePostDeviceResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding) {
        Log::write("###アドレスが指定されていない");
        return std::nullopt;
    }
    VornPrintService_getPrePostDeviceList request;
    request.iotId = 1;
    return collect<R>(binding->getPrePostDeviceListUsingParameters(request), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) {
            const auto* dict = dictField(r.dict);
            if (!dict)
                return;
            // Here the entries of the dictionary are the rows themselves, value first and key
            // second: an entry k=v gives {"v", "k"}. Entries whose value is not a string are
            // skipped.
            forEachEntry(*dict, [&](const std::string& key, const PrintServiceValue* value) {
                if (const std::string* text = stringValue(value))
                    list.push_back({ *text, key });
            });
        });
}

// Sends the same request as getDeviceList but reads only the custom papers nested in the answer,
// giving rows of a display name and a keyword.
std::optional<DeviceList> VornWebServiceClient::getPrePostDeviceList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getPrePostDeviceResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getPrePostDeviceList request;
    request.iotId = 1;
    // The index and keyword carry over from one paper's dictionary to the next.
    std::optional<std::string> index;
    std::string keyword;
    return collect<R>(binding->getPrePostDeviceListUsingParameters(request), statusIsOK<R>(true),
        [&](const R& r, DeviceList& list) {
            const auto* dict = dictField(r.dict);
            if (!dict)
                return;
            forEachEntry(*dict, [&](const std::string& key, const PrintServiceValue* value) {
                const auto* papers = value ? asPropArray(*value) : nullptr;
                if (key != "CustomPaperArray" || !papers)
                    return;
                for (const PrintServiceValue& paper : papers->item) {
                    const auto* paperDict = asPropDict(paper);
                    if (!paperDict)
                        continue;
                    forEachEntry(*paperDict, [&](const std::string& name, const PrintServiceValue* field) {
                        const std::string* text = stringValue(field);
                        if (!text)
                            return;
                        // Index has to precede Name within a paper, as the row is made when Name
                        // is met. Index=3 followed by Name=Thick gives {"3-Thick",
                        // "CustomPaper_Off_Uncoated_Off_None_3"}. A Name before the first Index
                        // adds no row.
                        if (name == "Index") {
                            index = *text;
                            keyword = "CustomPaper_Off_Uncoated_Off_None_" + *text;
                        } else if (name == "Name" && index) {
                            list.push_back({ *index + "-" + *text, keyword });
                        }
                    });
                }
            });
        });
}

std::optional<DeviceList> VornWebServiceClient::getJobFolderList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_GetJobFolderListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    // A missing lookup and an empty translation are treated alike, so the first row has a visible
    // label in either case.
    std::string label = m_hostStrings ? m_hostStrings(kCommonFolderKey) : std::string();
    if (label.empty())
        label = kCommonFolderKey;
    return collect<R>(
        binding->getJobFolderListUsingParameters({}), statusIsOK<R>(true), [&](const R& r, DeviceList& list) {
            const auto* dict = dictField(r.dict);
            if (!dict)
                return;
            forEachEntry(*dict, [&](const std::string& key, const PrintServiceValue* value) {
                if (key != "FolderArray")
                    return;
                // The common folder is added before the array is examined, so it is listed even
                // when there are no folders. Its second column is empty, whereas named folders
                // repeat their name there. An answer without FolderArray gives no rows at all.
                list.push_back({ label, "" });
                const auto* folders = value ? asPropArray(*value) : nullptr;
                if (!folders)
                    return;
                for (const PrintServiceValue& folder : folders->item) {
                    // A folder may arrive as a plain string or as a dictionary with a Name entry.
                    // Both give the same kind of row.
                    if (const std::string* name = asString(folder)) {
                        list.push_back({ *name, *name });
                    } else if (const auto* folderDict = asPropDict(folder)) {
                        forEachEntry(*folderDict, [&](const std::string& k, const PrintServiceValue* v) {
                            const std::string* n = stringValue(v);
                            if (k == "Name" && n)
                                list.push_back({ *n, *n });
                        });
                    }
                }
            });
        });
}

std::optional<DeviceList> VornWebServiceClient::getCmsSpotGetAllListData(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getCmsSpotGetAllListDataResponse;
    // XML logging is off for this request, unlike for most getters here.
    auto binding = bindingFor(hostName, false);
    if (!binding)
        return std::nullopt;
    return collect<R>(binding->getCmsSpotGetAllListDataUsingParameters({}), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) {
            // Dictionaries with none of these keys are dropped. The others may have fewer than ten
            // columns, since a missing key leaves no gap.
            appendRecordRows(r.resInfo,
                { "SpotColorShowCategory", "Name", "inktype", "SpotColorLabL", "SpotColorLabA",
                    "SpotColorLabB", "SpotColorC", "SpotColorM", "SpotColorY", "SpotColorK" },
                true, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getSpotColorAllInfoListData(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getSpotColorAllInfoListDataResponse;
    auto binding = bindingFor(hostName, false);
    if (!binding)
        return std::nullopt;
    return collect<R>(binding->getSpotColorAllInfoListDataUsingParameters({}), statusIsOK<R>(false),
        [](const R& r, DeviceList& list) {
            // Rows without either key are dropped. listNamed has no entry for this list, so it is
            // reached by calling this method directly.
            appendRecordRows(r.resInfo, { "Name", "SpotType" }, true, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getColorSubstList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getColorSubstListDataResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    return collect<R>(binding->getColorSubstListDataUsingParameters({}), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) {
            // A dictionary without any of the keys still adds an empty row, so there is one row
            // for each dictionary in the answer.
            appendRecordRows(r.resInfo, { "Name", "Comment", "ModifyTime" }, false, list);
        });
}

// Lists the resources of one kind, given by its index in kindNames. The number is sent as it is,
// without a range check here.
std::optional<DeviceList> VornWebServiceClient::GetJobResourceList(
    std::optional<std::string_view> hostName, int resourceType)
{
    using R = VornPrintService_GetJobResourceListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_GetJobResourceList request;
    request.type = resourceType;
    request.select = "SYSTEM_DEFAULT";
    // This answer needs its own check because it can report through a status, a detail or both.
    // Status 0 with detail 0 passes, status 0 without a detail fails, and any detail that
    // truncates to a nonzero number fails whatever the status.
    StatusCheck<R> check = [this](const R& r) {
        auto fail = [this, &r](const char* line) {
            Log::write(line);
            // The offset skips the three # signs that mark log lines, so each text passed in must
            // begin with them. The code stored is the status even when the detail was the reason.
            m_lastError = serviceError(r.status, line + 3);
            return false;
        };
        if (r.status != 0 && r.status != kPrintServiceResultOK)
            return fail("###status is not OK.");
        // A detail beyond the integer range is certainly not 0.
        if (r.nDetail && (std::fabs(*r.nDetail) >= 2147483648.0 || static_cast<int>(*r.nDetail) != 0))
            return fail("###Detail is not 0.");
        if (!r.nDetail && r.status == 0)
            return fail("###Failed to get status.");
        return true;
    };
    return collect<R>(
        binding->GetJobResourceListUsingParameters(request), check, [](const R& r, DeviceList& list) {
            appendRecordRows(
                r.resInfo, { "JobRecListName", "JobRecListComment", "JobRecListDateTimeValue" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getCalibFileList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getCalibFileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    return collect<R>(
        binding->getCalibFileListUsingParameters({}), statusIsOK<R>(true), [](const R& r, DeviceList& list) {
            appendRecordRows(r.arry, { "FileName", "Comment", "UpdatedDateTime" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getDensityAdjustProfileList(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getDensityAdjustProfileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getDensityAdjustProfileList request;
    request.iotId = 1;
    request.resourceSet = "SYSTEM_DEFAULT";
    return collect<R>(binding->getDensityAdjustProfileListUsingParameters(request), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) {
            appendRecordRows(r.resInfo, { "Name", "Comment", "UpdatedDateTime" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getUserTrcProfileList(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getUserTrcProfileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getUserTrcProfileList request;
    request.iotId = 1;
    request.resourceSet = "SYSTEM_DEFAULT";
    return collect<R>(binding->getUserTrcProfileListUsingParameters(request), statusIsOK<R>(true),
        [](const R& r, DeviceList& list) {
            appendRecordRows(r.resInfo, { "Name", "Comment", "UpdatedDateTime" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getFontList(std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getFontListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    return collect<R>(
        binding->getFontListUsingParameters({}), statusIsOK<R>(true), [](const R& r, DeviceList& list) {
            // Standard fonts come first and optional ones after them. The rows do not say which
            // field they came from.
            appendRecordRows(r.stdFontList, { "DisplayName", "FontName" }, false, list);
            appendRecordRows(r.optFontList, { "DisplayName", "FontName" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getOutputProfileFileList(
    std::optional<std::string_view> hostName, int type)
{
    using R = VornPrintService_getOutputProfileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    VornPrintService_getOutputProfileList request;
    request.iotId = 1;
    // The type is not part of the request. The service sends all profiles and appendProfileRows
    // picks the wanted ones, so both variants cost the same exchange.
    return collect<R>(binding->getOutputProfileListUsingParameters(request), statusIsOK<R>(true),
        [type](const R& r, DeviceList& list) { appendProfileRows(r.resInfo, type, list); });
}

std::optional<DeviceList> VornWebServiceClient::getRGBInputProfileFileList(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getRGBInputProfileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    return collect<R>(binding->getRGBInputProfileListUsingParameters({}), statusIsOK<R>(false),
        [](const R& r, DeviceList& list) {
            appendRecordRows(r.resInfo, { "Name", "Comment", "UpdatedDateTime" }, false, list);
        });
}

std::optional<DeviceList> VornWebServiceClient::getCMYKInputProfileFileList(
    std::optional<std::string_view> hostName, int type)
{
    using R = VornPrintService_getCMYKInputProfileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    // As with the output profiles, the selection by type happens on the answer and not in the
    // request.
    return collect<R>(binding->getCMYKInputProfileListUsingParameters({}), statusIsOK<R>(false),
        [type](const R& r, DeviceList& list) { appendProfileRows(r.resInfo, type, list); });
}

std::optional<DeviceList> VornWebServiceClient::getDeviceLinkFileList(
    std::optional<std::string_view> hostName)
{
    using R = VornPrintService_getDeviceLinkFileListResponse;
    auto binding = bindingFor(hostName, true);
    if (!binding)
        return std::nullopt;
    return collect<R>(binding->getDeviceLinkFileListUsingParameters({}), statusIsOK<R>(false),
        [](const R& r, DeviceList& list) {
            appendRecordRows(r.arry, { "Name", "Comment", "ModifyTime" }, false, list);
        });
}

// Gives an absent result both for an unknown name and when the getter made no binding. An unknown
// name never reaches bindingFor, so m_lastError then still holds what the previous call left.
std::optional<DeviceList> VornWebServiceClient::listNamed(
    std::string_view name, std::optional<std::string_view> hostName)
{
    // Tested before the tables, since the kind has to be turned into a number:
    // JobResource-TRAPPING becomes a request with type 2.
    if (name.substr(0, 12) == "JobResource-") {
        const auto kind = jobResourceKindValue(name.substr(12));
        if (!kind)
            return std::nullopt;
        return GetJobResourceList(hostName, *kind);
    }
    using Getter = std::optional<DeviceList> (VornWebServiceClient::*)(std::optional<std::string_view>);
    static const std::pair<std::string_view, Getter> plain[] = {
        { "StackerInfoList", &VornWebServiceClient::getStackerInfoList },
        { "FeederInfoList", &VornWebServiceClient::getFeederInfoList },
        { "DeviceList", &VornWebServiceClient::getDeviceList },
        { "PrePostDevice", &VornWebServiceClient::getPrePostDeviceList },
        { "JobFolder", &VornWebServiceClient::getJobFolderList },
        { "CmsSpotGetAll", &VornWebServiceClient::getCmsSpotGetAllListData },
        { "ColorSubst", &VornWebServiceClient::getColorSubstList },
        { "CalibFile", &VornWebServiceClient::getCalibFileList },
        { "DensityAdjustProfile", &VornWebServiceClient::getDensityAdjustProfileList },
        { "UserTrcProfile", &VornWebServiceClient::getUserTrcProfileList },
        { "Font", &VornWebServiceClient::getFontList },
        { "RGBInputProfileFile", &VornWebServiceClient::getRGBInputProfileFileList },
        { "DeviceLinkFile", &VornWebServiceClient::getDeviceLinkFileList },
    };
    for (const auto& [listName, getter] : plain) {
        if (listName == name)
            return (this->*getter)(hostName);
    }
    using Typed = std::optional<DeviceList> (VornWebServiceClient::*)(std::optional<std::string_view>, int);
    // The number is the type that appendProfileRows understands, 0 for measured profiles and 1 for
    // ICC ones. Two names can therefore share one getter.
    static const std::tuple<std::string_view, Typed, int> typed[] = {
        { "OutputProfileFile-MEASUREMENT", &VornWebServiceClient::getOutputProfileFileList, 0 },
        { "OutputProfileFile-ICC", &VornWebServiceClient::getOutputProfileFileList, 1 },
        { "CMYKInputProfileFile-MEASUREMENT", &VornWebServiceClient::getCMYKInputProfileFileList, 0 },
        { "CMYKInputProfileFile-ICC", &VornWebServiceClient::getCMYKInputProfileFileList, 1 },
    };
    for (const auto& [listName, getter, type] : typed) {
        if (listName == name)
            return (this->*getter)(hostName, type);
    }
    return std::nullopt;
}

} // namespace vorn
