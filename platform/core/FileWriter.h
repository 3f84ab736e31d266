#pragma once
// The one way the app writes a file. A reader (or the next launch, after a crash or a power
// loss) finds either the old content or the new, never a truncated or half-written file:
// the bytes go to a temporary file beside the target, which is flushed and synced, then renamed
// over the target, and the folder is synced so the rename itself is on disk. A write that fails
// at any step (a full disk, a read-only folder) says so and leaves the old file as it was.
//
// Files are made readable by their owner only (0600), and folders made on the way private
// (0700): the app's files hold the user's medicines, reminders and habits.
#include <functional>
#include <string>
#include <string_view>

namespace plat::file {

struct WriteResult {
    bool ok = true;
    int code = 0;       // the errno of the step that failed; 0 on success
    std::string error;  // what failed, with the path; empty on success
    explicit operator bool() const { return ok; }
};

// Replaces the file at `path` with `bytes`.
WriteResult writeAtomically(const std::string& path, std::string_view bytes);

// Appends `bytes` to the file at `path` (made when absent) with the same promise: the file holds
// the old content or the old content followed by all of `bytes`.
WriteResult appendAtomically(const std::string& path, std::string_view bytes);

// Whether an errno means the disk (or the process's file size limit) has no room.
bool isNoSpace(int code);

// The temporary files of writes that never finished: a process killed between making
// `NAME.tmp-PID-N` and renaming it leaves it for good. Removes, in `folder` (not below it), each
// regular file of that pattern whose NAME `ours` accepts and whose process has ended; files of
// running processes (this one included) and every other name are left alone. Answers how many
// were removed.
int removeStaleTemporaryFiles(const std::string& folder,
                              const std::function<bool(std::string_view name)>& ours);

}  // namespace plat::file
