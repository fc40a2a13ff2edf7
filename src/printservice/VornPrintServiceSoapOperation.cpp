/*
 * Runs one request through the binding and turns the answer into a response object. main starts
 * the exchange and passes itself to the binding as the receiver of transport events: the head
 * supplies cookies, data chunks are collected in m_responseData, and the end of loading parses
 * them. Failures store an error in the same response object instead. The outcomes meet in
 * tellDelegate, where m_told ensures that one run notifies at most once.
 */
#include "printservice/VornPrintServiceSoapOperation.h"

#include "platform/Log.h"
#include "printservice/PrintServiceXml_p.h"
#include "printservice/VornPrintService.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vorn {

namespace {

// Lets unique_ptr release the document on every return path of parseAnswer.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// libxml2 reports some errors (encoding conversion) through its generic
// handler even with XML_PARSE_NOERROR; an answer's faults are ours to report.
void ignoreXmlError(void*, const char*, ...) { }

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep bytes above 127 from reaching tolower as negative values, which would be undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The name and value of a Set-Cookie field; attributes (path, expiry, flags)
// are not kept: the list lives only as long as the binding.
std::optional<HttpCookie> parseSetCookie(std::string_view field, std::string_view host)
{
    // Without a semicolon, find returns npos and substr takes the whole field. For "id=7; Path=/"
    // the pair is "id=7".
    const auto semicolon = field.find(';');
    std::string_view pair = trim(field.substr(0, semicolon));
    // Only the first equals sign splits, so "a=b=c" gives the name "a" and the value "b=c".
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    HttpCookie cookie { std::string(trim(pair.substr(0, equals))),
        std::string(trim(pair.substr(equals + 1))) };
    if (cookie.name.empty())
        return std::nullopt;
    // A cookie for another domain is not one for this address.
    std::string_view rest
        = semicolon == std::string_view::npos ? std::string_view() : field.substr(semicolon + 1);
    while (!rest.empty()) {
        const auto next = rest.find(';');
        std::string_view attribute = trim(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        const auto eq = attribute.find('=');
        if (eq == std::string_view::npos || !equalsIgnoringCase(trim(attribute.substr(0, eq)), "domain"))
            continue;
        std::string_view domain = trim(attribute.substr(eq + 1));
        if (!domain.empty() && domain.front() == '.')
            domain.remove_prefix(1);
        // The domain must equal the host or be a suffix of it that starts right after a dot. For
        // domain "b.c", host "a.b.c" has a dot at index 5 - 3 - 1 = 1 and matches, while "xb.c"
        // has "x" at index 0 and does not.
        const bool matches = equalsIgnoringCase(host, domain)
            || (host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.'
                && equalsIgnoringCase(host.substr(host.size() - domain.size()), domain));
        if (!matches)
            return std::nullopt;
    }
    return cookie;
}

// Host of an http URL, without brackets, port or credentials.
std::string urlHost(std::string_view address)
{
    auto start = address.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    std::string_view rest = address.substr(start);
    // The path, query and fragment are cut off before the search for "@", so an "@" in one of them
    // is not taken for the end of the credentials.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    // A bracketed IPv6 host contains colons itself, so it must be handled before the cut at the
    // port colon. For "[::1]:80" the closing bracket is at index 4, and three characters from
    // index 1 give "::1".
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return std::string(
            rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

} // namespace

// The operation shares ownership of the binding but not of the delegate, which must stay valid
// until it has been told or is replaced through setDelegate.
VornPrintServiceSoapOperation::VornPrintServiceSoapOperation(
    std::shared_ptr<PrintServiceSoap> binding, PrintServiceSoapResponseDelegate* delegate)
    : m_binding(std::move(binding))
    , m_delegate(delegate)
{
}

VornPrintServiceSoapOperation::~VornPrintServiceSoapOperation() = default;

void VornPrintServiceSoapOperation::main()
{
    // State is reset before sending because the binding may call back into this object during the
    // call below.
    m_response = std::make_shared<VornPrintServiceSoapResponse>();
    m_responseData.reset();
    m_told = false;
    m_binding->sendHTTPCallUsingBody(soapBody(), "", *this);
    // Every path of the exchange tells the delegate; this guards the rule.
    if (!m_told)
        tellDelegate();
}

// The list is handed over even when the head has no Set-Cookie field; the binding then receives an
// empty one. Cookies refused by parseSetCookie are left out.
void VornPrintServiceSoapOperation::connectionDidReceiveResponse(const HttpResponseHead& head)
{
    const std::string host = urlHost(m_binding->address());
    std::vector<HttpCookie> cookies;
    for (const auto& [name, value] : head.fields) {
        if (!equalsIgnoringCase(name, "Set-Cookie"))
            continue;
        if (auto cookie = parseSetCookie(value, host)) {
            // A later cookie of the same name replaces the earlier one.
            std::erase_if(cookies, [&](const HttpCookie& c) { return c.name == cookie->name; });
            cookies.push_back(std::move(*cookie));
        }
    }
    m_binding->setCookies(std::move(cookies));
}

void VornPrintServiceSoapOperation::connectionDidReceiveData(std::string_view data)
{
    // The optional stays empty until the first chunk arrives, which lets
    // connectionDidFinishLoading tell an answer without a body from one with data.
    if (!m_responseData)
        m_responseData.emplace();
    m_responseData->append(data);
}

void VornPrintServiceSoapOperation::connectionDidReceiveAuthenticationChallenge()
{
    // Goes through the ordinary failure path, so it is logged and reported like a transport error.
    connectionDidFailWithError({ "Connection Authentication", 0, "Authentication Error" });
}

void VornPrintServiceSoapOperation::connectionDidFailWithError(const PrintServiceError& error)
{
    if (m_binding->logXMLInOut())
        Log::write("###ResponseError:\n" + error.toString());
    // main creates the response, so this matters only when a failure is reported without main
    // having run.
    if (!m_response)
        m_response = std::make_shared<VornPrintServiceSoapResponse>();
    m_response->error = error;
    tellDelegate();
}

void VornPrintServiceSoapOperation::connectionDidFinishLoading()
{
    // With nobody to receive the result, parsing is skipped. Setting m_told also keeps the guard
    // in main from notifying, so m_completion is not run on this path.
    if (!m_delegate) {
        m_told = true;
        return;
    }
    m_response
        = m_responseData ? parseAnswer(*m_responseData) : std::make_shared<VornPrintServiceSoapResponse>();
    tellDelegate();
}

// Empty data gives a response with neither error nor parts. Data that is too large, not
// well-formed or nested too deeply gives the parse error with this operation's domain. It changes
// no member, so it can be called apart from an exchange.
std::shared_ptr<VornPrintServiceSoapResponse> VornPrintServiceSoapOperation::parseAnswer(
    std::string_view data) const
{
    VornPrintService::initialize();
    auto response = std::make_shared<VornPrintServiceSoapResponse>();
    if (data.empty())
        return response;
    // NONET keeps the parser from fetching anything over the network that the answer refers to.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The handlers are per thread in libxml2.
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
    // A structured handler would take precedence over the generic one set above, so any handler
    // left on this thread is cleared.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    std::unique_ptr<xmlDoc, DocFree> doc;
    // The size is checked before the cast to int. An oversized answer leaves doc null and so ends
    // in the error branch below.
    if (data.size() <= PrintServiceSoap::kMaxAnswerSize)
        doc.reset(xmlReadMemory(data.data(), static_cast<int>(data.size()), "answer.xml", nullptr, options));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // The depth check must come before any decoding, because the record decoders recurse with the
    // nesting of the elements.
    if (!root || xml::exceedsDepth(root)) {
        response->error
            = PrintServiceError { std::string(xmlErrorDomain()), 1, "Errors while parsing returned XML" };
        return response;
    }
    for (const xmlNode* body = root->children; body; body = body->next) {
        if (body->type != XML_ELEMENT_NODE || xml::localName(body) != "Body")
            continue;
        std::vector<std::shared_ptr<VornPrintServiceRecord>> parts;
        for (const xmlNode* child = body->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const auto name = xml::localName(child);
            if (name == responseElementName()) {
                // A null record is dropped, so bodyParts can be shorter than the number of
                // matching elements. The tree is freed on return, so records must copy whatever
                // they keep from it.
                if (auto record = decodeResponseRecord(child))
                    parts.push_back(std::move(record));
            } else if (name == "Fault" && child->ns && child->ns->prefix
                && std::strcmp(reinterpret_cast<const char*>(child->ns->prefix), "soap") == 0) {
                parts.push_back(xml::decodeFault(child));
            }
        }
        // Assigned once per Body element; should an answer hold several, the parts of the last one
        // remain.
        response->bodyParts = std::move(parts);
    }
    return response;
}

void VornPrintServiceSoapOperation::tellDelegate()
{
    if (m_told)
        return;
    // Set before the callbacks run, so that a callback leading back here does not notify twice.
    m_told = true;
    // A completion set by the binding replaces the direct call, and delivering the response to the
    // delegate is then its job.
    if (m_completion)
        m_completion();
    else if (m_delegate)
        m_delegate->operation(this, m_response);
}

} // namespace vorn
