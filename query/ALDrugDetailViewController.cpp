// ALDrugDetailViewController: the drug query. It sends the scanned or typed code, waits, and
// shows the drug the server knows, its recall notice and its flow, or says why there is none.
//
// [SECTION] Map of this file (the screen's parts that nothing lays out are classes of their
//           own, marked NOT IN THE APP: ALDrugDetailInfoTree, the information tree;
//           ALDrugDetailButtonRow, the nearby-pharmacy/flow buttons)
//   Set-up ................ constructor, showTypeValue, viewDidLoad
//   The query ............. getDrugInfoData (request, loading indicator, answer), processData
//                           (the recall items)
//   The empty view ........ setupEmptyView: the picture and the server's message or ours
//   The result layout ..... setUpViews -> recall banner, tips, basic info, tab strip or title,
//                           the item list and the flow tab (a web page), goAction, notices
//   Adding to the box ..... doAddDrugBox ("+药箱"): duplicate check, then one store write
//
// [SECTION] Call flow of one query
//   a code typed (drug_code_entry::submitTypedCode checks its length) or picked in the history
//     -> drug_code_entry::openDrugDetail (app/DrugCodeEntry.cpp): the screen by its class
//        name, with barCode and operType ("1" a new query, "0" reopened from the history)
//   a code read by the scanner
//     -> TBScanBarcodeQRViewController makes this screen itself and pushes it, with barCode and
//        operType "1"
//   viewDidLoad -> getDrugInfoData (first: the views are built while the query is on the network)
//     -> CodeQueryRequestDTO (code, format "0" product barcode / "1" supervision code)
//     -> ALModuleDataHelper::getDrugInfo (store/ALModuleDataHelperNet.cpp): enciphered
//        parameters, one POST to the adapter entry NetAdapterDrugInfo, the answer mapped onto
//        ALDrugInfoDTO; a new query that found a drug is saved to the history
//     -> the callback on the main run loop (the screen is held until it comes):
//          found a drug ..... processData -> setUpViews
//          no drug .......... setupEmptyView(the server's message, else "nothing found")
//          refused .......... (a result code other than 0) setupEmptyView(the server's message,
//                             else ResponseDTO::kNetworkFailureText)
//          network failure .. setupEmptyView(ResponseDTO::kNetworkFailureText), also for an
//                             answer that cannot be read as a result (wrong kinds of fields)
//   the tab strip -> changeTabView: item list, or the flow page (addDrugFlowView, flowPageURL)
//   "+药箱" -> navEventActionHandler -> doAddDrugBox -> ALModuleDataHelper::addDrugBox

#include "query/ALDrugDetailViewController.h"

#include <algorithm>
#include <cctype>

#include "app/ZXHUDAlertUtils.h"
#include "net/ALDrugInfoDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/DrugInfoItemDTO.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/ResponseDTO.h"
#include "platform/core/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextInput.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "util/DateFormat.h"
#include "util/TLHelper.h"
#include "widgets/AssociateTipView.h"
#include "widgets/CWebView.h"
#include "widgets/FormItemText.h"
#include "widgets/RUILabel.h"
#include "widgets/TLFormItem.h"
#include "widgets/ZXBtnSegmentedControl.h"
#include "widgets/ZXUIHelper.h"

using plat::Color;
using plat::Font;
using plat::Rect;

namespace {

const Color kBannerBackground = palette::recallBackground;
const Color kBannerRed = palette::recallHeading;
const Color kBannerRule = palette::recallRule;
const Color kBodyText = palette::bodyText;            // (95,100,110)
const Color kSecondaryText = palette::secondaryText;  // (170,170,170)
const Color kAccent = palette::accent;                // (57,186,191)
const Color kRule = palette::lightBackground;         // (238,238,238)

std::string textOf(const std::optional<std::string>& s) {
    return s ? *s : std::string();
}

bool isRecallItem(const DrugInfoItemDTO& item) {
    return ALDrugDetailViewController::showTypeValue(item.showType) == 3;
}

}  // namespace

ALDrugDetailViewController::ALDrugDetailViewController() = default;

ALDrugDetailViewController::~ALDrugDetailViewController() = default;

std::int64_t ALDrugDetailViewController::showTypeValue(const std::optional<std::string>& showType) {
    if (!showType) return 0;
    const std::string& s = *showType;
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        if (value > (INT64_MAX - 9) / 10) break;  // saturates instead of overflowing
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

void ALDrugDetailViewController::viewDidLoad() {
    // The query goes out first and the screen's views are built while it is on the network;
    // its answer comes through the main run loop, so never before they are. The spinner goes
    // up once the content view exists.
    getDrugInfoData();
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    if (!answered_) ZXHUDAlertUtils::shareInstance().toggleLoadingInView(contentView.get());
}

void ALDrugDetailViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavBackItemHidden(false);
}

void ALDrugDetailViewController::navEventActionHandler() {
    doAddDrugBox();
}

// ---- The query ---------------------------------------------------------------------------

void ALDrugDetailViewController::getDrugInfoData() {
    // Counted as the platform counts text (UTF-16 units).
    codeType = plat::utf16::length(barCode) < 16 ? "0" : "1";

    auto request = std::make_shared<CodeQueryRequestDTO>();
    request->code = barCode;
    request->type = "2";
    request->imei = TLHelper::sharedTLHelper().getDeviceId();
    request->address = "fewafewaf";  // replaced by the data-access object before sending
    request->format = codeType;

    // The pending query holds the screen: an answer that arrives after the user has left is
    // still applied to it.
    auto self = std::static_pointer_cast<ALDrugDetailViewController>(shared_from_this());
    ALModuleDataHelper::sharedALModuleDataHelper().getDrugInfo(
        request, operType, &requestArray,
        [self](std::shared_ptr<ResponseDTO> record, bool success) {
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(self->contentView.get());
            self->answered_ = true;
            if (success) {
                auto info = std::dynamic_pointer_cast<ALDrugInfoDTO>(record);
                self->drugDto = info;
                if (info && info->code && !info->code->empty()) {
                    self->processData();
                    self->setUpViews();
                } else {
                    self->setupEmptyView(record ? record->retMessage : std::nullopt);
                }
                return;
            }
            // The server's word for why it did not answer; without one, the query failed as
            // far as the user can tell. Never "nothing found": the server did not say that.
            const bool said = record && record->retMessage && !record->retMessage->empty();
            self->setupEmptyView(said ? *record->retMessage
                                      : std::string(ResponseDTO::kNetworkFailureText));
        },
        // The history row of the answer: said when it was not kept, also once the user has
        // left the screen.
        [](const std::string&, bool saved) {
            if (!saved)
                ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kHistoryNotKept));
        });
}

void ALDrugDetailViewController::processData() {
    isDrugCallBack_ = false;
    if (!drugDto || !drugDto->items) return;
    for (const auto& item : *drugDto->items) {
        if (!item || !isRecallItem(*item)) continue;
        isDrugCallBack_ = true;
        if (item->itemId == "isRecall") goUrl_ = item->value;
        if (item->itemId == "isRecallContent") recallContent_ = item->value;
    }
}

// ---- The empty view ----------------------------------------------------------------------

void ALDrugDetailViewController::setupEmptyView(const std::optional<std::string>& text) {
    if (contentScrollView_) contentScrollView_->removeFromSuperview();
    yOffSet_ += 12;
    contentScrollView_ =
        std::make_shared<plat::ScrollView>(Rect(0, 0, contentView->width(), contentView->height()));
    contentScrollView_->setBackgroundColor(Color::white());
    contentView->addSubview(contentScrollView_);
    const double W = contentScrollView_->width();

    auto image = std::make_shared<plat::ImageView>(Rect((W - 75) / 2, yOffSet_ + 37.5, 75, 75));
    image->setImage(plat::Image::named("icon_wjg"));
    contentScrollView_->addSubview(image);
    yOffSet_ += 112.5;

    // An answer that maps onto no drug record brings no message: the picture alone would leave
    // the user guessing, so the view says that nothing was found.
    const std::string message = text && !text->empty() ? *text : std::string(kNoResultText);
    auto label = ZXUIHelper::createUILabelWithText(
        message, kSecondaryText, plat::TextAlignment::Center, Font::systemFont(16), W - 24);
    label->setFrame(Rect(12, yOffSet_ + 37.5, W - 24, label->height()));
    contentScrollView_->addSubview(label);
    yOffSet_ += label->height();
}

// ---- The result layout -------------------------------------------------------------------

void ALDrugDetailViewController::setUpViews() {
    if (contentScrollView_) contentScrollView_->removeFromSuperview();
    yOffSet_ += 12;
    contentScrollView_ =
        std::make_shared<plat::ScrollView>(Rect(0, 0, contentView->width(), contentView->height()));
    contentScrollView_->setBackgroundColor(Color::white());
    contentView->addSubview(contentScrollView_);

    addRightOperBtn();
    if (isDrugCallBack_) addCallBackView();
    const bool productBarcode = showTypeValue(codeType) == 0;
    if (productBarcode) addTips();
    addBasicInfo();
    if (!productBarcode) {
        addSegBtnView();
    } else {
        addDrugInfoTitle();
    }
    addDrugDetailView();
}

void ALDrugDetailViewController::addRightOperBtn() {
    setNavEventBtnTitle(std::string("+药箱"));
}

void ALDrugDetailViewController::addCallBackView() {
    const double W = contentScrollView_->width();
    auto banner = std::make_shared<plat::View>(Rect(0, yOffSet_ - 12, W, 110));
    banner->setBackgroundColor(kBannerBackground);

    auto heading = std::make_shared<plat::Button>(Rect(0, 0, W, 40));
    heading->setImage(plat::Image::named("icon_jg"), plat::ControlState::Normal);
    heading->setTitle("被召回药品", plat::ControlState::Normal);
    heading->setTitleColor(kBannerRed, plat::ControlState::Normal);
    heading->titleLabel().setFont(Font::systemFont(14));
    heading->setImageEdgeInsets(plat::EdgeInsets{0, 0, 0, 5});
    heading->setUserInteractionEnabled(false);
    banner->addSubview(heading);

    auto rule = std::make_shared<plat::View>(Rect(0, 40, W, 0.5));
    rule->setBackgroundColor(kBannerRule);
    banner->addSubview(rule);

    auto content = std::make_shared<plat::Label>(Rect(12, 45.5, W - 24, 35));
    content->setText(textOf(recallContent_));
    content->setFont(Font::systemFont(14));
    content->setNumberOfLines(2);
    content->setBackgroundColor(Color::clear());
    banner->addSubview(content);

    auto link = std::make_shared<plat::Label>(Rect(12, 85.5, W - 24, 20));
    link->setText("查看具体公告 >");
    link->setFont(Font::systemFont(14));
    link->setTextAlignment(plat::TextAlignment::Right);
    link->setTextColor(kSecondaryText);
    link->setBackgroundColor(Color::clear());
    banner->addSubview(link);

    banner->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        weakAction(this, [](ALDrugDetailViewController& screen) { screen.goAction(); })));
    contentScrollView_->addSubview(banner);
    callBackView_ = banner;
    yOffSet_ += 110;
}

void ALDrugDetailViewController::addTips() {
    const double W = contentScrollView_->width();
    auto tip =
        std::make_shared<AssociateTipView>(Rect(0, yOffSet_ - 12, W, 60), kTipText, nullptr, false);
    contentScrollView_->addSubview(tip);
    tipView_ = tip;
    yOffSet_ += 60;
}

void ALDrugDetailViewController::addBasicInfo() {
    const double W = contentScrollView_->width();
    const double y0 = yOffSet_;
    const double w = W - 120 - 36;

    drugImageView_ = std::make_shared<plat::ImageView>(Rect(12, y0, 120, 90));
    drugImageView_->layer().setBorderWidth(0.5);
    drugImageView_->layer().setBorderColor(kRule);
    contentScrollView_->addSubview(drugImageView_);
    // Only http and https pictures are fetched; anything else keeps the placeholder.
    plat::ImageLoader::shared().setImageWithURL(drugImageView_, textOf(drugDto->prodImgUrl),
                                                plat::Image::named("drug_default_image"));

    const double x = 12 + 120 + 12;
    auto name = ZXUIHelper::createUILabelWithText(
        textOf(drugDto->prodName), kBodyText, plat::TextAlignment::Left, Font::systemFont(16), w);
    name->setFrame(Rect(x, y0, w, name->height()));
    contentScrollView_->addSubview(name);

    auto maker =
        ZXUIHelper::createUILabelWithText(textOf(drugDto->produceEntName), kSecondaryText,
                                          plat::TextAlignment::Left, Font::systemFont(14), w);
    maker->setFrame(Rect(x, name->y() + 12 + name->height(), w, maker->height()));
    contentScrollView_->addSubview(maker);

    const std::string codeLine = plat::strformat(codeType == "0" ? "商品条码：%s" : "监管码：%s",
                                                 textOf(drugDto->code).c_str());
    auto code = ZXUIHelper::createUILabelWithText(
        codeLine, kSecondaryText, plat::TextAlignment::Left, Font::systemFont(14), w);
    code->setFrame(Rect(x, maker->y() + 12 + maker->height(), w, code->height()));
    contentScrollView_->addSubview(code);

    yOffSet_ = std::max(y0 + 90, code->bottom() + 12) + 12;
}

void ALDrugDetailViewController::addDrugInfoTitle() {
    const double W = contentScrollView_->width();
    auto title = std::make_shared<RUILabel>(Rect(), "药品信息", Font::systemFont(16), kAccent);
    title->setOrigin(plat::Point{12, yOffSet_});
    contentScrollView_->addSubview(title);
    yOffSet_ += title->height() + 12;

    auto rule = plat::Layer::create();
    rule->setFrame(Rect(12, yOffSet_, W - 24, 1));
    rule->setBackgroundColor(kRule);
    contentScrollView_->layer().addSublayer(rule);
    yOffSet_ += 1 + 12;
}

void ALDrugDetailViewController::addSegBtnView() {
    const double W = contentScrollView_->width();
    segmente_ = std::make_shared<ZXBtnSegmentedControl>(Rect(12, yOffSet_, W - 24, 34.5));
    segmente_->setLeftBtnText("药品信息");
    segmente_->setRightBtnText("药品流向");
    segmente_->setBtnPressed(
        weakAction(this, [](ALDrugDetailViewController& screen, std::int64_t index) {
            screen.selectIndex_ = index;
            screen.changeTabView();
        }));
    contentScrollView_->addSubview(segmente_);
    yOffSet_ += 34.5 + 12;
    selectIndex_ = 0;
}

void ALDrugDetailViewController::addDrugDetailView() {
    addDrugInfoListView();
    changeTabView();
}

void ALDrugDetailViewController::addDrugInfoListView() {
    const double W = contentScrollView_->width();
    drugInfoListView_ = std::make_shared<plat::View>(Rect(12, yOffSet_, W - 24, 0));
    drugInfoListView_->setHidden(true);
    const double width = drugInfoListView_->width();
    double h = 0;
    if (drugDto->items) {
        for (const auto& item : *drugDto->items) {
            if (!item || isRecallItem(*item)) continue;  // recall items are the banner's
            nlohmann::json itemData = {
                {form_item_text::kLabelName, plat::strformat("%s:", textOf(item->name).c_str())},
                {form_item_text::kLabelValue, textOf(item->value)}};
            auto row =
                std::make_shared<TLFormItem>(Rect(0, h, width, 30), itemData, Font::systemFont(14),
                                             Font::systemFont(14), kSecondaryText, kBodyText);
            row->setFrame(row->itemFrame());
            drugInfoListView_->addSubview(row);
            h += row->height();
        }
    }
    drugInfoListView_->setHeight(h);
    contentScrollView_->addSubview(drugInfoListView_);
}

void ALDrugDetailViewController::changeTabView() {
    if (!contentScrollView_ || !drugInfoListView_) return;
    if (selectIndex_ == 1) {
        if (!drugFlowView_) addDrugFlowView();
        drugInfoListView_->setHidden(true);
        drugFlowView_->setHidden(false);
        plat::AnalyticsReporter::shared().event("um_event_smjgyzhchklx");
    } else {
        drugInfoListView_->setHidden(false);
        if (drugFlowView_) drugFlowView_->setHidden(true);
    }
    const double flowHeight = drugFlowView_ ? drugFlowView_->height() : 0;
    contentScrollView_->setContentSize(plat::Size{
        contentScrollView_->width(), yOffSet_ + std::max(drugInfoListView_->height(), flowHeight)});
}

std::string ALDrugDetailViewController::flowPageURL() const {
    auto& client = DataManager::sharedManager().httpClient();
    const auto& list = client.adapterMappingList();
    // Without the entry or the answer's query part those pieces stay empty: the server has no
    // flow page for such an address, and the tab shows the page's failure text
    // ("页面加载失败，请稍后重试"), the same as for any page that does not load.
    const std::string path =
        list.size() >= 4 ? list[NetAdapterDrugFlow].pathPattern : std::string();
    const std::string query = drugDto ? textOf(drugDto->liuxiangUrl) : std::string();
    return client.absoluteURL(path) + "?" + query;
}

void ALDrugDetailViewController::addDrugFlowView() {
    const double W = contentScrollView_->width();
    drugFlowView_ = std::make_shared<plat::View>(Rect(12, yOffSet_, W - 24, contentView->height()));
    drugFlowView_->setHidden(true);
    auto web =
        std::make_shared<CWebView>(drugFlowView_->bounds(), nlohmann::json{{"URL", flowPageURL()}});
    drugFlowView_->addSubview(web);
    contentScrollView_->addSubview(drugFlowView_);
}

void ALDrugDetailViewController::goAction() {
    const auto url = goUrl_;
    pushScreen<ALDrugCallBackDetailViewController>(
        [url](ALDrugCallBackDetailViewController& page) { page.goUrl = url; });
}

void ALDrugDetailViewController::addNoticeView() {
    const double W = contentView->width();
    auto label = ZXUIHelper::createUILabelWithText(kTipText, kBodyText, plat::TextAlignment::Left,
                                                   Font::systemFont(14), W - 24);
    label->setOrigin(plat::Point{12, yOffSet_});
    if (contentScrollView_) contentScrollView_->addSubview(label);
    yOffSet_ += label->height() + 12;
}

void ALDrugDetailViewController::showCommenIofo(const std::shared_ptr<DrugInfoItemDTO>&) {}

// ---- Adding to the medicine box ----------------------------------------------------------

void ALDrugDetailViewController::doAddDrugBox() {
    if (addingToBox_) return;
    plat::AnalyticsReporter::shared().event("um_event_smjgyzhtjyx");
    if (!drugDto) return;

    std::optional<plat::Date> makeDate;
    std::optional<plat::Date> useDate;
    if (drugDto->items) {
        for (const auto& item : *drugDto->items) {
            if (!item) continue;
            if (item->itemId == "productDate") {
                makeDate = date_format::dateFromString(textOf(item->value), "yyyy-MM-dd");
            } else if (item->itemId == "expiredDate") {
                useDate = date_format::dateFromString(textOf(item->value), "yyyy-MM-dd");
            } else if (makeDate && useDate) {
                break;
            }
        }
    }

    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    auto& hud = ZXHUDAlertUtils::shareInstance();
    if (helper.isSameDrug(nullptr, drugDto->prodName, drugDto->produceEntName, makeDate, useDate)) {
        hud.toggleMessage(std::string(kDuplicateText));
        return;
    }
    auto model = ALDrugBoxModel::createEntity();
    model->setDrugName(drugDto->prodName);
    model->setDrugFactory(drugDto->produceEntName);
    model->setMakeDate(makeDate);
    model->setUseDate(useDate);
    // "+药箱" waits for this write: a second press must not add the drug twice.
    addingToBox_ = true;
    if (auto button = eventButton()) button->setEnabled(false);
    auto unblock = weakAction(this, [](ALDrugDetailViewController& screen) {
        screen.addingToBox_ = false;
        if (auto button = screen.eventButton()) button->setEnabled(true);
    });
    helper.addDrugBox(model, [unblock](const std::string& message, bool success) {
        unblock();
        // A failed write is told as such rather than as an addition.
        ZXHUDAlertUtils::shareInstance().toggleMessage(success ? std::string(kAddedText) : message);
    });
}
