#pragma once
// Hostile file-system conditions a test can set up without privileges and without a mount:
//  - FullDisk: no file of this process may grow past a few bytes (RLIMIT_FSIZE), so writes fail
//    as on a full disk (EFBIG instead of ENOSPC; the app treats both alike). The signal such a
//    write raises is ignored while the limit stands.
//  - PermissionsEnforced: file modes apply even when the tests run as root (CI containers): the
//    calling thread, and the threads it starts meanwhile, lose the capabilities that bypass them.
// Both restore the previous state when they go.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace testing_support {

class FullDisk {
  public:
    explicit FullDisk(std::uint64_t bytes = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit old_{};
    struct sigaction oldAction_ {};
};

class PermissionsEnforced {
  public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

  private:
    bool dropped_ = false;
    std::uint32_t oldEffective_[2] = {0, 0};
};

}  // namespace testing_support
