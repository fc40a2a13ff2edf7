// The bundle's exported factory: the loader asks it for the NSPrincipalClass
// named in Info.plist.
#include "pde/VornDtpuPDEPlugIn.h"

#include "platform/Bundle.h"

#include <cstring>

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass && std::strcmp(principalClass, "VornDtpuPDEPlugIn") == 0)
        return new vorn::VornDtpuPDEPlugIn;
    return nullptr;
}
