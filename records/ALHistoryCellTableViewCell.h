#pragma once
// One row of the query history list: the product name and, under it, the code at the left, the
// query day at the right, and in edit mode a mark button before them (the labels then move right
// to make room). 65 points high.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/RUILabel.h"

class ALDrugInfoDTO;

class ALHistoryCellTableViewCell : public plat::TableViewCell {
  public:
    ALHistoryCellTableViewCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 65; }

    const std::shared_ptr<ALDrugInfoDTO>& cellDto() const { return cellDto_; }
    void setCellDto(std::shared_ptr<ALDrugInfoDTO> cellDto);
    bool isEditting() const { return isEditting_; }
    void setIsEditting(bool isEditting);

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;
    std::shared_ptr<RUILabel> codeLabel;
    std::shared_ptr<RUILabel> timeLabel;
    std::shared_ptr<plat::Button> selectImageView;

  private:
    void updateUI();

    bool isEditting_ = false;
    std::shared_ptr<ALDrugInfoDTO> cellDto_;
};
