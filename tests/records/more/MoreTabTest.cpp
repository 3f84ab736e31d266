// The more tab, the feedback screen and the about screen on the sample server.
#include <algorithm>

#include "app/OutsideAddress.h"
#include "platform/foundation/Bundle.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Toast.h"
#include "records/ADPersonalInfoViewController.h"
#include "records/ALAboutViewController.h"
#include "records/ALFeedbackViewController.h"
#include "style/Palette.h"
#include "tests/records/more/MoreTestSupport.h"
#include "tests/support/AppServer.h"
#include "tests/support/LoopbackSocket.h"
#include "widgets/AKRedPointCell.h"

namespace {

using moretest::MoreTest;

// Code points of a UTF-8 text.
std::size_t characters(const std::string& s) {
    // Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx), so a
    // character of any byte length counts once. An ASCII text gives its byte count; a text of
    // Chinese characters gives the number of characters, not three times that.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class MoreTabTest : public MoreTest {
  protected:
    // The more tab as the first screen of the stack, as in the tab frame.
    void openMoreTab() {
        // The more screen is made the root of a new stack instead of being pushed with open<>.
        // Assigning to nav replaces the fixture's navigation controller, so later stack checks
        // such as nav->viewControllers() see this stack.
        more = std::make_shared<ADPersonalInfoViewController>();
        nav = std::make_shared<JK_NavigationController>(more);
        window->setRootViewController(nav);
        // Laying out before settling creates the table's cells, so visibleCells() and the text
        // searches find the rows.
        window->layoutIfNeeded();
        settle(0.2);
    }
    std::shared_ptr<ADPersonalInfoViewController> more;
};

TEST_F(MoreTabTest, ShowsFourRowsInTwoSections) {
    openMoreTab();
    EXPECT_EQ(more->title(), "更多");
    EXPECT_TRUE(more->backButton()->isHidden());
    for (const char* text : {"意见反馈", "给我评分", "关于", "版本", "V3.1 for iPhone"})
        EXPECT_TRUE(shows(text)) << text;
    // The table starts 64 points down and fills the rest of the view, so its height is the view's
    // height less 64.
    EXPECT_DOUBLE_EQ(more->tableView->frame().y(), 64);
    EXPECT_DOUBLE_EQ(more->tableView->height(), more->view()->height() - 64);
    EXPECT_EQ(more->tableView->numberOfSections(), 2);
    EXPECT_EQ(more->tableView->numberOfRowsInSection(0), 3);
    EXPECT_EQ(more->tableView->numberOfRowsInSection(1), 1);

    // The order of visibleCells() is not relied on. Sorting by frame y puts the three
    // first-section rows at indices 0 to 2 and the version row at index 3.
    auto cells = more->tableView->visibleCells();
    ASSERT_EQ(cells.size(), 4u);
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i]->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_DOUBLE_EQ(cells[i]->height(), 44);
    }
    auto version = std::dynamic_pointer_cast<AKRedPointCell>(cells[3]);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->accessoryType(), plat::TableViewCellAccessoryType::None);
    // Passes when the version cell has no switch at all or when its switch is hidden.
    EXPECT_FALSE(version->switchs() && !version->switchs()->isHidden());
    // The grey 13-point band between the sections.
    // The grey 13-point band between the sections; the first section starts under the bar
    // (its header and the footers are a hundredth of a point).
    EXPECT_NEAR(cells[3]->frame().y() - cells[2]->frame().maxY(), 13, 0.05);
    // The band between sections is the gap from the bottom of the third cell to the top of the
    // fourth. The 0.05 tolerance absorbs the hundredth-of-a-point header and footers.
    EXPECT_NEAR(cells[0]->frame().y(), 0, 0.05);
}

TEST_F(MoreTabTest, RowsOpenFeedbackAboutAndTheStoreReviewPage) {
    openMoreTab();
    ASSERT_TRUE(tapText("意见反馈"));
    settle(0.4);
    EXPECT_TRUE(std::dynamic_pointer_cast<ALFeedbackViewController>(top()));
    back();
    // After coming back from feedback, no row stays selected on the more table.
    EXPECT_FALSE(more->tableView->indexPathForSelectedRow());

    ASSERT_TRUE(tapText("关于"));
    settle(0.4);
    auto about = std::dynamic_pointer_cast<ALAboutViewController>(top());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->title(), "zador说明");
    EXPECT_FALSE(about->backButton()->isHidden());
    ASSERT_TRUE(about->webCtro());
    auto& web = about->webCtro()->webView();
    // The page must exist in the bundle. The request is only checked to name the file, not to
    // match this full path.
    const auto page = plat::Bundle::main().pathForResource("codehelp", "html");
    ASSERT_TRUE(page);
    EXPECT_NE(web.request().find("codehelp.html"), std::string::npos) << web.request();
    EXPECT_FALSE(web.scrollView().bounces());
    // Title and error are read only once loading has stopped, or the wait gives up at its limit.
    ASSERT_TRUE(testing_support::runUntil([&] { return !web.isLoading(); }, 5));
    EXPECT_EQ(web.title(), "zador说明");
    EXPECT_FALSE(web.lastError());
    EXPECT_EQ(web.colors(), palette::webPage);  // the app's colours, not the platform's plain ones
    back();

    // Rating leaves for the store's review page; nothing is pushed.
    ASSERT_TRUE(tapText("给我评分"));
    settle(0.2);
    // A stack size of 1 means rating pushed nothing; the only effect is the URL handed to the
    // opener.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    auto& settings = plat::Settings::shared();
    // The expected URL is built from the configured store host and app id. It must be the one and
    // only URL opened so far.
    const std::string review =
        "itms-apps://" + settings.value(plat::setting::kStoreHost) +
        "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?mt=8&onlyLatestVersion=true&"
        "pageNumber=0&sortOrdering=1&type=Purple+Software&id=" +
        settings.value(plat::setting::kStoreAppId);
    EXPECT_EQ(plat::URLOpener::shared().openedURLs(), (std::vector<std::string>{review}));
    // Nothing on this desktop opens the store: the user is told so.
    EXPECT_TRUE(find(outside_address::kNoHandlerMessage));
    // Clears the no-handler toast, so it cannot be mistaken for a message later in this test.
    plat::ToastPresenter::shared().hideAll();

    // The version row does nothing; no row can be swiped to delete.
    ASSERT_TRUE(tapText("版本"));
    settle(0.2);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The count stays at the one URL from the rating tap, so the version row opened nothing.
    EXPECT_EQ(plat::URLOpener::shared().openedURLs().size(), 1u);
    auto row = find("关于");
    ASSERT_TRUE(row);
    auto r = plat::visibleRectInWindow(*row);
    // A leftward drag from x 250 to x 5 across the middle of the "关于" row is the swipe that would
    // reveal a delete button. No row may show one.
    window->drag(plat::Point(250, r.center().y), plat::Point(5, r.center().y));
    EXPECT_FALSE(more->tableView->rowShowingDeleteConfirmation());
}

TEST_F(MoreTabTest, AboutOpensAfreshEachTime) {
    openMoreTab();
    ASSERT_TRUE(tapText("关于"));
    settle(0.4);
    auto first = std::dynamic_pointer_cast<ALAboutViewController>(top());
    back();
    ASSERT_TRUE(tapText("关于"));
    settle(0.4);
    auto second = std::dynamic_pointer_cast<ALAboutViewController>(top());
    ASSERT_TRUE(first && second);
    // Each tap on "关于" builds a new about screen with its own web controller; neither is reused
    // from the previous visit.
    EXPECT_NE(first, second);
    EXPECT_NE(first->webCtro(), second->webCtro());
}

TEST(MoreTabText, ChangeNumberToAsterisk) {
    struct Case {
        std::string in, out;
    };
    // The result is the first three characters, four asterisks, then the last four characters.
    // With fewer than seven characters the two parts overlap: "abcde" gives "abc" + "****" +
    // "bcde". Characters are code points, so the Chinese case keeps three and four characters, not
    // bytes.
    const Case cases[] = {{"13812345678", "138****5678"},
                          {"abcde", "abc****bcde"},
                          {"abcd", "abc****abcd"},
                          {"一二三四五六七八", "一二三****五六七八"}};
    for (const auto& c : cases)
        EXPECT_EQ(ADPersonalInfoViewController::changeNumberToAsterisk(c.in), c.out) << c.in;
}

class FeedbackTest : public MoreTest {
  protected:
    void SetUp() override {
        MoreTest::SetUp();
        // Every feedback test starts on a freshly opened feedback screen. A failed ASSERT here
        // stops the test before its body runs.
        screen = open<ALFeedbackViewController>("ALFeedbackViewController");
        ASSERT_TRUE(screen);
    }
    void typeFeedback(const std::string& text) {
        // Tapping focuses the text view, so sendText goes to it. typeContact does the same for the
        // phone field.
        ASSERT_TRUE(tapView(*screen->contentLabel));
        ASSERT_TRUE(window->sendText(text));
    }
    void typeContact(const std::string& text) {
        ASSERT_TRUE(tapView(*screen->phoneField));
        ASSERT_TRUE(window->sendText(text));
    }
    // The text view's placeholder shows once drawn, while the text is empty.
    bool placeholderShown() {
        // One render is needed before the placeholder label reflects the current text. The
        // placeholder counts as shown only if it exists, is not transparent and carries the view's
        // placeholder text.
        plat::view_renderer::renderWindow(*window, 1);
        auto label = screen->contentLabel->placeHolderLabel();
        return label && label->alpha() > 0 && label->text() == screen->contentLabel->placeholder();
    }
    std::shared_ptr<ALFeedbackViewController> screen;
};

TEST_F(FeedbackTest, TheFormUnderTheBar) {
    EXPECT_EQ(screen->title(), "意见反馈");
    EXPECT_FALSE(screen->backButton()->isHidden());
    EXPECT_FALSE(screen->eventButton()->isHidden());
    EXPECT_EQ(screen->eventButton()->currentTitle(), "提交");
    EXPECT_EQ(
        screen->contentLabel->convertRect(screen->contentLabel->bounds(), screen->view().get()),
        plat::Rect(0, 64, 320, 120));
    EXPECT_EQ(screen->phoneField->convertRect(screen->phoneField->bounds(), screen->view().get()),
              plat::Rect(12, 196, 296, 40));
    EXPECT_EQ(screen->contentLabel->placeholder(), "请留下您的意见，它将是我们前进的动力。");
    EXPECT_TRUE(placeholderShown());
    EXPECT_TRUE(find("请留下您的联系方式以便我们能给您反馈。"));
}

TEST_F(FeedbackTest, AnEmptyTextIsRefusedAndNothingIsSent) {
    typeContact("13800000000");
    ASSERT_TRUE(tapView(*screen->eventButton()));
    EXPECT_TRUE(shows("请填写反馈意见后提交，谢谢！"));
    EXPECT_FALSE(screen->phoneField->isEditing());  // editing ends on submit
    settle(0.5);
    // Settling first gives a send time to happen, so the empty request list proves nothing was
    // sent.
    EXPECT_TRUE(server.requests("/feedback").empty());
    EXPECT_EQ(screen->phoneField->text(), "13800000000");
}

TEST_F(FeedbackTest, SendsTheRecordAndClearsTheFormOnSuccess) {
    typeFeedback("扫码很快，希望增加夜间模式。");
    ASSERT_TRUE(tapView(*screen->eventButton()));
    ASSERT_TRUE(server.waitForRequests("/feedback", 1));
    auto sent = server.lastRequest("/feedback");
    ASSERT_TRUE(sent);
    const auto& data = (*sent)["requestdata"];
    EXPECT_EQ(data["detail"], "扫码很快，希望增加夜间模式。");
    // The fixed address, memo, comeis and type fields are sent as constants. releaseVersion comes
    // from the bundle's short version, and imei is checked only for its 32-character length.
    EXPECT_EQ(data["phone"], "");  // the contact may stay empty
    EXPECT_EQ(data["email"], "");
    EXPECT_EQ(data["address"], "北京");
    EXPECT_EQ(data["memo"], "忽略");
    EXPECT_EQ(data["comeis"], "岚衡");
    EXPECT_EQ(data["type"], "iphone");
    EXPECT_EQ(data["releaseVersion"], plat::Bundle::main().infoValue("CFBundleShortVersionString"));
    EXPECT_EQ(data["imei"].get<std::string>().size(), 32u);
    EXPECT_TRUE(data.contains("model"));
    EXPECT_TRUE(data.contains("sdk"));

    EXPECT_TRUE(
        testing_support::runUntil([&] { return shows("感谢您的反馈，我们会尽快处理！"); }, 10));
    // After the thank-you message the text view is emptied and its placeholder shows again.
    EXPECT_EQ(screen->contentLabel->text(), "");
    EXPECT_TRUE(placeholderShown());
}

TEST_F(FeedbackTest, PhoneAndEmailCarryTheContactAndSpacesCountAsWritten) {
    typeFeedback("   ");
    typeContact("me@example.com 13800000000");
    ASSERT_TRUE(tapView(*screen->eventButton()));
    ASSERT_TRUE(server.waitForRequests("/feedback", 1));
    auto sent = server.lastRequest("/feedback");
    ASSERT_TRUE(sent);
    // A text of spaces counts as written and is sent unchanged. The single contact field fills
    // both phone and email.
    EXPECT_EQ((*sent)["requestdata"]["detail"], "   ");
    EXPECT_EQ((*sent)["requestdata"]["phone"], "me@example.com 13800000000");
    EXPECT_EQ((*sent)["requestdata"]["email"], "me@example.com 13800000000");
    EXPECT_TRUE(testing_support::runUntil([&] { return screen->phoneField->text().empty(); }, 10));
}

TEST_F(FeedbackTest, AFailedSendSaysWhyAndKeepsBothTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string base;  // where the request goes; empty: the server is stopped
        std::string message;
    };
    const std::string network = "网络异常，请查看当前设备的网络状态";
    // The refused case sends "__fail__" to the normal server and expects the refusal message. The
    // HTTP 500 case points the app at a base whose answers fail, and a stopped server gives the
    // network message. "down" is last because the server is not started again.
    const Case cases[] = {
        {"refused", "__fail__", server.baseURL(), "反馈提交失败，请稍后再试"},
        {"HTTP 500", "服务器出错时", server.baseURL() + "/sample/status/500", network},
        {"down", "服务器停了", "", network},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets both texts, since the previous failed case kept them.
        screen->contentLabel->setText("");
        screen->phoneField->setText("");
        typeFeedback(c.text);
        typeContact("13800000000");
        if (c.base.empty()) {
            server.stop();
        } else {
            testing_support::useServerAt(c.base);
        }
        ASSERT_TRUE(tapView(*screen->eventButton()));
        EXPECT_TRUE(testing_support::runUntil([&] { return shows(c.message); }, 10));
        EXPECT_EQ(screen->contentLabel->text(), c.text);
        EXPECT_EQ(screen->phoneField->text(), "13800000000");
        plat::ToastPresenter::shared().hideAll();  // the next case's message is its own
    }
    // The refused and the failed sends did reach the server.
    EXPECT_EQ(server.requests("/feedback").size(), 1u);
    EXPECT_EQ(server.requests("/sample/status/500/feedback").size(), 1u);
}

TEST_F(FeedbackTest, AnAnswerThatStatesNoSuccessIsAFailureAndKeepsBothTexts) {
    // Answers from a server that does not keep to the form: none of them says the feedback
    // was taken, so none may empty the form.
    const char* answers[] = {
        "null",
        "[]",
        R"([{"retCode":0}])",
        R"("ok")",
        "{}",
        R"({"retMessage":""})",
        R"({"retCode":"成功"})",
        R"({"retCode":null,"retMessage":""})",
    };
    for (const char* body : answers) {
        SCOPED_TRACE(body);
        // Each answer comes from its own canned server, and served() confirms it answered exactly
        // once.
        testing_support::CannedAnswerServer canned(
            [body](int) { return testing_support::httpAnswer(body); }, 1);
        testing_support::useServerAt(canned.url());
        screen->contentLabel->setText("");
        screen->phoneField->setText("");
        typeFeedback("按时吃药提醒很好用");
        typeContact("13800000000");
        ASSERT_TRUE(tapView(*screen->eventButton()));
        EXPECT_TRUE(
            testing_support::runUntil([&] { return shows("反馈提交失败，请稍后再试"); }, 10));
        EXPECT_EQ(canned.served(), 1);
        EXPECT_EQ(screen->contentLabel->text(), "按时吃药提醒很好用");
        EXPECT_EQ(screen->phoneField->text(), "13800000000");
        // After a failure the submit button becomes pressable again.
        EXPECT_TRUE(
            testing_support::runUntil([&] { return screen->eventButton()->isEnabled(); }, 5));
        plat::ToastPresenter::shared().hideAll();
    }
}

TEST_F(FeedbackTest, ASendTakesOnePressAtATime) {
    typeFeedback("__fail__");
    typeContact("13800000000");
    // Tapping without settling lets the test observe the button while the send is still under way.
    ASSERT_TRUE(tapViewWithoutSettling(*screen->eventButton()));
    // The button takes no second press while the send is under way.
    EXPECT_FALSE(screen->eventButton()->isEnabled());
    // Calling the handler directly stands for a second press. The request count of 1 at the end
    // shows it sent nothing more.
    screen->navEventActionHandler();
    ASSERT_TRUE(server.waitForRequests("/feedback", 1));
    EXPECT_TRUE(testing_support::runUntil([&] { return shows("反馈提交失败，请稍后再试"); }, 10));
    EXPECT_EQ(server.requests("/feedback").size(), 1u);
    EXPECT_EQ(screen->contentLabel->text(), "__fail__");
    EXPECT_EQ(screen->phoneField->text(), "13800000000");
    // Once answered, it can be sent again.
    EXPECT_TRUE(screen->eventButton()->isEnabled());
}

TEST_F(FeedbackTest, TheTextTakesAtMost200CharactersTheContactAnyLength) {
    // Typed one character at a time; the 201st and later are refused.
    typeFeedback("字");
    // 1 + 249 = 250 characters are typed one at a time. Only 200 are kept, and the refusals show
    // no message.
    for (int i = 1; i < 250; ++i) ASSERT_TRUE(window->sendText("字"));
    EXPECT_EQ(characters(screen->contentLabel->text()), 200u);
    EXPECT_FALSE(find("内容过长，最多可输入200个字符"));
    // A paste that does not fit is refused whole, and the user is told why.
    screen->contentLabel->setText(std::string(190, 'a'));
    // The paste is 20 characters, and 190 + 20 = 210 exceeds 200, so it is refused whole. The 190
    // letters stay, the message shows, and the text view keeps focus.
    ASSERT_TRUE(window->sendText("这段粘贴的意见一共有二十个字，放不下了。"));
    EXPECT_EQ(screen->contentLabel->text(), std::string(190, 'a'));
    EXPECT_TRUE(shows("内容过长，最多可输入200个字符"));
    EXPECT_TRUE(screen->contentLabel->isFirstResponder());
    // The contact field has no length limit: all 300 digits are kept.
    const std::string longContact(300, '9');
    typeContact(longContact);
    EXPECT_EQ(screen->phoneField->text(), longContact);
}

}  // namespace
