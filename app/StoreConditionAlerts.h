#pragma once
// Tells the user, in the app's own words, when the record store cannot be used as usual: opened
// for reading only (a folder or file that may not be written, a full disk), not opened at all,
// written by a newer build, or damaged. For a damaged store it offers the way out, a colour
// alert with two choices: keep things as they are (the records are only read, saves are off),
// or set the damaged file aside untouched, under a dated name, and start a new empty store.
// A new store is started only when the user chooses it. The offer comes back with every save
// the damage refuses, so a damaged store never fails saves for ever without a way out.
//
// Main thread only. Everything is shown through ZXHUDAlertUtils, as alerts that wait their turn
// rather than replace or be replaced.
#include <memory>
#include <string>

#include "platform/data/StoreCondition.h"

class StoreConditionAlerts {
  public:
    static StoreConditionAlerts& shared();

    // Texts shown to the user.
    static constexpr const char* kDamagedTitle = "记录文件已损坏";
    static constexpr const char* kDamagedText =
        "药箱、提醒、收藏和查询历史没能完整读出。为免损坏扩大，现在不再保存新的记录。"
        "可以把损坏的文件改名留存，新建一个空的记录文件。";
    static constexpr const char* kKeepButton = "暂不处理";
    static constexpr const char* kNewStoreButton = "新建记录文件";
    static constexpr const char* kNewStoreDone = "已新建记录文件，原文件留存为 %s";
    static constexpr const char* kNewStoreFailed = "新建记录文件失败，原来的文件没有改动";
    static constexpr const char* kOkButton = "确定";

    // Hears the store's problems from now on.
    void install();
    // Says what became of opening the store, if anything is amiss (after the window is up).
    void showLaunchCondition();
    // One problem met while running.
    void handle(const plat::StoreProblem& problem);

    // The title and text of the notice for a condition that is not a damaged store.
    static std::pair<std::string, std::string> noticeFor(const plat::StoreCondition& condition,
                                                         bool duringSave);

  private:
    StoreConditionAlerts() = default;
    void offerNewStore();
    void startNewStore();
    bool offerOnScreen() const;
    static void refreshScreens();

    bool offerPending_ = false;  // the offer waits or is open
    bool declined_ = false;      // "keep" chosen: reads that meet the damage do not ask again
};
