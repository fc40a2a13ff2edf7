// Request and response records of the sixteen operations of the print
// service. Each request record knows its one-line SOAP envelope; only the job
// resource kind and the user's language vary a body, the other fields never
// reach the wire. Each response record decodes itself from its element.
#pragma once

#include "printservice/vorn_printservice_export.h"
#include "printservice/PrintServiceRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Repeats libxml2's own typedef so that users of this header need not include the library. C++
// allows the same typedef twice, so including both is fine.
typedef struct _xmlNode xmlNode;

namespace vorn {

// "ja-HJP" when the language contains "ja" anywhere, "en-US" otherwise.
VORN_PRINTSERVICE_EXPORT std::string fontListLanguageTag(std::string_view firstPreferredLanguage);
// The first of the user's preferred languages (from LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG; "en" when none is set).
VORN_PRINTSERVICE_EXPORT std::string firstPreferredLanguage();

// ---- request records -------------------------------------------------------

struct VORN_PRINTSERVICE_EXPORT VornPrintService_getStackerInfoList {
    // The body carries the id 1 whatever is stored here, the default 0 included.
    std::uint32_t iotId = 0;
    std::string soapBody() const;
};
// Its body differs from the stacker request in the operation name alone.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getFeederInfoList {
    std::uint32_t iotId = 0;
    std::string soapBody() const;
};
// Has no parameters, so its body holds a single self-closing operation element.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getJobFolderList {
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getPrePostDeviceList {
    std::uint32_t iotId = 0;
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCmsSpotGetAllListData {
    // Filling this dictionary does not change the request; the seven entries sent are constants in
    // soapBody.
    std::shared_ptr<const PrintService_PropDict> dict;
    std::string soapBody() const;
};
// Sends a dictionary with one entry, iotId, typed as unsignedInt.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getSpotColorAllInfoListData {
    std::shared_ptr<const PrintService_PropDict> dict;
    std::string soapBody() const;
};
// Sends one entry as well, but with the key IotId and the type int.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getColorSubstListData {
    std::shared_ptr<const PrintService_PropDict> dict;
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_GetJobResourceList {
    // Written into the body as a decimal number without a range check, so the default 0 is sent as
    // 0.
    std::int32_t type = 0;
    // The body names SYSTEM_DEFAULT as its selection even when this is set or absent.
    std::optional<std::string> select;
    std::string soapBody() const;
};
// Its single entry IotId is typed as unsignedInt, while the device link request sends the same key
// as int.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCalibFileList {
    std::shared_ptr<const PrintService_PropDict> initDict;
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getDensityAdjustProfileList {
    std::uint32_t iotId = 0;
    // Setting this has no effect on the request, which asks for the resource set SYSTEM_DEFAULT.
    std::optional<std::string> resourceSet;
    std::string soapBody() const;
};
// Takes the same two parameters as the density profile request, the unit id and the resource set,
// under another operation name.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getUserTrcProfileList {
    std::uint32_t iotId = 0;
    std::optional<std::string> resourceSet;
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getFontList {
    // The language sent comes from firstPreferredLanguage through fontListLanguageTag at the time
    // of the call, not from this field.
    std::optional<std::string> lang;
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getOutputProfileList {
    std::uint32_t iotId = 0;
    std::string soapBody() const;
};
// Like the CMYK request below, this one names no unit, in contrast to the output profile request,
// which sends an iotId.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getRGBInputProfileList {
    std::string soapBody() const;
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCMYKInputProfileList {
    std::string soapBody() const;
};
// The dictionary goes out under the element name initDict, as for the calibration files.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getDeviceLinkFileList {
    std::shared_ptr<const PrintService_PropDict> initDict;
    std::string soapBody() const;
};

// ---- response records ------------------------------------------------------
// List fields hold the declared record unless the answer's xsi:type named
// another generic record; they stay absent when the element is missing or
// typed as anything else. Status fields are 0 when missing or unknown.

struct VORN_PRINTSERVICE_EXPORT VornPrintService_getStackerInfoListResponse : VornPrintServiceRecord {
    // The member's name is also the name of the XML element it is filled from, so it cannot be
    // renamed on its own. The same holds for the list fields of the other records.
    std::optional<PrintServiceValue> ary;
    std::int32_t status = 0;
    // Static because it creates the record itself. It returns the base type, so decoders of
    // different answers share one signature. The node must not be null, since its children are
    // read straight away.
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getFeederInfoListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> ary;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
// The name starts with a capital Get although the request's operation is getJobFolderList. Its
// list field is declared as a dictionary, not an array.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_GetJobFolderListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> dict;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
// Answers getPrePostDeviceList, though the record's name lacks the word List. Its payload is a
// dictionary as well.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getPrePostDeviceResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> dict;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCmsSpotGetAllListDataResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    // Translated by the ServiceResult enumeration, although the spot colour answer that follows
    // uses ResourceResult for its status.
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getSpotColorAllInfoListDataResponse
    : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    // The number comes from the ResourceResult enumeration and should be compared with that one's
    // values.
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getColorSubstListDataResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_GetJobResourceListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    // Being optional, it keeps an answer without this element apart from one that says false.
    std::optional<bool> bResult;
    // Absent when the answer has no such element, so check it before use; an explicit 0 is a
    // different case.
    std::optional<double> nDetail;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCalibFileListResponse : VornPrintServiceRecord {
    // Spelled arry to match the element of this answer, unlike the ary of the stacker and feeder
    // answers.
    std::optional<PrintServiceValue> arry;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getDensityAdjustProfileListResponse
    : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getUserTrcProfileListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
// Both lists are filled independently, so one can be present while the other is absent.
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getFontListResponse : VornPrintServiceRecord {
    // Plays the part that status has in the other records and is read from an element called
    // "result". An element named "status" would be ignored here.
    std::int32_t result = 0;
    std::optional<PrintServiceValue> stdFontList;
    std::optional<PrintServiceValue> optFontList;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getOutputProfileListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getRGBInputProfileListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getCMYKInputProfileListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> resInfo;
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};
struct VORN_PRINTSERVICE_EXPORT VornPrintService_getDeviceLinkFileListResponse : VornPrintServiceRecord {
    std::optional<PrintServiceValue> arry;
    // The one status here that the CmsResResult enumeration translates, so its numbers should not
    // be compared with those of the other profile lists.
    std::int32_t status = 0;
    static std::shared_ptr<VornPrintServiceRecord> decode(const xmlNode* element);
};

} // namespace vorn
