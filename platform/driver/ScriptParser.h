#pragma once
// Reads driver scripts: one step per line, a step name followed by arguments. Arguments are bare
// words or double-quoted texts (\" and \\ escape inside quotes). Blank lines and lines starting
// with '#' are skipped. See docs/driver.md for the steps.
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct ScriptStep {
    int line = 0;                   // 1-based line in the script
    std::string name;               // "tap", "wait", ...
    std::vector<std::string> args;  // quotes removed
    std::string source;             // the line as written (for messages)
};

namespace script_parser {

// Parses a whole script; on a syntax error returns false with "line N: reason" in error.
bool parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Parses the script a step at a time and hands each to visit, in order, holding only that one:
// a script of many thousand steps costs its text and no more. Stops when visit returns false
// (and returns false); on a syntax error returns false with "line N: reason" in error, after
// visiting the steps before it.
bool forEachStep(const std::string& text, const std::function<bool(const ScriptStep&)>& visit,
                 std::string& error);

// Splits one line into words; false (with the reason) on an unterminated quote.
bool splitLine(const std::string& line, std::vector<std::string>& words, std::string& error);

}  // namespace script_parser
}  // namespace plat
