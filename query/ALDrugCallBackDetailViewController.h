#pragma once
// The recall notice of a recalled drug, as a web page. The drug detail screen opens it with the
// address of the answer's recall item; only an http or https address is loaded, and a page that
// cannot be shown says so on the page (DrugWebPageScreen).
#include <optional>
#include <string>

#include "query/DrugWebPageScreen.h"

class ALDrugCallBackDetailViewController : public DrugWebPageScreen {
  public:
    static constexpr const char* kTitle = "药品召回信息";

    std::optional<std::string> goUrl;  // set by the opener before the screen loads

    void viewDidLoad() override;
    // Hides the navigation controller's toolbar; the back button stays as the base made it.
    void viewWillAppear(bool animated) override;
    void initPage();
};
