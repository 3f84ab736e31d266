#pragma once
// The examples the docs give and the files they name, read from the source tree: every driver
// script in docs/ (`*.script`) and every fenced block marked ```script in README.md and
// docs/*.md, and every repository path written in those pages. The tests beside this file run
// the examples and look the paths up, so neither can go stale unnoticed.
#include <ostream>
#include <string>
#include <vector>

namespace docs_test {

struct Example {
    std::string name;    // a test name: letters, digits and underscores ("demo_script")
    std::string origin;  // where it stands, for messages ("docs/driver.md:96")
    std::string text;    // the script
    std::string file;    // the script's own file, for a file of docs/; empty for a block
};

// Names the example in test output (the ctest list shows it).
void PrintTo(const Example& example, std::ostream* out);

// The pages read: README.md and docs/*.md, as paths relative to the source folder, sorted.
std::vector<std::string> pages(const std::string& sourceDir);

// Every example, files first, then blocks in page order.
std::vector<Example> examples(const std::string& sourceDir);

// The relative paths under the repository's top-level folders named in text ("query/Foo.h",
// "docs/demo.script", "resources/images/*@2x.png"), in order of appearance.
std::vector<std::string> namedPaths(const std::string& text);

// The targets of the page's relative links ("[driver.md](driver.md)" gives "driver.md"), without
// their "#part"; addresses with a scheme are left out.
std::vector<std::string> linkTargets(const std::string& text);

// Whether a named path exists under sourceDir: as written, or a class's header or source when
// it has no extension ("app/JK_AppDelegate"); a "*" in the last part matches any run of
// characters of a name in its folder, and a last part in capitals ("NAME.script") any name.
bool pathExists(const std::string& sourceDir, const std::string& path);

// The files the script's `shot` and `dump` steps write (their first arguments, unquoted).
std::vector<std::string> outputsOf(const std::string& script);

}  // namespace docs_test
