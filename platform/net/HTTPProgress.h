#pragma once
// Progress of one transfer direction, readable from any thread while the transfer runs.
#include <atomic>
#include <cstdint>

namespace plat {

class HTTPProgress {
  public:
    std::int64_t completedUnitCount() const { return completed_.load(); }
    // 0 while unknown.
    std::int64_t totalUnitCount() const { return total_.load(); }
    double fractionCompleted() const {
        const auto total = total_.load();
        return total > 0 ? static_cast<double>(completed_.load()) / total : 0.0;
    }

    void update(std::int64_t completed, std::int64_t total) {
        completed_.store(completed);
        total_.store(total);
    }

  private:
    std::atomic<std::int64_t> completed_{0};
    std::atomic<std::int64_t> total_{0};
};

}  // namespace plat
