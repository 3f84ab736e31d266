#pragma once
// Image helpers of the message object: stretchable images from bundle images, and a size cap.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace image_pres {

// The named bundle image made stretchable: left cap = width x leftScale, top cap = height x
// topScale, each truncated to whole points. Null when the image is missing.
std::shared_ptr<const plat::Image> resizedImage(const std::string& name, double leftScale,
                                                double topScale);
// The same for a given image.
std::shared_ptr<const plat::Image> resizedImg(const std::shared_ptr<const plat::Image>& image,
                                              double leftScale, double topScale);
// The image itself unless both sides are positive and the longer exceeds 512 points; then a copy
// redrawn at a size whose longer side is 512 (floored to whole points). A tall image keeps its
// proportion; a wide one takes width 512 and keeps its height when that is below 512.
std::shared_ptr<const plat::Image> cropImage(const std::shared_ptr<const plat::Image>& image);

}  // namespace image_pres
