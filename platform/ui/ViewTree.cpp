/*
 * Answers a driver's questions about what is on screen: which views show a given text, all visible
 * texts, and a JSON dump of the tree. Each public entry first calls layoutIfNeeded on the root so
 * that frames are current. The searches walk back to front and depth-first, pruning hidden or
 * near-transparent subtrees, and then keep only views that visibleRectInWindow finds non-empty.
 */
#include "platform/ui/ViewTree.h"

#include <cmath>

#include "platform/ui/Control.h"

namespace plat {

// The view and every ancestor must be shown, and the product of their alphas must exceed 0.01; for
// example, alphas of 0.5 and 0.01 give 0.005, so the view counts as unseen. The frame is then cut
// by every clipping ancestor and always by the root, so anything outside the root counts as unseen
// even without clipping.
Rect visibleRectInWindow(const View& view) {
    double alpha = 1;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden()) return {};
        alpha *= v->alpha();
    }
    if (alpha <= 0.01) return {};
    Rect r = view.frameInWindow();
    if (r.isEmpty()) return {};
    for (const View* v = view.superview(); v; v = v->superview()) {
        if (v->clipsToBounds() || !v->superview()) {
            r = r.intersection(v->frameInWindow());
            if (r.isEmpty()) return {};
        }
    }
    return r;
}

bool isEffectivelyVisible(const View& view) {
    return !visibleRectInWindow(view).isEmpty();
}

namespace {
// Visits views in pre-order; a hidden view, or one with alpha at or below 0.01, prunes its whole
// subtree.
void collect(View& v, const std::function<void(View&)>& fn) {
    if (v.isHidden() || v.alpha() <= 0.01) return;
    fn(v);
    for (std::size_t i = 0; i < v.subviews().size(); ++i) collect(*v.subviews()[i], fn);
}

// Rounds to hundredths: 10.126 becomes 1012.6, then 1013, then 10.13.
double round2(double d) {
    return std::round(d * 100) / 100;
}
}  // namespace

std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text) {
    root.layoutIfNeeded();
    std::vector<std::shared_ptr<View>> out;
    collect(root, [&](View& v) {
        if (v.accessibleText() == text && isEffectivelyVisible(v))
            out.push_back(v.shared_from_this());
    });
    return out;
}

std::shared_ptr<View> findViewWithText(View& root, const std::string& text) {
    auto all = findViewsWithText(root, text);
    // The match met last in the back-to-front walk, which is the one drawn latest.
    return all.empty() ? nullptr : all.back();
}

std::vector<std::string> visibleTexts(View& root) {
    root.layoutIfNeeded();
    std::vector<std::string> out;
    collect(root, [&](View& v) {
        std::string t = v.accessibleText();
        if (!t.empty() && isEffectivelyVisible(v)) out.push_back(std::move(t));
    });
    return out;
}

namespace {
// Unlike the searches, the dump includes hidden views and their subtrees. Alpha and tag are
// written only when they are not the default, and the selected and enabled states only for
// Controls.
nlohmann::json dump(View& v) {
    nlohmann::json j;
    j["class"] = v.className();
    const Rect f = v.frameInWindow();
    j["frame"] = {round2(f.x()), round2(f.y()), round2(f.width()), round2(f.height())};
    j["hidden"] = v.isHidden();
    const std::string text = v.accessibleText();
    if (!text.empty()) j["text"] = text;
    if (v.alpha() < 1) j["alpha"] = round2(v.alpha());
    if (v.tag() != 0) j["tag"] = v.tag();
    if (auto* c = dynamic_cast<Control*>(&v)) {
        j["selected"] = c->isSelected();
        j["enabled"] = c->isEnabled();
        if (c->isHighlighted()) j["highlighted"] = true;
    }
    nlohmann::json kids = nlohmann::json::array();
    for (std::size_t i = 0; i < v.subviews().size(); ++i) kids.push_back(dump(*v.subviews()[i]));
    j["children"] = std::move(kids);
    return j;
}
}  // namespace

nlohmann::json dumpViewTree(View& root) {
    root.layoutIfNeeded();
    return dump(root);
}

}  // namespace plat
