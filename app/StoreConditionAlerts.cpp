#include "app/StoreConditionAlerts.h"

#include "app/ReminderStartupCheck.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using Kind = plat::StoreCondition::Kind;

StoreConditionAlerts& StoreConditionAlerts::shared() {
    static StoreConditionAlerts alerts;
    return alerts;
}

void StoreConditionAlerts::install() {
    plat::RecordStore::setProblemHandler(
        [](const plat::StoreProblem& problem) { shared().handle(problem); });
}

void StoreConditionAlerts::showLaunchCondition() {
    const plat::StoreCondition condition = plat::RecordStore::defaultCondition();
    if (condition.ready()) return;
    if (condition.kind == Kind::Damaged) {
        offerNewStore();
        return;
    }
    auto [title, text] = noticeFor(condition, false);
    ZXHUDAlertUtils::shareInstance().queueZXColorAlert(title, text, std::nullopt, kOkButton, 1, 40,
                                                       [](ZXColorAlert&, std::int64_t) {});
}

void StoreConditionAlerts::handle(const plat::StoreProblem& problem) {
    const plat::StoreCondition& condition = problem.condition;
    if (condition.kind == Kind::Damaged) {
        if (offerOnScreen()) return;
        // A list that meets the damage again after "keep" was chosen adds nothing new; a save it
        // refuses does, and gets the way out again.
        if (declined_ && !problem.duringSave) return;
        offerNewStore();
        return;
    }
    if (!problem.duringSave) return;
    if (condition.kind != Kind::DiskFull && condition.kind != Kind::ReadOnly) return;
    auto [title, text] = noticeFor(condition, true);
    ZXHUDAlertUtils::shareInstance().queueZXColorAlert(title, text, std::nullopt, kOkButton, 1, 40,
                                                       [](ZXColorAlert&, std::int64_t) {});
}

std::pair<std::string, std::string> StoreConditionAlerts::noticeFor(
    const plat::StoreCondition& condition, bool duringSave) {
    switch (condition.kind) {
        case Kind::ReadOnly:
            if (duringSave) {
                return {"记录无法保存", "记录所在的文件夹或文件不允许写入，刚才的修改没有保存。"};
            }
            if (condition.readable) {
                return {"记录只能查看",
                        "记录所在的文件夹或文件不允许写入，新的记录和修改都无法保存。"};
            }
            return {"记录无法打开",
                    "记录所在的文件夹不允许写入，已保存的记录无法读取，新的记录也无法保存。"};
        case Kind::DiskFull:
            if (duringSave) return {"存储空间已满", "刚才的修改没有保存。请清理存储空间后再试。"};
            if (condition.readable) {
                return {"存储空间已满",
                        "记录只能查看，新的记录和修改都无法保存。请清理存储空间后重新打开应用。"};
            }
            return {"存储空间已满",
                    "已保存的记录暂时无法读取，新的记录也无法保存。请清理存储空间后重新打开应用。"};
        case Kind::NewerModel:
            return {"记录文件版本较新",
                    "记录文件由更新版本的应用写入，这个版本无法读取，也不会改动它。"
                    "请安装最新版本。"};
        case Kind::Damaged:
            return {kDamagedTitle, kDamagedText};
        case Kind::Unavailable:
        case Kind::Ready:
            break;
    }
    return {"记录无法打开", "已保存的记录无法读取，新的记录也无法保存。请重新打开应用。"};
}

bool StoreConditionAlerts::offerOnScreen() const {
    if (!offerPending_) return false;
    // Waiting behind another alert, or open. An offer taken off the screen without a press
    // (nothing in the app does that) no longer counts.
    auto& hud = ZXHUDAlertUtils::shareInstance();
    return hud.queuedAlertCount() > 0 || (hud.alert && hud.alert->superview() != nullptr);
}

void StoreConditionAlerts::offerNewStore() {
    // Queued: the user must see it; an update offer coming meanwhile waits behind it.
    offerPending_ = true;
    ZXHUDAlertUtils::shareInstance().queueZXColorAlert(kDamagedTitle, std::string(kDamagedText),
                                                       std::string(kKeepButton), kNewStoreButton, 0,
                                                       40, [](ZXColorAlert&, std::int64_t index) {
                                                           auto& alerts = shared();
                                                           alerts.offerPending_ = false;
                                                           if (index == 1) {
                                                               alerts.startNewStore();
                                                           } else {
                                                               alerts.declined_ = true;
                                                           }
                                                       });
}

void StoreConditionAlerts::startNewStore() {
    std::string keptAs, error;
    auto& hud = ZXHUDAlertUtils::shareInstance();
    if (!plat::RecordStore::setAsideDamagedStore(&keptAs, &error)) {
        hud.toggleMessage(std::string(kNewStoreFailed));
        return;
    }
    declined_ = false;
    // The reminders of the file set aside are no longer stored: their notifications go now, not
    // at the next launch.
    reminder_startup::reconcileWithStore();
    refreshScreens();
    hud.toggleMessage(plat::strformat(kNewStoreDone, keptAs.c_str()));
}

// Screens hold records of the store that was set aside: those pushed are closed, and the one in
// front reads its records again, as when the user comes back to it.
void StoreConditionAlerts::refreshScreens() {
    auto* app = plat::Application::sharedApplication();
    plat::Window* window = app ? app->keyWindow() : plat::Window::keyWindow();
    if (!window || !window->rootViewController()) return;
    auto root = window->rootViewController();
    if (auto* nav = dynamic_cast<plat::NavigationController*>(root.get())) {
        nav->popToRootViewControllerAnimated(false);
    }
    if (!root->isVisible()) return;
    root->beginAppearanceTransition(false, false);
    root->endAppearanceTransition();
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
}
