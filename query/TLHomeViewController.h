#pragma once
// The first tab: a header with the product's name and a code field ("搜索" while editing), the
// scan button, a link to the full history list and the query history itself, newest first
// (an empty view while there is none). A typed code of 13 or 20 characters and a tapped history
// row open the drug detail screen; the scan button opens the scan screen.
#include <memory>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "query/ALHistoryCell.h"
#include "query/JK_EmptyHistoryView.h"
#include "widgets/RUILabel.h"
#include "widgets/ZXTableViewDataSource.h"

class ALDrugInfoDTO;
class ALHistoryList;

class TLHomeViewController : public JK_BaseViewController, public plat::TextFieldDelegate {
  public:
    static constexpr const char* kDisplayName = "岚衡";
    static constexpr const char* kPlaceholder = "请输入条形码数字";
    static constexpr const char* kScanHint = "中国药品电子监管码（20位）及商品条码（13位）";
    static constexpr const char* kScanEvent = "um_event_shysm";
    static constexpr const char* kCellIdentifier = "CONTACT_CELL";
    static constexpr double kAnimationSeconds = 0.2;

    ~TLHomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const plat::Touch& touch) override;

    void addAllUIResources();
    void getLittleData();
    void updateUI();
    std::shared_ptr<plat::TableViewCell> createCell(const std::shared_ptr<ALDrugInfoDTO>& record,
                                                    const ZXSectionDictionary& sectinData,
                                                    plat::TableView& tableView);
    void rowSelected(const std::shared_ptr<ALDrugInfoDTO>& record);
    void scanBtnHandler();
    void moreImageBtnAction();
    void searchAction();
    void deleteAllCharAction();
    void beganSearch();
    void searccBarAnimation();
    void defaultBarAnication();
    // Reached by nothing: the screen keeps no search bar.
    void searchBarSearchButtonClicked(plat::SearchBar& searchBar);
    void searchBarCancelButtonClicked(plat::SearchBar& searchBar);

    // ---- TextFieldDelegate -----------------------------------------------------------------
    void textFieldDidBeginEditing(plat::TextField& textField) override;
    void textFieldDidEndEditing(plat::TextField& textField) override;
    bool textFieldShouldChangeCharactersInRange(plat::TextField& textField, plat::TextRange range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(plat::TextField& textField) override;

    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    // The history last read, newest first; its rows are read from the store as they are shown.
    std::shared_ptr<ALHistoryList> tableArray;

    // The header's parts (tests and the driver look at them).
    std::shared_ptr<plat::View> codeSearchBar;
    std::shared_ptr<plat::TextField> inputField;
    std::shared_ptr<plat::Button> searchBtn;
    std::shared_ptr<RUILabel> titleLabel;
    std::shared_ptr<plat::Button> deleteAllCharBtn;
    std::shared_ptr<JK_EmptyHistoryView> emptyView;
    std::shared_ptr<plat::Button> scanButton;
    std::shared_ptr<plat::Button> moreButton;

  private:
    void addSearchView();
    void addScanView();
    void addLittleView();
    void addLittleTableView();
    // Places the clear button and the field inside the code bar at its current width.
    void placeCodeBarContent();
    // Fades `incoming` in and `outgoing` out while the code bar moves to barFrame; at the end
    // only `incoming` is shown.
    void swapBarAccessory(const std::shared_ptr<plat::View>& incoming,
                          const std::shared_ptr<plat::View>& outgoing, const plat::Rect& barFrame);
    double yOffSet = 0;
    double _tableViewHeight = 0;
    std::shared_ptr<plat::SearchBar> mySearchBar;
};
