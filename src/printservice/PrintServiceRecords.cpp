/*
 * Translates result names to numbers and back, and gives typed, non-owning access to the values
 * nested in an answer. Three constant tables drive the translation: a name's number is its
 * position in its table plus one, which leaves 0 free for unknown text. Two shared templates do
 * the search and the range check, so the exported function pairs differ only in the table they
 * pass.
 */
#include "printservice/PrintServiceRecords.h"

#include <array>
#include <string_view>

namespace vorn {

namespace {

// Position decides the number: OK is 1 and Error, the last of 41, is 41. Inserting, removing or
// reordering a name shifts the numbers of those behind it.
constexpr std::array<std::string_view, 41> kServiceResult = { "OK", "InitializeError", "OutOfMemory",
    "ExceedClientCount", "DuplicateClientUniqueId", "HostNotAllowed", "JobNotFound", "JobOperationNotAllowed",
    "AlreadyRipped", "InvalidJobStatus", "ScheduleOperationError", "ScheduleColorManagementError",
    "ScheduleFontDownloadError", "FileNotFound", "FileLockError", "IniFileError", "DiskFull",
    "UnknownUserName", "UserAlreadyExist", "BadUserName", "BadPassword", "PasswordMismatch",
    "ExceedUserCount", "TooLongUserName", "TooLongPassword", "BadUserComment", "PatliteDefAccess",
    "UnknownPatlite", "PatliteAlreadyExist", "PatliteBadHost", "StopScheduling", "CategoryExisted",
    "CategorySelected", "AppleTalkNeedRebootAfp", "AppleTalkNeedRebootDriver", "CollectLogDuplicated",
    "JobProcError", "TagAlreadyExist", "ExceedTagCount", "RequestDuplicated", "Error" };

// Numbers do not carry over between tables: DiskFull is 10 here but 17 in kServiceResult. Names
// match letter for letter, so respelling one makes the old text answer 0.
constexpr std::array<std::string_view, 51> kResourceResult = { "OK", "Error", "RscSetMaxEntry", "RscMaxEntry",
    "RscSetNotExist", "RscExist", "RscNotExist", "RscModifyNG", "RscUsing", "DiskFull", "IllegalData",
    "RscLocked", "PatternNotExist", "UnmatchPatch", "UnknError", "Unsupperted", "Aborted", "AllocateError",
    "InifileError", "PressCovNonR", "PressCovNonG", "PressCovNonB", "PressCovNonW", "PressCovNonC",
    "PressCovNonM", "PressCovNonY", "PressCovNonK", "PrinterCovNonW", "PrinterCovNonC", "PrinterCovNonM",
    "PrinterCovNonY", "PrinterCovNonK", "PressNumberDifferent", "PrinterNumberDifferent", "IllegalParam",
    "IllegalProfile", "ReadError", "WriteError", "DataError", "IllegalDataFormat", "AdditionalCMYK",
    "InndevDataError", "OutdevDataError", "RetryError", "RetryErrorDetail", "IccMwpError",
    "FileCannotFeedBack", "MesfileError", "FbdeltaeToomuch", "FbprofFormatError", "IccVersionError" };

constexpr std::array<std::string_view, 6> kCmsResResult = { "OK", "Error", "RscExist", "CalibTrayAssignError",
    "CalibStockAssignError", "CalibPrtPapsizeTooSmall" };

template <std::size_t N>
std::int32_t fromString(const std::array<std::string_view, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i) {
        // "RscExist" sits at index 2 of kCmsResResult and so gives 3.
        if (names[i] == text)
            return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

template <std::size_t N>
std::string toString(const std::array<std::string_view, N>& names, std::int32_t value)
{
    // With N = 6, 0 and 7 are refused and 6 reads index 5. Zero has to stop here, because 0 - 1
    // would wrap to a huge index.
    if (value < 1 || static_cast<std::size_t>(value) > N)
        return {};
    return std::string(names[static_cast<std::size_t>(value) - 1]);
}

template <class T> const T* nested(const PrintServiceValue& value)
{
    // The result borrows from the shared_ptr inside value and is good only while some owner keeps
    // the record alive. An empty shared_ptr of the right kind also gives nullptr.
    if (auto* p = std::get_if<std::shared_ptr<const T>>(&value))
        return p->get();
    return nullptr;
}

} // namespace

const std::string* asString(const PrintServiceValue& value)
{
    // Points into value itself, so it must not be used after value is reassigned or destroyed.
    return std::get_if<std::string>(&value);
}
const PrintService_PropDict* asPropDict(const PrintServiceValue& value)
{
    return nested<PrintService_PropDict>(value);
}
const PrintService_PropArray* asPropArray(const PrintServiceValue& value)
{
    return nested<PrintService_PropArray>(value);
}
const PrintService_PropKeyValue* asPropKeyValue(const PrintServiceValue& value)
{
    return nested<PrintService_PropKeyValue>(value);
}

std::int32_t PrintService_ServiceResult_fromString(std::string_view text)
{
    return fromString(kServiceResult, text);
}
std::string PrintService_ServiceResult_toString(std::int32_t value)
{
    return toString(kServiceResult, value);
}
std::int32_t PrintService_ResourceResult_fromString(std::string_view text)
{
    return fromString(kResourceResult, text);
}
std::string PrintService_ResourceResult_toString(std::int32_t value)
{
    return toString(kResourceResult, value);
}
std::int32_t PrintService_CmsResResult_fromString(std::string_view text)
{
    return fromString(kCmsResResult, text);
}
std::string PrintService_CmsResResult_toString(std::int32_t value)
{
    return toString(kCmsResResult, value);
}

} // namespace vorn
