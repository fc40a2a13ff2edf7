// Process-wide map from namespace URI to the type family that the value
// decoding of the print service uses to resolve xsi:type names.
#pragma once

#include "printservice/vorn_printservice_export.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr const char* kXmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kSoap11EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap11EncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr const char* kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kPrintServiceNamespace = "tesselarko:krmq";

class VORN_PRINTSERVICE_EXPORT VornUSGlobals {
public:
    static VornUSGlobals& sharedInstance();

    // Namespace URI to type-family prefix ("" for XML Schema, "PrintService"
    // for the service namespace). Written once, before the first call.
    const std::map<std::string, std::string, std::less<>>& wsdlStandardNamespaces() const;
    // The family of a namespace; nullptr when the namespace is not in the map.
    const std::string* typeFamilyForNamespace(std::string_view uri) const;

private:
    friend class VornPrintService;
    VornUSGlobals() = default;
    void fill();

    std::map<std::string, std::string, std::less<>> m_wsdlStandardNamespaces;
};

} // namespace vorn
