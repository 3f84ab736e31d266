/*
 * Serves a made-up map service. reverseGeocode and searchAround read latitude and longitude from
 * the parameter map through number() and reject out-of-range values with retCode 2. Reverse
 * geocoding looks the position up in a fixed table of province boxes. The place search seeds a
 * splitmix64 generator from the rounded position, generates twenty pharmacies around it, sorts
 * them by haversine distance, and returns one page of them.
 */
#include "tools/query-server/Geo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace query_server {

using nlohmann::json;

namespace {

// The first five numbers are an inclusive latitude/longitude box. city, district and areaCode are
// the answer given for any position inside it.
struct ProvinceBox {
    const char* province;
    double latMin, latMax, lonMin, lonMax;
    const char* city;
    const char* district;
    const char* areaCode;
};

// Checked in order; the first box that holds the position wins (boxes overlap near borders).
const ProvinceBox kProvinces[] = {
    {"北京市", 39.40, 41.10, 115.40, 117.50, "北京市", "东城区", "010"},
    {"上海市", 30.65, 31.90, 120.85, 122.20, "上海市", "黄浦区", "021"},
    {"天津市", 38.55, 40.25, 116.70, 118.10, "天津市", "和平区", "022"},
    {"广东省", 20.20, 25.55, 109.60, 117.30, "广州市", "越秀区", "020"},
    {"浙江省", 27.00, 31.20, 118.00, 123.00, "杭州市", "西湖区", "0571"},
    {"江苏省", 30.75, 35.10, 116.30, 121.90, "南京市", "玄武区", "025"},
    {"湖北省", 29.00, 33.30, 108.30, 116.10, "武汉市", "江岸区", "027"},
    {"四川省", 26.00, 34.30, 97.30, 108.50, "成都市", "锦江区", "028"},
};

// Both tables hold ten entries, matching the below(10) draws in searchAround.
const char* kChains[] = {"康和大药房", "仁济堂药房", "百草园药店", "益民大药房",   "同泰药房",
                         "惠康医药",   "安心药房",   "万家福药店", "济生堂大药房", "和顺药房"};
const char* kRoads[] = {"岚桥路", "青槐街",   "翠峰大道", "南岭路", "白鹭街",
                        "澄江路", "远川胡同", "湖光路",   "紫岭街", "北辰西路"};

json paramError() {
    return json{{"retCode", 2}, {"retMessage", "参数错误"}};
}

// Rejects a missing or empty value, trailing characters ("12abc"), and infinities or NaN. Only a
// number that fills the whole text passes.
std::optional<double> number(const std::map<std::string, std::string>& p, const char* key) {
    auto it = p.find(key);
    if (it == p.end() || it->second.empty()) return std::nullopt;
    double v = 0;
    const std::string& s = it->second;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Fractions are cut toward zero after clamping. For example, pageSize=80 gives 50, page=0 gives 1,
// page=2.7 gives 2, and a missing or unreadable value gives the fallback unclamped.
long long integer(const std::map<std::string, std::string>& p, const char* key, long long fallback,
                  long long lo, long long hi) {
    auto v = number(p, key);
    if (!v) return fallback;
    // Clamped while still a double: a double outside the range of long long ("page=1e300")
    // has no conversion.
    return static_cast<long long>(std::clamp(*v, static_cast<double>(lo), static_cast<double>(hi)));
}

// Returns null when no box contains the position. Edges count as inside.
const ProvinceBox* boxFor(double lat, double lon) {
    for (const auto& b : kProvinces)
        if (lat >= b.latMin && lat <= b.latMax && lon >= b.lonMin && lon <= b.lonMax) return &b;
    return nullptr;
}

// A small deterministic generator (splitmix64), so the same position gives the same places.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits divided by 2^53 give a value in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    // Returns a value from 0 to n - 1. n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

}  // namespace

// Haversine formula on a sphere of radius 6371 km.
double distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarth = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarth * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

json reverseGeocode(const std::map<std::string, std::string>& params) {
    auto lat = number(params, "lat");
    auto lon = number(params, "lon");
    // Each of lat and lon must be readable and within ±90 and ±180. Otherwise the reply is the
    // parameter error with retCode 2.
    if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) return paramError();
    const ProvinceBox* box = boxFor(*lat, *lon);
    if (!box) return json{{"retCode", 1}, {"retMessage", "未找到该位置的地址信息"}};
    std::string formatted = box->province;
    // The city is added only when it differs from the province. Beijing gives "北京市东城区", while
    // Guangdong gives "广东省广州市越秀区".
    if (std::string(box->city) != box->province) formatted += box->city;
    formatted += box->district;
    return json{{"retCode", 0},
                {"retMessage", ""},
                {"province", box->province},
                {"city", box->city},
                {"district", box->district},
                {"formattedAddress", formatted},
                {"lat", *lat},
                {"lon", *lon}};
}

json searchAround(const std::map<std::string, std::string>& params) {
    auto lat = number(params, "lat");
    auto lon = number(params, "lon");
    auto kw = params.find("keyword");
    if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180 ||
        kw == params.end() || kw->second.empty())
        return paramError();
    // Out-of-range values are clamped rather than refused; see integer().
    const long long page = integer(params, "page", 1, 1, 1000000);
    const long long pageSize = integer(params, "pageSize", 10, 1, 50);
    const double radius = static_cast<double>(integer(params, "radius", 3000, 100, 50000));

    json pois = json::array();
    long long count = 0;
    // Any keyword without "药" gets retCode 0 with count 0 and no places.
    if (kw->second.find("药") != std::string::npos) {
        const ProvinceBox* box = boxFor(*lat, *lon);
        const std::string area = box ? box->areaCode : "0755";
        // The seed comes from the position rounded to thousandths of a degree. Positions that
        // round alike get identical places, e.g. 39.9042 and 39.9038 both give 39904.
        const auto seedLat = static_cast<std::int64_t>(std::llround(*lat * 1000));
        const auto seedLon = static_cast<std::int64_t>(std::llround(*lon * 1000));
        Random rnd{static_cast<std::uint64_t>(seedLat) * 1000003ULL ^
                   static_cast<std::uint64_t>(seedLon)};
        std::vector<json> all;
        constexpr int kPlaces = 20;
        for (int i = 0; i < kPlaces; ++i) {
            // Uniform over the disc of the radius, at least 30 m away.
            const double d = std::max(30.0, radius * std::sqrt(rnd.unit()) * 0.98);
            const double bearing = rnd.unit() * 2 * M_PI;
            const double pLat = *lat + (d * std::cos(bearing)) / 111320.0;
            // Dividing by cos(lat) widens the longitude step away from the equator, so east-west
            // offsets keep their length in metres.
            const double pLon =
                *lon + (d * std::sin(bearing)) / (111320.0 * std::cos(*lat * M_PI / 180.0));
            const char* chain = kChains[rnd.below(10)];
            const char* road = kRoads[rnd.below(10)];
            const int number = 1 + rnd.below(300);
            std::string tel;
            // Places 4, 9, 14 and 19 get no phone. Of the rest, places 0, 3, 6, 12 and 18 get two
            // numbers joined by ";", and the others get one.
            const int phones = i % 5 == 4 ? 0 : (i % 3 == 0 ? 2 : 1);
            for (int k = 0; k < phones; ++k) {
                if (!tel.empty()) tel += ";";
                tel += k == 0 ? area + "-" + std::to_string(60000000 + rnd.below(39999999))
                              : "139" + std::to_string(10000000 + rnd.below(89999999));
            }
            // Coordinates are rounded to six decimals before the distance is computed, so the
            // reported distance matches the reported position.
            const double rLat = std::round(pLat * 1e6) / 1e6;
            const double rLon = std::round(pLon * 1e6) / 1e6;
            all.push_back({{"name", std::string(chain) + "(" + road + "店)"},
                           {"address", std::string(road) + std::to_string(number) + "号"},
                           {"lat", rLat},
                           {"lon", rLon},
                           {"distance", std::llround(distanceMetres(*lat, *lon, rLat, rLon))},
                           {"tel", tel}});
        }
        // The stable sort keeps generation order for places whose rounded distances tie.
        std::stable_sort(all.begin(), all.end(), [](const json& a, const json& b) {
            return a["distance"].get<long long>() < b["distance"].get<long long>();
        });
        count = static_cast<long long>(all.size());
        // For example, page 2 with pageSize 10 returns places 10 to 19, and page 3 returns none.
        // count stays 20 either way.
        const long long first = (page - 1) * pageSize;
        for (long long i = first; i < count && i < first + pageSize; ++i)
            pois.push_back(all[static_cast<std::size_t>(i)]);
    }
    return json{{"retCode", 0}, {"retMessage", ""},     {"count", count},
                {"page", page}, {"pageSize", pageSize}, {"pois", pois}};
}

}  // namespace query_server
