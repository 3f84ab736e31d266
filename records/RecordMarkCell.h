#pragma once
// What a row of the history and favourites lists shares: a white background, the record it
// shows, and in edit mode the mark button before its texts, which then start further right. The
// mark shows the record's isSelected "1". A row sets its labels in updateUI() and places them
// from textX() in its layout, then calls layoutMark().
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "records/RecordMarkButton.h"
#include "records/RecordsStyle.h"

template <class Dto>
class RecordMarkCell : public plat::TableViewCell {
  public:
    const std::shared_ptr<Dto>& cellDto() const { return cellDto_; }
    void setCellDto(std::shared_ptr<Dto> cellDto) {
        cellDto_ = std::move(cellDto);
        updateUI();
    }
    bool isEditting() const { return isEditting_; }
    void setIsEditting(bool isEditting) {
        isEditting_ = isEditting;
        selectImageView->setHidden(!isEditting);
        setNeedsLayout();
    }

    std::shared_ptr<plat::Button> selectImageView = record_mark::makeMarkButton();

  protected:
    RecordMarkCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier)
        : plat::TableViewCell(style, reuseIdentifier) {
        setBackgroundColor(plat::Color::white());
        setBackgroundView(records_style::whiteBackground());
    }

    virtual void updateUI() = 0;
    // Where the row's texts start: past the mark in edit mode.
    double textX() const { return isEditting_ ? 54 : 12; }
    void layoutMark() {
        selectImageView->setHidden(!isEditting_);
        selectImageView->setSelected(cellDto_ && cellDto_->isSelected &&
                                     *cellDto_->isSelected == "1");
    }

    std::shared_ptr<Dto> cellDto_;

  private:
    bool isEditting_ = false;
};
