#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// One row of the health-tips list: the tip's title in bold, 40 points high.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"
#include "widgets/RUILabel.h"

class ALLittleDataDTO;

class ALHomeLittleCell : public plat::TableViewCell {
  public:
    ALHomeLittleCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 40; }

    const std::shared_ptr<ALLittleDataDTO>& cellDto() const { return cellDto_; }
    void setCellDto(std::shared_ptr<ALLittleDataDTO> cellDto);

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;

  private:
    void updateUI();

    std::shared_ptr<ALLittleDataDTO> cellDto_;
};
