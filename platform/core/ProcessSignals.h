#pragma once
// How the app's process meets signals.
//
// A file-size limit (SIGXFSZ, `ulimit -f`) is ignored: a write past it then fails with EFBIG,
// which the app's writers handle as a full disk (file::isNoSpace), instead of the process
// dying at its first write without a word.
//
// SIGTERM and SIGINT ask for the app's normal end, the same as quitting: the handler only
// writes the signal's number into a pipe (async-signal-safe); a watcher thread reads it and
// posts the request to the main run loop, where the termination handler runs (the application
// sets one that ends its main loop, so the delegate's applicationWillTerminate runs and the
// record store is closed). A second signal of the same kind while the first is being handled
// ends the process at once, as the signal's default does.
#include <functional>

namespace plat::process_signals {

// Sets the above up, once per process; later calls do nothing. Call it from the main thread
// at the start of main (it makes RunLoop::main() the main thread's loop).
void install();
bool isInstalled();

// What runs on the main thread when SIGTERM or SIGINT has arrived (given the signal's number).
// A signal that arrived while no handler was set is handed to the next handler set. An empty
// function clears the handler.
void setTerminationHandler(std::function<void(int signal)> handler);

// The signal that asked the process to end (SIGTERM or SIGINT), or 0.
int terminationSignal();

}  // namespace plat::process_signals
