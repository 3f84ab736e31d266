#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A grid cell: a picture over the upper two thirds and a centred name in the lower third.
// Both views sit directly on the cell, not on its content view.
#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ALImageAndTextCell : public plat::CollectionViewCell {
  public:
    explicit ALImageAndTextCell(const plat::Rect& frame);

    void initContentView();

    const std::shared_ptr<plat::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<plat::Label>& nameLabel() const { return nameLabel_; }

    const std::shared_ptr<const plat::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const plat::Image> image);
    const std::string& name() const { return name_; }
    void setName(const std::string& name);

    void layoutSubviews() override;

  private:
    std::shared_ptr<plat::ImageView> imageView_;
    std::shared_ptr<plat::Label> nameLabel_;
    std::shared_ptr<const plat::Image> image_;
    std::string name_;
};
