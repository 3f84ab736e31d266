#pragma once
// One row of the favourites list: the tip's title in bold, vertically centred, and in edit mode
// a mark button before it (the title then moves right to make room). 65 points high.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/RUILabel.h"

class ALLittleDataDTO;

class ALCollectionViewCell : public plat::TableViewCell {
  public:
    ALCollectionViewCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 65; }

    const std::shared_ptr<ALLittleDataDTO>& cellDto() const { return cellDto_; }
    void setCellDto(std::shared_ptr<ALLittleDataDTO> cellDto);
    bool isEditting() const { return isEditting_; }
    void setIsEditting(bool isEditting);

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;
    std::shared_ptr<plat::Button> selectImageView;

  private:
    void updateUI();

    bool isEditting_ = false;
    std::shared_ptr<ALLittleDataDTO> cellDto_;
};
