#pragma once
// Requests and answers of the place-search service: reverse geocoding of a position and a
// search for places around one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/LocationSource.h"

namespace plat {

struct ReGeocodeSearchRequest {
    Coordinate location;
    bool requireExtension = false;  // extended results
};

struct AddressComponent {
    std::string province;
    std::string city;
    std::string district;
};

struct ReGeocode {
    std::string formattedAddress;
    AddressComponent addressComponent;
};

struct ReGeocodeSearchResponse {
    std::optional<ReGeocode> regeocode;  // none when the position has no address
};

struct PlaceAroundSearchRequest {
    Coordinate location;
    std::string keywords;
    int searchType = 0;  // kind of search (3: around a position)
    int sortrule = 0;    // 1: by distance
    bool requireExtension = false;
    int radius = 3000;  // metres
    int page = 1;       // from 1
    int offset = 20;    // places per page
};

struct PointOfInterest {
    std::string name;
    std::string address;
    Coordinate location;
    std::int64_t distance = 0;  // metres from the searched position
    std::string tel;            // numbers joined by ";", may be empty
};

struct PlaceSearchResponse {
    std::int64_t count = 0;  // places found over all pages
    std::vector<PointOfInterest> pois;
    // Places of this page left out of `pois` because their position or distance cannot be used
    // (missing, or out of range): an answer of such places alone did find places, unlike one
    // without any.
    std::int64_t unplaced = 0;
};

}  // namespace plat
