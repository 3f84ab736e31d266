#pragma once
// Manual code entry: one field under the bar and the bar's button "查询". A code of exactly 13
// or 20 characters opens the drug detail screen as a new query; any other length is refused
// with a toast. The typed text stays in the field when the user comes back.
#include <memory>

#include "app/JK_BaseViewController.h"
#include "platform/ui/Button.h"
#include "widgets/ZXTextField.h"

class ALHandleSearchViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kPlaceholder = "请输入条形码数字";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void navEventActionHandler() override;
    void touchesBegan(const plat::Touch& touch) override;

    void setupViews();
    void initRightButton();
    void addSearchInputView();
    void handleSearchAction();

    std::shared_ptr<ZXTextField> inputField;

  private:
    std::shared_ptr<plat::Button> _naviBtn;
    double _yOffSet = 0;
};
