#pragma once
// The fourth tab, "更多": feedback, the store's rating page, the about page and a version row, as
// settings rows on AKRedPointCell cells.
#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "platform/ui/TableView.h"
#include "widgets/ADPersonCenterDTO.h"
#include "widgets/ZXTableViewDataSource.h"

class ADPersonalInfoViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "更多";
    static constexpr const char* kCellIdentifier = "AKRedPointCell";
    static constexpr const char* kVersionText = "V3.1 for iPhone";
    static constexpr int kRatingRowId = 12;
    static constexpr const char* kCellType = "CELL_AD";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void addAllUIResources();
    void addSettingTableView();
    void initData();
    std::shared_ptr<plat::TableViewCell> createMicroShoppingListItemCell(
        const std::shared_ptr<ADPersonCenterDTO>& row, const ZXSectionDictionary& sectinData,
        plat::TableView& tableView);
    // The 13-point band above the second group.
    std::shared_ptr<plat::View> createHeaderView(const ZXSectionDictionary& sectionData,
                                                 double width);
    void rowSelected(const std::shared_ptr<ADPersonCenterDTO>& row);
    // The first three characters, "****", the last four. Texts shorter than four characters are
    // given back unchanged.
    static std::string changeNumberToAsterisk(const std::string& text);

    // The store's review page of this app, from the StoreHost and StoreAppId settings.
    static std::string storeReviewURL();

    double yOffSet = 0;
    double tableViewHeight = 0;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
};
