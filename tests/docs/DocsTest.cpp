// The docs lead a newcomer only while they are true: every example script they give runs as
// written against the sample server, and every file they name is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/docs/DocsExamples.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using docs_test::Example;

class DocsExample : public ::testing::TestWithParam<Example> {};

// Each run has a data folder of its own (a first launch, whatever ran before), works in an
// empty folder and is told where its pictures go: they land there and nowhere else.
TEST_P(DocsExample, RunsHeadlessAsWritten) {
    const Example& example = GetParam();
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string work = testing_support::makeTempDir("docs-work");
    const std::string out = testing_support::makeTempDir("docs-out");
    const std::string script =
        example.file.empty()
            ? testing_support::writeScript(testing_support::makeTempDir("docs-block"), example.text,
                                           "example.script")
            : example.file;
    const auto run = testing_support::runTarvio(
        TARVIO_BINARY, "--headless --script '" + script + "' --out '" + out + "'",
        {.dir = work, .server = server.baseURL(), .env = {}});
    ASSERT_EQ(run.code, 0) << example.origin << "\n" << run.output;
    for (const auto& output : docs_test::outputsOf(example.text)) {
        EXPECT_FALSE(fs::path(output).is_absolute())
            << example.origin << ": " << output << " would be written wherever it is run";
        EXPECT_TRUE(fs::is_regular_file(fs::path(out) / output))
            << example.origin << ": " << output;
    }
    EXPECT_TRUE(fs::is_empty(work)) << example.origin << " wrote outside its --out folder";
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsExample,
                         ::testing::ValuesIn(docs_test::examples(TARVIO_SOURCE_DIR)),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             return info.param.name;
                         });

TEST(DocsPaths, EveryFileAPageNamesExists) {
    std::vector<std::string> texts = docs_test::pages(TARVIO_SOURCE_DIR);
    for (const auto& example : docs_test::examples(TARVIO_SOURCE_DIR))
        if (!example.file.empty()) texts.push_back(example.origin);
    std::size_t checked = 0;
    for (const auto& page : texts) {
        const std::string text =
            testing_support::readFile(std::string(TARVIO_SOURCE_DIR) + "/" + page);
        for (const auto& path : docs_test::namedPaths(text)) {
            ++checked;
            EXPECT_TRUE(docs_test::pathExists(TARVIO_SOURCE_DIR, path))
                << page << " names " << path << ", which is not in the tree";
        }
    }
    EXPECT_GT(checked, 100u);
}

// A link leads somewhere: its target is there, relative to the page.
TEST(DocsPaths, EveryLinkOfAPageLeadsToAFile) {
    for (const auto& page : docs_test::pages(TARVIO_SOURCE_DIR)) {
        const fs::path folder = (fs::path(TARVIO_SOURCE_DIR) / page).parent_path();
        const std::string text =
            testing_support::readFile(std::string(TARVIO_SOURCE_DIR) + "/" + page);
        for (const auto& target : docs_test::linkTargets(text))
            EXPECT_TRUE(fs::exists(folder / target)) << page << " links to missing " << target;
    }
}

// The index of the docs lists every page, so a new note is found from the README.
TEST(DocsPaths, TheIndexListsEveryPage) {
    const std::string index =
        testing_support::readFile(std::string(TARVIO_SOURCE_DIR) + "/docs/README.md");
    const auto links = docs_test::linkTargets(index);
    for (const auto& page : docs_test::pages(TARVIO_SOURCE_DIR)) {
        const std::string name = fs::path(page).filename().string();
        if (page == "README.md" || name == "README.md") continue;
        EXPECT_NE(std::find(links.begin(), links.end(), name), links.end())
            << "docs/README.md does not list " << page;
    }
}

TEST(DocsPaths, PathsAreFoundAsWritten) {
    EXPECT_EQ(docs_test::namedPaths("see `query/A.h`, docs/x.md. and (tests/app); ~/app/x, "
                                    "http://h/docs/y, net/ alone, resources/images/*@2x.png"),
              (std::vector<std::string>{"query/A.h", "docs/x.md", "tests/app",
                                        "resources/images/*@2x.png"}));
    EXPECT_EQ(docs_test::linkTargets("[a](a.md) [b](../b.md#part) [c](https://h/c) ![d](p/d.png)"),
              (std::vector<std::string>{"a.md", "../b.md", "p/d.png"}));
}

}  // namespace
