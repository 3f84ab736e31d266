#pragma once
// One entry of the adapter list: which path a kind of request goes to and which record class its
// answer is mapped onto. An entry that the list lacks stands in with every field empty.
#include <cstdint>
#include <string>

class NetMappingModel {
  public:
    std::string requestDTO;        // class name of the request record; read by nothing
    std::string responseDTO;       // class name of the record the answer is mapped onto
    std::string pathPattern;       // path under the base address, without a leading "/"
    std::string describe;          // for people; read by nothing
    std::int64_t requestType = 0;  // how the request pipeline sends it
};
