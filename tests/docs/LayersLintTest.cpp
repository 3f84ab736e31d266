// scripts/lint-layers.sh: this tree keeps its layers, its warnings and the conventions the lint
// checks, and a tree that breaks one is told where (file and line) and which check it broke.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// One run of the lint script. status stays -1 only when the pipe could not be opened, so a failed
// launch is told apart from any result the script gives; otherwise it holds what pclose returns,
// which the tests compare only against zero.
struct LintRun {
    int status = -1;
    std::string output;
};

// Runs the script on the given root with stderr folded into stdout by 2>&1, so a report written to
// either stream lands in output; both paths are single-quoted so a temporary folder with spaces
// still arrives as one argument.
LintRun lint(const std::string& root) {
    const std::string command =
        std::string("'") + TARVIO_SOURCE_DIR + "/scripts/lint-layers.sh' '" + root + "' 2>&1";
    LintRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    // fgets stops at a newline or after 511 characters, and each piece is appended, so a report
    // line longer than the buffer still ends up whole in output.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // pclose waits for the script to exit before its status is read, so output is complete by
    // then.
    run.status = ::pclose(pipe);
    return run;
}

// ofstream does not create folders, so the parent path is made first; the temporary stream is
// closed at the end of the statement, so the file is fully written before the lint reads it. An
// existing file is overwritten.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The real tree must pass and also print nothing: a stray warning line fails this test even when
// the status is zero.
TEST(LayersLint, ThisTreeKeepsItsLayersAndItsWarnings) {
    const LintRun run = lint(TARVIO_SOURCE_DIR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

// One tree with four breaks and two allowed includes, checking that each break is reported as
// FILE:LINE and that the total is counted.
TEST(LayersLint, EachBreakIsNamedWithItsFileAndLine) {
    const fs::path root = testing_support::makeTempDir("lint");
    // -Werror is set here so the warnings check is quiet at first; it is removed at the end to
    // provoke the one report that concerns it.
    write(root / "CMakeLists.txt", "add_compile_options(-Werror)\n");
    write(root / "widgets/Look.h", "#pragma once\n// A look.\n");
    write(root / "style/Palette.h", "#pragma once\n// The colours.\n");
    // The app frame may draw in the app's colours, not use a widget; a records screen may not
    // include a query screen; the platform includes nothing of the app.
    write(root / "app/Frame.cpp",
          "#include \"app/Frame.h\"\n#include \"style/Palette.h\"\n#include \"widgets/Look.h\"\n");
    write(root / "records/List.cpp", "#include <vector>\n\n#include \"query/Entry.h\"\n");
    write(root / "platform/core/Clock.cpp",
          "#include \"platform/core/Clock.h\"\n#include \"app/X.h\"\n");
    // platform/ui including platform/services is allowed; the test below checks View.cpp is never
    // mentioned.
    write(root / "platform/ui/View.cpp", "#include \"platform/services/Maps.h\"\n");
    write(root / "util/Quiet.cpp", "#pragma GCC diagnostic ignored \"-Wunused\"\n");

    const LintRun run = lint(root.string());
    // Four breaks are written, so the status must be non-zero and the summary must say 4 break(s).
    EXPECT_NE(run.status, 0);
    for (const char* expected :
         {"app/Frame.cpp:3: includes \"widgets/Look.h\"",
          "records/List.cpp:3: includes \"query/Entry.h\"",
          "platform/core/Clock.cpp:2: includes \"app/X.h\"", "util/Quiet.cpp:1:", "4 break(s)"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // Allowed: the app frame's colours, a folder's own headers, ui over services.
    EXPECT_EQ(run.output.find("app/Frame.cpp:2:"), std::string::npos) << run.output;
    // Searching for the bare file name means any report at all about View.cpp, on any line, fails
    // the test.
    EXPECT_EQ(run.output.find("View.cpp"), std::string::npos) << run.output;

    // The same tree without -Werror must now produce a separate message about the flag being gone.
    write(root / "CMakeLists.txt", "add_compile_options(-Wall)\n");
    EXPECT_NE(lint(root.string()).output.find("-Werror is no longer set"), std::string::npos);
}

// A small tree that keeps every rule, with what the rules allow: colour numbers in style/ and
// in the platform, named colours, the keys' constants in their headers, the marker at the top
// of a file, a mention of it and of a colour in a comment, a system header named like a folder.
void writeCleanTree(const fs::path& root) {
    // Both option lines are needed: -Werror is what the warnings check looks for, and -Wall
    // -Wextra sit beside it without being reported.
    write(root / "CMakeLists.txt",
          "add_compile_options(-Wall -Wextra)\nadd_compile_options(-Werror)\n");
    write(root / "store/ALModuleDataHelper.h", "#pragma once\n// The records.\n");
    // A colour made of numbers is allowed in style/, unlike the records/Style.h case in the break
    // table.
    write(root / "style/Palette.h",
          "#pragma once\n// The colours.\n#include \"platform/core/Color.h\"\n"
          "inline constexpr plat::Color accent{57, 186, 191, 1};\n");
    // RGB numbers are allowed in the platform, while the same call in widgets/ is a [colours]
    // break.
    write(root / "platform/ui/Switch.cpp", "Color onTint_ = Color::rgb(76, 217, 100);\n");
    // The key's literal lives in its header as a constant, which records/Form.cpp uses instead of
    // spelling "GROUP" out.
    write(root / "widgets/ZXSection.h",
          "#pragma once\n// Section keys.\ninline constexpr const char* kGroup = \"GROUP\";\n");
    // <net/if.h> is a system header whose path starts like the net/ folder; the clean tree passing
    // shows it is not read as a layer include. The comment line mentions a key and an RGB call
    // without being reported.
    write(root / "widgets/Cell.cpp",
          "#include \"widgets/Cell.h\"\n#include \"style/Palette.h\"\n#include <net/if.h>\n"
          "#include \"platform/ui/View.h\"\n// {\"GROUP\": 1}, not Color::rgb(1, 2, 3)\n"
          "auto c = plat::Color::white(0.5);\n");
    write(root / "widgets/Cell.h",
          "#pragma once\n"
          "// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in "
          "tests.\n"
          "// A cell (a map names parts marked NOT IN THE APP: elsewhere).\n");
    // The key is used through the constant, not spelled out, so [row-keys] stays silent.
    write(root / "records/Form.cpp",
          "#include \"widgets/ZXSection.h\"\nauto k = zx_section::kGroup;\n");
}

// One break case. Its file is written into a fresh copy of the clean tree, the expected FILE:LINE:
// prefix must appear in the output, and the report line it starts must carry the check name.
struct LintBreak {
    const char* what;
    const char* file;  // written into the clean tree
    const char* text;
    const char* expected;  // FILE:LINE: of the report
    const char* check;     // the check's name on that line
    bool inGit = false;    // the tree is a git repository, and the file not added to it
};

// Makes the copy a git repository of everything but the file still to come.
void commitTree(const fs::path& root) {
    // git -C runs each command in the copy without changing the test's working folder; the
    // identity is given with -c so the commit works where no git user is configured.
    const std::string git = "git -C '" + root.string() + "' ";
    ASSERT_EQ(std::system((git + "init -q && " + git + "add -A && " + git +
                           "-c user.name=t -c user.email=t@localhost commit -qm tree")
                              .c_str()),
              0);
}

// The clean tree is linted first and must pass, so every failure below can come only from the one
// file each case adds.
TEST(LayersLint, EachBreakOnACleanTreeIsNamedWithItsFileLineAndCheck) {
    const fs::path clean = testing_support::makeTempDir("lint-clean");
    writeCleanTree(clean);
    {
        // Scoped so this run's output is not confused with the runs in the loop.
        const LintRun run = lint(clean.string());
        ASSERT_EQ(run.status, 0) << run.output;
    }
    // Cases are grouped by check: [layers], [warnings], then the conventions [colours],
    // [row-keys], [marker], [header] and [map].
    const LintBreak breaks[] = {
        // Each layer uses only the platform areas its row names.
        {"store uses the views", "store/Helper.cpp",
         "#include \"store/ALModuleDataHelper.h\"\n#include \"platform/ui/View.h\"\n",
         "store/Helper.cpp:2:", "[layers]"},
        {"store opens the window", "store/Helper.cpp",
         "#include \"platform/window/WindowHost.h\"\n", "store/Helper.cpp:1:", "[layers]"},
        {"widgets open the window", "widgets/Strip.cpp",
         "#include \"platform/window/WindowHost.h\"\n", "widgets/Strip.cpp:1:", "[layers]"},
        {"the look reads the records", "style/Look.h",
         "#pragma once\n// Look.\n#include \"platform/data/RecordStore.h\"\n",
         "style/Look.h:3:", "[layers]"},
        {"requests use the script driver", "net/Client.cpp",
         "#include \"platform/driver/ScriptDriver.h\"\n", "net/Client.cpp:1:", "[layers]"},
        {"a new file git does not know yet", "util/New.cpp", "#include \"query/Entry.h\"\n",
         "util/New.cpp:1:", "[layers]", true},
        {"an include in angle brackets", "widgets/Strip.cpp",
         "#include <store/ALModuleDataHelper.h>\n", "widgets/Strip.cpp:1:", "[layers]"},
        {"the app reads SQLite itself", "store/Raw.cpp", "#include <sqlite3.h>\n",
         "store/Raw.cpp:1:", "[layers]"},
        // Warnings stay errors.
        {"-w on a target", "tools/x/CMakeLists.txt",
         "add_executable(x x.cpp)\ntarget_compile_options(x PRIVATE -w)\n",
         "tools/x/CMakeLists.txt:2:", "[warnings]"},
        {"-w behind a generator expression", "store/CMakeLists.txt",
         "target_compile_options(tv_store PRIVATE $<$<CXX_COMPILER_ID:GNU>:-w>)\n",
         "store/CMakeLists.txt:1:", "[warnings]"},
        {"-Werror taken out of a folder's options", "widgets/CMakeLists.txt",
         "set_property(DIRECTORY PROPERTY COMPILE_OPTIONS -Wall)\n",
         "widgets/CMakeLists.txt:1:", "[warnings]"},
        {"-Werror taken out of a list", "cmake/Strip.cmake", "list(REMOVE_ITEM options -Werror)\n",
         "cmake/Strip.cmake:1:", "[warnings]"},
        {"-Wno-error on a file", "util/CMakeLists.txt",
         "set_source_files_properties(a.cpp PROPERTIES\n  COMPILE_OPTIONS -Wno-error)\n",
         "util/CMakeLists.txt:2:", "[warnings]"},
        {"-Wno-... in the flags", "cmake/Flags.cmake",
         "set(CMAKE_CXX_FLAGS \"${CMAKE_CXX_FLAGS} -Wno-unused\")\n",
         "cmake/Flags.cmake:1:", "[warnings]"},
        {"the project's headers as SYSTEM", "net/CMakeLists.txt",
         "target_include_directories(tv_net\n  SYSTEM PUBLIC ${CMAKE_SOURCE_DIR})\n",
         "net/CMakeLists.txt:2:", "[warnings]"},
        {"warnings not errors by default", "cmake/Options.cmake",
         "option(TARVIO_WERROR \"Warnings as errors\" off)\n",
         "cmake/Options.cmake:1:", "[warnings]"},
        {"a pragma quiets a warning", "app/Quiet.cpp",
         "#include \"app/Quiet.h\"\n#pragma clang diagnostic warning \"-Wunused\"\n",
         "app/Quiet.cpp:2:", "[warnings]"},
        {"a header made a system header", "query/Quiet.h",
         "#pragma once\n// Quiet.\n#pragma GCC system_header\n", "query/Quiet.h:3:", "[warnings]"},
        {"a script builds with warnings off", "scripts/quick.sh",
         "cmake -S . -B b -DCMAKE_CXX_FLAGS=-w\n", "scripts/quick.sh:1:", "[warnings]"},
        // The conventions.
        {"an RGB colour in a widget", "widgets/Strip.cpp",
         "auto c = plat::Color::rgb(51, 51, 51);\n", "widgets/Strip.cpp:1:", "[colours]"},
        {"a colour of numbers in a screen", "records/Style.h",
         "#pragma once\n// Style.\ninline constexpr plat::Color kRed{233, 80, 63, 1};\n",
         "records/Style.h:3:", "[colours]"},
        {"an RGB colour over two lines", "app/Bar.cpp", "auto c = Color::rgb(\n    51, 51, 51);\n",
         "app/Bar.cpp:1:", "[colours]"},
        {"a section key spelled out", "records/List.cpp", "auto group = section[\"GROUP\"];\n",
         "records/List.cpp:1:", "[row-keys]"},
        {"a form-row key spelled out", "widgets/Row.cpp", "item[\"PLACE_HOLDER\"] = \"\";\n",
         "widgets/Row.cpp:1:", "[row-keys]"},
        {"the marker misspelt", "query/Old.cpp", "// Not in the app: kept for the tests.\n",
         "query/Old.cpp:1:", "[marker]"},
        {"the marker below the top", "query/Old.cpp",
         "#include \"query/Old.h\"\n// NOT IN THE APP: nothing the app shows opens or lays this "
         "out; edits show only in tests.\n",
         "query/Old.cpp:2:", "[marker]"},
        {"a header without its contract", "util/Bare.h", "#pragma once\n#include <string>\n",
         "util/Bare.h:2:", "[header]"},
        {"a listed file without its map", "store/ALHistoryList.cpp", "// The history.\n",
         "store/ALHistoryList.cpp:1:", "[map]"},
        {"a map of a file not listed", "util/Big.cpp", "// Big.\n// [SECTION] Map of this file\n",
         "util/Big.cpp:2:", "[map]"},
    };
    // Each case gets its own fresh copy, so breaks never pile up and exactly one is expected each
    // time.
    for (const LintBreak& b : breaks) {
        const fs::path root = testing_support::makeTempDir("lint-break");
        fs::copy(clean, root, fs::copy_options::recursive);
        // The commit happens before the file is written, so the file stays unknown to git; the
        // lint must still find breaks in such files.
        if (b.inGit) commitTree(root);
        write(root / b.file, b.text);
        const LintRun run = lint(root.string());
        EXPECT_NE(run.status, 0) << b.what << "\n" << run.output;
        const std::size_t at = run.output.find(b.expected);
        // Without this continue, substr below would be given npos as its start and throw.
        if (at == std::string::npos) {
            ADD_FAILURE() << b.what << ": " << b.expected << " not named\n" << run.output;
            continue;
        }
        // Cuts the report line from the match to the next newline; if none follows, find gives
        // npos and substr takes the rest of the output.
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(line.find(b.check), std::string::npos) << b.what << "\n" << run.output;
        // The leading space keeps a count such as 11 break(s) from matching, since there the 1 is
        // preceded by another 1, not a space.
        EXPECT_NE(run.output.find(" 1 break(s)"), std::string::npos) << b.what << "\n"
                                                                     << run.output;
    }
}

}  // namespace
