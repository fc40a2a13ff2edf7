// The print service: one-time process set-up (namespace map, libcurl and
// libxml2 global state) and the factory of bindings.
#pragma once

#include "printservice/vorn_printservice_export.h"

#include <memory>
#include <string_view>

namespace vorn {

class PrintServiceSoap;

class VORN_PRINTSERVICE_EXPORT VornPrintService {
public:
    // Fills the namespace map and initialises libcurl and libxml2 once per
    // process; safe to call from any thread, any number of times.
    static void initialize();

    // A new binding for the service URL given as text.
    static std::shared_ptr<::vorn::PrintServiceSoap> PrintServiceSoap(std::string_view address);
};

} // namespace vorn
