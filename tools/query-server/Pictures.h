#pragma once
// Product pictures of the sample drugs, drawn once at start-up (Cairo) and served as PNG.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace query_server {

// PNG bytes of a 240 x 180 picture: a medicine box, capsule or bottle in the drug's colour with
// its id written on it. picture is the drug's "picture" object ({"color": [r,g,b], "shape"}).
std::string drawDrugPicture(const std::string& id, const nlohmann::json& picture);

// Every drug of the data set that has a picture: id -> PNG bytes.
std::map<std::string, std::string> drawAllPictures(const nlohmann::json& drugs);

}  // namespace query_server
