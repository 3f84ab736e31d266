#pragma once
// One health tip's page under the title "小贴士", with a star in the bar that stores the tip as a
// favourite (by its title) or removes it. The opener sets the tip before the screen loads.
#include <memory>

#include "app/JK_BaseViewController.h"
#include "platform/ui/Button.h"

class ALLittleDataDTO;

class ALTipsDetailViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "小贴士";
    static constexpr const char* kFavouriteType = "1";

    void setDto(std::shared_ptr<ALLittleDataDTO> dto) { dto_ = std::move(dto); }
    const std::shared_ptr<ALLittleDataDTO>& dto() const { return dto_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initPage();
    void initRightButton();
    // Reads whether the tip is a favourite and shows it on the star.
    void isCollected();
    // Marks or unmarks the tip; the star takes no further press while a mark is being written.
    void collectAction();

    bool collected() const { return isCollected_; }

    std::shared_ptr<plat::Button> naviBtn;

  private:
    bool isCollected_ = false;
    bool saving_ = false;
    std::shared_ptr<ALLittleDataDTO> dto_;
};
