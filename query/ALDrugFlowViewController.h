#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A drug's flow through the supply chain as a full-screen web page under "药品流向". The detail
// screen shows the flow inside its own flow tab; this screen is kept for a button row that opens
// it by class name. Only an http or https address is loaded, and a page that cannot be shown
// says so on the page (DrugWebPageScreen).
#include <optional>
#include <string>

#include "query/DrugWebPageScreen.h"

class ALDrugFlowViewController : public DrugWebPageScreen {
  public:
    static constexpr const char* kTitle = "药品流向";

    std::optional<std::string> drugFlowUrl;  // set by the opener before the screen loads

    void viewDidLoad() override;
    // Hides the navigation controller's toolbar and shows the back button; the base's own
    // appearance step is not run.
    void viewWillAppear(bool animated) override;
    void initPage();
};
