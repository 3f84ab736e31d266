#pragma once
// The drawing properties of a view (border, corners, shadow) and free-standing sublayers (hairline
// rules and other plain rectangles). A view's own layer shares the view's frame, background
// colour, alpha and hidden flag; a sublayer keeps its own.
//
// Drawing order (what render does): a view's background and shadow, its drawContent(), its
// subviews, then its layer's sublayers in order, then its border on top. Sublayers are therefore
// drawn above the view's subviews (the app lays rules over finished rows and bars).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace plat {

class View;
class Image;

// An animation added to a layer. Only recorded: the model value is already the final value, so
// screenshots show the end state, while tests (and a window that animates) can read what runs.
struct LayerAnimation {
    std::string keyPath = "position";  // "position", "opacity", "transform.scale" ...
    Point fromValue;
    Point toValue;
    double fromScalar = 0;  // for scalar key paths
    double toScalar = 0;
    double duration = 0.25;
    double repeatCount = 0;  // < 0 or HUGE_VAL: forever
    bool autoreverses = false;
    std::string timingFunction;  // "linear", "easeIn", "easeOut", "easeInEaseOut"; empty: default
    bool removedOnCompletion = true;
    double beginTime = 0;  // Clock seconds when added
};

class Layer {
  public:
    // A free-standing layer (a sublayer); a view's own layer is made by the view.
    static std::shared_ptr<Layer> create();
    explicit Layer(View* owner = nullptr) : owner_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The view this layer belongs to, or null for a sublayer.
    View* view() const { return owner_; }

    // Geometry and fill: a view's layer forwards these to its view.
    Rect frame() const;
    void setFrame(const Rect& r);
    Rect bounds() const { return Rect(0, 0, frame().width(), frame().height()); }
    Point position() const;  // centre of the frame (anchor point 0.5, 0.5)
    void setPosition(Point p);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point p) { anchorPoint_ = p; }
    Color backgroundColor() const;
    void setBackgroundColor(const Color& c);
    double opacity() const;
    void setOpacity(double a);
    bool isHidden() const;
    void setHidden(bool h);

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c) { borderColor_ = c; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    // Clip sublayers and subviews to the (rounded) bounds. Same flag as View::clipsToBounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }

    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }  // 0: no shadow
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }

    // Image contents of a free-standing layer, drawn scaled to its bounds.
    std::shared_ptr<const Image> contents() const { return contents_; }
    void setContents(std::shared_ptr<const Image> img) { contents_ = std::move(img); }

    // Sublayers, back to front.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }

    // Animations: recorded (see LayerAnimation). Adding under an existing key replaces it.
    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    const std::vector<std::pair<std::string, LayerAnimation>>& animations() const {
        return animations_;
    }

  private:
    View* owner_;
    Layer* superlayer_ = nullptr;
    Rect frame_;
    Point anchorPoint_{0.5, 0.5};
    Color backgroundColor_ = Color::clear();
    double opacity_ = 1;
    bool hidden_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::shared_ptr<const Image> contents_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<std::pair<std::string, LayerAnimation>> animations_;
};

}  // namespace plat
