// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The detail screen's button row: "附近药店" (no action) and "药品流向", which opens the
// full-screen flow page at a fixed sample address. No layout step lays the row out.
#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/net/URLUtils.h"
#include "query/ALDrugDetailViewController.h"
#include "query/ALDrugFlowViewController.h"
#include "style/Palette.h"
#include "widgets/RRoundColorButton.h"

namespace {

// The sample page reads its texts in GBK: each is written in GBK and then percent-encoded.
std::string gbkQueryValue(const std::string& text) {
    return plat::url::percentEncode(plat::text_encoding::fromUTF8(text, "GBK").value_or(""));
}

}  // namespace

std::string ALDrugDetailViewController::sampleFlowURL() {
    static const char* const kDeviceToken = "5e8d2b7c1f4a9036d7e2c5b8a1f4d7e0c3b6a9f2";
    static const char* const kFlowText = "青岩药业股份有限公司 → 康和大药房连锁有限公司";
    static const char* const kQueryText = "该码已被查询3次，首次查询时间：2025-03-15 09:42:17";
    // The query server serves the sample page, so its address is the page's host.
    const auto& client = DataManager::sharedManager().httpClient();
    return client.absoluteURL("tovapp/liuxiangNew.jsp") + "?imei=" + kDeviceToken +
           "&liuxiang=" + gbkQueryValue(kFlowText) + "&queryInfo=" + gbkQueryValue(kQueryText);
}

void ALDrugDetailViewController::addOperBtn() {
    if (!contentScrollView_) return;
    auto button = [&](double x, const char* title, void (ALDrugDetailViewController::*handler)()) {
        auto b = std::make_shared<RRoundColorButton>(
            plat::Rect(x, yOffSet_, 80, 30), palette::lightBackground, palette::lightBackground);
        b->setTitle(title, plat::ControlState::Normal);
        b->addTarget(plat::ControlEvent::TouchUpInside,
                     weakAction(this, [handler](ALDrugDetailViewController& screen) {
                         (screen.*handler)();
                     }));
        contentScrollView_->addSubview(b);
        return b;
    };
    nearBtn_ = button(12, "附近药店", &ALDrugDetailViewController::nearBtnHandler);
    flowBtn_ = button(104, "药品流向", &ALDrugDetailViewController::flowBtnHandler);
    yOffSet_ += 30 + 12;
}

void ALDrugDetailViewController::nearBtnHandler() {}

void ALDrugDetailViewController::flowBtnHandler() {
    const std::string url = sampleFlowURL();
    pushViewControllerWithName("ALDrugFlowViewController", [url](plat::ViewController& screen) {
        if (auto* flow = dynamic_cast<ALDrugFlowViewController*>(&screen)) flow->drugFlowUrl = url;
    });
}
