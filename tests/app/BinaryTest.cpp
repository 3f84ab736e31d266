// The tarvio binary starting the app against the sample server, driven by scripts.
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TarvioRun;
using testing_support::writeScript;

// Runs tarvio headless in dir with a data folder of its own, against the server.
TarvioRun runTarvio(const std::string& dir, const std::string& server, const std::string& args) {
    return testing_support::runTarvio(TARVIO_BINARY, args,
                                      {.dir = dir, .server = server, .env = {}});
}

TEST(TarvioApp, TabsScriptShootsEachTab) {
    testing_support::QueryServerFixture server;  // announces build 31: no offer
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("tabs");
    TarvioRun r =
        runTarvio(dir, server.baseURL(),
                  "--headless --script '" + std::string(TARVIO_SOURCE_DIR) + "/docs/tabs.txt'");
    ASSERT_EQ(r.code, 0) << r.output;
    // The app asked for updates at launch.
    EXPECT_TRUE(server.waitForRequests("/update/check", 1));

    const char* shots[] = {"tab-0-home.png", "tab-1-service.png", "tab-2-pharmacies.png",
                           "tab-3-more.png", "tab-0-again.png"};
    std::vector<std::shared_ptr<const plat::Image>> images;
    for (const char* s : shots) {
        auto img = plat::Image::fromFile(dir + "/" + s);
        ASSERT_TRUE(img) << s;
        EXPECT_EQ(img->pixelWidth(), 640);
        EXPECT_EQ(img->pixelHeight(), 1136);
        images.push_back(img);
    }
    // The selected tab's icon is drawn in the accent colour: the pixels under each tab differ
    // between the shots, and the first tab looks the same when it is selected again.
    auto iconPixels = [](const plat::Image& img, int tab) {
        std::vector<std::uint32_t> px;
        for (int y = 1050; y < 1100; y += 2)
            for (int x = tab * 160 + 50; x < tab * 160 + 110; x += 2)
                px.push_back(*img.pixelAt(x, y));
        return px;
    };
    EXPECT_NE(iconPixels(*images[0], 0), iconPixels(*images[1], 0));
    EXPECT_NE(iconPixels(*images[1], 1), iconPixels(*images[2], 1));
    EXPECT_NE(iconPixels(*images[2], 2), iconPixels(*images[3], 2));
    EXPECT_EQ(iconPixels(*images[0], 0), iconPixels(*images[4], 0));
}

TEST(TarvioApp, OfferForegroundAndNotifySteps) {
    testing_support::QueryServerFixture::Options options;
    options.build = 32;
    testing_support::QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("notify");
    auto script = writeScript(dir,
                              "wait \"有新版本需要升级\"\n"
                              "tap \"取消\"\n"
                              "advance 1\n"
                              "background\n"
                              "foreground\n"
                              "wait \"有新版本需要升级\"\n"
                              "tap \"取消\"\n"
                              "advance 1\n"
                              "notify \"每天两片\" endDate 2020-01-01\n"
                              "wait \"【每天两片】此提醒已经过期，如需继续提醒请重新设置日期\" 0\n"
                              "tap \"确定\"\n"
                              "advance 1\n"
                              "notify \"睡前一片\" endDate 2999-12-31\n"
                              "wait \"睡前一片\" 0\n"
                              "notify first\n");
    TarvioRun r = runTarvio(dir, server.baseURL(), "--headless --script '" + script + "'");
    EXPECT_EQ(r.code, 1) << r.output;  // nothing is left scheduled for `notify first`
    EXPECT_NE(r.output.find("script.txt:15: notify first: no scheduled notification first"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(server.requests("/update/check").size(), 2u);
}

}  // namespace

// Answers no honest server sends (nesting 100,000 deep, 256 MB bodies, a deep flow page, a
// gigabyte "picture"): the app says so where it can, shows nothing of them, and keeps running.
TEST(TarvioApp, HostileAnswersLeaveTheAppRunning) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("hostile");
    std::string text = "wait \"您近期暂无扫码记录\"\ntap \"请输入条形码数字\"\n";
    auto query = [&](const std::string& code, const std::string& expect) {
        text += "type \"" + code + "\"\ntap \"搜索\"\nwait \"" + expect + "\"\n";
    };
    for (const char* code : {"99999999999999999920", "99999999999999999921", "99999999999999999922",
                             "99999999999999999923"}) {
        query(code, "网络异常，请查看当前设备的网络状态");
        text += "back\ntap \"清除\"\n";
    }
    for (const char* code : {"99999999999999999924", "99999999999999999925"}) {
        query(code, "舒和感冒颗粒");
        text +=
            "tap \"药品流向\"\nwait \"页面加载失败，请稍后重试\"\nback\nwait \"舒和感冒颗粒\"\n"
            "tap \"清除\"\n";
    }
    query("99999999999999999926", "舒和感冒颗粒");
    text += "advance 2\nback\ntap \"清除\"\n";
    query("81000101250312000011", "批准文号:");
    auto script = writeScript(dir, text);
    TarvioRun r = runTarvio(dir, server.baseURL(), "--headless --script '" + script + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(server.requests("/drug/query").size(), 8u);
}
