#pragma once
// One row of the home tab's query history: the product name at the top left, the code below
// it and the query day at the right, centred in the 55-point row. The labels keep the one-line
// size of their texts (nothing is truncated or wrapped).
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"
#include "widgets/RUILabel.h"

class ALDrugInfoDTO;

class ALHistoryCell : public plat::TableViewCell {
  public:
    ALHistoryCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 55; }

    const std::shared_ptr<ALDrugInfoDTO>& cellDto() const { return cellDto_; }
    // Stores the record and refills the labels.
    void setCellDto(std::shared_ptr<ALDrugInfoDTO> cellDto);

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;
    std::shared_ptr<RUILabel> codeLabel;
    std::shared_ptr<RUILabel> timeLabel;

  private:
    void setupViews();
    void updateUI();

    std::shared_ptr<ALDrugInfoDTO> cellDto_;
};
