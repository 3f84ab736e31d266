#pragma once
// The cell of one settings row: icon, title, a right-aligned info text, a red dot right of the
// title and, for rows of type 2, a switch at the right end. Laid out for a 44-point row
// whatever the row's height.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ADPersonCenterDTO.h"

class AKRedPointCell : public plat::TableViewCell {
  public:
    AKRedPointCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 44; }

    const std::shared_ptr<ADPersonCenterDTO>& cellDto() const { return cellDto_; }
    // Stores the row and fills the cell from it.
    void setCellDto(std::shared_ptr<ADPersonCenterDTO> cellDto);

    // The switch's touch-up-inside action: flipping the switch changes nothing else.
    void switchsSelectAction(plat::Switch& sender);
    void setSwitchSelectState();

    void layoutSubviews() override;

    // The parts (tests and screens read them).
    const std::shared_ptr<plat::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<plat::Label>& titLabel() const { return titLabel_; }
    const std::shared_ptr<plat::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<plat::Layer>& redDotLayer() const { return redDotLayer_; }
    const std::shared_ptr<plat::Switch>& switchs() const { return switchs_; }

  private:
    void updateCell();

    std::shared_ptr<plat::ImageView> iconImageView_;
    std::shared_ptr<plat::Label> titLabel_;
    std::shared_ptr<plat::Label> infoLabel_;
    std::shared_ptr<plat::Layer> redDotLayer_;
    std::shared_ptr<plat::Switch> switchs_;
    std::shared_ptr<ADPersonCenterDTO> cellDto_;
};
