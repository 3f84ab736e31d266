#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A drug's flow through the supply chain as a full-screen web page under "药品流向". The detail
// screen shows the flow inside its own flow tab; this screen is kept for a button row that opens
// it by class name. Only an http or https address is loaded; anything else leaves the page blank.
#include <optional>
#include <string>

#include "app/JK_BaseViewController.h"

class ALDrugFlowViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "药品流向";

    std::optional<std::string> drugFlowUrl;  // set by the opener before the screen loads

    void viewDidLoad() override;
    // Hides the navigation controller's toolbar and shows the back button; the base's own
    // appearance step is not run.
    void viewWillAppear(bool animated) override;
    void initPage();
};
