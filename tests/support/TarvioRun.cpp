/*
 * Builds one shell command line and runs it through popen, reading everything the child prints
 * until it exits. The command changes folder when asked, drops DISPLAY, adds the caller's
 * assignments and, for a server, a fresh TARVIO_HOME. A failed popen returns the default
 * TarvioRun: code -1, no output.
 */
#include "tests/support/TarvioRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "tests/support/TestSupport.h"

namespace testing_support {

TarvioRun runTarvio(const std::string& binary, const std::string& args,
                    const TarvioOptions& options) {
    std::string command;
    if (!options.dir.empty()) command += "cd '" + options.dir + "' && ";
    // env -u removes DISPLAY for the child before the extra assignments are applied, so a set
    // DISPLAY never reaches it.
    command += "env -u DISPLAY ";
    if (!options.env.empty()) command += options.env + " ";
    if (!options.server.empty()) {
        command +=
            "TARVIO_HOME='" + makeTempDir("home") + "' TARVIO_SERVER='" + options.server + "' ";
    }
    command += "'" + binary + "' " + args + " 2>&1";
    TarvioRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    // A child ended by a signal gives -1, the same as one that could not start.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string writeScript(const std::string& dir, const std::string& text, const std::string& name) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace testing_support
