#pragma once
// The HTTP client component's network reachability monitor. On a phone it follows the device's
// network once monitoring starts; here nothing watches the network, so the status stays
// Unknown until something (the driver, a test) sets it. Callers treat only NotReachable as
// "no network": Unknown lets requests go on.
#include <atomic>

namespace plat {

enum class ReachabilityStatus {
    Unknown = -1,
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2
};

class NetworkReachability {
  public:
    static NetworkReachability& shared();

    ReachabilityStatus status() const { return status_.load(); }
    // The stand-in's input: what the device's network is now. Any thread.
    void setStatus(ReachabilityStatus status) { status_.store(status); }

  private:
    NetworkReachability() = default;
    std::atomic<ReachabilityStatus> status_{ReachabilityStatus::Unknown};
};

}  // namespace plat
