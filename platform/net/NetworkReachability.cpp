/*
 * Keeps one process-wide reachability status, created on first use.
 */
#include "platform/net/NetworkReachability.h"

namespace plat {

NetworkReachability& NetworkReachability::shared() {
    static NetworkReachability instance;
    return instance;
}

}  // namespace plat
