#pragma once
// Whether the app's records can be read and written, and when not, why. The record store finds
// this out when it opens its file and again whenever the file fails it while the app runs; the
// app tells the user (saves being off is never a silent state).
#include <string>

namespace plat {

struct StoreCondition {
    enum class Kind {
        Ready,        // read and written as usual
        ReadOnly,     // the folder or the file may not be written: saves are off
        DiskFull,     // no room on the disk: saves are off (or fail) until there is
        Damaged,      // the file or a table in it is damaged: it is no longer written
        NewerModel,   // written by a newer build of the app: left exactly as it is
        Unavailable,  // cannot be opened for another reason (the reason says which)
    };
    Kind kind = Kind::Ready;
    // The saved records can be read (the file is open, perhaps for reading only).
    bool readable = true;
    // What happened, with the file's path: for the log, not for the user.
    std::string reason;

    bool ready() const { return kind == Kind::Ready; }
};

// What the store tells the app about a problem it met while running.
struct StoreProblem {
    StoreCondition condition;
    bool duringSave = false;  // a save was refused or failed because of it
};

}  // namespace plat
