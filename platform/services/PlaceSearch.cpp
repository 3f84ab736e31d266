#include "platform/services/PlaceSearch.h"

#include <cmath>
#include <optional>

#include "platform/core/StringFormat.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"

namespace plat {
namespace {

std::string degrees(double value) {
    return strformat("%.6f", value);
}

// The number under a key when it is one and lies within [low, high]; nothing for a missing key,
// a value of another kind, or a number out of range. Numbers of an answer are checked before
// they become a coordinate, a size or an integer: a longitude of 1e308 drawn as a map position,
// or a distance of -1e308 converted to an integer, breaks what is on screen.
std::optional<double> numberWithin(const nlohmann::json& object, const char* key, double low,
                                   double high) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

// Half the earth's circumference: no place on it is farther away.
constexpr double kMaxDistanceMetres = 20'040'000;
// Far more places than any search around a position finds.
constexpr double kMaxCount = 1'000'000;

// A place of the answer, or nothing when one of its numbers is missing or out of range.
std::optional<PointOfInterest> pointOfInterest(const nlohmann::json& p) {
    if (!p.is_object()) return std::nullopt;
    const auto lat = numberWithin(p, "lat", -90, 90);
    const auto lon = numberWithin(p, "lon", -180, 180);
    const auto distance = numberWithin(p, "distance", 0, kMaxDistanceMetres);
    if (!lat || !lon || !distance) return std::nullopt;
    PointOfInterest poi;
    poi.name = textOf(p, "name");
    poi.address = textOf(p, "address");
    poi.location = Coordinate{*lat, *lon};
    poi.distance = static_cast<std::int64_t>(*distance);
    poi.tel = textOf(p, "tel");
    return poi;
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

void PlaceSearch::get(const std::string& path, nlohmann::json parameters, bool extended,
                      std::function<void(const nlohmann::json&)> accepted) {
    auto client = std::make_shared<HTTPClient>();
    parameters["key"] = apiKey_;
    parameters["extensions"] = extended ? "all" : "base";
    std::weak_ptr<bool> alive = alive_;
    auto fail = [this, alive](const std::string& why) {
        if (alive.lock() && delegate_) delegate_->searchRequestDidFail(*this, why);
    };
    client->GET(
        serviceBaseURL() + path, parameters,
        [alive, fail, accepted = std::move(accepted)](const std::shared_ptr<HTTPTask>&,
                                                      const nlohmann::json& answer) {
            if (!alive.lock()) return;
            if (auto why = refusal(answer); !why.empty()) return fail(why);
            accepted(answer);
        },
        [fail](const std::shared_ptr<HTTPTask>&, const HTTPError& error) {
            fail(error.description());
        });
}

void PlaceSearch::ReGeocodeSearch(const ReGeocodeSearchRequest& request) {
    get("/geo/regeo",
        {{"lat", degrees(request.location.latitude)}, {"lon", degrees(request.location.longitude)}},
        request.requireExtension, [this, request](const nlohmann::json& answer) {
            ReGeocodeSearchResponse response;
            ReGeocode result;
            result.formattedAddress = textOf(answer, "formattedAddress");
            result.addressComponent.province = textOf(answer, "province");
            result.addressComponent.city = textOf(answer, "city");
            result.addressComponent.district = textOf(answer, "district");
            response.regeocode = std::move(result);
            if (delegate_) delegate_->onReGeocodeSearchDone(*this, request, response);
        });
}

void PlaceSearch::PlaceAroundSearch(const PlaceAroundSearchRequest& request) {
    get("/geo/around",
        {{"lat", degrees(request.location.latitude)},
         {"lon", degrees(request.location.longitude)},
         {"keyword", request.keywords},
         {"searchType", std::to_string(request.searchType)},
         {"sortrule", std::to_string(request.sortrule)},
         {"radius", std::to_string(request.radius)},
         {"page", std::to_string(request.page)},
         {"pageSize", std::to_string(request.offset)}},
        request.requireExtension, [this, request](const nlohmann::json& answer) {
            PlaceSearchResponse response;
            auto pois = answer.find("pois");
            if (pois != answer.end() && pois->is_array()) {
                // A place whose position or distance cannot be used is left out; the rest
                // are shown.
                for (const auto& p : *pois) {
                    if (auto poi = pointOfInterest(p))
                        response.pois.push_back(std::move(*poi));
                    else
                        ++response.unplaced;
                }
            }
            // A count that is no sensible number reads as the places of this page.
            const auto count = numberWithin(answer, "count", 0, kMaxCount);
            response.count = count ? static_cast<std::int64_t>(*count)
                                   : static_cast<std::int64_t>(response.pois.size());
            if (delegate_) delegate_->onPlaceSearchDone(*this, request, response);
        });
}

}  // namespace plat
