// The real app driven by scripts: the tab frame creates the more tab by name, the service tab
// and the home tab open the history and favourites lists, and the more-tab script runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppRegistration.h"
#include "platform/ui/ScreenRegistry.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

struct Result {
    int code = -1;
    std::string output;
};

// Runs tarvio headless in dir with data of its own, against the server; URLs are not opened.
Result runTarvio(const std::string& dir, const std::string& server, const std::string& script) {
    const std::string home = testing_support::makeTempDir("home");
    const std::string command = "cd '" + dir + "' && env -u DISPLAY TARVIO_NO_OPEN=1 " +
                                "TARVIO_HOME='" + home + "' TARVIO_SERVER='" + server + "' '" +
                                TARVIO_BINARY + "' --headless --script '" + script + "' 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string writeScript(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/steps.script";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(MoreScreensRegistration, TheMoreTabReplacesTheFramePlaceholder) {
    registerAppClasses();
    auto& screens = plat::ScreenRegistry::shared();
    EXPECT_TRUE(screens.isPlaceholder("ADPersonalInfoViewController"));
    registerQueryScreens();
    registerRecordScreens();
    registerAppClasses();  // a placeholder never replaces a real screen
    for (const char* name :
         {"ADPersonalInfoViewController", "ALFeedbackViewController", "ALAboutViewController",
          "ALSearchHistoryViewController", "ALCollectionViewController",
          "ALTipsDetailViewController", "ALMoreTipsViewController"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(screens.isPlaceholder(name));
        auto screen = screens.create(name);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->className(), name);
    }
}

TEST(MoreScripts, MoreTabScriptSendsFeedbackAndShootsTheTab) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("more");
    const Result r =
        runTarvio(dir, server.baseURL(), std::string(TARVIO_SOURCE_DIR) + "/docs/more-tab.script");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/more-tab.png"));
    const auto sent = server.requests("/feedback");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["requestdata"]["detail"], "查询很方便，希望能加入夜间模式。");
}

// The home tab's history link (the button right of "历史查询", at (236, 284, 60, 20) in the home
// tab) and the service tab's rows open the lists.
TEST(MoreScripts, ServiceAndHomeTabsOpenTheHistoryAndFavourites) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("lists");
    const std::string script = writeScript(dir, R"(wait "主页"
tap "管家服务"
tap "我的收藏"
wait "暂无收藏记录"
back
tap "历史查询"
wait "暂无历史记录"
back
tap "主页"
tap "请输入条形码数字"
type "6901234000016"
tap "搜索"
wait "药品信息"
back
tap 266 294
wait "编辑"
back
tap "管家服务"
tap "历史查询"
wait "6901234000016"
swipe "6901234000016" left
tap "删除"
wait "删除记录成功"
wait "暂无历史记录"
)");
    const Result r = runTarvio(dir, server.baseURL(), script);
    ASSERT_EQ(r.code, 0) << r.output;
}
