// vorn-describe simulate (being written in this session).
#include "Verbs.h"

#include <iostream>

namespace vorn_describe {

int runSimulate(int, char **)
{
    std::cerr << "vorn-describe: simulate is not available yet\n";
    return 2;
}

} // namespace vorn_describe
