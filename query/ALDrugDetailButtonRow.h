#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The detail screen's button row: "附近药店", which does nothing, and "药品流向", which opens the
// full-screen flow page at a fixed sample address from the screen that laid the row out. The
// row is its two buttons, added to a scroll view of that screen; their taps do nothing once the
// screen is gone. Main thread only.
#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

class ALDrugDetailButtonRow {
  public:
    // The two grey buttons (80 x 30, at 12 and 104 points in) on the scroll view at yOffSet,
    // which grows by the row and the gap below it (42).
    static ALDrugDetailButtonRow addOperBtn(JK_BaseViewController& screen, plat::ScrollView& scroll,
                                            double& yOffSet);
    static void nearBtnHandler(JK_BaseViewController& screen);
    // Opens the full-screen flow page at sampleFlowURL().
    static void flowBtnHandler(JK_BaseViewController& screen);
    // The sample flow page: the query server's "/tovapp/liuxiangNew.jsp" with a device token
    // and two sample texts written in GBK; it does not depend on the answer shown.
    static std::string sampleFlowURL();

    std::shared_ptr<plat::Button> nearBtn;
    std::shared_ptr<plat::Button> flowBtn;
};
