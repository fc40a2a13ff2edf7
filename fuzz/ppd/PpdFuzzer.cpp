// Arbitrary bytes as a PPD file: libcups opens them, the wrapper answers every
// question about every option, every embedded list is read, and a list written
// into a PPD that opened leaves its options alone.
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace vorn;

namespace {

std::filesystem::path scratch(const char* suffix)
{
    return std::filesystem::temp_directory_path()
        / ("vorn-ppd-fuzz-" + std::to_string(::getpid()) + suffix + ".ppd");
}

std::unique_ptr<VornPpdFile> openBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return VornPpdFile::initWithContentsOfFile(path);
}

void queryEverything(VornPpdFile& ppd)
{
    ppd.markDefaults();
    for (const std::string& keyword : ppd.mainKeywords()) {
        ppd.isExists(keyword);
        ppd.uiType(keyword);
        ppd.mainAlias(keyword);
        ppd.findMarkedChoice(keyword);
        ppd.optionAliases(keyword);
        if (const auto choices = ppd.optionKeywords(keyword)) {
            for (const std::string& choice : *choices) {
                ppd.isExists(keyword, choice);
                ppd.optionAlias(keyword, choice);
            }
            if (!choices->empty())
                ppd.markOption(keyword, choices->back());
        }
    }
    ppd.conflicts();
    for (const std::string& name : embeddedListNames(ppd.ppdFile()))
        readEmbeddedPropertyList(ppd.ppdFile(), name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = scratch("");
    auto ppd = openBytes(path, bytes);
    if (!ppd)
        return 0;
    queryEverything(*ppd);
    const auto keywords = ppd->mainKeywords();
    ppd.reset();

    const PlistValue list(PlistArray { PlistValue(PlistArray { PlistValue("1"), PlistValue("Number") }) });
    std::string rewritten;
    try {
        rewritten = embedPropertyList(bytes, "FeederInfoList", list);
    } catch (const std::runtime_error&) {
        return 0; // a damaged earlier piece: refused
    }
    const auto rewrittenPath = scratch("-embedded");
    auto embedded = openBytes(rewrittenPath, rewritten);
    // The writer touches only its own lines: the options stay as they were.
    // (Whether the list reads back depends on how libcups ends a broken
    // quoted value before it; vorn-ppd checks that before it writes.)
    if (embedded && embedded->mainKeywords() != keywords)
        std::abort();
    if (embedded)
        readEmbeddedPropertyList(embedded->ppdFile(), "FeederInfoList");
    return 0;
}
