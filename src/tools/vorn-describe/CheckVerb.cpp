// vorn-describe check (being written in this session).
#include "Verbs.h"

#include <iostream>

namespace vorn_describe {

int runCheck(int, char **)
{
    std::cerr << "vorn-describe: check is not available yet\n";
    return 2;
}

} // namespace vorn_describe
