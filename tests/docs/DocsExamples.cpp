#include "tests/docs/DocsExamples.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/driver/ScriptParser.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace docs_test {

namespace {

// The repository's top-level folders a page may point into.
const char* const kRoots[] = {"app/",       "bench/",     "cmake/",    "docs/",  "fuzz/",
                              "net/",       "packaging/", "platform/", "query/", "records/",
                              "resources/", "scripts/",   "store/",    "style/", "tests/",
                              "tools/",     "util/",      "widgets/"};

bool isPathChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '/' || c == '*' || c == '@' || c == '+';
}

// Each byte that is not a letter or digit becomes '_', so "docs/driver.md" gives "docs_driver_md"
// and a multibyte UTF-8 character gives several underscores.
std::string testName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// A glob of one name part: "*" matches any run of characters.
bool matches(const std::string& pattern, const std::string& name) {
    const auto star = pattern.find('*');
    if (star == std::string::npos) return pattern == name;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    if (name.size() < head.size() || name.compare(0, head.size(), head) != 0) return false;
    for (std::size_t at = head.size(); at <= name.size(); ++at)
        if (matches(tail, name.substr(at))) return true;
    return false;
}

}  // namespace

void PrintTo(const Example& example, std::ostream* out) {
    *out << example.origin;
}

std::vector<std::string> pages(const std::string& sourceDir) {
    std::vector<std::string> found{"README.md"};
    for (const auto& entry : fs::directory_iterator(sourceDir + "/docs"))
        if (entry.path().extension() == ".md")
            found.push_back("docs/" + entry.path().filename().string());
    // Sorting from the second entry keeps README.md first.
    std::sort(found.begin() + 1, found.end());
    return found;
}

std::vector<Example> examples(const std::string& sourceDir) {
    std::vector<Example> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(sourceDir + "/docs"))
        if (entry.path().extension() == ".script") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = "docs/" + file.filename().string();
        found.push_back({testName(file.filename().string()), name,
                         testing_support::readFile(file.string()), file.string()});
    }
    for (const auto& page : pages(sourceDir)) {
        std::istringstream in(testing_support::readFile(sourceDir + "/" + page));
        std::string line, block;
        int lineNo = 0, start = 0, count = 0;
        bool inBlock = false, isScript = false;
        while (std::getline(in, line)) {
            ++lineNo;
            // Any line starting with ``` opens or closes a block, even a closing fence with more
            // text after it; start is the first content line. count numbers only script blocks
            // within a page, and a block left open at the page's end is dropped.
            if (line.rfind("```", 0) == 0) {
                if (!inBlock) {
                    inBlock = true;
                    isScript = line == "```script";
                    start = lineNo + 1;
                    block.clear();
                } else {
                    inBlock = false;
                    if (isScript)
                        found.push_back({testName(page) + "_" + std::to_string(++count),
                                         page + ":" + std::to_string(start),
                                         block,
                                         {}});
                }
                continue;
            }
            if (inBlock) block += line + "\n";
        }
    }
    return found;
}

std::vector<std::string> namedPaths(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A root that follows a path character or '~' is inside a longer path ("src/tests/x",
        // "~/docs"), so it is not a start.
        if (i > 0 && (isPathChar(text[i - 1]) || text[i - 1] == '~')) continue;
        for (const char* root : kRoots) {
            if (text.compare(i, std::char_traits<char>::length(root), root) != 0) continue;
            std::size_t end = i;
            while (end < text.size() && isPathChar(text[end])) ++end;
            std::string path = text.substr(i, end - i);
            while (!path.empty() && (path.back() == '.' || path.back() == '/')) path.pop_back();
            if (path.find('/') != std::string::npos) found.push_back(path);
            // The loop's ++i then resumes just past the token.
            i = end - 1;
            break;
        }
    }
    return found;
}

std::vector<std::string> linkTargets(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
        // The first ')' ends the target, so a target containing ')' is cut short there.
        const std::size_t end = text.find(')', at + 2);
        if (end == std::string::npos) break;
        std::string target = text.substr(at + 2, end - at - 2);
        target = target.substr(0, target.find('#'));
        // Code reads the same way ("f[i](x)"); a file name here has no blank.
        if (target.empty() || target.find_first_of(" \n") != std::string::npos ||
            target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0)
            continue;
        found.push_back(target);
    }
    return found;
}

bool pathExists(const std::string& sourceDir, const std::string& path) {
    const fs::path full = fs::path(sourceDir) / path;
    const std::string last = full.filename().string();
    // A word in capitals stands for any name ("docs/NAME.script", "fuzz/seeds/TARGET").
    const std::string stem = full.stem().string();
    // A stem made only of capitals and underscores stands for any name, so only its folder must
    // exist: "fuzz/seeds/TARGET" checks fuzz/seeds.
    if (!stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) || c == '_';
        }))
        return fs::exists(full.parent_path());
    if (last.find('*') == std::string::npos) {
        // A class is named by its header and source without their extension ("app/JK_AppDelegate").
        return fs::exists(full) || (!full.has_extension() && (fs::exists(full.string() + ".h") ||
                                                              fs::exists(full.string() + ".cpp")));
    }
    // With the error_code form a missing folder gives no entries, and so false, instead of
    // throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(full.parent_path(), ec))
        if (matches(last, entry.path().filename().string())) return true;
    return false;
}

std::vector<std::string> outputsOf(const std::string& script) {
    std::vector<plat::ScriptStep> steps;
    std::string error;
    std::vector<std::string> outputs;
    // A script that does not parse names no outputs.
    if (!plat::script_parser::parse(script, steps, error)) return outputs;
    for (const auto& step : steps)
        if ((step.name == "shot" || step.name == "dump") && !step.args.empty())
            outputs.push_back(step.args[0]);
    return outputs;
}

}  // namespace docs_test
