// The host name of the press's print server, taken from the printer's device URI.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The host part of scheme://[userinfo@]host[:port][/...], brackets of an IP
// literal removed and percent escapes decoded; nullopt when the URI has no
// authority or its host is empty.
std::optional<std::string> hostNameOfURI(std::string_view uri);

// The print server's host for a device URI: the URI's host, where the
// bracketed "v1." form of a scoped IPv6 address (v1.fe80::1+en0) becomes the
// usual written form (fe80::1%en0).
std::optional<std::string> printServerHostName(std::string_view deviceURI);

} // namespace vorn
