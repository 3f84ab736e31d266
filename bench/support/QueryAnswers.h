#pragma once
// The answer of a drug query as the benchmarks save it to the history: a code, its query time
// and five information items, the shape of the sample server's answers.
#include <memory>
#include <string>

#include "net/ALDrugInfoDTO.h"

namespace bench {

// An answer for `code` queried at `since2001` (seconds since 2001, the history's query time).
std::shared_ptr<ALDrugInfoDTO> queryAnswer(const std::string& code, double since2001);

}  // namespace bench
