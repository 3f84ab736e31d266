/*
 * Turns script text into steps. forEachStep reads line by line, skips blank lines and lines whose
 * first non-blank is '#', splits the rest with splitLine and hands one reused ScriptStep to the
 * visitor. parse copies each of them into a vector.
 */
#include "platform/driver/ScriptParser.h"

#include <sstream>

namespace plat::script_parser {

bool splitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character literally, except that \n gives a newline:
                // "a\"b" yields a"b. A backslash at the very end is kept, and the missing closing
                // quote then fails.
                if (c == '\\' && i < n) {
                    char e = line[i++];
                    word += (e == 'n') ? '\n' : e;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            // "a"b is refused, while "" still yields an empty word.
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted text must be followed by a space";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    error = "stray quote inside a word";
                    return false;
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool forEachStep(const std::string& text, const std::function<bool(const ScriptStep&)>& visit,
                 std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> words;
    ScriptStep step;
    // Every line is counted, skipped ones included, so the numbers match the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        words.clear();
        std::string reason;
        if (!splitLine(line, words, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        step.line = number;
        // The line has a non-blank character, so splitLine succeeded with at least one word and
        // front() exists.
        step.name = words.front();
        step.args.assign(words.begin() + 1, words.end());
        size_t last = line.find_last_not_of(" \t\r");
        // The source is the line with leading and trailing blanks cut.
        step.source = line.substr(first, last - first + 1);
        if (!visit(step)) return false;
    }
    return true;
}

bool parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    return forEachStep(
        text,
        [&](const ScriptStep& step) {
            steps.push_back(step);
            return true;
        },
        error);
}

}  // namespace plat::script_parser
