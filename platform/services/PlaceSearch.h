#pragma once
// The place-search client: reverse geocoding and search around a position, asked of the query
// server's map stand-in over HTTP ("/geo/regeo", "/geo/around" under the setting
// "PlaceSearchBaseURL", else the server base address). Answers reach the delegate on the main
// run loop; a client that has gone reports nothing more.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/PlaceSearchTypes.h"

namespace plat {

class PlaceSearch;

class PlaceSearchDelegate {
  public:
    virtual ~PlaceSearchDelegate() = default;
    virtual void onReGeocodeSearchDone(PlaceSearch& /*search*/,
                                       const ReGeocodeSearchRequest& /*request*/,
                                       const ReGeocodeSearchResponse& /*response*/) {}
    virtual void onPlaceSearchDone(PlaceSearch& /*search*/,
                                   const PlaceAroundSearchRequest& /*request*/,
                                   const PlaceSearchResponse& /*response*/) {}
    // A transport failure, an answer that cannot be read, or a refusal by the service.
    virtual void searchRequestDidFail(PlaceSearch& /*search*/, const std::string& /*error*/) {}
};

class PlaceSearch {
  public:
    // The delegate is not owned.
    PlaceSearch(std::string apiKey, PlaceSearchDelegate* delegate);
    ~PlaceSearch() = default;
    PlaceSearch(const PlaceSearch&) = delete;
    PlaceSearch& operator=(const PlaceSearch&) = delete;

    void setDelegate(PlaceSearchDelegate* delegate) { delegate_ = delegate; }
    PlaceSearchDelegate* delegate() const { return delegate_; }
    const std::string& apiKey() const { return apiKey_; }

    void ReGeocodeSearch(const ReGeocodeSearchRequest& request);
    void PlaceAroundSearch(const PlaceAroundSearchRequest& request);

    static std::string serviceBaseURL();
    static constexpr const char* kBaseURLSetting = "PlaceSearchBaseURL";

  private:
    // The one request skeleton: GET of the path under the service's address with the key and
    // the extension flag added; an accepted answer (an object with "retCode" 0) goes to
    // `accepted`, a refusal or a transport failure to the delegate's failure call. Nothing is
    // reported once this client has gone.
    void get(const std::string& path, nlohmann::json parameters, bool extended,
             std::function<void(const nlohmann::json&)> accepted);

    std::string apiKey_;
    PlaceSearchDelegate* delegate_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
