/*
 * Builds and serves one shared namespace table. fill() replaces the table and the lookups read it
 * without a lock, so filling has to finish before other threads start looking up.
 */
#include "printservice/VornUSGlobals.h"

namespace vorn {

VornUSGlobals& VornUSGlobals::sharedInstance()
{
    static VornUSGlobals globals;
    return globals;
}

const std::map<std::string, std::string, std::less<>>& VornUSGlobals::wsdlStandardNamespaces() const
{
    return m_wsdlStandardNamespaces;
}

const std::string* VornUSGlobals::typeFamilyForNamespace(std::string_view uri) const
{
    // std::less<> lets find take the view without building a string.
    auto it = m_wsdlStandardNamespaces.find(uri);
    return it == m_wsdlStandardNamespaces.end() ? nullptr : &it->second;
}

void VornUSGlobals::fill()
{
    m_wsdlStandardNamespaces = {
        { kXmlSchemaNamespace, "" },
        { kPrintServiceNamespace, "PrintService" },
        { kSoap11EnvelopeNamespace, "SOAPENV" },
        { kSoap11EncodingNamespace, "SOAPENC" },
        { kXmlSchemaInstanceNamespace, "xsi" },
    };
}

} // namespace vorn
