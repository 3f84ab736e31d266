/*
 * Turns the text of an XML property list into a JSON value using expat's streaming callbacks.
 * parsePropertyList feeds the whole text to one Parser in a single call, and onStart, onEnd and
 * onText forward each event to it. Parser keeps a stack of open dict and array frames and collects
 * character data into text. On each closing tag it converts that text into a value, which attach
 * puts into the innermost frame or, when no frame is open, into root. The first failure reason is
 * kept, and any failure makes the result empty.
 */
#include "platform/foundation/PropertyList.h"

#include <expat.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/foundation/JsonInput.h"

namespace plat {
namespace {

struct Parser {
    struct Frame {
        nlohmann::json value;
        std::optional<std::string> pendingKey;  // dicts: the key waiting for its value
    };
    // Open containers, innermost last; the stack's size is the nesting depth that start checks
    // against the limit.
    std::vector<Frame> stack;
    XML_Parser expat = nullptr;
    std::optional<nlohmann::json> root;
    // Character data since the last start or end tag; both start and end clear it, so a closing
    // leaf tag sees only its own text.
    std::string text;
    std::string error;
    bool inPlist = false;

    // Keeps only the first reason, so later failures that follow from it do not replace it.
    void fail(const std::string& why) {
        if (error.empty()) error = why;
    }

    // With no open container the value becomes the root; inside an array it is appended; inside a
    // dict it goes under the pending key, which is then cleared so the next value needs a key of
    // its own.
    void attach(nlohmann::json v) {
        if (stack.empty()) {
            if (root) fail("more than one root value");
            root = std::move(v);
            return;
        }
        Frame& top = stack.back();
        if (top.value.is_array()) {
            top.value.push_back(std::move(v));
        } else if (top.value.is_object()) {
            if (!top.pendingKey) return fail("dictionary value without a key");
            top.value[*top.pendingKey] = std::move(v);
            top.pendingKey.reset();
        }
    }

    void start(const std::string& name) {
        text.clear();
        if (name == "plist") {
            inPlist = true;
        } else if (name == "dict" || name == "array") {
            // The same depth limit as outside JSON: the value is copied and written level by
            // level later on.
            if (stack.size() >= json_input::kMaxDepth) {
                fail("containers nested deeper than " + std::to_string(json_input::kMaxDepth) +
                     " levels");
                // Stopping expat makes XML_Parse return an error, and parsePropertyList keeps this
                // reason because error is already set.
                XML_StopParser(expat, XML_FALSE);
                return;
            }
            stack.push_back(
                {name == "dict" ? nlohmann::json::object() : nlohmann::json::array(), {}});
        }
    }

    // Leaf values are built only here, once their whole text is known; other tags, plist among
    // them, only clear the text.
    void end(const std::string& name) {
        if (name == "dict" || name == "array") {
            if (stack.empty()) return fail("unbalanced " + name);
            if (stack.back().pendingKey) fail("key without a value");
            // The closed container is moved out before the pop, then attached to its parent, or it
            // becomes the root when it was outermost.
            nlohmann::json v = std::move(stack.back().value);
            stack.pop_back();
            attach(std::move(v));
        } else if (name == "key") {
            if (stack.empty() || !stack.back().value.is_object()) return fail("key outside a dict");
            // The key waits in the dict's frame until the next value arrives; a second key before
            // any value replaces it.
            stack.back().pendingKey = text;
        } else if (name == "string" || name == "date") {
            attach(text);
        } else if (name == "data") {
            // Base64 in a property list may be wrapped over lines, so all whitespace is dropped:
            // "ab\n  cd" is stored as "abcd".
            std::string compact;
            for (char c : text)
                if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
            attach(compact);
        } else if (name == "integer") {
            try {
                size_t used = 0;
                // used must reach the end of the text: "12" gives 12, while "12x" stops after 2 of
                // 3 characters and fails; stoll throws when there are no digits or on overflow,
                // which the catch turns into the same failure.
                long long n = std::stoll(text, &used);
                if (used != text.size()) return fail("bad integer " + text);
                attach(n);
            } catch (...) {
                fail("bad integer " + text);
            }
        } else if (name == "real") {
            try {
                // stod throws on text with no number or one out of double range, and both cases
                // end in a failure.
                attach(std::stod(text));
            } catch (...) {
                fail("bad real " + text);
            }
        } else if (name == "true") {
            attach(true);
        } else if (name == "false") {
            attach(false);
        }
        text.clear();
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**) {
    static_cast<Parser*>(data)->start(name);
}
void XMLCALL onEnd(void* data, const XML_Char* name) {
    static_cast<Parser*>(data)->end(name);
}
void XMLCALL onText(void* data, const XML_Char* s, int len) {
    static_cast<Parser*>(data)->text.append(s, static_cast<size_t>(len));
}

}  // namespace

std::optional<nlohmann::json> parsePropertyList(const std::string& xml, std::string* error) {
    // Oversized text is refused before any parser is created.
    if (xml.size() > json_input::kMaxBytes) {
        if (error) {
            *error = "property list of " + std::to_string(xml.size()) +
                     " bytes, over the limit of " + std::to_string(json_input::kMaxBytes);
        }
        return std::nullopt;
    }
    Parser p;
    XML_Parser xp = XML_ParserCreate("UTF-8");
    p.expat = xp;
    XML_SetUserData(xp, &p);
    XML_SetElementHandler(xp, onStart, onEnd);
    XML_SetCharacterDataHandler(xp, onText);
    // The whole text goes in one final call. An expat error is recorded with its line only when
    // the Parser has no failure yet, so a stop made in start keeps its own reason.
    if (XML_Parse(xp, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_ERROR &&
        p.error.empty()) {
        p.fail(std::string("XML error: ") + XML_ErrorString(XML_GetErrorCode(xp)) + " at line " +
               std::to_string(XML_GetCurrentLineNumber(xp)));
    }
    XML_ParserFree(xp);
    // Open containers left on the stack, or no root at all, also empty the result, even when expat
    // itself succeeded.
    if (!p.stack.empty()) p.fail("unterminated container");
    if (!p.root) p.fail("no value");
    if (!p.error.empty()) {
        if (error) *error = p.error;
        return std::nullopt;
    }
    return p.root;
}

// Reads the whole file in binary mode so the bytes reach expat unchanged; a file that cannot be
// opened fails with its path as the reason.
std::optional<nlohmann::json> readPropertyListFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parsePropertyList(ss.str(), error);
}

}  // namespace plat
