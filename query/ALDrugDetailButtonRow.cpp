// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The detail screen's button row. No layout step of the screen lays it out.
#include "query/ALDrugDetailButtonRow.h"

#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/net/URLUtils.h"
#include "query/ALDrugFlowViewController.h"
#include "style/Palette.h"
#include "widgets/RRoundColorButton.h"

namespace {

// The sample page reads its texts in GBK: each is written in GBK and then percent-encoded.
std::string gbkQueryValue(const std::string& text) {
    return plat::url::percentEncode(plat::text_encoding::fromUTF8(text, "GBK").value_or(""));
}

}  // namespace

std::string ALDrugDetailButtonRow::sampleFlowURL() {
    static const char* const kDeviceToken = "5e8d2b7c1f4a9036d7e2c5b8a1f4d7e0c3b6a9f2";
    static const char* const kFlowText = "青岩药业股份有限公司 → 康和大药房连锁有限公司";
    static const char* const kQueryText = "该码已被查询3次，首次查询时间：2025-03-15 09:42:17";
    // The query server serves the sample page, so its address is the page's host.
    const auto& client = DataManager::sharedManager().httpClient();
    return client.absoluteURL("tovapp/liuxiangNew.jsp") + "?imei=" + kDeviceToken +
           "&liuxiang=" + gbkQueryValue(kFlowText) + "&queryInfo=" + gbkQueryValue(kQueryText);
}

ALDrugDetailButtonRow ALDrugDetailButtonRow::addOperBtn(JK_BaseViewController& screen,
                                                        plat::ScrollView& scroll, double& yOffSet) {
    auto button = [&](double x, const char* title, void (*handler)(JK_BaseViewController&)) {
        auto b = std::make_shared<RRoundColorButton>(
            plat::Rect(x, yOffSet, 80, 30), palette::lightBackground, palette::lightBackground);
        b->setTitle(title, plat::ControlState::Normal);
        b->addTarget(plat::ControlEvent::TouchUpInside,
                     plat::ViewController::weakAction(
                         &screen, [handler](JK_BaseViewController& from) { handler(from); }));
        scroll.addSubview(b);
        return b;
    };
    ALDrugDetailButtonRow row;
    row.nearBtn = button(12, "附近药店", &ALDrugDetailButtonRow::nearBtnHandler);
    row.flowBtn = button(104, "药品流向", &ALDrugDetailButtonRow::flowBtnHandler);
    yOffSet += 30 + 12;
    return row;
}

void ALDrugDetailButtonRow::nearBtnHandler(JK_BaseViewController&) {}

void ALDrugDetailButtonRow::flowBtnHandler(JK_BaseViewController& screen) {
    const std::string url = sampleFlowURL();
    screen.pushScreen<ALDrugFlowViewController>(
        [url](ALDrugFlowViewController& flow) { flow.drugFlowUrl = url; });
}
