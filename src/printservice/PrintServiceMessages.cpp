/*
 * Builds the SOAP request bodies for a print service and decodes the matching answers into
 * records. Each soapBody picks an operation name and wraps fixed parameters, written by element or
 * dictionary, in the shared envelope. On the way back, each decode walks the children of its
 * response element, matches them by local name and fills a new record. Fourteen of the sixteen
 * decoders come from one macro and one template; the job resource and font list answers have extra
 * fields and are written by hand. There is no shared state, so calls need no particular order.
 */
#include "printservice/PrintServiceMessages.h"

#include "platform/Bundle.h"
#include "printservice/PrintServiceXml_p.h"

#include <functional>

namespace vorn {

namespace {

// The envelope every request shares: no XML declaration, no header, no
// whitespace between elements.
std::string envelope(std::string_view operation, std::string_view content)
{
    // The xsi and xsd prefixes are declared on the Body because the typed values that dictionary
    // writes refer to both. The pieces are joined without escaping, so operation and content must
    // already be valid XML.
    std::string body = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
    body += '<';
    body += operation;
    // As a default namespace, this also covers the children without a prefix that element and
    // dictionary produce.
    body += " xmlns=\"tesselarko:krmq\"";
    // An operation without parameters is written as one self-closing element, as for
    // getJobFolderList.
    if (content.empty()) {
        body += "/>";
    } else {
        body += '>';
        body += content;
        body += "</";
        body += operation;
        body += '>';
    }
    body += "</s:Body></s:Envelope>";
    return body;
}

// The text is inserted as it stands, so element("iotId", "1") gives <iotId>1</iotId>. A text with
// markup characters would have to be escaped by the caller.
std::string element(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + std::string(text) + "</" + std::string(name) + ">";
}

// The members are views, so the texts must outlive the call to dictionary; the callers here pass
// literals.
struct Entry {
    std::string_view key;
    std::string_view type;
    std::string_view text;
};

std::string dictionary(std::string_view name, std::initializer_list<Entry> entries)
{
    std::string out = "<" + std::string(name) + " d=\"0\">";
    // Items are written in the order given, each with its own XML Schema type.
    for (const Entry& entry : entries) {
        out += "<item key=\"" + std::string(entry.key) + "\"><val xsi:type=\"" + std::string(entry.type)
            + "\"";
        // An empty text closes the val element at once, so the key and its type are still sent,
        // only without content.
        out += entry.text.empty() ? "/>" : ">" + std::string(entry.text) + "</val>";
        out += "</item>";
    }
    out += "</" + std::string(name) + ">";
    return out;
}

using Status = std::int32_t (*)(std::string_view);

// Walks the children of a response element, matched by local name.
void forEachField(const xmlNode* element, const std::function<void(std::string_view, const xmlNode*)>& visit)
{
    // Whitespace and other non-element nodes are skipped. If a field occurs twice the visitor runs
    // for both, and in the decoders below the later one replaces the earlier.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            visit(xml::localName(child), child);
    }
}

std::int32_t statusValue(const xmlNode* node, Status fromString)
{
    // A status element without text is looked up as an empty string, so fromString decides the
    // number for that case as well.
    return fromString(xml::elementText(node).value_or(std::string()));
}

// The common shape: one list field and a status.
template <class Record>
std::shared_ptr<VornPrintServiceRecord> decodeListAndStatus(const xmlNode* element,
    std::optional<PrintServiceValue> Record::*field, std::string_view fieldName, xml::ValueKind kind,
    Status fromString)
{
    // The member pointer tells the template which field of Record receives the list, so records
    // with differently named lists share this code. Elements with other names are ignored, and
    // fields that do not occur keep their defaults.
    auto record = std::make_shared<Record>();
    forEachField(element, [&](std::string_view name, const xmlNode* child) {
        if (name == fieldName)
            (*record).*field = xml::decodeListField(child, kind);
        else if (name == "status")
            record->status = statusValue(child, fromString);
    });
    return record;
}

// PropArray or PropDict is the kind of record a list field is declared to hold, which
// decodeListField receives along with the node.
constexpr auto kArray = xml::ValueKind::PropArray;
constexpr auto kDict = xml::ValueKind::PropDict;

} // namespace

std::string fontListLanguageTag(std::string_view firstPreferredLanguage)
{
    // A locale such as "ja_JP" gives "ja-HJP". An empty text gives "en-US", which covers the case
    // where firstPreferredLanguage finds nothing.
    return firstPreferredLanguage.find("ja") != std::string_view::npos ? "ja-HJP" : "en-US";
}

std::string firstPreferredLanguage()
{
    const auto languages = preferredLanguages();
    // The empty case must be tested first, since front on an empty list is undefined.
    return languages.empty() ? std::string() : languages.front();
}

std::string VornPrintService_getStackerInfoList::soapBody() const
{
    // The unit id is the literal 1 and is not read from the record, as in the other requests that
    // send an iotId.
    return envelope("getStackerInfoList", element("iotId", "1"));
}
std::string VornPrintService_getFeederInfoList::soapBody() const
{
    return envelope("getFeederInfoList", element("iotId", "1"));
}
std::string VornPrintService_getJobFolderList::soapBody() const
{
    return envelope("getJobFolderList", {});
}
std::string VornPrintService_getPrePostDeviceList::soapBody() const
{
    return envelope("getPrePostDeviceList", element("iotId", "1"));
}
std::string VornPrintService_getCmsSpotGetAllListData::soapBody() const
{
    // All seven entries are constants. The two profile entries have no text but are still sent
    // with their type. Keys go on the wire exactly as spelled here, so changing a spelling changes
    // the request.
    return envelope("getCmsSpotGetAllListData",
        dictionary("dict",
            { { "Print", "xsd:string", "1" }, { "ColorMode", "xsd:int", "1" },
                { "ProfileType", "xsd:string", "" }, { "ProfileName", "xsd:string", "" },
                { "Intent", "xsd:int", "2" }, { "iotId", "xsd:unsignedInt", "1" },
                { "IsWithouDelete", "xsd:boolean", "true" } }));
}
std::string VornPrintService_getSpotColorAllInfoListData::soapBody() const
{
    // Key case and type differ between operations: iotId as unsignedInt here, IotId as int for the
    // colour substitution list. They should not be unified without checking what the service
    // accepts.
    return envelope(
        "getSpotColorAllInfoListData", dictionary("dict", { { "iotId", "xsd:unsignedInt", "1" } }));
}
std::string VornPrintService_getColorSubstListData::soapBody() const
{
    return envelope("getColorSubstListData", dictionary("dict", { { "IotId", "xsd:int", "1" } }));
}
std::string VornPrintService_GetJobResourceList::soapBody() const
{
    // The record's type is the one field of a request record that reaches a body; a type of 3
    // gives <type>3</type>. The selection is fixed.
    return envelope(
        "GetJobResourceList", element("type", std::to_string(type)) + element("select", "SYSTEM_DEFAULT"));
}
std::string VornPrintService_getCalibFileList::soapBody() const
{
    // The dictionary element is called initDict here and for the device link list, whereas the
    // spot colour and substitution requests call it dict.
    return envelope("getCalibFileList", dictionary("initDict", { { "IotId", "xsd:unsignedInt", "1" } }));
}
std::string VornPrintService_getDensityAdjustProfileList::soapBody() const
{
    return envelope(
        "getDensityAdjustProfileList", element("iotId", "1") + element("resourceSet", "SYSTEM_DEFAULT"));
}
std::string VornPrintService_getUserTrcProfileList::soapBody() const
{
    return envelope(
        "getUserTrcProfileList", element("iotId", "1") + element("resourceSet", "SYSTEM_DEFAULT"));
}
std::string VornPrintService_getFontList::soapBody() const
{
    // The language is looked up each time the body is built, so two calls can differ if the user's
    // preference changes in between.
    return envelope("getFontList", element("lang", fontListLanguageTag(firstPreferredLanguage())));
}
std::string VornPrintService_getOutputProfileList::soapBody() const
{
    return envelope("getOutputProfileList", element("iotId", "1"));
}
std::string VornPrintService_getRGBInputProfileList::soapBody() const
{
    return envelope("getRGBInputProfileList", {});
}
std::string VornPrintService_getCMYKInputProfileList::soapBody() const
{
    return envelope("getCMYKInputProfileList", {});
}
std::string VornPrintService_getDeviceLinkFileList::soapBody() const
{
    return envelope("getDeviceLinkFileList", dictionary("initDict", { { "IotId", "xsd:int", "1" } }));
}

// The macro turns the member's name into the element name through #field. Renaming ary, arry, dict
// or resInfo in a record would therefore also change which element is read, and the list would
// stay absent without any error.
#define VORN_LIST_RESPONSE(Record, field, kind, enumeration)                                                 \
    std::shared_ptr<VornPrintServiceRecord> Record::decode(const xmlNode* element)                           \
    {                                                                                                        \
        return decodeListAndStatus<Record>(element, &Record::field, #field, kind, enumeration);              \
    }

// The last argument selects the enumeration that translates the status text. Three are in use, so
// the same number in two records need not mean the same result.
VORN_LIST_RESPONSE(
    VornPrintService_getStackerInfoListResponse, ary, kArray, PrintService_ServiceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getFeederInfoListResponse, ary, kArray, PrintService_ServiceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_GetJobFolderListResponse, dict, kDict, PrintService_ServiceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getPrePostDeviceResponse, dict, kDict, PrintService_ServiceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getCmsSpotGetAllListDataResponse, resInfo, kArray, PrintService_ServiceResult_fromString)
VORN_LIST_RESPONSE(VornPrintService_getSpotColorAllInfoListDataResponse, resInfo, kArray,
    PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getColorSubstListDataResponse, resInfo, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getCalibFileListResponse, arry, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(VornPrintService_getDensityAdjustProfileListResponse, resInfo, kArray,
    PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getUserTrcProfileListResponse, resInfo, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getOutputProfileListResponse, resInfo, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getRGBInputProfileListResponse, resInfo, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getCMYKInputProfileListResponse, resInfo, kArray, PrintService_ResourceResult_fromString)
VORN_LIST_RESPONSE(
    VornPrintService_getDeviceLinkFileListResponse, arry, kArray, PrintService_CmsResResult_fromString)

#undef VORN_LIST_RESPONSE

std::shared_ptr<VornPrintServiceRecord> VornPrintService_GetJobResourceListResponse::decode(
    const xmlNode* element)
{
    // Written out by hand because this answer adds bResult and nDetail to the usual list and
    // status.
    auto record = std::make_shared<VornPrintService_GetJobResourceListResponse>();
    forEachField(element, [&](std::string_view name, const xmlNode* child) {
        if (name == "resInfo")
            record->resInfo = xml::decodeListField(child, kArray);
        else if (name == "status")
            record->status = statusValue(child, PrintService_ServiceResult_fromString);
        else if (name == "bResult")
            record->bResult = xml::decodeBoolean(child);
        else if (name == "nDetail")
            record->nDetail = xml::decodeDouble(child);
    });
    return record;
}

std::shared_ptr<VornPrintServiceRecord> VornPrintService_getFontListResponse::decode(const xmlNode* element)
{
    // This answer carries two lists and names its status element "result", so the list and status
    // template does not fit.
    auto record = std::make_shared<VornPrintService_getFontListResponse>();
    forEachField(element, [&](std::string_view name, const xmlNode* child) {
        if (name == "result")
            record->result = statusValue(child, PrintService_ServiceResult_fromString);
        else if (name == "stdFontList")
            record->stdFontList = xml::decodeListField(child, kArray);
        else if (name == "optFontList")
            record->optFontList = xml::decodeListField(child, kArray);
    });
    return record;
}

} // namespace vorn
