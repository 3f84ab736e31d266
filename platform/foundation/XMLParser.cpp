/*
 * Runs an expat parse over the whole document held by an XMLParser and passes element and text
 * events to its delegate. parse creates an expat parser, namespace-aware when processNamespaces_
 * is set, and hands it a Context shared by onStart, onEnd and onText. These callbacks split
 * expat's raw names into local name, namespace URI and qualified name before calling the delegate.
 * Context also counts element depth and stops the parse past XMLParser::kMaxDepth.
 */
#include "platform/foundation/XMLParser.h"

#include <expat.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace plat {
namespace {

// The separator expat puts between URI, local name and prefix in namespace mode; this control
// character cannot appear in an XML name.
constexpr char kNamespaceSeparator = '\x01';

struct Context {
    XMLParser* parser;
    XML_Parser expat;
    bool namespaces;
    bool prefixes;
    // Open elements: raised in onStart before the limit check and lowered in onEnd.
    std::size_t depth = 0;
    bool tooDeep = false;
};

// Splits an expat name "uri\x01local[\x01prefix]" (namespace mode) into its parts.
void splitName(const Context& ctx, const char* raw, std::string& local, std::string& uri,
               std::string& qualified) {
    std::string name(raw);
    if (!ctx.namespaces) {
        local = name;
        qualified = name;
        return;
    }
    std::string prefix;
    auto first = name.find(kNamespaceSeparator);
    if (first == std::string::npos) {
        local = name;
    } else {
        uri = name.substr(0, first);
        auto second = name.find(kNamespaceSeparator, first + 1);
        local = name.substr(first + 1,
                            second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) prefix = name.substr(second + 1);
    }
    // With prefixes on, "urn:x\x01item\x01ns" gives uri "urn:x", local "item" and qualified
    // "ns:item"; a name with no separator keeps an empty uri.
    qualified = (ctx.prefixes && !prefix.empty()) ? prefix + ":" + local : local;
}

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** atts) {
    auto* ctx = static_cast<Context*>(user);
    // The element at depth kMaxDepth is still delivered; the next level down stops the parse,
    // which makes XML_Parse return an error.
    if (++ctx->depth > XMLParser::kMaxDepth) {
        ctx->tooDeep = true;
        XML_StopParser(ctx->expat, XML_FALSE);
        return;
    }
    auto* delegate = ctx->parser->delegate();
    // The depth is counted even without a delegate, so the limit still holds.
    if (!delegate) return;
    std::string local, uri, qualified;
    splitName(*ctx, name, local, uri, qualified);
    std::map<std::string, std::string> attributes;
    // atts alternates names and values and ends with a null entry; attributes are keyed by their
    // qualified name.
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) {
        std::string aLocal, aUri, aQualified;
        splitName(*ctx, atts[i], aLocal, aUri, aQualified);
        attributes[aQualified] = atts[i + 1];
    }
    delegate->didStartElement(*ctx->parser, local, uri, qualified, attributes);
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
    auto* ctx = static_cast<Context*>(user);
    --ctx->depth;
    auto* delegate = ctx->parser->delegate();
    if (!delegate) return;
    std::string local, uri, qualified;
    splitName(*ctx, name, local, uri, qualified);
    delegate->didEndElement(*ctx->parser, local, uri, qualified);
}

void XMLCALL onText(void* user, const XML_Char* s, int len) {
    auto* ctx = static_cast<Context*>(user);
    if (auto* delegate = ctx->parser->delegate()) {
        delegate->foundCharacters(*ctx->parser, std::string(s, static_cast<size_t>(len)));
    }
}

}  // namespace

XMLParser XMLParser::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be read gives an empty document, which then fails in parse.
    if (in) out << in.rdbuf();
    return XMLParser(out.str());
}

bool XMLParser::parse() {
    error_.clear();
    // expat takes the length as an int.
    if (data_.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error_ = "document too large";
        return false;
    }
    XML_Parser p = processNamespaces_ ? XML_ParserCreateNS("UTF-8", kNamespaceSeparator)
                                      : XML_ParserCreate("UTF-8");
    if (!p) {
        error_ = "out of memory";
        return false;
    }
    // Triplets make expat append the prefix to each name, which splitName needs in order to build
    // prefixed qualified names.
    if (processNamespaces_) XML_SetReturnNSTriplet(p, 1);
    Context ctx{this, p, processNamespaces_, reportPrefixes_};
    XML_SetUserData(p, &ctx);
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCharacterDataHandler(p, onText);
    bool ok = XML_Parse(p, data_.data(), static_cast<int>(data_.size()), XML_TRUE) == XML_STATUS_OK;
    // The depth message wins over expat's, since the stop also makes XML_Parse fail.
    if (ctx.tooDeep) {
        error_ = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else if (!ok) {
        error_ = XML_ErrorString(XML_GetErrorCode(p));
    }
    XML_ParserFree(p);
    return ok;
}

}  // namespace plat
