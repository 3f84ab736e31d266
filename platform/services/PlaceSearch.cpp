#include "platform/services/PlaceSearch.h"

#include "platform/core/StringFormat.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"

namespace plat {
namespace {

std::string degrees(double value) {
    return strformat("%.6f", value);
}

double numberOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The service's own refusal ("retCode" other than 0), as a failure text; empty when accepted.
std::string refusal(const nlohmann::json& answer) {
    if (!answer.is_object()) return "answer is not an object";
    auto code = answer.find("retCode");
    if (code == answer.end() || !code->is_number_integer()) return "answer without retCode";
    if (code->get<long long>() == 0) return {};
    return strformat("retCode %lld: %s", code->get<long long>(),
                     textOf(answer, "retMessage").c_str());
}

}  // namespace

PlaceSearch::PlaceSearch(std::string apiKey, PlaceSearchDelegate* delegate)
    : apiKey_(std::move(apiKey)), delegate_(delegate) {}

std::string PlaceSearch::serviceBaseURL() {
    std::string base = Settings::shared().value(kBaseURLSetting);
    if (base.empty()) base = Settings::shared().value(setting::kServerBaseURL);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

void PlaceSearch::ReGeocodeSearch(const ReGeocodeSearchRequest& request) {
    auto client = std::make_shared<HTTPClient>();
    nlohmann::json parameters = {{"lat", degrees(request.location.latitude)},
                                 {"lon", degrees(request.location.longitude)},
                                 {"key", apiKey_},
                                 {"extensions", request.requireExtension ? "all" : "base"}};
    std::weak_ptr<bool> alive = alive_;
    auto fail = [this, alive](const std::string& why) {
        if (alive.lock() && delegate_) delegate_->searchRequestDidFail(*this, why);
    };
    client->GET(
        serviceBaseURL() + "/geo/regeo", parameters,
        [this, alive, request, fail](const std::shared_ptr<HTTPTask>&,
                                     const nlohmann::json& answer) {
            if (!alive.lock()) return;
            if (auto why = refusal(answer); !why.empty()) return fail(why);
            ReGeocodeSearchResponse response;
            ReGeocode result;
            result.formattedAddress = textOf(answer, "formattedAddress");
            result.addressComponent.province = textOf(answer, "province");
            result.addressComponent.city = textOf(answer, "city");
            result.addressComponent.district = textOf(answer, "district");
            response.regeocode = std::move(result);
            if (delegate_) delegate_->onReGeocodeSearchDone(*this, request, response);
        },
        [fail](const std::shared_ptr<HTTPTask>&, const HTTPError& error) {
            fail(error.description());
        });
}

void PlaceSearch::PlaceAroundSearch(const PlaceAroundSearchRequest& request) {
    auto client = std::make_shared<HTTPClient>();
    nlohmann::json parameters = {{"lat", degrees(request.location.latitude)},
                                 {"lon", degrees(request.location.longitude)},
                                 {"keyword", request.keywords},
                                 {"searchType", std::to_string(request.searchType)},
                                 {"sortrule", std::to_string(request.sortrule)},
                                 {"radius", std::to_string(request.radius)},
                                 {"page", std::to_string(request.page)},
                                 {"pageSize", std::to_string(request.offset)},
                                 {"key", apiKey_},
                                 {"extensions", request.requireExtension ? "all" : "base"}};
    std::weak_ptr<bool> alive = alive_;
    auto fail = [this, alive](const std::string& why) {
        if (alive.lock() && delegate_) delegate_->searchRequestDidFail(*this, why);
    };
    client->GET(
        serviceBaseURL() + "/geo/around", parameters,
        [this, alive, request, fail](const std::shared_ptr<HTTPTask>&,
                                     const nlohmann::json& answer) {
            if (!alive.lock()) return;
            if (auto why = refusal(answer); !why.empty()) return fail(why);
            PlaceSearchResponse response;
            response.count = static_cast<std::int64_t>(numberOf(answer, "count"));
            auto pois = answer.find("pois");
            if (pois != answer.end() && pois->is_array()) {
                for (const auto& p : *pois) {
                    if (!p.is_object()) continue;
                    PointOfInterest poi;
                    poi.name = textOf(p, "name");
                    poi.address = textOf(p, "address");
                    poi.location = Coordinate{numberOf(p, "lat"), numberOf(p, "lon")};
                    poi.distance = static_cast<std::int64_t>(numberOf(p, "distance"));
                    poi.tel = textOf(p, "tel");
                    response.pois.push_back(std::move(poi));
                }
            }
            if (delegate_) delegate_->onPlaceSearchDone(*this, request, response);
        },
        [fail](const std::shared_ptr<HTTPTask>&, const HTTPError& error) {
            fail(error.description());
        });
}

}  // namespace plat
