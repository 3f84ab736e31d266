#pragma once
// The image extension that answers an image's size as width and height (points). An image's
// size cannot be changed: the setters do nothing.
#include <memory>

#include "platform/graphics/Image.h"

namespace image_frame {

// 0 for no image.
double width(const std::shared_ptr<const plat::Image>& image);
double height(const std::shared_ptr<const plat::Image>& image);
// Do nothing.
void setWidth(const std::shared_ptr<const plat::Image>& image, double width);
void setHeight(const std::shared_ptr<const plat::Image>& image, double height);

}  // namespace image_frame
