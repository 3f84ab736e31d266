/*
 * Joins a base address and a request path with exactly one "/" between them, unless the path
 * already parses as an address by itself.
 */
#include "net/NetAddress.h"

#include "platform/net/URLUtils.h"

namespace net_address {

std::string join(const std::string& base, const std::string& path) {
    if (plat::url::parse(path)) return path;
    std::string address = base;
    while (!address.empty() && address.back() == '/') address.pop_back();
    std::size_t start = 0;
    while (start < path.size() && path[start] == '/') ++start;
    return address + "/" + path.substr(start);
}

}  // namespace net_address
