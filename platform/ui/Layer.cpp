/*
 * Implements Layer. A layer owned by a view reads and writes its frame, background colour, opacity
 * and hidden flag through that view; a free-standing layer keeps them in its own fields. Position
 * is derived from the frame and the anchor point, so setting the position moves the frame. A
 * parent holds its sublayers by shared pointer, and each sublayer keeps a raw pointer back to its
 * parent. Animations are stored as key/animation pairs, each stamped with the Clock time when it
 * was added.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/ui/View.h"

namespace plat {

std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>(nullptr);
}

Rect Layer::frame() const {
    return owner_ ? owner_->frame() : frame_;
}

void Layer::setFrame(const Rect& r) {
    if (owner_)
        owner_->setFrame(r);
    else
        frame_ = r;
}

Point Layer::position() const {
    const Rect f = frame();
    // Example: frame (10, 20, 100, 40) with anchor (0.5, 0.5) gives position (60, 40).
    return {f.x() + f.width() * anchorPoint_.x, f.y() + f.height() * anchorPoint_.y};
}

void Layer::setPosition(Point p) {
    const Rect f = frame();
    // Keeps the size and places the frame so that the anchor point lands on p.
    setFrame(Rect(p.x - f.width() * anchorPoint_.x, p.y - f.height() * anchorPoint_.y, f.width(),
                  f.height()));
}

Color Layer::backgroundColor() const {
    return owner_ ? owner_->backgroundColor() : backgroundColor_;
}

void Layer::setBackgroundColor(const Color& c) {
    if (owner_)
        owner_->setBackgroundColor(c);
    else
        backgroundColor_ = c;
}

double Layer::opacity() const {
    return owner_ ? owner_->alpha() : opacity_;
}

void Layer::setOpacity(double a) {
    if (owner_)
        owner_->setAlpha(a);
    else
        opacity_ = a;
}

bool Layer::isHidden() const {
    return owner_ ? owner_->isHidden() : hidden_;
}

void Layer::setHidden(bool h) {
    if (owner_)
        owner_->setHidden(h);
    else
        hidden_ = h;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    // Refuses null, the layer itself and any view's own layer; only free-standing layers become
    // sublayers.
    if (!layer || layer.get() == this || layer->owner_) return;
    // A layer under another parent is taken out first, so it is never in two lists.
    if (layer->superlayer_) layer->removeFromSuperlayer();
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), std::move(layer));
    // Only a layer owned by a view has a view to mark for redraw.
    if (owner_) owner_->setNeedsDisplay();
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    // Cleared before the erase, because the erase may release the last reference to this layer.
    superlayer_ = nullptr;
    auto& v = parent->sublayers_;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const auto& l) { return l.get() == this; }),
            v.end());
}

void Layer::addAnimation(const LayerAnimation& animation, const std::string& key) {
    LayerAnimation a = animation;
    // Every add restarts the begin time, including a replacement.
    a.beginTime = Clock::now();
    for (auto& [k, existing] : animations_) {
        // An empty key never replaces, so any number of unkeyed animations can coexist.
        if (k == key && !key.empty()) {
            existing = a;
            return;
        }
    }
    animations_.emplace_back(key, a);
}

void Layer::removeAnimation(const std::string& key) {
    // Removes every entry with this key; an empty key removes all unkeyed animations.
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [&](const auto& p) { return p.first == key; }),
                      animations_.end());
}

void Layer::removeAllAnimations() {
    animations_.clear();
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_)
        if (k == key) return &a;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_) keys.push_back(k);
    return keys;
}

}  // namespace plat
