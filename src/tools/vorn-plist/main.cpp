// vorn-plist: rewrites a property list in XML or binary form. The build uses
// it to ship the UI description in binary form, which reads several times
// faster than the XML the sources keep.

#include "platform/PlistValue.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

enum Exit { Ok = 0, Usage = 1, Failed = 2 };

constexpr const char* kHelp = R"(Usage: vorn-plist binary|xml INPUT OUTPUT

Reads the property list INPUT (XML or binary) and writes it to OUTPUT in the
form named, keeping the order of every dictionary's keys.
)";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs(kHelp, argc == 2 && std::string_view(argv[1]) == "--help" ? stdout : stderr);
        return argc == 2 && std::string_view(argv[1]) == "--help" ? Ok : Usage;
    }
    const std::string_view form(argv[1]);
    if (form != "binary" && form != "xml") {
        std::fprintf(stderr, "vorn-plist: unknown form \"%s\"\n%s", argv[1], kHelp);
        return Usage;
    }
    std::string error;
    const auto value = vorn::PlistValue::fromFile(argv[2], &error);
    if (!value) {
        std::fprintf(stderr, "vorn-plist: %s\n", error.c_str());
        return Failed;
    }
    const auto format = form == "binary" ? vorn::PlistValue::Format::Binary : vorn::PlistValue::Format::Xml;
    if (!value->writeToFile(argv[3], format, &error)) {
        std::fprintf(stderr, "vorn-plist: %s\n", error.c_str());
        return Failed;
    }
    return Ok;
}
