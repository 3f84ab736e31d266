#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// One row of the drug information tree: a heading ("showType" 1) on a grey 40-point row in white
// text, with " + " in front when the item has nested items; a paragraph ("showType" 2) on white,
// wrapped over as many lines as its value needs. A row reads "   name：value"; without a name it
// reads "   value" (and a heading with nested items " + value"); an absent value is empty.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"
#include "widgets/RUILabel.h"

class DrugInfoItemDTO;

class ALDrugInfoCell : public plat::TableViewCell {
  public:
    ALDrugInfoCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 40; }
    // The height a row needs at the given tree width: 40 for a heading, otherwise the wrapped
    // value (bold 16, at width - 24) plus 24.
    static double rowHeight(const DrugInfoItemDTO& item, double treeWidth);
    // Whether the item has nested items (a non-empty children list).
    static bool hasChildren(const DrugInfoItemDTO& item);

    const std::shared_ptr<DrugInfoItemDTO>& cellDto() const { return cellDto_; }
    // Stores the item and refills the label.
    void setCellDto(std::shared_ptr<DrugInfoItemDTO> cellDto);

    void layoutSubviews() override;

    std::shared_ptr<RUILabel> userNameLabel;

  private:
    void setupViews();
    void updateUI();

    std::shared_ptr<DrugInfoItemDTO> cellDto_;
};
