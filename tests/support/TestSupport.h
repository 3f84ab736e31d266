#pragma once
// Shared helpers of the test executables.
#include <functional>
#include <string>

namespace testing_support {

// A fresh folder below the test process's own temporary folder; removed at exit.
std::string makeTempDir(const std::string& prefix = "case");

// The process's temporary root (app data and keychain of the tests live below it).
const std::string& tempRoot();

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Runs the main run loop until done() holds or the wall time passes; returns done().
bool runUntil(const std::function<bool()>& done, double seconds = 10);

}  // namespace testing_support
