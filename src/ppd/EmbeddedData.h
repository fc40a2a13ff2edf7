// Data that the printer's filter embeds in a PPD: one zlib stream cut into
// pieces, each Base64-encoded in an attribute named <name><4 upper-case hex digits>.
#pragma once

#include "ppd/vorn_ppd_export.h"
#include "platform/PlistValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

// The reader decodes every piece into a buffer of 159 bytes, one of which
// libcups keeps for a terminating zero: a piece carries at most 158 bytes.
// The writer cuts 156-byte pieces, a multiple of three, so no piece needs padding.
inline constexpr std::size_t kEmbeddedDecodeBufferSize = 159;
inline constexpr std::size_t kEmbeddedPieceBytes = 156;
// The reader's buffer stops growing once it is larger than 16777215 bytes,
// so it holds at most 16 MiB.
inline constexpr std::size_t kEmbeddedDataLimit = 16777216;
// Attribute names are PPD main keywords of at most 40 bytes; four go to the piece number.
inline constexpr std::size_t kEmbeddedNameMaxBytes = 36;

// What a read met on the way; the reader's answer alone cannot tell.
struct EmbeddedReadReport {
    unsigned pieces = 0; // pieces decoded and fed to the inflater
    unsigned inflateErrors = 0; // pieces on which inflate failed
    bool streamComplete = false; // the zlib stream reached its end
    bool overLimit = false; // more than kEmbeddedDataLimit bytes: nothing answered
    bool oversizedPiece = false; // a piece longer than 158 bytes lost its tail
};

// Reads the embedded data named name; nullopt when the PPD or attribute
// <name>0000 is missing, memory runs out, or the data would exceed
// kEmbeddedDataLimit. Inflate errors are written to standard error as
// "ERROR: inflate returned %d (%s)" and reading goes on with the next piece.
VORN_PPD_EXPORT std::optional<std::string> readEmbeddedData(ppd_file_t* ppd, std::string_view name);
VORN_PPD_EXPORT std::optional<std::string> readEmbeddedData(
    ppd_file_t* ppd, std::string_view name, EmbeddedReadReport* report);

// readEmbeddedData parsed as a property list (any format); nullopt when the
// data is missing or does not parse.
VORN_PPD_EXPORT std::optional<PlistValue> readEmbeddedPropertyList(ppd_file_t* ppd, std::string_view name);

// Names of the embedded lists of a PPD file (attributes ending in 0000), in PPD order.
VORN_PPD_EXPORT std::vector<std::string> embeddedListNames(ppd_file_t* ppd);

// Whether name can name an embedded list: printable ASCII without ':' or '/',
// at most kEmbeddedNameMaxBytes bytes.
VORN_PPD_EXPORT bool isValidEmbeddedName(std::string_view name);

// Rewrites PPD text so that it carries data under name, replacing earlier
// pieces of that name at the place of the first one (or appending them at the
// end). Throws std::invalid_argument for a name that cannot be an attribute
// name, std::length_error for data the reader could not take back and
// std::runtime_error when an earlier piece does not end on its own line.
VORN_PPD_EXPORT std::string embedData(std::string_view ppdText, std::string_view name, std::string_view data);

// Rewrites PPD text so that it carries the property list under name, replacing
// earlier pieces of that name: zlib stream, cut into pieces, each Base64 in
// *<name><NNNN>: "<base64>" lines. Answers the new text. Throws as embedData.
VORN_PPD_EXPORT std::string embedPropertyList(
    std::string_view ppdText, std::string_view name, const PlistValue& list);

} // namespace vorn
