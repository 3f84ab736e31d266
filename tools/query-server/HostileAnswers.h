#pragma once
// Answers that a peer in the server's place could send, for the app's tests of hostile input:
// nesting far past any honest document and bodies far past any honest size. The nested ones
// are made as text, never as a parsed tree (writing a tree out recurses per level); the large
// ones are made while they are sent (see Answer::fillBytes).
#include <cstddef>
#include <map>
#include <string>

#include "tools/query-server/SampleData.h"

namespace query_server::hostile {

// "[[[...]]]": `levels` nested JSON arrays.
std::string nestedArrays(std::size_t levels);
// An items array whose one item holds its children `levels` deep: [{"name":..,"children":[..]}].
std::string nestedChildren(std::size_t levels);
// An HTML page whose body holds `levels` nested <div> elements around one line of text.
std::string nestedPage(std::size_t levels);
// XML elements and a property list of arrays, `levels` deep.
std::string nestedXml(std::size_t levels);
std::string nestedPropertyList(std::size_t levels);

// A body of `bytes` bytes of the given kind ("json", "html" or "png": a PNG signature and
// header, then filler), its length declared or sent in chunks.
Answer largeAnswer(const std::string& kind, std::size_t bytes, bool declareLength);

// The answers of /sample/huge (bytes, type, length=declared|chunked) and /sample/deep (levels,
// type=json|html|xml|plist); nothing fits when a parameter is bad.
Answer hugeRoute(const std::map<std::string, std::string>& query);
Answer deepRoute(const std::map<std::string, std::string>& query);

}  // namespace query_server::hostile
