#pragma once
// The map stand-in's services: reverse geocoding over a small table of province boxes, and a
// place search that makes up pharmacies around any position (the same ones for the same place).
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace query_server {

// Answers of /geo/regeo and /geo/around (docs/sample-server.md). params are the request's query
// and form parameters together.
nlohmann::json reverseGeocode(const std::map<std::string, std::string>& params);
nlohmann::json searchAround(const std::map<std::string, std::string>& params);

// Great-circle distance in metres.
double distanceMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace query_server
