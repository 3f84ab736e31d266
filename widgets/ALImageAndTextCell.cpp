// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/ALImageAndTextCell.h"

using namespace plat;

ALImageAndTextCell::ALImageAndTextCell(const Rect& frame) : CollectionViewCell(frame) {
    initContentView();
}

// Both views get their frames only in layoutSubviews, and they start with none.
void ALImageAndTextCell::initContentView() {
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    nameLabel_ = std::make_shared<Label>();
    nameLabel_->setTextAlignment(TextAlignment::Center);
    nameLabel_->setFont(Font::systemFont(14));
    addSubview(nameLabel_);
}

// The image is kept as well, so image() returns what was set.
void ALImageAndTextCell::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    imageView_->setImage(image_);
}

void ALImageAndTextCell::setName(const std::string& name) {
    name_ = name;
    nameLabel_->setText(name_);
}

void ALImageAndTextCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const double w = width(), h = height();
    // The name takes the bottom 33% of the height and the picture the rest. A 120-point-high cell
    // gives an 80.4-point image and a 39.6-point label at y 80.4.
    const double a = 0.33 * h;
    nameLabel_->setFrame(Rect(0, h - a, w, a));
    imageView_->setFrame(Rect(0, 0, w, h - a));
}
