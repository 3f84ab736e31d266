#pragma once
// Durable file writes that the caller does not wait for. A small value saved on the main thread
// (a defaults flag, the device identifier) would otherwise hold the thread for a file sync and
// a folder sync, several milliseconds on a busy disk and far more on a slow card, before the
// first frame. Here the caller hands the content over and goes on; one background thread makes
// the write with file::writeAtomically, so each write still leaves the old file or the new one
// after a crash or a power loss, never a mix.
//
// The contract:
// - Newest content per path wins: content handed over for a path whose earlier write has not
//   started replaces it (the file only ever needs the newest), and writes of one path happen in
//   the order they were handed over. Different paths are written in hand-over order too.
// - Readers in this process see what was handed over: whoever opens a path that may have a
//   write pending calls waitForPendingWrite(path) first (UserDefaults and Keychain do on every
//   read), so a new instance on the same file reads the newest content.
// - A clean end never loses a write: flushPendingWrites() waits for all of them. The
//   application's termination (quitting, SIGTERM and SIGINT take that way) calls it, and it
//   runs again when the process exits normally (return from main, exit()). From then on a
//   write handed over is made on the caller's thread, so one handed over during the process's
//   own tear-down is not lost either.
// - What is given up: a crash (or a kill -9, or a power loss) in the few milliseconds between
//   the hand-over and the write landing loses that one write, and the file keeps its previous
//   content. Only values whose loss the app gets over may be written this way; the callers say
//   why theirs may.
// - A failed write is handed to `done` (which runs on the writer's thread, and must not wait
//   for a write) for the caller to log; the file keeps its previous content.
// - A child made with fork() starts with nothing pending (the parent's writes are the parent's)
//   and makes its own writes on the calling thread: it may not start threads of its own.
#include <functional>
#include <string>

#include "platform/core/FileWriter.h"

namespace plat::file {

using WriteDone = std::function<void(const WriteResult&)>;

// Hands the write of `bytes` to `path` to the background writer and returns at once. `done`, if
// given, runs once the path holds these bytes (or newer ones that replaced them, whose result
// it then gets) or the write failed.
void writeAtomicallyInBackground(const std::string& path, std::string bytes,
                                 WriteDone done = nullptr);

// Waits until no write of `path` is pending or under way; returns at once when there is none.
// Called from the writer's own thread (a `done`), it returns at once.
void waitForPendingWrite(const std::string& path);

// Waits until every write handed over so far has landed (or failed).
void flushPendingWrites();

}  // namespace plat::file
