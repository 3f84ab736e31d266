// The tarvio binary, run as a user (or CI) runs it.
#include <gtest/gtest.h>

#include <map>

#include "platform/graphics/Image.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TarvioRun;
using testing_support::writeScript;

TarvioRun runTarvio(const std::string& args) {
    return testing_support::runTarvio(TARVIO_BINARY, args);
}

TEST(TarvioBinary, HeadlessScriptWritesA2xScreenshotWithContent) {
    std::string dir = testing_support::makeTempDir("bin");
    std::string png = dir + "/shot.png";
    auto script = writeScript(dir, "shot \"" + png + "\"\n");
    TarvioRun r = runTarvio("--headless --script '" + script + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    auto image = plat::Image::fromFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    // Not blank: many different colours, and dark text pixels among light ones.
    std::map<uint32_t, int> colours;
    int dark = 0;
    for (int y = 0; y < 1136; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            uint32_t p = *image->pixelAt(x, y);
            colours[p]++;
            if (((p >> 16) & 0xff) < 120 && ((p >> 8) & 0xff) < 120) ++dark;
        }
    }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(dark, 200);
}

// Headless, through every tab, the window and camera libraries are never loaded: they are
// opened only when a window or the camera is (the dynamic loader lists every file it loads).
TEST(TarvioBinary, HeadlessRunsLoadNeitherTheWindowNorTheCameraLibraries) {
    std::string dir = testing_support::makeTempDir("bin");
    auto script = writeScript(dir,
                              "wait \"主页\"\ntap \"管家服务\"\ntap \"附近药店\"\ntap \"更多\"\n"
                              "wait \"意见反馈\"\n");
    TarvioRun r =
        testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'",
                                   {dir, {}, "LD_DEBUG=files TARVIO_HOME='" + dir + "/home'"});
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_NE(r.output.find("libsqlite3"), std::string::npos) << "the loader listed nothing";
    // (Cairo itself brings libX11; SDL2 brings Wayland and sound, zbar video4linux.)
    for (const char* library : {"libSDL2", "libzbar", "libwayland", "libpulse", "libv4l2"}) {
        EXPECT_EQ(r.output.find(library), std::string::npos) << library << " was loaded";
    }
}

TEST(TarvioBinary, AFailingStepExitsNonZeroWithItsLine) {
    std::string dir = testing_support::makeTempDir("bin");
    auto script = writeScript(dir, "# first line is a comment\nwait \"没有这个文字\" 0.1\n");
    TarvioRun r = runTarvio("--headless --script '" + script + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("script.txt:2: wait \"没有这个文字\" 0.1: "), std::string::npos)
        << r.output;
}

TEST(TarvioBinary, CommandLineMistakesAndNoDisplay) {
    EXPECT_EQ(runTarvio("--bogus").code, 2);
    EXPECT_EQ(runTarvio("--scale zero --headless").code, 2);
    TarvioRun noDisplay = runTarvio("");
    EXPECT_EQ(noDisplay.code, 2);
    EXPECT_NE(noDisplay.output.find("no display"), std::string::npos) << noDisplay.output;
    TarvioRun missing = runTarvio("--headless --script /nonexistent/script.txt");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos);
    TarvioRun version = runTarvio("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("Tarvio 1.0.0"), std::string::npos) << version.output;
}

// DISPLAY names a server that is not there: the app says so and exits as it does without any
// display, instead of running on SDL's invisible off-screen driver.
TEST(TarvioBinary, ADisplayThatCannotBeOpenedExitsTwoWithTheReason) {
    std::string dir = testing_support::makeTempDir("bin");
    TarvioRun r = testing_support::runTarvio(
        TARVIO_BINARY, "",
        {dir,
         {},
         "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987 TARVIO_HOME='" + dir +
             "/home' TARVIO_SERVER=http://127.0.0.1:9"});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("tarvio: cannot open display :987"), std::string::npos) << r.output;

    // A Wayland session without DISPLAY is tried, not refused as having no display.
    r = testing_support::runTarvio(
        TARVIO_BINARY, "",
        {dir,
         {},
         "-u SDL_VIDEODRIVER WAYLAND_DISPLAY=tarvio-test-none TARVIO_HOME='" + dir +
             "/home' TARVIO_SERVER=http://127.0.0.1:9"});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("tarvio: cannot open display wayland:tarvio-test-none"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("no display"), std::string::npos) << r.output;
}

// Without TARVIO_SERVER the app asks the bundle's address; it says once which, and how to
// choose another. With it, nothing is said.
TEST(TarvioBinary, WithoutAServerAddressItSaysWhichItAsksAndHowToChange) {
    std::string dir = testing_support::makeTempDir("bin");
    auto script = writeScript(dir, "wait \"主页\"\n");
    const std::string home = "TARVIO_HOME='" + dir + "/home' TARVIO_CAMERA_DEVICE=none ";
    TarvioRun r = testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'",
                                             {dir, {}, "-u TARVIO_SERVER " + home});
    EXPECT_EQ(r.code, 0) << r.output;
    const std::string said =
        "tarvio: asking the query server at http://127.0.0.1 (the setting ServerBaseURL); set "
        "TARVIO_SERVER=http://HOST:PORT to ask another";
    const auto at = r.output.find(said);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(said, at + 1), std::string::npos) << "said more than once";

    r = testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'",
                                   {dir, {}, home + "TARVIO_SERVER=http://127.0.0.1:9"});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("asking the query server"), std::string::npos) << r.output;
}

TEST(TarvioBinary, HelpGoesToStandardOutputAndAMistakePointsToIt) {
    TarvioRun help = runTarvio("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"--help", "--window-scale N", "TARVIO_SERVER", "TARVIO_SETTING_"})
        EXPECT_NE(help.output.find(word), std::string::npos) << word;
    TarvioRun wrong = runTarvio("--window-scale 1.1");
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.output.find("tarvio --help lists the options"), std::string::npos)
        << wrong.output;
}

}  // namespace
