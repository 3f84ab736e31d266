#pragma once
// Shows an image under the view's content mode (scale-to-fill by default); a resizable image
// filling the view is drawn nine-slice. While highlighted it shows highlightedImage when set.
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace plat {

class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Frame (0, 0, image size).
    explicit ImageView(std::shared_ptr<const Image> image);

    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    const std::shared_ptr<const Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<const Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    // Drawn darkened (a pressed button without a pressed image of its own).
    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool d);
    // The image drawn now.
    std::shared_ptr<const Image> displayedImage() const;
    // Where the displayed image lands in the bounds.
    Rect imageRect() const;

    Size sizeThatFits(Size size) const override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;

    // Draws img into dest; with dim > 0 its opaque parts are darkened by black at that alpha.
    static void drawImage(GraphicsContext& gc, const Image& img, const Rect& dest, double dim);
    static constexpr double kPressedDim = 0.3;

  private:
    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> highlightedImage_;
    bool highlighted_ = false;
    bool dimmed_ = false;
};

}  // namespace plat
