/*
 * Factory functions that create platform views on shared pointers, configure them, attach them to
 * the target when one is given, and return them so the caller keeps a handle. The label factories
 * all end in addUILabelWithFrame; the text variants first measure the text to size a frame at the
 * origin. The search-bar factory configures the bar and then walks its subview tree. The pixel
 * reader gets a zeroed ARGB buffer from createARGBBitmapContextFromImage, fills it with
 * premultiplied pixels and reads a single pixel from it.
 */
#include "widgets/ZXUIHelper.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/TextField.h"
#include "style/Palette.h"

using namespace plat;

std::shared_ptr<ImageView> ZXUIHelper::addUIImageViewWithImage(std::shared_ptr<const Image> image,
                                                               const Rect& frame, View* target) {
    auto v = std::make_shared<ImageView>(frame);
    v->setImage(std::move(image));
    // A null target is allowed; the view is then returned without a superview.
    if (target) target->addSubview(v);
    return v;
}

std::shared_ptr<ImageView> ZXUIHelper::addUIImageViewWithImage(std::shared_ptr<const Image> image,
                                                               Size size, Point center,
                                                               View* target) {
    // The frame only gives the size at the origin, and setCenter then moves it into place.
    auto v = std::make_shared<ImageView>(Rect(0, 0, size.width, size.height));
    v->setImage(std::move(image));
    v->setCenter(center);
    if (target) target->addSubview(v);
    return v;
}

std::shared_ptr<ImageView> ZXUIHelper::addUIImageViewWithImage(std::shared_ptr<const Image> image,
                                                               Size size, Point center,
                                                               Point anchorPoint, View* target) {
    auto v = std::make_shared<ImageView>(Rect(0, 0, size.width, size.height));
    v->setImage(std::move(image));
    // The anchor point is set on the layer before the centre is applied.
    v->layer().setAnchorPoint(anchorPoint);
    v->setCenter(center);
    if (target) target->addSubview(v);
    return v;
}

std::shared_ptr<Button> ZXUIHelper::addUIButtonWithNormalImage(
    std::shared_ptr<const Image> normalImage, std::shared_ptr<const Image> hilightImage,
    const Rect& frame, View* target) {
    auto b = std::make_shared<Button>(frame, ButtonType::Custom);
    // The images are foreground images here, while the titled overload sets them as background
    // images.
    b->setImage(std::move(normalImage), ControlState::Normal);
    b->setImage(std::move(hilightImage), ControlState::Highlighted);
    if (target) target->addSubview(b);
    return b;
}

std::shared_ptr<Button> ZXUIHelper::addUIButtonWithNormalImage(
    std::shared_ptr<const Image> normalImage, std::shared_ptr<const Image> hilightImage,
    const Rect& frame, const std::string& title, const Font& font, View* target) {
    auto b = std::make_shared<Button>(frame, ButtonType::Custom);
    b->setBackgroundImage(std::move(normalImage), ControlState::Normal);
    b->setBackgroundImage(std::move(hilightImage), ControlState::Highlighted);
    b->setTitle(title, ControlState::Normal);
    b->titleLabel().setFont(font);
    if (target) target->addSubview(b);
    return b;
}

std::shared_ptr<Label> ZXUIHelper::addUILabelWithFrame(const Rect& frame, const std::string& text,
                                                       const Color& textColor,
                                                       TextAlignment textAlignment,
                                                       const Font& font) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(textColor);
    l->setTextAlignment(textAlignment);
    // Labels always get a clear background, whatever the caller later places behind them.
    l->setBackgroundColor(Color::clear());
    return l;
}

std::shared_ptr<Label> ZXUIHelper::addUILabelWithText(const std::string& text,
                                                      const Color& textColor,
                                                      TextAlignment textAlignment,
                                                      const Font& font) {
    // Measured as one line with no width limit, so long text gives a wide label.
    const Size s = TextMeasurer::singleLineSize(text, font);
    return addUILabelWithFrame(Rect(0, 0, s.width, s.height), text, textColor, textAlignment, font);
}

std::shared_ptr<Label> ZXUIHelper::createUILabelWithText(const std::string& text,
                                                         const Color& textColor,
                                                         TextAlignment textAlignment,
                                                         const Font& font, double width) {
    TextLayoutOptions o;
    o.font = font;
    o.maxWidth = width;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    o.alignment = textAlignment;
    // Empty text skips measuring and gets a default-constructed size.
    const Size s = text.empty() ? Size{} : TextMeasurer::sizeOf(text, o);
    auto l =
        addUILabelWithFrame(Rect(0, 0, s.width, s.height), text, textColor, textAlignment, font);
    // These repeat the measuring options, so the label wraps the same way the frame was sized.
    l->setNumberOfLines(0);
    l->setLineBreakMode(LineBreakMode::WordWrap);
    return l;
}

std::shared_ptr<SearchBar> ZXUIHelper::commSearchBarWithFrame(
    const Rect& frame, std::shared_ptr<const Image> bookmarkIcon) {
    auto bar = std::make_shared<SearchBar>(frame);
    bar->setTranslucent(true);
    bar->setBarStyle(BarStyle::Default);
    bar->setBackgroundColor(Color::clear());
    bar->setKeyboardType(KeyboardType::Default);
    bar->setPlaceholder("");
    bar->setText("");
    bar->setShowsCancelButton(false);
    bar->setTintColor(palette::secondaryText);
    if (bookmarkIcon) {
        bar->setShowsBookmarkButton(true);
        bar->setImage(std::move(bookmarkIcon), SearchBarIcon::Bookmark, ControlState::Normal);
    }
    // auto without & copies the list, so removing a subview inside the loop does not disturb the
    // iteration; only two levels of the tree are visited.
    const auto direct = bar->subviews();
    for (const auto& sub : direct) {
        const auto inner = sub->subviews();
        for (const auto& v : inner) {
            // With the background view removed, the bar shows the clear colour set above, and the
            // text field loses its clear button.
            if (dynamic_cast<SearchBarBackground*>(v.get()))
                v->removeFromSuperview();
            else if (auto* field = dynamic_cast<SearchBarTextField*>(v.get()))
                field->setClearButtonMode(TextFieldViewMode::Never);
        }
    }
    return bar;
}

std::unique_ptr<ZXBitmapContext> ZXUIHelper::createARGBBitmapContextFromImage(
    std::shared_ptr<const Image> image) {
    if (!image) {
        std::fputs("Context not created!", stderr);
        return nullptr;
    }
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // Four bytes per pixel, computed in size_t so large images do not overflow int: a 100x50 image
    // gives 400 bytes per row and 20000 in all.
    const std::size_t bytesPerRow = static_cast<std::size_t>(w) * 4;
    const std::size_t size = bytesPerRow * static_cast<std::size_t>(h);
    auto ctx = std::unique_ptr<ZXBitmapContext>(new (std::nothrow) ZXBitmapContext);
    // nothrow new yields null instead of throwing, and a zero width or height is reported the same
    // way as a failed allocation.
    if (!ctx || size == 0) {
        std::fputs("Memory not allocated!", stderr);
        return nullptr;
    }
    try {
        // The buffer starts all zero; the fields below are set only once allocation has succeeded.
        ctx->data.assign(size, 0);
    } catch (const std::bad_alloc&) {
        std::fputs("Memory not allocated!", stderr);
        return nullptr;
    }
    ctx->width = w;
    ctx->height = h;
    ctx->bytesPerRow = bytesPerRow;
    return ctx;
}

std::optional<Color> ZXUIHelper::getPixelColorAtLocation(Point point,
                                                         std::shared_ptr<const Image> image) {
    // The whole image is converted on every call, before the point is checked.
    auto ctx = createARGBBitmapContextFromImage(image);
    if (!ctx) return std::nullopt;
    // Draw the image into the context: alpha-first, premultiplied bytes.
    for (int y = 0; y < ctx->height; ++y) {
        for (int x = 0; x < ctx->width; ++x) {
            // A pixel the image cannot supply becomes 0, which is fully transparent black.
            const std::uint32_t argb = image->pixelAt(x, y).value_or(0);
            const std::uint32_t a = argb >> 24;
            // Rounds to the nearest integer: with alpha 128, channel 255 gives (32640 + 127) / 255
            // = 128.
            auto pre = [a](std::uint32_t c) { return std::uint8_t((c * a + 127) / 255); };
            std::uint8_t* p = &ctx->data[std::size_t(y) * ctx->bytesPerRow + std::size_t(x) * 4];
            p[0] = std::uint8_t(a);
            p[1] = pre((argb >> 16) & 0xFF);
            p[2] = pre((argb >> 8) & 0xFF);
            p[3] = pre(argb & 0xFF);
        }
    }
    // Halves round away from zero; a point outside the image is never read.
    const double rx = std::round(point.x), ry = std::round(point.y);
    // The negated test also rejects NaN coordinates, because every comparison with NaN is false.
    if (!(rx >= 0 && ry >= 0 && rx < ctx->width && ry < ctx->height)) return std::nullopt;
    // For a width of 10, the point (2.6, 1.2) rounds to (3, 1), giving offset 4 x (10 + 3) = 52.
    const std::size_t offset = 4 * (std::size_t(ctx->width) * std::size_t(ry) + std::size_t(rx));
    // The returned channels are the premultiplied bytes, so half-transparent pure red reads as red
    // 128 rather than 255.
    const std::uint8_t* p = &ctx->data[offset];
    // Colour channels on the 0-255 scale of plat::Color; alpha as a single-precision fraction.
    return Color{double(p[1]), double(p[2]), double(p[3]),
                 static_cast<double>(float(p[0]) / 255.0f)};
}
