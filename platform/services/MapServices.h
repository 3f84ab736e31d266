#pragma once
// The map services key: given once at launch, read back by the map view and the place-search
// client. The key is registered with the log as a secret, so it never appears there.
#include <mutex>
#include <string>

namespace plat {

class MapServices {
  public:
    static MapServices& sharedServices();

    void setApiKey(const std::string& key);
    std::string apiKey() const;
    // Whether a non-empty key has been given.
    bool hasApiKey() const;

  private:
    MapServices() = default;
    mutable std::mutex mutex_;
    std::string apiKey_;
};

}  // namespace plat
