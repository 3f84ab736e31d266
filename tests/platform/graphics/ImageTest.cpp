/*
 * Checks images and the drawing context on temporary data: named lookup in a bundle, decoding,
 * pixel reads, crops, stretchable caps, nine-slice drawing, pixel snapping, text at scale and
 * finishing a canvas. Sizes are in points and pixels are points times scale, so most expected
 * coordinates below are point values doubled. The ImageNamed fixture points nothing at its folder
 * by itself: each test writes its files and then calls setRoot, and TearDown puts the saved root
 * back so later tests see the main bundle as before.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace {

// The pixel count is w times h, with w widened to size_t first so the product is computed in
// size_t; scale is passed through, so the point size is the pixel size divided by it.
std::shared_ptr<const Image> solid(int w, int h, uint32_t argb, double scale = 1) {
    return Image::fromPixels(w, h, std::vector<uint32_t>(size_t(w) * h, argb), scale);
}

// SetUp saves the bundle's current root before any test changes it; TearDown restores it whether
// or not the test's assertions passed.
class ImageNamed : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir("bundle");
        std::filesystem::create_directories(dir_ + "/images");
        oldRoot_ = Bundle::main().bundlePath();
    }
    void TearDown() override { Bundle::main().setRoot(oldRoot_); }
    std::string dir_, oldRoot_;
};

TEST_F(ImageNamed, PrefersTheDoubleScaleFile) {
    ASSERT_TRUE(solid(20, 10, 0xffff0000)->writePNG(dir_ + "/images/icon.png"));
    ASSERT_TRUE(solid(40, 20, 0xff00ff00, 2)->writePNG(dir_ + "/images/icon@2x.png"));
    ASSERT_TRUE(solid(8, 8, 0xff0000ff)->writePNG(dir_ + "/images/plain.png"));
    Bundle::main().setRoot(dir_);

    auto icon = Image::named("icon");
    ASSERT_TRUE(icon);
    // The 40x20 @2x file at scale 2 measures 20x10 points, the same as icon.png, so only the green
    // pixel shows which file was loaded.
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (Size{20, 10}));
    EXPECT_EQ(icon->pixelAt(0, 0), 0xff00ff00u);
    EXPECT_EQ(Image::named("icon.png"), icon);  // cached, extension optional

    auto plain = Image::named("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_EQ(plain->size(), (Size{8, 8}));
    EXPECT_FALSE(Image::named("missing-image"));
    EXPECT_FALSE(Image::named(""));
}

TEST(Image, BadDataGivesNothing) {
    EXPECT_FALSE(Image::fromPNGData("not a png"));
    EXPECT_FALSE(Image::fromPNGData(""));
    EXPECT_FALSE(Image::fromFile("/nonexistent/file.png"));
    // Three values for a 2x2 image are one short of the four pixels it needs, and that gives no
    // image.
    EXPECT_FALSE(Image::fromPixels(2, 2, {1, 2, 3}));
    // Only the dimensions are compared after the round trip, since the colour of a
    // half-transparent pixel may be rounded.
    auto img = solid(3, 2, 0x80402010);
    auto back = Image::fromPNGData(img->pngData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 3);
    EXPECT_EQ(back->pixelHeight(), 2);
}

TEST(Image, PixelReaderIsBoundsChecked) {
    auto img = solid(4, 3, 0xff112233);
    EXPECT_EQ(img->pixelAt(0, 0), 0xff112233u);
    EXPECT_EQ(img->pixelAt(3, 2), 0xff112233u);
    // One coordinate past each of the four edges, and a pair far outside, each read as no pixel.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100000, 100000}}) {
        EXPECT_FALSE(img->pixelAt(x, y)) << x << "," << y;
    }
    // Unpremultiplied on the way in and out (within rounding).
    auto half = solid(1, 1, 0x80ff0000);
    auto p = *half->pixelAt(0, 0);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_NEAR(int((p >> 16) & 0xff), 255, 2);
    // A rectangle wholly outside the 4x3 image gives no crop; one that is partly outside is cut to
    // the overlap, x 2 to 3 and y 1 to 2, so the crop is 2x2.
    EXPECT_FALSE(img->cropped(Rect(10, 10, 5, 5)));
    auto crop = img->cropped(Rect(2, 1, 10, 10));
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 2);
    EXPECT_EQ(crop->pixelHeight(), 2);
}

TEST(Image, StretchableCapsFollowThePlatformRule) {
    auto img = solid(20, 10, 0xff000000, 2);  // 10 x 5 points
    // On 10x5 points, caps of 4 and 2 give left 4 and top 2, right 10 - 4 - 1 = 5 and bottom 5 - 2
    // - 1 = 2, leaving a one-point stretchable middle.
    auto s = img->stretchableImage(4, 2);
    EXPECT_TRUE(s->isResizable());
    EXPECT_EQ(s->capInsets(), (EdgeInsets{2, 4, 2, 5}));
    EXPECT_EQ(s->leftCapWidth(), 4);
    EXPECT_FALSE(img->isResizable());
    auto noVertical = img->stretchableImage(4, 0);
    EXPECT_EQ(noVertical->capInsets().top, 0);
    EXPECT_EQ(noVertical->capInsets().bottom, 0);
}

// A 3x3-pixel image with a distinct colour per cell, drawn nine-slice into a large rectangle:
// corners stay one pixel, edges and middle stretch.
TEST(Image, NineSliceKeepsCornersAndStretchesTheMiddle) {
    std::vector<uint32_t> px = {0xffff0000, 0xff00ff00, 0xff0000ff,  //
                                0xffffff00, 0xff00ffff, 0xffff00ff,  //
                                0xff800000, 0xff008000, 0xff000080};
    // One-pixel insets at scale 1 leave only the centre pixel to stretch.
    auto img = Image::fromPixels(3, 3, px)->resizableImage(EdgeInsets{1, 1, 1, 1});
    Canvas canvas({30, 20}, 1);
    canvas.context().drawImage(*img, Rect(0, 0, 30, 20));
    auto out = canvas.makeImage();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // The last two probes sit one pixel inside opposite corners and already show the middle
    // colour, so each corner covers exactly one pixel.
    const Probe probes[] = {{0, 0, 0xffff0000},   {29, 0, 0xff0000ff},  {0, 19, 0xff800000},
                            {29, 19, 0xff000080}, {15, 0, 0xff00ff00},  {15, 10, 0xff00ffff},
                            {0, 10, 0xffffff00},  {29, 10, 0xffff00ff}, {15, 19, 0xff008000},
                            {1, 1, 0xff00ffff},   {28, 18, 0xff00ffff}};
    for (const auto& p : probes) {
        EXPECT_EQ(out->pixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

// A stretched image drawn at a fractional position (a scroll view resting between pixels) has
// no seams: the slices meet on whole device pixels, so no pixel inside it shows the background.
TEST(Image, NineSliceAtAFractionalPositionHasNoSeams) {
    const uint32_t teal = 0xff39babf;
    auto img = solid(20, 20, teal, 2)->resizableImage(EdgeInsets{4, 4, 4, 4});
    for (double offset : {0.0, 0.1, 0.25, 0.3, 0.5, 0.7}) {
        SCOPED_TRACE(offset);
        Canvas canvas({60, 40}, 2);
        canvas.clear(Color::white());
        // At offset 0.7 the destination spans device x 11.4 to 92 and y 11.4 to 66.6, so the
        // scanned pixels 12 to 89 and 12 to 63 lie wholly inside it at every offset.
        canvas.context().drawImage(*img, Rect(5 + offset, 5 + offset, 40.3, 27.6));
        auto out = canvas.makeImage();
        int seams = 0;
        // Every pixel wholly inside the destination is the image's colour.
        for (int y = 12; y < 64; ++y)
            for (int x = 12; x < 90; ++x)
                if (*out->pixelAt(x, y) != teal) ++seams;
        EXPECT_EQ(seams, 0);
    }
}

TEST(GraphicsContext, SnappingMovesTheOriginToAWholeDevicePixel) {
    Canvas canvas({20, 10}, 2);
    canvas.clear(Color::white());
    canvas.context().translate(2.3, 1.2);  // device (4.6, 2.4)
    canvas.context().snapToPixels();       // device (5, 2)
    canvas.context().fillRect(Rect(0, 0, 2, 2), Color::rgb(255, 0, 0));
    auto out = canvas.makeImage();
    // The 2x2-point square covers device pixels 5 to 8 across and 2 to 5 down; the white pixels at
    // x 4 and 9 and at y 6 show it was moved to whole pixels, not blended.
    EXPECT_EQ(out->pixelAt(5, 2), 0xffff0000u);
    EXPECT_EQ(out->pixelAt(8, 5), 0xffff0000u);
    EXPECT_EQ(out->pixelAt(4, 2), 0xffffffffu);
    EXPECT_EQ(out->pixelAt(9, 2), 0xffffffffu);
    EXPECT_EQ(out->pixelAt(5, 6), 0xffffffffu);
}

TEST(GraphicsContext, DrawsTextAndShapesAtScale) {
    Canvas canvas({100, 40}, 2);
    EXPECT_EQ(canvas.pixelWidth(), 200);
    EXPECT_EQ(canvas.pixelHeight(), 80);
    canvas.clear(Color::white());
    TextLayoutOptions o;
    o.font = Font::systemFont(20);
    canvas.context().drawText("药品", Rect(0, 0, 100, 40), o, Color::black());
    canvas.context().fillRect(Rect(90, 30, 10, 10), Color::rgb(255, 0, 0));
    auto img = canvas.makeImage();
    int dark = 0;
    // Only pixel columns below 100 are scanned, and the red square begins at pixel 180, so every
    // dark pixel counted comes from the glyphs.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if ((*img->pixelAt(x, y) & 0xff) < 128) ++dark;
    EXPECT_GT(dark, 200);  // the glyphs were drawn
    // The square at points 90 to 100 and 30 to 40 fills pixels 180 to 199 and 60 to 79.
    EXPECT_EQ(img->pixelAt(190, 70), 0xffff0000u);
    EXPECT_EQ(img->pixelAt(150, 10), 0xffffffffu);  // right of the text: untouched
}

TEST(Canvas, FinishedImageHasThePixelsAndOutlivesTheCanvas) {
    std::shared_ptr<const Image> finished, snapshot;
    {
        Canvas canvas({30, 20}, 2);
        canvas.clear(Color::white());
        canvas.context().fillRect(Rect(10, 5, 10, 10), Color::rgb(0, 0, 255));
        snapshot = canvas.makeImage();
        finished = canvas.finishedImage();
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->pixelWidth(), 60);
    EXPECT_EQ(finished->pixelHeight(), 40);
    EXPECT_EQ(finished->size().width, 30);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(finished->pixelAt(x, y), snapshot->pixelAt(x, y));
    // The blue square at points 10 to 20 and 5 to 15 fills pixels 20 to 39 and 10 to 29, so pixel
    // (30, 20) lies inside it.
    EXPECT_EQ(finished->pixelAt(30, 20), 0xff0000ffu);
    EXPECT_EQ(finished->pixelAt(2, 2), 0xffffffffu);
}

}  // namespace
