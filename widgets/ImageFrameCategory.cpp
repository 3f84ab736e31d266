/*
 * Reads an image's size in points through free functions; a null image reads as 0, and the setters
 * leave the image unchanged.
 */
#include "widgets/ImageFrameCategory.h"

namespace image_frame {

double width(const std::shared_ptr<const plat::Image>& image) {
    return image ? image->size().width : 0;
}

double height(const std::shared_ptr<const plat::Image>& image) {
    return image ? image->size().height : 0;
}

void setWidth(const std::shared_ptr<const plat::Image>&, double) {}
void setHeight(const std::shared_ptr<const plat::Image>&, double) {}

}  // namespace image_frame
