#pragma once
// Where a request to an adapter entry's path goes. Every way the app sends to the query server
// (the live requests, the request pipeline, the upload queue, the flow page) joins the base
// address and the path the same way, so a base address with a path of its own
// ("http://host/api/") holds them all: "http://host/api" + "/" + "drug/query".
#include <string>

namespace net_address {

// The base address without its trailing "/", then "/", then the path without a leading "/".
// A path that is itself an absolute http(s) address is taken as it is.
std::string join(const std::string& base, const std::string& path);

}  // namespace net_address
