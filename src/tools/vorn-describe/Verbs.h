// The verbs of vorn-describe that work on a whole description file.
#pragma once

namespace vorn_describe {

// check FILE.plist: argc/argv hold the arguments after the verb.
// Exit status 0 nothing found, 1 something found, 2 unreadable file.
int runCheck(int argc, char **argv);

// simulate FILE.plist ...: argc/argv are the program's own (Qt reads them).
int runSimulate(int argc, char **argv);

} // namespace vorn_describe
