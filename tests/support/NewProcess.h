#pragma once
// What a case of a screen or app test starts from when its whole test program runs in one
// process: the process-wide state a new process of the app would find, whatever an earlier case
// left. Each case then passes alone (CTest runs one per process) and among the others, in any
// order (scripts/test.sh runs every program whole, shuffled).
#include <filesystem>

#include "app/ZXHUDAlertUtils.h"
#include "platform/core/BackgroundWrites.h"
#include "platform/core/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/BarcodeScanViewController.h"
#include "platform/ui/StatusBar.h"

namespace testing_support {

// No alert open or waiting, no user defaults, nothing scheduled and no badge, no analytics
// kept, no address opened, the status bar shown, and the scan screen's once-per-run hint not
// yet said. (Screens registered by name are forgotten by WindowTest::SetUp.)
inline void startAsANewProcess() {
    // An earlier launch's analytics task may still be writing.
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low).waitIdle();
    ZXHUDAlertUtils::shareInstance().reset();
    // An earlier case's saves may still be on their way to the files removed below.
    plat::file::flushPendingWrites();
    std::error_code ec;
    auto& defaults = plat::UserDefaults::standardUserDefaults();
    std::filesystem::remove(defaults.path(), ec);
    defaults.reload();
    auto& center = plat::LocalNotificationCenter::shared();
    center.setDeliveryHandler(nullptr);
    std::filesystem::remove(center.path(), ec);
    center.reload();
    std::filesystem::remove(plat::AnalyticsReporter::shared().path(), ec);
    plat::URLOpener::shared().clearOpenedURLs();
    plat::StatusBar::shared().setHidden(false);
    plat::BarcodeScanViewController::resetNoCameraHint();
}

}  // namespace testing_support
