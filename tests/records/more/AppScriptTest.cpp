// The real app driven by scripts: the tab frame creates the more tab by name, the service tab
// and the home tab open the history and favourites lists, and the more-tab script runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppRegistration.h"
#include "platform/ui/ScreenRegistry.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs tarvio headless in dir with data of its own, against the server; URLs are not opened.
testing_support::TarvioRun runScript(const std::string& dir, const std::string& server,
                                     const std::string& script) {
    return testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'",
                                      {.dir = dir, .server = server, .env = "TARVIO_NO_OPEN=1"});
}

}  // namespace

TEST(MoreScreensRegistration, TheMoreTabReplacesTheFramePlaceholder) {
    plat::ScreenRegistry::shared().reset();  // as a new process starts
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

// Screens register by type, so a screen's name is its class's: every name the app registers
// makes a screen of exactly that class (only the frame's placeholders stand in for one).
TEST(MoreScreensRegistration, EveryRegisteredNameMakesAScreenOfThatClass) {
    plat::ScreenRegistry::shared().reset();  // only what the app registers
    registerAppClasses();
    registerQueryScreens();
    registerRecordScreens();
    auto& screens = plat::ScreenRegistry::shared();
    const auto names = screens.names();
    EXPECT_GE(names.size(), 21u);
    for (const auto& name : names) {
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
    const auto r =
        runScript(dir, server.baseURL(), std::string(TARVIO_SOURCE_DIR) + "/docs/more-tab.script");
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
    const std::string script = testing_support::writeScript(dir, R"(wait "主页"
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
    const auto r = runScript(dir, server.baseURL(), script);
    ASSERT_EQ(r.code, 0) << r.output;
}
