// vorn-ui: compiles a Qt Designer interface file into the form the bundles
// ship (UiForm.h), which loads without an XML parser. The sources keep the
// XML that Designer edits.

#include "controls/UiForm.h"
#include "controls/VornUiLoader.h"
#include "platform/FileIO.h"
#include "platform/PlistValue.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

enum Exit { Ok = 0, Usage = 1, Failed = 2 };

constexpr const char* kHelp = R"(Usage: vorn-ui compile INPUT OUTPUT

Reads the Qt Designer interface file INPUT (XML, or one compiled before) and
writes it to OUTPUT compiled: its widget tree as a binary property list, the
form the bundles ship under the file's own name.
Exit status: 0 done, 1 usage error, 2 INPUT cannot be read or is no interface
file the panel loads, or OUTPUT cannot be written.
)";

int failed(const char* file, const std::string& reason)
{
    std::fprintf(stderr, "vorn-ui: %s: %s\n", file, reason.c_str());
    return Failed;
}

} // namespace

int main(int argc, char** argv)
{
    const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
    if (argc != 4) {
        std::fputs(kHelp, help ? stdout : stderr);
        return help ? Ok : Usage;
    }
    if (std::string_view(argv[1]) != "compile") {
        std::fprintf(stderr, "vorn-ui: unknown verb \"%s\"\n%s", argv[1], kHelp);
        return Usage;
    }
    const vorn::FileReadResult read = vorn::readFile(argv[2], vorn::VornUiLoader::kMaxFileBytes);
    if (!read.bytes)
        return failed(argv[2], read.error);
    std::string error;
    const std::optional<vorn::UiForm> form = vorn::VornUiLoader::readForm(*read.bytes, &error);
    if (!form)
        return failed(argv[2], error);
    // A build product: no need to wait for the disk.
    const std::string compiled = form->toPlist().serialize(vorn::PlistValue::Format::Binary);
    if (!vorn::replaceFileAtomically(argv[3], compiled, vorn::ReplaceOptions(), &error))
        return failed(argv[3], error);
    return Ok;
}
