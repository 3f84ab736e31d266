/*
 * Keeps the content view filling the cell at the cell's own origin whenever the frame changes, and
 * resets the cell's own selected and highlighted flags before reuse without calling their setters.
 */
#include "platform/ui/CollectionViewCell.h"

namespace plat {

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect()) {}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : View(frame),
      contentView_(std::make_shared<View>(Rect(0, 0, frame.size.width, frame.size.height))) {
    addSubview(contentView_);
}

void CollectionViewCell::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (contentView_) contentView_->setFrame(Rect(0, 0, frame.size.width, frame.size.height));
}

void CollectionViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

}  // namespace plat
