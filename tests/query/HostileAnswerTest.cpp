// The drug detail screen against answers that a peer in the server's place could send: nesting
// and sizes no honest answer has (the test codes 20-26 of docs/sample-data.md). The app stays
// alive and says what happened; pages and pictures that cannot be taken show nothing of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/ALDrugInfoDTO.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/WebView.h"
#include "store/ALModuleDataHelper.h"
#include "tests/query/ALDrugDetailViewControllerTestPeer.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/AppServer.h"
#include "tests/support/LoopbackSocket.h"
#include "widgets/CWebView.h"

using querytest::QueryTest;

namespace {
const char* const kNetworkText = "网络异常，请查看当前设备的网络状态";
}  // namespace

TEST_F(QueryTest, HostileDrugAnswersShowTheNetworkMessage) {
    const char* codes[] = {
        "99999999999999999920",  // 100,000 nested arrays in 200 KB
        "99999999999999999921",  // an item's children 50,000 deep
        "99999999999999999922",  // 256 MB, length declared
        "99999999999999999923",  // 256 MB in chunks
    };
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        auto detail = openDetail(code);
        ASSERT_TRUE(detail);
        EXPECT_TRUE(shows(kNetworkText));
        EXPECT_FALSE(detail->drugDto);
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Still serving honest answers.
    auto detail = openDetail("81000101250312000011");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(shows("舒和感冒颗粒"));
}

// A drug name of 3 MB (laid out in a label it took 100 MB, and it would have gone into the
// history): the answer is refused as one that cannot be read, and the page says the query failed.
TEST_F(QueryTest, AnAnswerWithAHugeTextShowsTheNetworkMessageAndKeepsNothing) {
    std::string name;
    while (name.size() < (std::size_t{3} << 20)) name += "阿莫西林胶囊";
    const std::string body = R"({"retCode":0,"retMessage":"","code":"6901234000016","prodName":")" +
                             name + R"(","produceEntName":"厂","prodImgUrl":"","items":[]})";
    testing_support::CannedAnswerServer canned(
        [&](int) { return testing_support::httpAnswer(body); }, 1);
    testing_support::useServerAt(canned.url());
    auto detail = openDetail("6901234000016");
    ASSERT_TRUE(detail);
    EXPECT_EQ(canned.served(), 1);
    EXPECT_TRUE(shows(kNetworkText));
    EXPECT_FALSE(detail->drugDto);
    EXPECT_FALSE(find(name));
    bool listed = true;
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
        [&](std::vector<std::shared_ptr<ALDrugInfoDTO>> rows, bool) { listed = !rows.empty(); });
    EXPECT_FALSE(listed);
}

TEST_F(QueryTest, HostileFlowPagesSayThePageFailedAndShowNothingOfThemselves) {
    for (const char* code : {"99999999999999999924", "99999999999999999925"}) {
        SCOPED_TRACE(code);
        auto detail = openDetail(code);
        ASSERT_TRUE(detail);
        EXPECT_TRUE(shows("舒和感冒颗粒"));
        ASSERT_TRUE(tapText("药品流向"));
        ASSERT_TRUE(peer(*detail).drugFlowView());
        auto web =
            std::dynamic_pointer_cast<CWebView>(peer(*detail).drugFlowView()->subviews().front());
        ASSERT_TRUE(web);
        auto page = web->chartWebView();
        ASSERT_TRUE(testing_support::runUntil(
            [&] { return !page->isLoading() && page->lastError().has_value(); }, 20));
        settle();
        EXPECT_TRUE(shows(CWebView::kPageFailureText));
        EXPECT_FALSE(find("嵌套很深的页面"));
        EXPECT_TRUE(page->document().blocks().empty());
        EXPECT_TRUE(page->loadingBar().isHidden());
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(QueryTest, GigabytePictureLeavesThePlaceholder) {
    auto detail = openDetail("99999999999999999926");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(shows("舒和感冒颗粒"));
    ASSERT_TRUE(peer(*detail).drugImageView());
    // Asking for the same address joins the screen's transfer (or follows it): once it answers,
    // the screen's has ended too.
    bool answered = false;
    std::shared_ptr<const plat::Image> got;
    plat::ImageLoader::shared().loadImage(
        server.baseURL() + "/sample/huge?type=png&bytes=1073741824",
        [&](std::shared_ptr<const plat::Image> image, const std::string&) {
            answered = true;
            got = image;
        });
    ASSERT_TRUE(testing_support::runUntil([&] { return answered; }, 20));
    settle();
    EXPECT_FALSE(got);
    EXPECT_EQ(peer(*detail).drugImageView()->image(), plat::Image::named("drug_default_image"));
}
