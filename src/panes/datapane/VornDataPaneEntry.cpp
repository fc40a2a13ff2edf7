// The factory every data pane bundle exports: its one principal class.
#include "datapane/VornDataPaneController.h"

#include <cstring>

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass && std::strcmp(principalClass, vorn::VornDataPaneController::kPrincipalClass) == 0)
        return new vorn::VornDataPaneController;
    return nullptr;
}
