#pragma once
// The tests' window into the detail screen's state: the layout position, the parts the layout
// steps made, the recall found in the answer. The app never reads these; the screen names
// this class its friend so they stay out of its public face.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "query/ALDrugDetailViewController.h"

class ALDrugDetailViewControllerTestPeer {
  public:
    explicit ALDrugDetailViewControllerTestPeer(const ALDrugDetailViewController& screen)
        : s_(screen) {}

    double yOffSet() const { return s_.yOffSet_; }
    const std::shared_ptr<plat::ScrollView>& contentScrollView() const {
        return s_.contentScrollView_;
    }
    const std::shared_ptr<ZXBtnSegmentedControl>& segmente() const { return s_.segmente_; }
    const std::shared_ptr<plat::View>& drugInfoListView() const { return s_.drugInfoListView_; }
    const std::shared_ptr<plat::View>& drugFlowView() const { return s_.drugFlowView_; }
    const std::shared_ptr<plat::View>& callBackView() const { return s_.callBackView_; }
    const std::shared_ptr<plat::View>& tipView() const { return s_.tipView_; }
    const std::shared_ptr<plat::ImageView>& drugImageView() const { return s_.drugImageView_; }
    std::int64_t selectIndex() const { return s_.selectIndex_; }
    bool isDrugCallBack() const { return s_.isDrugCallBack_; }
    const std::optional<std::string>& goUrl() const { return s_.goUrl_; }
    const std::optional<std::string>& recallContent() const { return s_.recallContent_; }

  private:
    const ALDrugDetailViewController& s_;
};

// peer(screen).yOffSet() reads as the screen's state for tests.
inline ALDrugDetailViewControllerTestPeer peer(const ALDrugDetailViewController& screen) {
    return ALDrugDetailViewControllerTestPeer(screen);
}
