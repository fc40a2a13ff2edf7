// C functions of VornPDE for other components (filters, tools, scripts):
// print option conversions, the password scrambler and the encryption bridge.
// Dictionaries travel as libplist nodes; texts as malloc'd UTF-8 the caller frees.
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlistValue.h"
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "util/EncryptionBridge.h"
#include "util/PasswordScrambler.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>

#define VORN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The bundle holding this library, found from the library's own path.
std::shared_ptr<vorn::Bundle> ownBundle()
{
    Dl_info info {};
    if (!::dladdr(reinterpret_cast<void*>(&ownBundle), &info) || !info.dli_fname)
        return nullptr;
    // <bundle>/Contents/Linux/<executable>
    const std::filesystem::path bundlePath
        = std::filesystem::path(info.dli_fname).parent_path().parent_path().parent_path();
    return vorn::Bundle::open(bundlePath);
}

// A caller that loaded the library with a plain dlopen has set no principal
// bundle: the bundle holding this library is the one whose table counts.
void ensurePrincipalBundle()
{
    if (BSPrincipalBundle())
        return;
    if (auto bundle = ownBundle())
        vorn::setPrincipalBundle(std::move(bundle));
}

// A caller that converts passwords has not necessarily loaded the encryption
// library: this bundle's own is loaded then. A failure shows in the
// conversion's result (the bridge has logged why).
void ensureEncryptionLibrary()
{
    if (vorn::isEncDecLoaded())
        return;
    if (auto bundle = ownBundle())
        vorn::loadEncDecOnDemand(*bundle);
}

std::optional<vorn::PlistDict> dictionaryOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DICT)
        return std::nullopt;
    vorn::PlistValue value = vorn::PlistValue::fromPlist(node);
    if (!value.isDictionary())
        return std::nullopt;
    return std::move(*value.asDictionary());
}

// Replaces the contents of a libplist dictionary, keeping the node itself.
void replaceContents(plist_t node, const vorn::PlistDict& dict)
{
    std::vector<std::string> keys;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    while (iter) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!key)
            break;
        keys.emplace_back(key);
        std::free(key);
    }
    std::free(iter);
    for (const auto& key : keys)
        plist_dict_remove_item(node, key.c_str());
    for (const auto& [key, value] : dict)
        plist_dict_set_item(node, key.c_str(), value.toPlist());
}

char* copyText(const std::string& text)
{
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

VORN_EXPORT plist_t ToInputMgrFormat(plist_t printOption)
{
    try {
        auto dict = dictionaryOf(printOption);
        if (!dict)
            return nullptr;
        ensurePrincipalBundle();
        return vorn::PlistValue(vorn::VornPrintOptionConverter::sharedInstance().toInputMgrFormat(&*dict))
            .toPlist();
    } catch (...) {
        return nullptr;
    }
}

VORN_EXPORT plist_t ToPpdKeywordFormat(plist_t inputMgr)
{
    try {
        auto dict = dictionaryOf(inputMgr);
        if (!dict)
            return nullptr;
        ensurePrincipalBundle();
        return vorn::PlistValue(vorn::VornPrintOptionConverter::sharedInstance().toPpdKeywordFormat(&*dict))
            .toPlist();
    } catch (...) {
        return nullptr;
    }
}

// A password that cannot be decoded comes back empty.
VORN_EXPORT void ConvertToInternalPpdKeyword(plist_t printOption)
{
    try {
        auto dict = dictionaryOf(printOption);
        if (!dict)
            return;
        if (vorn::VornPrintOptionConverter::holdsPassword(*dict))
            ensureEncryptionLibrary();
        for (const std::string& keyword : vorn::VornPrintOptionConverter::convertToInternalPpdKeyword(*dict))
            vorn::Log::write("###### " + keyword + " could not be decoded");
        replaceContents(printOption, *dict);
    } catch (...) {
    }
}

// A password that cannot be encoded is left out of the dictionary: the job
// then carries no password field, which the caller can see, rather than an
// empty password the press would take.
VORN_EXPORT void ConvertToCanonicalPpdKeyword(plist_t printOption)
{
    try {
        auto dict = dictionaryOf(printOption);
        if (!dict)
            return;
        if (vorn::VornPrintOptionConverter::holdsPassword(*dict))
            ensureEncryptionLibrary();
        for (const std::string& keyword :
            vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(*dict, true))
            vorn::Log::write("###### " + keyword + " left out: it could not be encoded");
        replaceContents(printOption, *dict);
    } catch (...) {
        // Half converted at worst, never with a clear password.
        for (const std::string& keyword : vorn::VornPrintOptionConverter::passwordKeywords())
            plist_dict_remove_item(printOption, keyword.c_str());
    }
}

VORN_EXPORT char* encryptString(const char* keyPhrase, const char* text)
{
    try {
        return copyText(vorn::encryptString(keyPhrase ? keyPhrase : "", text ? text : ""));
    } catch (...) {
        return nullptr;
    }
}

VORN_EXPORT char* decryptString(const char* keyPhrase, const char* text)
{
    try {
        return copyText(vorn::decryptString(keyPhrase ? keyPhrase : "", text ? text : ""));
    } catch (...) {
        return nullptr;
    }
}

VORN_EXPORT int loadEncDec(const char* folder)
{
    return vorn::loadEncDec(folder);
}

VORN_EXPORT void unloadEncDec(void)
{
    vorn::unloadEncDec();
}

VORN_EXPORT int encode(const char* text, char* out)
{
    return vorn::encode(text, out);
}

VORN_EXPORT int decode(const char* text, char* out)
{
    return vorn::decode(text, out);
}

VORN_EXPORT int checkEncDec(const char* sample, const char* folder, char* message)
{
    return vorn::checkEncDec(sample, folder, message);
}
