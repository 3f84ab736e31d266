#pragma once
// Class-level factories for the views the screens build in code (labels, image views, buttons,
// a search bar) and a reader of one pixel's colour.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"

// A bitmap drawing context: one byte each of alpha, red, green and blue per pixel (alpha first,
// premultiplied), rows of width x 4 bytes.
struct ZXBitmapContext {
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
    std::vector<std::uint8_t> data;
};

class ZXUIHelper {
  public:
    // Image views added to the target.
    static std::shared_ptr<plat::ImageView> addUIImageViewWithImage(
        std::shared_ptr<const plat::Image> image, const plat::Rect& frame, plat::View* target);
    static std::shared_ptr<plat::ImageView> addUIImageViewWithImage(
        std::shared_ptr<const plat::Image> image, plat::Size size, plat::Point center,
        plat::View* target);
    static std::shared_ptr<plat::ImageView> addUIImageViewWithImage(
        std::shared_ptr<const plat::Image> image, plat::Size size, plat::Point center,
        plat::Point anchorPoint, plat::View* target);

    // A custom button with foreground images for normal and highlighted, added to the target.
    static std::shared_ptr<plat::Button> addUIButtonWithNormalImage(
        std::shared_ptr<const plat::Image> normalImage,
        std::shared_ptr<const plat::Image> hilightImage, const plat::Rect& frame,
        plat::View* target);
    // A custom button with background images, a title and its font, added to the target.
    static std::shared_ptr<plat::Button> addUIButtonWithNormalImage(
        std::shared_ptr<const plat::Image> normalImage,
        std::shared_ptr<const plat::Image> hilightImage, const plat::Rect& frame,
        const std::string& title, const plat::Font& font, plat::View* target);

    // Labels with a clear background; not added to any view.
    static std::shared_ptr<plat::Label> addUILabelWithFrame(const plat::Rect& frame,
                                                            const std::string& text,
                                                            const plat::Color& textColor,
                                                            plat::TextAlignment textAlignment,
                                                            const plat::Font& font);
    // At (0, 0), the size of the text on one line.
    static std::shared_ptr<plat::Label> addUILabelWithText(const std::string& text,
                                                           const plat::Color& textColor,
                                                           plat::TextAlignment textAlignment,
                                                           const plat::Font& font);
    // At (0, 0), the size of the text wrapped at word boundaries to the width; unlimited lines.
    static std::shared_ptr<plat::Label> createUILabelWithText(const std::string& text,
                                                              const plat::Color& textColor,
                                                              plat::TextAlignment textAlignment,
                                                              const plat::Font& font, double width);

    // A search bar without background, clear button, cancel button; the icon (when given) as its
    // bookmark button.
    static std::shared_ptr<plat::SearchBar> commSearchBarWithFrame(
        const plat::Rect& frame, std::shared_ptr<const plat::Image> bookmarkIcon);

    // The colour of the pixel at the point (pixels, rounded to the nearest whole number), or none
    // when the point lies outside the image or the image cannot be read.
    static std::optional<plat::Color> getPixelColorAtLocation(
        plat::Point point, std::shared_ptr<const plat::Image> image);
    // A context of the image's pixel size (not yet drawn into), or none.
    static std::unique_ptr<ZXBitmapContext> createARGBBitmapContextFromImage(
        std::shared_ptr<const plat::Image> image);
};
