// Executable of a test bundle that forgot to export the principal factory.
#include "platform/Bundle.h"

VORN_BUNDLE_EXPORT int TestBundleAnswer()
{
    return 7;
}
