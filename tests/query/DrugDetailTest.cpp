/*
 * Drives the drug detail screen end to end through the QueryTest fixture. openDetail sends a code
 * to the test's app server, or to a CannedAnswerServer that answers with one fixed body. The
 * checks then read the screen's texts, its laid-out views through the test peer, the search
 * history kept by ALModuleDataHelper and the rows in the app's record store. Cases point the app
 * at another server with useServerAt, or refuse or lock store writes, to reach the failure paths,
 * and pop the screen so the next case starts from the root. The last group calls the screen's item
 * rules directly: showTypeValue, the recall scan in processData, and the dates doAddDrugBox
 * writes, over a store with no window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "net/ALDrugInfoDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/WebPageViewController.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALModuleDataHelper.h"
#include "tests/query/ALDrugDetailViewControllerTestPeer.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/AppServer.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/StoreWrites.h"
#include "util/DateFormat.h"
#include "widgets/CWebView.h"
#include "widgets/ZXBtnSegmentedControl.h"

using querytest::QueryTest;

namespace {

// Each code's trailing comment names the sample record the app server answers it with. The
// 20-digit supervision code is sent with format "1" and the 13-digit barcode with format "0", as
// the first tests check.
const std::string kSupervision = "81000101250312000011";  // D01
const std::string kBarcode = "6901234000016";             // D01
const std::string kRecalledBarcode = "6923456000070";     // D07
// Twenty digits like a supervision code, but the sample server holds no record for it.
const std::string kUnknown = "12345678901234567890";
// Shown when the server cannot be reached, and also for answers of the wrong shape and for
// refusals that carry no message of their own.
const char* const kNetworkText = "网络异常，请查看当前设备的网络状态";

// The frame of a view in the scroll view's content.
plat::Rect inScroll(const ALDrugDetailViewController& d, const plat::View& v) {
    // Converting the bounds into the scroll view gives the view's place in the content, whatever
    // views lie between. The screen must already have built its scroll view.
    return v.convertRect(v.bounds(), peer(d).contentScrollView().get());
}

// Returns the rows right after the request, so it holds only what the callback delivered by then.
// A callback that has not run yet leaves the vector empty, which the history().empty() checks
// would also accept.
std::vector<std::shared_ptr<ALDrugInfoDTO>> history() {
    std::vector<std::shared_ptr<ALDrugInfoDTO>> rows;
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
        [&](std::vector<std::shared_ptr<ALDrugInfoDTO>> list, bool) { rows = std::move(list); });
    return rows;
}

}  // namespace

TEST_F(QueryTest, SupervisionCodeShowsNameMakerPictureRowsAndTheFlowTab) {
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    // The request the screen sent carries the code itself, plus the format and type that go with a
    // supervision code.
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], kSupervision);
    EXPECT_EQ((*sent)["requestdata"]["format"], "1");
    EXPECT_EQ((*sent)["requestdata"]["type"], "2");

    EXPECT_EQ(detail->title(), "查询结果");
    EXPECT_FALSE(detail->backButton()->isHidden());
    EXPECT_TRUE(find("舒和感冒颗粒"));
    EXPECT_TRUE(find("青岩药业股份有限公司"));
    EXPECT_TRUE(find("监管码：" + kSupervision));
    EXPECT_TRUE(find("批准文号:"));
    EXPECT_TRUE(find("生产批号:"));
    EXPECT_FALSE(
        find("温馨提示：您现在扫描的是商品条码，如扫描20位“中国药品电子监管码”，将可能获得药品更详"
             "细信息."));
    // This record is not recalled, so no recall banner is built.
    EXPECT_FALSE(peer(*detail).callBackView());
    EXPECT_FALSE(detail->eventButton()->isHidden());
    EXPECT_EQ(detail->eventButton()->currentTitle(), "+药箱");

    // Picture at y 12 beside the text column; the server's picture replaces the placeholder.
    auto picture = peer(*detail).drugImageView();
    ASSERT_TRUE(picture);
    // 12-point margins on the top and left, with a 120 x 90 picture.
    EXPECT_EQ(inScroll(*detail, *picture), plat::Rect(12, 12, 120, 90));
    // A pixel width of 240 marks the server's picture, so the wait ends only once the placeholder
    // has been replaced.
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return picture->image() && picture->image()->pixelWidth() == 240; }, 10));

    // The switch sits below the text column and the picture; the rows show first.
    ASSERT_TRUE(peer(*detail).segmente());
    // 12 + 90 + 12 = 114: the top margin, the picture's height and the gap below it.
    EXPECT_GE(peer(*detail).segmente()->y(), 12 + 90 + 12);
    EXPECT_FALSE(peer(*detail).drugInfoListView()->isHidden());
    EXPECT_FALSE(peer(*detail).drugFlowView());
    // yOffSet is where the rows begin, so the content ends exactly at the bottom of the rows.
    EXPECT_EQ(peer(*detail).contentScrollView()->contentSize().height,
              peer(*detail).yOffSet() + peer(*detail).drugInfoListView()->height());

    auto& analytics = plat::AnalyticsReporter::shared();
    // Counts one analytics event. The reporter is shared across tests, so only the change from
    // eventsBefore is meaningful.
    auto flowEvents = [&] {
        auto names = analytics.events();
        return std::count(names.begin(), names.end(), "um_event_smjgyzhchklx");
    };
    const auto eventsBefore = flowEvents();
    ASSERT_TRUE(tapText("药品流向"));
    settle(0.2);
    EXPECT_EQ(peer(*detail).selectIndex(), 1);
    ASSERT_TRUE(peer(*detail).drugFlowView());
    EXPECT_FALSE(peer(*detail).drugFlowView()->isHidden());
    EXPECT_TRUE(peer(*detail).drugInfoListView()->isHidden());
    auto web =
        std::dynamic_pointer_cast<CWebView>(peer(*detail).drugFlowView()->subviews().front());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->itemData()["URL"], server.baseURL() + "/drug/flow?code=" + kSupervision);
    EXPECT_TRUE(server.waitForRequests("/drug/flow", 1));
    auto flow = peer(*detail).drugFlowView();
    ASSERT_TRUE(tapText("药品信息"));
    ASSERT_TRUE(tapText("药品流向"));
    // Two taps count as switches to the flow half: the one at 477 and the one at 490. This third
    // tap adds nothing, which gives the difference of 2 checked below.
    ASSERT_TRUE(tapText("药品流向"));               // the half already shown: nothing
    EXPECT_EQ(peer(*detail).drugFlowView(), flow);  // built once
    EXPECT_EQ(flowEvents() - eventsBefore, 2);

    // A new query that succeeded is in the history.
    auto rows = history();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->code, kSupervision);
}

// The query goes out before the screen's views are built; the spinner is still up over the
// content from the push until the answer comes, and goes with it.
TEST_F(QueryTest, TheSpinnerCoversTheContentUntilTheAnswerComes) {
    // Pushed by name rather than through openDetail, so the state can be checked before the answer
    // comes. The callback sets the code and operType on the screen before it is shown.
    root->pushViewControllerWithName(
        "ALDrugDetailViewController", [&](plat::ViewController& screen) {
            auto& d = dynamic_cast<ALDrugDetailViewController&>(screen);
            d.barCode = kSupervision;
            d.operType = "1";
        });
    auto detail =
        std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail && detail->contentView);
    // Holds only while the query's answer arrives through the run loop, after the push has
    // returned.
    EXPECT_FALSE(detail->hasAnswer());
    EXPECT_TRUE(plat::LoadingOverlay::shared().isShowing(*detail->contentView));
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
    EXPECT_FALSE(plat::LoadingOverlay::shared().isShowing(*detail->contentView));
    ASSERT_TRUE(detail->drugDto);
    EXPECT_EQ(detail->drugDto->code, kSupervision);
}

// The query itself always goes to the app server. Only the flow page's address is switched, so the
// flow tab alone fails.
TEST_F(QueryTest, FlowTabThatCannotLoadSaysSoInItsArea) {
    struct Case {
        const char* name;
        std::string base;  // where the flow page is asked for, once the answer is shown
        std::string message;
    } cases[] = {
        {"HTTP 500", server.baseURL() + "/sample/status/500", "页面加载失败，请稍后重试"},
        {"down", "http://127.0.0.1:1", kNetworkText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each round, because the round before it left the app pointed at its failing
        // base.
        testing_support::useServerAt(server.baseURL());
        auto detail = openDetail(kSupervision);
        ASSERT_TRUE(detail);
        // Switched after the answer is shown, so only the flow page asked for on the tap goes to
        // the failing base.
        testing_support::useServerAt(c.base);
        ASSERT_TRUE(tapText("药品流向"));
        ASSERT_TRUE(peer(*detail).drugFlowView());
        auto web =
            std::dynamic_pointer_cast<CWebView>(peer(*detail).drugFlowView()->subviews().front());
        ASSERT_TRUE(web);
        ASSERT_TRUE(testing_support::runUntil([&] { return shows(c.message); }, 10));
        auto message = find(c.message);
        EXPECT_TRUE(message->isDescendantOfView(peer(*detail).drugFlowView().get()));
        EXPECT_TRUE(web->chartWebView()->loadingBar().isHidden());
        // Visible on the screen without scrolling.
        const plat::Rect r = plat::visibleRectInWindow(*message);
        EXPECT_GT(r.height(), 0);
        EXPECT_LE(r.y() + r.height(), window->height());
        // Popped so that the next case opens a new screen, with the flow view not yet built.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(QueryTest, ProductBarcodeShowsTheTipStripAndAPlainTitle) {
    auto detail = openDetail(kBarcode);
    ASSERT_TRUE(detail);
    // The barcode goes out with format "0", where the supervision code went with "1".
    EXPECT_EQ((*server.lastRequest("/drug/query"))["requestdata"]["format"], "0");
    ASSERT_TRUE(peer(*detail).tipView());
    EXPECT_EQ(inScroll(*detail, *peer(*detail).tipView()).origin, plat::Point(0, 0));
    // The picture sits 72 below the top here, and 182 = 110 + 72 under the recall banner below:
    // the tip strip and the margin add 72 under whatever comes before them.
    EXPECT_EQ(inScroll(*detail, *peer(*detail).drugImageView()).origin, plat::Point(12, 72));
    EXPECT_TRUE(find("药品信息"));
    EXPECT_TRUE(find("商品条码：" + kBarcode));
    EXPECT_FALSE(peer(*detail).segmente());
    EXPECT_FALSE(find("药品流向"));
    EXPECT_FALSE(peer(*detail).drugInfoListView()->isHidden());
    // A product barcode's rows include the expiry date but not the batch number.
    EXPECT_TRUE(find("有效期至:"));
    EXPECT_FALSE(find("生产批号:"));
}

// D07's answer marks it recalled. The banner's text and its notice address come from the answer's
// items.
TEST_F(QueryTest, RecalledDrugShowsTheBannerAndOpensItsNotice) {
    auto detail = openDetail(kRecalledBarcode);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(peer(*detail).isDrugCallBack());
    ASSERT_TRUE(peer(*detail).callBackView());
    EXPECT_EQ(inScroll(*detail, *peer(*detail).callBackView()), plat::Rect(0, 0, 320, 110));
    EXPECT_EQ(inScroll(*detail, *peer(*detail).tipView()).origin, plat::Point(0, 110));
    EXPECT_EQ(inScroll(*detail, *peer(*detail).drugImageView()).origin, plat::Point(12, 182));
    EXPECT_TRUE(find("被召回药品"));
    EXPECT_TRUE(find("查看具体公告 >"));
    ASSERT_TRUE(peer(*detail).recallContent());
    EXPECT_TRUE(find(*peer(*detail).recallContent()));
    ASSERT_TRUE(peer(*detail).goUrl());
    EXPECT_EQ(*peer(*detail).goUrl(), server.baseURL() + "/recall/ZH2026-017");
    // Recall items are never information rows.
    for (auto& row : peer(*detail).drugInfoListView()->subviews())
        EXPECT_FALSE(plat::findViewWithText(*row, *peer(*detail).recallContent()));

    ASSERT_TRUE(tapView(*peer(*detail).callBackView()));
    settle();
    auto notice = std::dynamic_pointer_cast<ALDrugCallBackDetailViewController>(
        nav->viewControllers().back());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "药品召回信息");
    // The notice screen gets the same address the detail screen found in the answer.
    EXPECT_EQ(notice->goUrl, peer(*detail).goUrl());
    auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(notice->webCtro());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->webView().scrollView().bounces());
    EXPECT_TRUE(server.waitForRequests("/recall/ZH2026-017", 1));
    EXPECT_FALSE(notice->backButton()->isHidden());

    ASSERT_TRUE(tapView(*notice->backButton()));
    settle();
    // Going back from the notice returns to the same detail screen object, not a rebuilt one.
    EXPECT_EQ(nav->viewControllers().back(), detail);
}

// A local file, a script address and an empty string each leave the notice page with no address
// and no request made.
TEST_F(QueryTest, RecallNoticeOpensOnlyWebAddresses) {
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        root->pushViewControllerWithName(
            "ALDrugCallBackDetailViewController", [&](plat::ViewController& s) {
                dynamic_cast<ALDrugCallBackDetailViewController&>(s).goUrl = url;
            });
        settle(0.3);
        auto notice = std::dynamic_pointer_cast<ALDrugCallBackDetailViewController>(
            nav->viewControllers().back());
        ASSERT_TRUE(notice);
        auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(notice->webCtro());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), "");
        EXPECT_EQ(page->webView().request(), "");
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(QueryTest, FailedAnswerShowsTheEmptyViewWithTheServersMessage) {
    // retCode 5 with every drug field: a failure whose record carries the server's message.
    auto detail = openDetail("99999999999999999904");
    ASSERT_TRUE(detail);
    auto message = find("该药品信息暂不可查询");
    ASSERT_TRUE(message);
    // 162 is the same height the empty view's message sits at in the no-record cases below.
    EXPECT_DOUBLE_EQ(inScroll(*detail, *message).y(), 162);
    EXPECT_FALSE(detail->drugDto);
    EXPECT_TRUE(detail->eventButton()->isHidden());  // no "+药箱" without a result
    EXPECT_FALSE(peer(*detail).segmente());
    // A failed answer is never written to the history.
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, UnknownCodeShowsTheEmptyViewWithTheServersMessage) {
    // The server answers a code it does not know with result code 5, empty drug fields and its
    // message: a record and failure, so the empty view shows that message.
    auto detail = openDetail(kUnknown);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(peer(*detail).contentScrollView());
    ASSERT_FALSE(peer(*detail).contentScrollView()->subviews().empty());
    auto image = std::dynamic_pointer_cast<plat::ImageView>(
        peer(*detail).contentScrollView()->subviews().front());
    ASSERT_TRUE(image);
    // Centred across the 320-point width, at (320 - 75) / 2 = 122.5, 49.5 from the top, as a 75 x
    // 75 square.
    EXPECT_EQ(image->frame(), plat::Rect((320 - 75) / 2.0, 49.5, 75, 75));
    EXPECT_EQ(image->image(), plat::Image::named("icon_wjg"));
    EXPECT_TRUE(find("未查询到该药品信息，请核对后重新查询"));
    EXPECT_TRUE(detail->eventButton()->isHidden());
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, AnswerThatMapsOntoNoRecordSaysNothingWasFound) {
    // Result code 0 and a message only; a full answer whose name is null: neither maps onto
    // a drug record, and the empty view still says what happened.
    for (const std::string code : {"99999999999999999905", "99999999999999999908"}) {
        SCOPED_TRACE(code);
        auto detail = openDetail(code);
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->drugDto);
        auto message = find("未查询到该药品信息，请核对后重新查询");
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->isDescendantOfView(peer(*detail).contentScrollView().get()));
        EXPECT_DOUBLE_EQ(inScroll(*detail, *message).y(), 162);
        EXPECT_TRUE(detail->eventButton()->isHidden());
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Checked after both rounds: neither of them added a history row.
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, EmptyCodeAnswerShowsTheEmptyViewAndSavesNothing) {
    auto detail = openDetail("");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("请输入药品监管码或商品条码"));
    // The answer counts as a success and yields a record, yet nothing is saved to the history and
    // no flow tab is offered.
    ASSERT_TRUE(detail->drugDto);  // success, but without a code
    EXPECT_FALSE(peer(*detail).segmente());
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, StoppedServerShowsTheNetworkMessage) {
    // Stopped first, then the same base set again, so the query goes to an address where nothing
    // answers.
    server.stop();
    testing_support::useServerAt(server.baseURL());
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find(kNetworkText));
    EXPECT_FALSE(detail->drugDto);
}

TEST_F(QueryTest, AnAnswerOfTheWrongShapeSaysTheQueryFailedNotThatNothingWasFound) {
    // Read as "this drug is not registered", the no-record text would be a false answer.
    const char* answers[] = {
        R"({"retCode":0,"code":"6901234000016","prodName":["舒和感冒颗粒"],)"
        R"("produceEntName":"青岩药业股份有限公司","prodImgUrl":"","items":[]})",
        R"({"retCode":0,"code":"6901234000016","prodName":"舒和感冒颗粒",)"
        R"("produceEntName":"青岩药业股份有限公司","prodImgUrl":"","items":"无"})",
        R"({"retCode":"x","retMessage":"未查询到该药品信息，请核对后重新查询"})",
        "null",
        // A boolean is neither text nor a number: no drug named "1", no code "0".
        R"({"retCode":0,"code":"6901234000016","prodName":true,)"
        R"("produceEntName":"青岩药业股份有限公司","prodImgUrl":"","items":[]})",
        R"({"retCode":0,"code":false,"prodName":"舒和感冒颗粒",)"
        R"("produceEntName":"青岩药业股份有限公司","prodImgUrl":"","items":[]})",
        R"({"retCode":false,"retMessage":"查询成功"})",
    };
    for (const char* body : answers) {
        SCOPED_TRACE(body);
        // Built inside the loop, so each body gets its own server, and served() == 1 shows the
        // screen asked exactly once.
        testing_support::CannedAnswerServer canned(
            [body](int) { return testing_support::httpAnswer(body); }, 1);
        testing_support::useServerAt(canned.url());
        auto detail = openDetail(kBarcode);
        ASSERT_TRUE(detail);
        EXPECT_EQ(canned.served(), 1);
        auto message = find(kNetworkText);
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->isDescendantOfView(peer(*detail).contentScrollView().get()));
        EXPECT_FALSE(find("未查询到该药品信息，请核对后重新查询"));
        // Catches a boolean turned into text: true would appear as a drug named "1", and false as
        // the code "0".
        EXPECT_FALSE(find("1"));
        EXPECT_FALSE(find("监管码：0"));
        EXPECT_FALSE(detail->drugDto);
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(history().empty());
}

// A result code other than 0 is the server saying it could not answer: the page says its word
// (the network text when it gives none), never "nothing found", which a user of a medicine
// checker reads as "this drug is not registered".
TEST_F(QueryTest, ARefusalShowsTheServersWordNotThatNothingWasFound) {
    // Every drug field present but empty. With retCode 5 and an empty message it must still read
    // as a refusal.
    const std::string full =
        R"("code":"","prodName":"","produceEntName":"","prodImgUrl":"","items":[])";
    const struct {
        std::string body;
        std::string shown;
    } cases[] = {
        {R"({"retCode":7,"retMessage":"服务器维护中，请稍后再试"})", "服务器维护中，请稍后再试"},
        {R"({"retCode":"2","retMessage":"请求数据无法解析"})", "请求数据无法解析"},
        {R"({"retCode":7})", kNetworkText},
        {R"({"retCode":7,"retMessage":""})", kNetworkText},
        {R"({"retCode":-1,"retMessage":null})", kNetworkText},
        {R"({"retCode":5,"retMessage":"",)" + full + "}", kNetworkText},  // a whole record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Capturing c by reference is sound because the server lives only within this iteration of
        // the loop.
        testing_support::CannedAnswerServer canned(
            [&c](int) { return testing_support::httpAnswer(c.body); }, 1);
        testing_support::useServerAt(canned.url());
        auto detail = openDetail(kBarcode);
        ASSERT_TRUE(detail);
        EXPECT_EQ(canned.served(), 1);
        auto message = find(c.shown);
        ASSERT_TRUE(message) << texts();
        EXPECT_TRUE(message->isDescendantOfView(peer(*detail).contentScrollView().get()));
        EXPECT_FALSE(find("未查询到该药品信息，请核对后重新查询"));
        EXPECT_FALSE(detail->drugDto);
        EXPECT_TRUE(detail->eventButton()->isHidden());
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(history().empty());
}

// The sample server refuses a query it cannot decipher with its own word.
TEST_F(QueryTest, AQueryTheServerCannotReadShowsItsWord) {
    // A query key the sample server cannot decipher. It is cleared before the assertions, so a
    // failed check cannot leave it set for later tests.
    plat::Settings::shared().set(plat::setting::kCodeQueryKey, "ABCDEFGHIJKLMNOP");
    auto detail = openDetail(kSupervision);
    plat::Settings::shared().set(plat::setting::kCodeQueryKey, "");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("请求数据无法解析")) << texts();
    EXPECT_FALSE(find("未查询到该药品信息，请核对后重新查询"));
    EXPECT_FALSE(detail->drugDto);
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, ChildrenOfAnItemAreNotShown) {
    // Only the item's own name is shown; the texts of its children must not appear.
    auto detail = openDetail("6923456000063");  // D06: an item with children
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("和胃奥美拉唑肠溶胶囊"));
    EXPECT_FALSE(find("一次1粒，一日1次，晨起吞服"));
    EXPECT_FALSE(find("不可咀嚼或压碎"));
}

TEST_F(QueryTest, ReopenedFromTheHistoryIsNotSavedAgain) {
    // The second argument sets operType to "0", which opens the screen as a reopening from the
    // history.
    auto detail = openDetail(kBarcode, "0");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("舒和感冒颗粒"));
    EXPECT_TRUE(history().empty());
}

TEST_F(QueryTest, AddingToTheMedicineBoxOnceThenTheDuplicateText) {
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    ASSERT_TRUE(helper.queryAllDrugBox().empty());

    ASSERT_TRUE(tapView(*detail->eventButton()));
    ASSERT_TRUE(testing_support::runUntil([&] { return find("添加成功") != nullptr; }, 5));
    auto box = helper.queryAllDrugBox();
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]->drugName(), "舒和感冒颗粒");
    EXPECT_EQ(box[0]->drugFactory(), "青岩药业股份有限公司");
    // The dates come from the sample record's production and expiry items, read in the yyyy-MM-dd
    // form.
    EXPECT_EQ(box[0]->makeDate(), date_format::dateFromString("2025-03-12", "yyyy-MM-dd"));
    EXPECT_EQ(box[0]->useDate(), date_format::dateFromString("2027-03-11", "yyyy-MM-dd"));
    EXPECT_FALSE(box[0]->remark());

    ASSERT_TRUE(tapView(*detail->eventButton()));
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return find("药品已经存在，不用重复添加") != nullptr; }, 5));
    EXPECT_EQ(helper.queryAllDrugBox().size(), 1u);
}

// Waits until the store has written what was queued and its answers have come back.
void storeSettled() {
    // The order matters. waitIdle first lets the queued writes finish and post their completions,
    // then drain runs those completions on the main loop. Draining first could miss completions
    // posted later.
    plat::RecordStore::defaultStore()->waitIdle();
    plat::RunLoop::main().drain();
}

TEST_F(QueryTest, AnAddTheStoreCannotWriteSaysSoLeavesTheBoxEmptyAndARetryAdds) {
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    testing_support::refuseAppStoreWrites(true);
    // Tapped without settling, so the button is seen disabled while the refused write is still
    // pending.
    ASSERT_TRUE(tapViewWithoutSettling(*detail->eventButton()));
    // "+药箱" takes no second press while the write is in flight.
    EXPECT_FALSE(detail->eventButton()->isEnabled());
    // A direct second call while the first is in flight. Afterwards the box must hold no row, and
    // no duplicate message may come from it.
    detail->doAddDrugBox();
    ASSERT_TRUE(testing_support::runUntil([&] { return shows("保存失败"); }, 5));
    EXPECT_TRUE(detail->eventButton()->isEnabled());
    EXPECT_TRUE(helper.queryAllDrugBox().empty());
    EXPECT_EQ(testing_support::appStoreRows("ALDrugBoxModel"), 0);
    passTime(1.8);

    // Still refused: the same failure, not a duplicate.
    ASSERT_TRUE(tapView(*detail->eventButton()));
    ASSERT_TRUE(testing_support::runUntil([&] { return shows("保存失败"); }, 5));
    EXPECT_FALSE(shows("药品已经存在，不用重复添加"));
    passTime(1.8);

    // Once writes are allowed again, exactly one row is added, so the refused attempts left
    // nothing behind.
    testing_support::refuseAppStoreWrites(false);
    ASSERT_TRUE(tapView(*detail->eventButton()));
    ASSERT_TRUE(testing_support::runUntil([&] { return shows("添加成功"); }, 5));
    EXPECT_EQ(helper.queryAllDrugBox().size(), 1u);
    EXPECT_EQ(testing_support::appStoreRows("ALDrugBoxModel"), 1);
}

TEST_F(QueryTest, AQueryTheStoreCannotWriteIsNotListedInTheHistory) {
    testing_support::refuseAppStoreWrites(true);
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("舒和感冒颗粒"));
    storeSettled();
    EXPECT_TRUE(shows(ALDrugDetailViewController::kHistoryNotKept));
    EXPECT_TRUE(history().empty());
    // Neither the query's own row nor its item rows were written.
    EXPECT_EQ(testing_support::appStoreRows("ALDrugInfoModel"), 0);
    EXPECT_EQ(testing_support::appStoreRows("DrugInfoItemModel"), 0);
    nav->popViewControllerAnimated(false);
    passTime(3);

    testing_support::refuseAppStoreWrites(false);
    // The same code queried once more with writes allowed: the history now holds exactly one row,
    // and no warning is shown.
    ASSERT_TRUE(openDetail(kSupervision));
    storeSettled();
    EXPECT_FALSE(shows(ALDrugDetailViewController::kHistoryNotKept));
    auto rows = history();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->code, kSupervision);
    EXPECT_EQ(testing_support::appStoreRows("ALDrugInfoModel"), 1);
}

// Another program holds the store's write lock while the answer comes: the drug is shown, and
// the user is told that the query was not kept in the history, which holds no row of it.
TEST_F(QueryTest, AQueryWhoseHistoryRowABusyStoreCannotWriteSaysSo) {
    // Earlier queued writes finish before the lock is taken, so only this query's write meets the
    // lock.
    plat::RecordStore::defaultStore()->waitIdle();
    testing_support::StoreWriteLock lock(plat::RecordStore::defaultStore()->path());
    ASSERT_TRUE(lock.held());
    auto detail = openDetail(kSupervision);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("舒和感冒颗粒"));
    // The write waits out the store's busy time-out, then fails.
    EXPECT_TRUE(testing_support::runUntil(
        [&] { return shows(ALDrugDetailViewController::kHistoryNotKept); }, 20));
    EXPECT_TRUE(history().empty());
    // Released before counting, so the count does not run under the other program's lock.
    lock.release();
    EXPECT_EQ(testing_support::appStoreRows("ALDrugInfoModel"), 0);
}

// ---- Rules on the answer's items, without the server ---------------------------------------

namespace {

// An item whose name equals its id, with show type "1" unless another is given.
std::shared_ptr<DrugInfoItemDTO> item(const std::string& id, const std::string& value,
                                      const std::string& showType = "1") {
    auto i = std::make_shared<DrugInfoItemDTO>();
    i->itemId = id;
    i->name = id;
    i->value = value;
    i->showType = showType;
    return i;
}

// A fixed code, name and maker around the given items, in their given order.
std::shared_ptr<ALDrugInfoDTO> answer(std::vector<std::shared_ptr<DrugInfoItemDTO>> items) {
    auto a = std::make_shared<ALDrugInfoDTO>();
    a->code = "6901234000016";
    a->prodName = "测试药";
    a->produceEntName = "测试厂";
    a->items = std::move(items);
    return a;
}

}  // namespace

// The leading digits are read in base 10, after any leading blanks. "03" and "3a" give 3, and text
// that starts with a letter, an empty string or no value at all gives 0.
TEST(DrugDetailRules, ShowTypeIsReadAsADecimalNumber) {
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {"3", 3}, {"03", 3}, {"3a", 3}, {" 3", 3}, {"x3", 0}, {"", 0}, {std::nullopt, 0}, {"1", 1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ALDrugDetailViewController::showTypeValue(text), value)
            << text.value_or("(none)");
}

// Both recall-content items read as show type 3, and the later one's value, "second", is kept.
// "other" also reads as 3, but it is not a recall item. No isRecall item is present, so goUrl
// stays empty.
TEST(DrugDetailRules, RecallScanTakesTheLastValues) {
    ALDrugDetailViewController screen;
    screen.drugDto = answer({item("isRecallContent", "first", "3"), item("guige", "x"),
                             item("isRecallContent", "second", "03"), item("other", "v", "3a")});
    screen.processData();
    EXPECT_TRUE(peer(screen).isDrugCallBack());
    EXPECT_EQ(peer(screen).recallContent(), "second");
    EXPECT_FALSE(peer(screen).goUrl());

    ALDrugDetailViewController none;
    // The only item's show type reads as 0, and the screen is not marked recalled.
    none.drugDto = answer({item("isRecall", "http://x", "x3")});
    none.processData();
    EXPECT_FALSE(peer(none).isDrugCallBack());
}

// The detail screen alone, without a window, over a store of the case's own.
class DrugBoxDates : public testing_support::WindowTest {
  protected:
    // No window, and a record store for the case alone, so queryAllDrugBox starts from this case's
    // rows only.
    DrugBoxDates() : WindowTest(Setup{.window = false, .store = true}) {}
    // Adds through the screen and waits for the box to grow. It returns the last row, or null if
    // nothing was added within the wait.
    std::shared_ptr<ALDrugBoxModel> add(std::vector<std::shared_ptr<DrugInfoItemDTO>> items) {
        auto screen = std::make_shared<ALDrugDetailViewController>();
        screen->drugDto = answer(std::move(items));
        auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
        const auto before = helper.queryAllDrugBox().size();
        screen->doAddDrugBox();
        testing_support::runUntil([&] { return helper.queryAllDrugBox().size() > before; }, 5);
        auto all = helper.queryAllDrugBox();
        return all.size() > before ? all.back() : nullptr;
    }
    static std::optional<plat::Date> day(const std::string& text) {
        return date_format::dateFromString(text, "yyyy-MM-dd");
    }
};

// Once both dates are set, the following item with another id ends the walk, so the later
// production date of 2025-06-06 is never read.
TEST_F(DrugBoxDates, TheWalkStopsAtAnotherItemOnceBothDatesAreSet) {
    auto m = add({item("productDate", "2025-01-01"), item("expiredDate", "2027-01-01"),
                  item("guige", "x"), item("productDate", "2025-06-06")});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->makeDate(), day("2025-01-01"));
    EXPECT_EQ(m->useDate(), day("2027-01-01"));
}

// An unrelated item before any date does not stop the walk. With no expiry item present, the use
// date stays empty.
TEST_F(DrugBoxDates, AnEarlierOtherItemDoesNotStopTheWalk) {
    auto m = add({item("guige", "x"), item("productDate", "2025-02-02")});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->makeDate(), day("2025-02-02"));
    EXPECT_FALSE(m->useDate());
}

// "2025/03/12" does not parse as yyyy-MM-dd, so the production date is left absent while the
// expiry date is still read.
TEST_F(DrugBoxDates, AValueWithSlashesLeavesTheDateAbsent) {
    auto m = add({item("productDate", "2025/03/12"), item("expiredDate", "2027-03-11")});
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->makeDate());
    EXPECT_EQ(m->useDate(), day("2027-03-11"));
}
