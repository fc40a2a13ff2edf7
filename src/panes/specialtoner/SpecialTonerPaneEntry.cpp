// The factory the special-toner pane bundle exports: its one principal class.
#include "specialtoner/VornSpecialTonerPaneController.h"

#include <cstring>

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass
        && std::strcmp(principalClass, vorn::VornSpecialTonerPaneController::kPrincipalClass) == 0)
        return new vorn::VornSpecialTonerPaneController;
    return nullptr;
}
