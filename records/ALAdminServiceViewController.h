#pragma once
// The service tab: a fixed menu of four rows, each opening one of the user's record screens by
// its class name with the row's text as its title.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/ui/TableView.h"

class ALAdminServiceViewController : public JK_BaseViewController,
                                     public plat::TableViewDataSource,
                                     public plat::TableViewDelegate {
  public:
    struct Row {
        std::string name;    // row text and the opened screen's title
        std::string image;   // bundle image of the row's icon
        std::string module;  // class name of the screen to open
    };
    ~ALAdminServiceViewController() override;

    void viewDidLoad() override;
    void initData();
    void initContentView();

    std::int64_t numberOfRows(plat::TableView& table, std::int64_t section) override;
    std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table,
                                                    const plat::IndexPath& indexPath) override;
    bool canEditRow(plat::TableView&, const plat::IndexPath&) override { return false; }
    void didSelectRow(plat::TableView& table, const plat::IndexPath& indexPath) override;

    std::vector<Row> datas;
    std::shared_ptr<plat::TableView> tableView;
};
