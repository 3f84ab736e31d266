#pragma once
// The service tab: a fixed menu of four rows, each opening one of the user's record screens by
// its class name with the row's text as its title. The table is bound with ZXTableBinding.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/ui/TableView.h"
#include "widgets/ZXSection.h"
#include "widgets/ZXTableViewDataSource.h"

class ALAdminServiceViewController : public JK_BaseViewController {
  public:
    struct Row {
        std::string name;    // row text and the opened screen's title
        std::string image;   // bundle image of the row's icon
        std::string module;  // class name of the screen to open
    };

    void viewDidLoad() override;
    void initData();
    void initContentView();

    std::vector<std::shared_ptr<Row>> datas;
    std::shared_ptr<plat::TableView> tableView;

  private:
    std::shared_ptr<plat::TableViewCell> createCell(const std::shared_ptr<Row>& row,
                                                    const ZXSectionDictionary& section,
                                                    plat::TableView& table);
    void rowSelected(const std::shared_ptr<Row>& row);

    std::shared_ptr<ZXTableViewDataSource> dataSource_;
};
