#pragma once
// What the callbacks of one request heard, for the request tests: the callbacks it hands out
// count the calls and keep what they got. The outcome must outlive the request.
#include <memory>

#include "net/ResponseDTO.h"
#include "net/pipeline/NetRequestHelper.h"

namespace nettest {

struct RequestOutcome {
    int succeeded = 0;
    int failed = 0;
    std::shared_ptr<plat::MappedRecord> record;
    std::shared_ptr<ResponseDTO> failure;

    bool done() const { return succeeded + failed > 0; }
    NetRequestHelper::SucceedBlock onSuccess() {
        return [this](std::shared_ptr<plat::MappedRecord> r) {
            ++succeeded;
            record = std::move(r);
        };
    }
    NetRequestHelper::FailedBlock onFailure() {
        return [this](std::shared_ptr<ResponseDTO> f) {
            ++failed;
            failure = std::move(f);
        };
    }
};

}  // namespace nettest
