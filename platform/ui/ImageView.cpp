/*
 * Draws image_, or highlightedImage_ while highlighted, either placed by the content mode or
 * stretched over the bounds when the image is resizable, and darkens it by kPressedDim while
 * dimmed. Each setter requests a redraw; setDimmed does so only when the value actually changes.
 */
#include "platform/ui/ImageView.h"

#include <cairo.h>

#include "platform/graphics/GraphicsContext.h"

namespace plat {

ImageView::ImageView() {
    // An image view handles no touches by default.
    setUserInteractionEnabled(false);
}
ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}
ImageView::ImageView(std::shared_ptr<const Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    // The frame takes the image's size so the image shows unscaled; a null image leaves the
    // default frame.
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

void ImageView::setDimmed(bool d) {
    if (d == dimmed_) return;
    dimmed_ = d;
    setNeedsDisplay();
}

void ImageView::drawImage(GraphicsContext& gc, const Image& img, const Rect& dest, double dim) {
    auto* cr = static_cast<cairo_t*>(gc.native());
    // With no dimming, or when gc has no cairo context behind it, the image is drawn plainly.
    if (dim <= 0 || !cr) {
        gc.drawImage(img, dest);
        return;
    }
    // Darken only where the image has ink: draw it into a group, paint black on top of its own
    // pixels (ATOP keeps the image's alpha), then composite the group.
    cairo_push_group(cr);
    gc.drawImage(img, dest);
    // Example: with dim 0.3, an opaque pixel gets 30% black over it, while transparent pixels stay
    // transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0, 0, 0, dim);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
    // While highlighted without a highlighted image, image_ is shown.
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
    // A resizable image fills b and is stretched by gc.drawImage; any other image keeps its
    // content-mode placement.
    const Rect dest = img->isResizable() ? b : contentModeRect(contentMode(), b, img->size());
    drawImage(gc, *img, dest, dimmed_ ? kPressedDim : 0);
}

}  // namespace plat
