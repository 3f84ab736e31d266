#include "platform/ui/ImageView.h"

#include "platform/graphics/GraphicsContext.h"

namespace plat {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}
ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}
ImageView::ImageView(std::shared_ptr<const Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    if (image_) setFrame(Rect(Point{}, image_->size()));
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<const Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Rect ImageView::imageRect() const {
    auto img = displayedImage();
    if (!img) return {};
    return contentModeRect(contentMode(), bounds(), img->size());
}

Size ImageView::sizeThatFits(Size) const {
    auto img = displayedImage();
    return img ? img->size() : Size{};
}

void ImageView::drawContent(GraphicsContext& gc, const Rect& b) {
    auto img = displayedImage();
    if (!img) return;
    const Rect dest = img->isResizable() ? b : contentModeRect(contentMode(), b, img->size());
    gc.drawImage(*img, dest);
}

}  // namespace plat
