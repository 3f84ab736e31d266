#pragma once
// The screen that answers one drug-code query. The opener sets barCode and operType ("1" a new
// query, saved to the history on success; "0" reopened from the history) before it loads; on
// loading it sends the query once and shows either the result (basic information, recall
// banner, tip strip, information rows and, for a supervision code, the flow page) or an empty
// view with the answer's message. The bar's "+药箱" puts the drug into the medicine box.
// Main thread only, like every screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DrugCodeEntry.h"
#include "app/JK_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ALDrugInfoDTO;
class DrugInfoItemDTO;
class ResponseDTO;
class ZXBtnSegmentedControl;

class ALDrugDetailViewController : public JK_BaseViewController,
                                   public drug_code_entry::QueryTarget {
  public:
    static constexpr const char* kTitle = "查询结果";
    static constexpr const char* kTipText =
        "温馨提示：您现在扫描的是商品条码，如扫描20位“中国药品电子监管码”，将可能获得药品更详细信息"
        ".";
    static constexpr const char* kDuplicateText = "药品已经存在，不用重复添加";
    static constexpr const char* kAddedText = "添加成功";
    // A new query whose history row the store could not write.
    static constexpr const char* kHistoryNotKept = "本次查询未能保存到历史查询";
    // Said by the empty view when an answer without a drug (result code 0) brought no message
    // of its own; a failure without a message says ResponseDTO::kNetworkFailureText.
    static constexpr const char* kNoResultText = "未查询到该药品信息，请核对后重新查询";

    ALDrugDetailViewController();
    ~ALDrugDetailViewController() override;

    // ---- Properties ------------------------------------------------------------------------
    std::shared_ptr<ALDrugInfoDTO> drugDto;  // the answer; set on success only
    // barCode and operType: drug_code_entry::QueryTarget's, set by the opener
    std::string codeType;   // "0" product barcode, "1" supervision code
    std::string urlString;  // declared, unused
    bool expanded = false;  // declared, unused

    // ---- Screen ----------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The bar's right-hand button: adds the drug to the medicine box.
    void navEventActionHandler() override;

    void getDrugInfoData();
    void processData();
    void setUpViews();
    void setupEmptyView(const std::optional<std::string>& text);
    // Adds the drug to the medicine box; takes no further press while its write is in flight.
    void doAddDrugBox();

    // Layout steps of the result.
    void addRightOperBtn();
    void addCallBackView();
    void addTips();
    void addBasicInfo();
    void addSegBtnView();
    void addDrugInfoTitle();
    void addDrugDetailView();
    void addDrugInfoListView();
    void changeTabView();
    void addDrugFlowView();
    void goAction();
    // Belong to the layout; nothing calls them.
    void addNoticeView();
    void showCommenIofo(const std::shared_ptr<DrugInfoItemDTO>& item);

    // An item's showType read as a decimal integer (white space skipped, digits up to the first
    // other character; 0 when there is no number).
    static std::int64_t showTypeValue(const std::optional<std::string>& showType);
    // The flow page's address for the answer.
    std::string flowPageURL() const;
    // Whether the answer has arrived (the result or the empty view is shown).
    bool hasAnswer() const { return answered_; }

  private:
    // Reads the state below for the tests (tests/query/ALDrugDetailViewControllerTestPeer.h).
    friend class ALDrugDetailViewControllerTestPeer;

    double yOffSet_ = 0;
    std::shared_ptr<plat::ScrollView> contentScrollView_;
    std::shared_ptr<ZXBtnSegmentedControl> segmente_;
    std::shared_ptr<plat::View> drugInfoListView_;
    std::shared_ptr<plat::View> drugFlowView_;
    std::int64_t selectIndex_ = 0;
    bool isDrugCallBack_ = false;
    std::optional<std::string> goUrl_;
    std::optional<std::string> recallContent_;

    std::shared_ptr<plat::View> callBackView_;
    std::shared_ptr<plat::View> tipView_;
    std::shared_ptr<plat::ImageView> drugImageView_;
    bool answered_ = false;
    bool addingToBox_ = false;
};
