#include "printservice/VornPrintService.h"

#include "printservice/PrintServiceSoap.h"
#include "printservice/VornUSGlobals.h"

#include <curl/curl.h>
#include <libxml/parser.h>

#include <mutex>

namespace vorn {

void VornPrintService::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        VornUSGlobals::sharedInstance().fill();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // libxml2's global state is set up once and never torn down: other
        // parts of the process may use libxml2 at the same time.
        xmlInitParser();
    });
}

std::shared_ptr<::vorn::PrintServiceSoap> VornPrintService::PrintServiceSoap(std::string_view address)
{
    return vorn::PrintServiceSoap::initWithAddress(address);
}

} // namespace vorn
