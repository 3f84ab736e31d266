#include "records/ALFeedbackViewController.h"

#include "app/ZXHUDAlertUtils.h"
#include "net/ALFeedbackRequestDTO.h"
#include "net/ResponseDTO.h"
#include "platform/core/Log.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceInfo.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "util/RUtiles.h"
#include "util/TLHelper.h"

namespace {

const plat::Color kTextColor = palette::bodyText;

// What the user is told about the answer: the server's own message (the network text when no
// answer came); a refusal or an unreadable answer without one still says that the feedback was
// not taken, so the kept text is not mistaken for sent.
std::optional<std::string> answerMessage(const std::shared_ptr<ResponseDTO>& record, bool success) {
    const std::optional<std::string> message = record ? record->retMessage : std::nullopt;
    if (success || (message && !message->empty())) return message;
    return std::string(ALFeedbackViewController::kFailedToast);
}

}  // namespace

void ALFeedbackViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    yOffSet = navHeight();
    addAllUIResources();
}

void ALFeedbackViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavBackItemHidden(false);
    initRightButton();
}

void ALFeedbackViewController::initRightButton() {
    setNavEventBtnTitle(std::string(kSubmitTitle));
}

void ALFeedbackViewController::navEventActionHandler() {
    doFeedbackAction();
}

void ALFeedbackViewController::addAllUIResources() {
    auto root = view();
    const double W = root->width();

    auto panel = std::make_shared<plat::View>(plat::Rect(0, yOffSet, W, 120));
    panel->setBackgroundColor(plat::Color::white());
    contentLabel = std::make_shared<ZXTextView>(plat::Rect(0, 0, W, 120));
    contentLabel->setFont(plat::Font::systemFont(14));
    contentLabel->setTextColor(kTextColor);
    contentLabel->setLargeTextLength(kMaxTextLength);
    contentLabel->setPlaceholder(kTextPlaceholder);
    contentLabel->setAutoHideKeyboard(true);
    contentLabel->setScrollEnabled(true);
    contentLabel->layer().setBorderColor(plat::Color::white());
    panel->addSubview(contentLabel);
    root->addSubview(panel);
    yOffSet += 120 + 12;

    auto strip = std::make_shared<plat::View>(plat::Rect(0, yOffSet, W, 40));
    strip->setBackgroundColor(plat::Color::white());
    phoneField = std::make_shared<plat::TextField>(plat::Rect(12, 0, W - 24, 40));
    phoneField->setFont(plat::Font::systemFont(14));
    phoneField->setTextColor(kTextColor);
    phoneField->setPlaceholder(kContactPlaceholder);
    strip->addSubview(phoneField);
    root->addSubview(strip);
    yOffSet += 40;
}

void ALFeedbackViewController::doFeedbackAction() {
    if (sending_) return;
    view()->endEditing(true);
    const std::string detail = contentLabel->text();
    const std::string contact = phoneField->text();
    // Spaces alone count as written; only a text without any character is refused.
    if (detail.empty()) {
        ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kEmptyTextToast));
        return;
    }

    auto& bundle = plat::Bundle::main();
    const std::string version = bundle.infoValue("CFBundleShortVersionString");
    const std::string systemVersion = plat::DeviceInfo::systemVersion();
    plat::log::debug("当前应用名称：" + bundle.infoValue("CFBundleDisplayName"));
    plat::log::debug("当前应用软件版本:" + version);
    plat::log::debug("当前应用版本号码：" + bundle.infoValue("CFBundleVersion"));
    plat::log::debug("手机系统版本: " + systemVersion);

    auto request = std::make_shared<ALFeedbackRequestDTO>();
    request->phone = contact;
    request->detail = detail;
    request->imei = TLHelper::sharedTLHelper().getDeviceId();
    request->address = "北京";
    request->email = contact;
    request->memo = "忽略";
    request->comeis = "岚衡";
    request->model = RUtiles::getCurrentDeviceModel();
    request->sdk = systemVersion;
    request->releaseVersion = version;
    request->type = "iphone";

    // One send at a time: a second press would send the same feedback twice.
    sending_ = true;
    if (auto button = eventButton()) button->setEnabled(false);
    // The answer's toast comes even when the user has left; the screen is touched only while it
    // lives.
    auto sent = weakAction(this, [](ALFeedbackViewController& screen, bool success) {
        screen.sending_ = false;
        if (auto button = screen.eventButton()) button->setEnabled(true);
        if (!success) return;
        screen.contentLabel->setText("");
        screen.phoneField->setText("");
    });
    ALModuleDataHelper::sharedALModuleDataHelper().feedback(
        request, &requestArray, [sent](std::shared_ptr<ResponseDTO> record, bool success) {
            sent(success);
            ZXHUDAlertUtils::shareInstance().toggleMessage(answerMessage(record, success));
        });
}
