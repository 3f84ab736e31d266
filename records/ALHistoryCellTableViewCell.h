#pragma once
// One row of the query history list: the product name and, under it, the code at the left, the
// query day at the right, and in edit mode a mark button before them (the labels then move right
// to make room). 65 points high.
#include <memory>
#include <string>

#include "net/ALDrugInfoDTO.h"
#include "records/RecordMarkCell.h"
#include "widgets/RUILabel.h"

class ALHistoryCellTableViewCell : public RecordMarkCell<ALDrugInfoDTO> {
  public:
    ALHistoryCellTableViewCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 65; }

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;
    std::shared_ptr<RUILabel> codeLabel;
    std::shared_ptr<RUILabel> timeLabel;

  private:
    void updateUI() override;
};
