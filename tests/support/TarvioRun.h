#pragma once
// Running the tarvio binary from a test, as a user or a script runner would: without a display,
// its standard error joined to its output.
#include <string>

namespace testing_support {

struct TarvioRun {
    int code = -1;  // the exit code; -1 when it did not exit normally (or could not start)
    std::string output;
};

struct TarvioOptions {
    std::string dir;     // run there (the working folder of screenshots); empty: stay here
    std::string server;  // against this sample server, with a new data folder of its own
    std::string env;     // further environment assignments, e.g. "TARVIO_NO_OPEN=1"
};

// Runs `binary args` (args as shell words, quoted by the caller).
TarvioRun runTarvio(const std::string& binary, const std::string& args,
                    const TarvioOptions& options = {});

// Writes text to dir/name and returns the path.
std::string writeScript(const std::string& dir, const std::string& text,
                        const std::string& name = "script.txt");

}  // namespace testing_support
