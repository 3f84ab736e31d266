/*
 * Makes stretchable images whose caps are a fraction of the image's size. Also limits an image's
 * longer side to 512 points by redrawing it onto a smaller canvas.
 */
#include "app/UIImagePres.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace image_pres {

std::shared_ptr<const plat::Image> resizedImage(const std::string& name, double leftScale,
                                                double topScale) {
    return resizedImg(plat::Image::named(name), leftScale, topScale);
}

std::shared_ptr<const plat::Image> resizedImg(const std::shared_ptr<const plat::Image>& image,
                                              double leftScale, double topScale) {
    if (!image) return nullptr;
    const plat::Size size = image->size();
    // Example: a 40 x 30 image with leftScale 0.2 and topScale 1.0 gets caps of left 8 and top 30.
    // The cast truncates, so 0.5 of 25 gives 12.
    const int left = static_cast<int>(size.width * leftScale);
    const int top = static_cast<int>(size.height * topScale);
    return image->stretchableImage(left, top);
}

std::shared_ptr<const plat::Image> cropImage(const std::shared_ptr<const plat::Image>& image) {
    constexpr double kMaxSide = 512;
    if (!image) return image;
    const plat::Size size = image->size();
    // Images with zero or negative sides come back unchanged, which also keeps the division below
    // away from zero.
    if (size.width <= 0 || size.height <= 0) return image;
    if (std::max(size.width, size.height) <= kMaxSide) return image;
    plat::Size target;
    if (size.height >= size.width) {
        // Tall case: a 600 x 1024 image becomes floor(600 x 512 / 1024) = 300 wide and 512 high.
        target = {std::floor(size.width * kMaxSide / size.height), kMaxSide};
    } else {
        target = {kMaxSide, std::floor(size.height < kMaxSide ? size.height : kMaxSide)};
    }
    // The copy keeps the source's scale, so its pixel density matches the original.
    plat::Canvas canvas(target, image->scale());
    canvas.context().drawImage(*image, plat::Rect(0, 0, target.width, target.height));
    return canvas.makeImage();
}

}  // namespace image_pres
