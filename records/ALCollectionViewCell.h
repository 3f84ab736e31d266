#pragma once
// One row of the favourites list: the tip's title in bold, vertically centred, and in edit mode
// a mark button before it (the title then moves right to make room). 65 points high.
#include <memory>
#include <string>

#include "net/ALLittleDataDTO.h"
#include "records/RecordMarkCell.h"
#include "widgets/RUILabel.h"

class ALCollectionViewCell : public RecordMarkCell<ALLittleDataDTO> {
  public:
    ALCollectionViewCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 65; }

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;

  private:
    void updateUI() override;
};
