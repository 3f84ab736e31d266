#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The health-tips list: the server's current tips by title; a tap opens the tip page, where the
// tip can be kept as a favourite. No screen offers it yet; it opens by class name unconfigured.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/ui/TableView.h"
#include "widgets/ZXTableViewDataSource.h"

class ALLittleDataDTO;

class ALMoreTipsViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "小贴士";
    static constexpr const char* kCellIdentifier = "CONTACT_CELL";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void addAllUIResources();
    void getLittleData();
    void updateUI();
    std::shared_ptr<plat::TableViewCell> createCell(const std::shared_ptr<ALLittleDataDTO>& row,
                                                    const ZXSectionDictionary& sectinData,
                                                    plat::TableView& tableView);
    void rowSelected(const std::shared_ptr<ALLittleDataDTO>& row);

    double yOffSet = 0;
    double tableViewHeight = 0;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    std::vector<std::shared_ptr<ALLittleDataDTO>> tableArray;

  private:
    void addLittleTableView();
};
