/*
 * Turns elements of a libxml2 tree into print service records, fault records and plain values.
 * xsiType maps an element's xsi:type to a ValueKind, and decodeRecord uses that kind to pick the
 * dictionary, array or key/value decoder; these call decodeRecord again for nested values. The
 * recursion has no limit of its own, so a caller must run exceedsDepth on the tree before
 * decoding. Decoded records hold copies of the text and may outlive the document, whereas
 * localName returns a view into it.
 */
#include "printservice/PrintServiceXml_p.h"

#include "printservice/VornPrintService.h"
#include "printservice/VornUSGlobals.h"
#include "platform/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorn::xml {

namespace {

const char* chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

bool isElement(const xmlNode* node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

// What an xsi:type attribute says about an element.
struct TypeName {
    // True as soon as the attribute exists, even if its value resolves to no known record. Callers
    // use it to tell an untyped element from one of an unknown type.
    bool present = false;
    std::optional<ValueKind> record; // set when it names one of the generic records
};

// With ns1 bound to a namespace whose family is PrintService, the value ns1:PropDict becomes
// PrintService_PropDict and yields ValueKind::PropDict. A value without a colon, an undeclared
// prefix or an unmapped namespace leaves record unset while present stays true.
TypeName xsiType(const xmlNode* node)
{
    TypeName result;
    xmlChar* raw = xmlGetNsProp(node, BAD_CAST "type", BAD_CAST kXmlSchemaInstanceNamespace);
    if (!raw)
        return result;
    result.present = true;
    std::string value(chars(raw));
    xmlFree(raw);
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        return result;
    const std::string prefix = value.substr(0, colon);
    const std::string type = value.substr(colon + 1);
    // Prefixes are resolved from the declarations in scope at this node, ancestors included, so
    // the server may pick any prefix. The cast is there because libxml2 takes a non-const node.
    const xmlNs* ns = xmlSearchNs(node->doc, const_cast<xmlNode*>(node), BAD_CAST prefix.c_str());
    if (!ns || !ns->href)
        return result;
    // The namespace map has to be filled before the lookup below; after the first call this does
    // no further work.
    VornPrintService::initialize();
    const std::string* family = VornUSGlobals::sharedInstance().typeFamilyForNamespace(chars(ns->href));
    if (!family)
        return result;
    const std::string recordName = *family + "_" + type;
    if (recordName == "PrintService_PropDict")
        result.record = ValueKind::PropDict;
    else if (recordName == "PrintService_PropArray")
        result.record = ValueKind::PropArray;
    else if (recordName == "PrintService_PropKeyValue")
        result.record = ValueKind::PropKeyValue;
    return result;
}

PrintServiceValue decodeRecord(const xmlNode* node, ValueKind kind)
{
    switch (kind) {
    case ValueKind::PropDict:
        return decodePropDict(node);
    case ValueKind::PropArray:
        return decodePropArray(node);
    case ValueKind::PropKeyValue:
        return decodePropKeyValue(node);
    case ValueKind::String:
        break;
    }
    // Text is the fallback kind. An element without text becomes an empty string here, so callers
    // that need to notice missing text must call elementText themselves.
    return elementText(node).value_or(std::string());
}

// Gives nullopt only when the attribute is absent. Parsing stops at the first character that is
// not part of the number, so "12x" reads as 12 and a text without leading digits as 0.
std::optional<std::int64_t> integerAttribute(const xmlNode* node, const char* name)
{
    xmlChar* raw = xmlGetProp(node, BAD_CAST name);
    if (!raw)
        return std::nullopt;
    const std::int64_t value = std::strtoll(chars(raw), nullptr, 10);
    xmlFree(raw);
    return value;
}

// Visits direct element children in document order and cannot be stopped early. Visitors that want
// just the first match have to remember that they found it, as decodePropKeyValue and decodeFault
// do.
template <class Visit> void forEachElementChild(const xmlNode* node, Visit visit)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (isElement(child))
            visit(child);
    }
}

} // namespace

// The name comes without its namespace prefix. The view points into the tree and is valid only
// while the document lives.
std::string_view localName(const xmlNode* node)
{
    return node && node->name ? std::string_view(chars(node->name)) : std::string_view();
}

// Text inside child elements is skipped: "x", then a child element holding "y", then "z" gives
// "xz".
std::optional<std::string> elementText(const xmlNode* node)
{
    std::optional<std::string> text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
            continue;
        if (!text)
            text.emplace();
        if (child->content)
            text->append(chars(child->content));
    }
    return text;
}

// The root counts as depth 1, so with a limit of 64 a chain of 64 nested elements passes and one
// of 65 is refused. A null root gives false.
bool exceedsDepth(const xmlNode* root)
{
    // Iterative walk: the check must not itself recurse as deep as the input.
    std::vector<std::pair<const xmlNode*, int>> stack;
    if (root)
        stack.emplace_back(root, 1);
    while (!stack.empty()) {
        // The entry is copied, not referenced, because pop_back destroys it while node and depth
        // are still in use.
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > kMaxElementDepth)
            return true;
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (isElement(child))
                stack.emplace_back(child, depth + 1);
        }
    }
    return false;
}

std::shared_ptr<const PrintService_PropKeyValue> decodePropKeyValue(const xmlNode* node)
{
    auto record = std::make_shared<PrintService_PropKeyValue>();
    if (xmlChar* key = xmlGetProp(node, BAD_CAST "key")) {
        record->key = chars(key);
        xmlFree(key);
    }
    forEachElementChild(node, [&](const xmlNode* child) {
        // The first val element that yields a value wins. One that has neither a generic record
        // type nor text leaves val unset, so a later val can still fill it.
        if (record->val || localName(child) != "val")
            return;
        const TypeName type = xsiType(child);
        // A val whose type is present but not a generic record, such as a schema string, is read
        // as text like an untyped one.
        if (type.record)
            record->val = decodeRecord(child, *type.record);
        else if (auto text = elementText(child))
            record->val = std::move(*text);
    });
    return record;
}

std::shared_ptr<const PrintService_PropDict> decodePropDict(const xmlNode* node)
{
    auto record = std::make_shared<PrintService_PropDict>();
    record->d = integerAttribute(node, "d");
    forEachElementChild(node, [&](const xmlNode* child) {
        if (localName(child) != "item")
            return;
        const TypeName type = xsiType(child);
        // An untyped item is taken as a key/value pair, the usual dictionary entry; a typed item
        // is decoded by its own kind, so a dictionary can also hold nested dictionaries or arrays.
        if (!type.present)
            record->item.push_back(decodePropKeyValue(child));
        else if (type.record)
            record->item.push_back(decodeRecord(child, *type.record));
        // A dictionary item of any other type is not an entry.
    });
    return record;
}

std::shared_ptr<const PrintService_PropArray> decodePropArray(const xmlNode* node)
{
    auto record = std::make_shared<PrintService_PropArray>();
    record->d = integerAttribute(node, "d");
    forEachElementChild(node, [&](const xmlNode* child) {
        if (localName(child) != "item")
            return;
        const TypeName type = xsiType(child);
        // Untyped items are taken as text, like the other records' untyped
        // elements; an item without text is the empty string so that
        // positions in the array stay as the server sent them.
        record->item.push_back(decodeRecord(child, type.record.value_or(ValueKind::String)));
    });
    return record;
}

// An unknown xsi:type gives nullopt here, whereas decodePropArray reads such an item as text to
// keep its position.
std::optional<PrintServiceValue> decodeListField(const xmlNode* node, ValueKind declared)
{
    const TypeName type = xsiType(node);
    if (type.present && !type.record)
        return std::nullopt;
    return decodeRecord(node, type.record.value_or(declared));
}

// The match is exact: other spellings, surrounding spaces and an element without text all give
// nullopt, since an empty optional equals neither word.
std::optional<bool> decodeBoolean(const xmlNode* node)
{
    const auto text = elementText(node);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

double decodeDouble(const xmlNode* node)
{
    // A server's number never follows the process locale; a text that is no
    // number ("nan", "inf" among them) reads as 0.
    const auto text = elementText(node);
    // An element without text also reads as 0, so the result cannot tell it from a zero the server
    // sent.
    return text ? textDoubleValue(*text) : 0;
}

// The fault's namespace selects the layout, because SOAP 1.1 and 1.2 name and nest the same facts
// differently; both end up in the same four fields. A fault in any other namespace returns the
// record as constructed.
std::shared_ptr<VornSOAPFault> decodeFault(const xmlNode* fault)
{
    auto record = std::make_shared<VornSOAPFault>();
    const char* uri = fault->ns && fault->ns->href ? chars(fault->ns->href) : "";
    if (std::strcmp(uri, kSoap11EnvelopeNamespace) == 0) {
        forEachElementChild(fault, [&](const xmlNode* child) {
            const auto name = localName(child);
            if (name == "faultcode")
                record->faultcode = elementText(child);
            else if (name == "faultstring")
                record->faultstring = elementText(child);
            else if (name == "faultactor")
                record->faultactor = elementText(child);
            else if (name == "detail")
                record->detail = elementText(child);
        });
    } else if (std::strcmp(uri, kSoap12EnvelopeNamespace) == 0) {
        forEachElementChild(fault, [&](const xmlNode* child) {
            const auto name = localName(child);
            if (name == "Code") {
                bool found = false;
                // Only direct children of Code are visited, so a Value nested inside a Subcode
                // does not replace the main code.
                forEachElementChild(child, [&](const xmlNode* part) {
                    if (!found && localName(part) == "Value") {
                        record->faultcode = elementText(part);
                        found = true;
                    }
                });
            } else if (name == "Reason") {
                // The readable reason sits in Text elements below Reason, where elementText would
                // not see it. xmlNodeGetContent gathers the text of all descendants, and its
                // result must be freed here.
                xmlChar* content = xmlNodeGetContent(child);
                if (content) {
                    record->faultstring = chars(content);
                    xmlFree(content);
                }
            } else if (name == "Node") {
                record->faultactor = elementText(child);
            } else if (name == "Detail") {
                record->detail = elementText(child);
            }
        });
    }
    return record;
}

} // namespace vorn::xml
