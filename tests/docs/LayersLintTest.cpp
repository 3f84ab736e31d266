// scripts/lint-layers.sh: this tree keeps its layers and its warnings, and a tree that breaks
// them is told where, file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct LintRun {
    int status = -1;
    std::string output;
};

LintRun lint(const std::string& root) {
    const std::string command =
        std::string("'") + TARVIO_SOURCE_DIR + "/scripts/lint-layers.sh' '" + root + "' 2>&1";
    LintRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    run.status = ::pclose(pipe);
    return run;
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(LayersLint, ThisTreeKeepsItsLayersAndItsWarnings) {
    const LintRun run = lint(TARVIO_SOURCE_DIR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST(LayersLint, EachBreakIsNamedWithItsFileAndLine) {
    const fs::path root = testing_support::makeTempDir("lint");
    write(root / "CMakeLists.txt", "add_compile_options(-Werror)\n");
    write(root / "widgets/Look.h", "#pragma once\n");
    write(root / "style/Palette.h", "#pragma once\n");
    // The app frame may draw in the app's colours, not use a widget; a records screen may not
    // include a query screen; the platform includes nothing of the app.
    write(root / "app/Frame.cpp",
          "#include \"app/Frame.h\"\n#include \"style/Palette.h\"\n#include \"widgets/Look.h\"\n");
    write(root / "records/List.cpp", "#include <vector>\n\n#include \"query/Entry.h\"\n");
    write(root / "platform/core/Clock.cpp",
          "#include \"platform/core/Clock.h\"\n#include \"app/X.h\"\n");
    write(root / "platform/ui/View.cpp", "#include \"platform/services/Maps.h\"\n");
    write(root / "util/Quiet.cpp", "#pragma GCC diagnostic ignored \"-Wunused\"\n");

    const LintRun run = lint(root.string());
    EXPECT_NE(run.status, 0);
    for (const char* expected :
         {"app/Frame.cpp:3: includes \"widgets/Look.h\"",
          "records/List.cpp:3: includes \"query/Entry.h\"",
          "platform/core/Clock.cpp:2: includes \"app/X.h\"", "util/Quiet.cpp:1:", "4 break(s)"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // Allowed: the app frame's colours, a folder's own headers, ui over services.
    EXPECT_EQ(run.output.find("app/Frame.cpp:2:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("View.cpp"), std::string::npos) << run.output;

    write(root / "CMakeLists.txt", "add_compile_options(-Wall)\n");
    EXPECT_NE(lint(root.string()).output.find("-Werror is no longer set"), std::string::npos);
}

}  // namespace
