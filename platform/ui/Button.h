#pragma once
// A custom button: per-state title, title colour, image and background image. A state without a
// value of its own shows the normal state's (states are looked up exactly: Selected|Highlighted
// falls back to Normal, not to Selected). The title label and the image view are real subviews.
//
// Layout of image and title (layoutSubviews): the content rect is the bounds inset by
// contentEdgeInsets. The image rect is the content rect inset by imageEdgeInsets, the title rect
// the content rect inset by titleEdgeInsets. Image (left) and title (right) form one row that is
// aligned in each element's own rect by the content alignment: with centred content the row is
// centred, never starting left of that rect; the image keeps its size (each side cut to its rect
// when bigger), the title is cut to what is left of its rect after the image. Vertically
// each is aligned in its own rect. So insets move an element by half their difference, and a
// negative inset widens its rect.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace plat {

enum class ButtonType { Custom, System };

class Button : public Control {
  public:
    Button();
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return type_; }

    // ---- Per-state content -----------------------------------------------------------------
    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(const Color& color, unsigned state);
    void setImage(std::shared_ptr<const Image> image, unsigned state);
    void setBackgroundImage(std::shared_ptr<const Image> image, unsigned state);
    // The value set for exactly this state, or the normal state's.
    std::string titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    std::shared_ptr<const Image> imageForState(unsigned state) const;
    std::shared_ptr<const Image> backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<const Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<const Image> currentBackgroundImage() const {
        return backgroundImageForState(state());
    }

    // ---- Parts and insets ------------------------------------------------------------------
    Label& titleLabel() { return *titleLabel_; }
    std::shared_ptr<Label> titleLabelShared() const { return titleLabel_; }
    ImageView& imageView() { return *imageView_; }
    std::shared_ptr<ImageView> imageViewShared() const { return imageView_; }
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e);
    // While highlighted, the image and background image are drawn darkened unless the
    // highlighted state has its own.
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) {
        adjustsImageWhenHighlighted_ = on;
        refreshContent();
    }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on) { adjustsImageWhenDisabled_ = on; }

    // The rectangles layoutSubviews gives the parts, for the current state and bounds.
    Rect contentRectForBounds(const Rect& bounds) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;
    Rect titleRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
    std::string accessibleText() const override;

  protected:
    void stateDidChange() override;

  private:
    struct StateContent {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        std::shared_ptr<const Image> image;
        std::shared_ptr<const Image> backgroundImage;
    };
    void init();
    void refreshContent();
    bool shouldDim(std::shared_ptr<const Image> StateContent::*which) const;
    Size imageSizeFor(const Rect& imageRect) const;
    Size titleSize() const;

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, StateContent> content_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, imageInsets_, titleInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
};

}  // namespace plat
