#pragma once
// The completion holder of one queued request: turns an answer or a transfer failure into the
// caller's success or failure callback.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/HTTPTypes.h"
#include "platform/net/JsonMapper.h"

namespace plat {
class HTTPTask;
}
class ResponseDTO;

// Posted on the default centre (object: the failure record) when the server reports the login
// timed out (630) or was taken over by another device (631).
inline constexpr const char* kNotifyToBeKickOff = "NotifyToBeKickOff";

class NetRequestHelper {
  public:
    using SucceedBlock = std::function<void(std::shared_ptr<plat::MappedRecord>)>;
    using FailedBlock = std::function<void(std::shared_ptr<ResponseDTO>)>;

    NetRequestHelper(double resuestTag, SucceedBlock succeedBlock, FailedBlock failedBlock);

    // True when the answer's "retCode" is 0 (absent, or no answer, counts as 0).
    bool requestSucceed(const std::optional<nlohmann::json>& answer);
    // Nothing happens without an error.
    void requestFailed(const plat::HTTPError* error);

    double resuestTag() const { return resuestTag_; }
    void setResuestTag(double tag) { resuestTag_ = tag; }
    const SucceedBlock& succeedBlock() const { return succeedBlock_; }
    void setSucceedBlock(SucceedBlock block) { succeedBlock_ = std::move(block); }
    const FailedBlock& failedBlock() const { return failedBlock_; }
    void setFailedBlock(FailedBlock block) { failedBlock_ = std::move(block); }
    const std::string& responseDTO() const { return responseDTO_; }
    void setResponseDTO(std::string className) { responseDTO_ = std::move(className); }
    std::shared_ptr<plat::HTTPTask> task() const { return task_; }
    void setTask(std::shared_ptr<plat::HTTPTask> task) { task_ = std::move(task); }

  private:
    double resuestTag_;
    SucceedBlock succeedBlock_;
    FailedBlock failedBlock_;
    std::string responseDTO_;
    std::shared_ptr<plat::HTTPTask> task_;
};
