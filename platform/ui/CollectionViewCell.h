#pragma once
// A cell of a grid: a view with a content view that fills it, and a selected/highlighted
// state of its own.
#include <memory>

#include "platform/ui/View.h"

namespace plat {

class CollectionViewCell : public View {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);

    View& contentView() { return *contentView_; }
    const std::shared_ptr<View>& contentViewShared() const { return contentView_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // Called before the cell is reused for another item; the base clears the states.
    virtual void prepareForReuse();

    void setFrame(const Rect& frame) override;

  private:
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace plat
