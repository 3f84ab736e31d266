/*
 * Orders HTTP header names without regard to case, reads an answer's Content-Type and its bare
 * media type, and builds an error's one-line text from its domain, code, message and any attached
 * status.
 */
#include "platform/net/HTTPTypes.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/core/StringFormat.h"

namespace plat {

// strcasecmp ordering makes "content-type" and "Content-Type" one key in an HTTPHeaders map, so
// find() matches either spelling.
bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string HTTPResponse::contentType() const {
    auto it = headers.find("Content-Type");
    return it == headers.end() ? std::string() : it->second;
}

std::string HTTPResponse::mimeType() const {
    std::string type = contentType();
    // Cuts at the first ';', so " Text/HTML; charset=utf-8" keeps " Text/HTML" and becomes
    // "text/html" after trimming and lower-casing; with no ';', find gives npos and substr keeps
    // the whole string.
    type = type.substr(0, type.find(';'));
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    type.erase(type.begin(), std::find_if(type.begin(), type.end(), notSpace));
    type.erase(std::find_if(type.rbegin(), type.rend(), notSpace).base(), type.end());
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

std::string HTTPError::description() const {
    std::string text = strformat("%s %ld: %s", domain.c_str(), code, message.c_str());
    // Only answers that failed validation are attached, so transport errors read with no status.
    if (response) text += strformat(" (status %ld)", response->statusCode);
    return text;
}

}  // namespace plat
