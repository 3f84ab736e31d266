/*
 * Sets up file-system conditions for a test and undoes them on destruction: FullDisk lowers this
 * process's soft limit on file size and ignores SIGXFSZ, so a write past the limit fails with an
 * error instead of ending the process. PermissionsEnforced clears the capabilities that bypass
 * file modes from the calling thread's effective set. Each destructor restores what its
 * constructor saved.
 */
#include "tests/support/FileConditions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {

FullDisk::FullDisk(std::uint64_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The signal is ignored before the limit is lowered, so no write can raise it with the default
    // action still in place.
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit changes, so the destructor can raise it back to the unchanged hard limit
    // without privileges; with the default of 0 bytes, any write that grows a file fails.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
}

namespace {

// Capabilities are per thread; raw calls keep the tests free of libcap.
constexpr std::uint32_t kBypassing =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsEnforced::PermissionsEnforced() {
    __user_cap_data_struct data[2];
    std::memset(data, 0, sizeof data);
    // No call to capset is made when capget fails or none of the three capabilities is effective;
    // dropped_ then stays false and the destructor does nothing.
    if (!capabilities(data) || (data[0].effective & kBypassing) == 0) return;
    oldEffective_[0] = data[0].effective;
    oldEffective_[1] = data[1].effective;
    // Only the effective set loses them; the permitted set keeps them, which is what lets the
    // destructor take them back.
    data[0].effective &= ~kBypassing;
    dropped_ = setCapabilities(data);
}

PermissionsEnforced::~PermissionsEnforced() {
    if (!dropped_) return;
    __user_cap_data_struct data[2];
    std::memset(data, 0, sizeof data);
    if (!capabilities(data)) return;
    data[0].effective = oldEffective_[0];
    data[1].effective = oldEffective_[1];
    setCapabilities(data);
}

}  // namespace testing_support
