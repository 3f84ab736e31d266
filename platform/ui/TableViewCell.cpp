/*
 * Builds, lays out and drives one table row. The constructor makes the content view and a hidden
 * separator sublayer. The labels and image view are made on first use inside the content view,
 * while the accessory, backgrounds, editing control and delete button are direct subviews that
 * layoutSubviews places, sliding every left-side frame by the delete button's width. The selected
 * background's visibility is derived in refreshSelectionLook from the selected and highlighted
 * flags and the selection style. Touches are sorted into taps and left swipes and reported to
 * table_, as are taps on the editing control and delete button.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/TableView.h"

namespace plat {

namespace {
constexpr Color kSelectedGrey = Color::rgb(217, 217, 217);
constexpr Color kDeleteRed = Color::rgb(255, 59, 48);
constexpr Color kIndicatorGrey = Color::rgb(199, 199, 204);
constexpr Color kTint = Color::rgb(0, 122, 255);
// Used twice: between the accessory and the content view, and between the detail and text labels
// in the Value1 style.
constexpr double kAccessoryGap = 10;
// Movement in points beyond which a touch no longer counts as a tap; touchesMoved and touchesEnded
// both compare the straight-line distance against it.
constexpr double kTapSlop = 10;
}  // namespace

// The drawn standard accessories: a chevron or a tick.
class TableAccessoryIndicator : public View {
  public:
    // Touches pass through the indicator to the cell, which does its own tap handling. The frame
    // set here is the size layoutSubviews uses: 14×11 for the tick, 8×13 for the chevron.
    explicit TableAccessoryIndicator(TableViewCellAccessoryType type) : type_(type) {
        setUserInteractionEnabled(false);
        if (type == TableViewCellAccessoryType::Checkmark)
            setFrame(Rect(0, 0, 14, 11));
        else
            setFrame(Rect(0, 0, 8, 13));
    }
    // The tick is two strokes meeting near the bottom, five points in from the left. The chevron
    // is two strokes meeting at the right middle, 1.5 in; for 8×13 bounds at the origin that is
    // (1,1) to (6.5,6.5) to (1,12).
    void drawContent(GraphicsContext& gc, const Rect& b) override {
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            gc.drawLine({b.x() + 1, b.midY()}, {b.x() + 5, b.maxY() - 1}, 2, kTint);
            gc.drawLine({b.x() + 5, b.maxY() - 1}, {b.maxX() - 1, b.y() + 1}, 2, kTint);
        } else {
            gc.drawLine({b.x() + 1, b.y() + 1}, {b.maxX() - 1.5, b.midY()}, 2, kIndicatorGrey);
            gc.drawLine({b.maxX() - 1.5, b.midY()}, {b.x() + 1, b.maxY() - 1}, 2, kIndicatorGrey);
        }
    }
    TableViewCellAccessoryType type() const { return type_; }

  private:
    TableViewCellAccessoryType type_;
};

// The content view starts at the cell's bounds and is resized in layoutSubviews. Clipping keeps
// content that slides left of x 0, under an open delete button, from drawing outside the row.
TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultRowHeight)), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    // Added as a layer after the content view subview, so it draws over the row's views. It stays
    // hidden until the table calls setSeparator.
    separator_ = Layer::create();
    separator_->setHidden(true);
    layer().addSublayer(separator_);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // Value2 gets a 12-point tinted right-aligned label; every other style gets 17 points.
        // setNeedsLayout below is what gives the new label a frame.
        textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 17));
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setTextColor(kTint);
            textLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // Every call for the default style returns null, so callers must check before use.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style_) {
            case TableViewCellStyle::Subtitle:
                detailTextLabel_->setFont(Font::systemFont(12));
                break;
            case TableViewCellStyle::Value1:
                detailTextLabel_->setFont(Font::systemFont(17));
                detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            // Only Value2 reaches this branch: Default returned above, and Subtitle and Value1
            // have their own cases.
            default:
                detailTextLabel_->setFont(Font::systemFont(15));
                break;
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 puts the image beneath any labels already in the content view.
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

// ---- Accessory ---------------------------------------------------------------------------

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    // Setting the same type keeps the existing indicator. Otherwise the old indicator is dropped
    // and, for None, no new one is made.
    if (type == accessoryType_) return;
    accessoryType_ = type;
    if (standardAccessory_) {
        standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
    }
    if (type != TableViewCellAccessoryType::None) {
        // A subview of the cell, not of the content view, so it sits in the strip that
        // layoutSubviews keeps free at the right.
        standardAccessory_ = std::make_shared<TableAccessoryIndicator>(type);
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // Passing null removes the current view; passing the current one does nothing.
    if (view == accessoryView_) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::standardAccessory() {
    return standardAccessory_;
}

// ---- Backgrounds and selection -----------------------------------------------------------

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the selected background and the content view.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        // It is made at the current bounds; layoutSubviews keeps it sized to the cell.
        auto v = std::make_shared<View>(bounds());
        v->setBackgroundColor(kSelectedGrey);
        // Going through the setter inserts it below the content view and runs
        // refreshSelectionLook, which sets its hidden state.
        setSelectedBackgroundView(v);
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        // Above the background view, below the content.
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    }
    // A view set while the row is neither selected nor highlighted is hidden at once.
    refreshSelectionLook();
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    // There is no same-value check, so this always recomputes the look.
    selectionStyle_ = style;
    refreshSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
    if (selected == selected_) return;
    selected_ = selected;
    refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    refreshSelectionLook();
}

void TableViewCell::refreshSelectionLook() {
    // For example, a selected row with selection style None gives false, and any selected
    // background is hidden.
    const bool show =
        (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // The getter builds the grey view through setSelectedBackgroundView, which calls back into
    // this method. By then selectedBackgroundView_ is set, so the inner call just sets hidden and
    // does not recurse again.
    if (show && !selectedBackgroundView_) selectedBackgroundView();  // makes the grey one
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!show);
    setNeedsDisplay();
}

// ---- Editing -----------------------------------------------------------------------------

void TableViewCell::setEditing(bool editing, bool) {
    if (editing == editing_) return;
    editing_ = editing;
    // Any uncovered delete button is covered again on every mode change.
    hideDeleteConfirmation();
    if (editing_ && rowEditingStyle_ == TableViewCellEditingStyle::Delete && !editingControl_) {
        // This is a 22×22 square with corner radius 11, which gives a full disc. The 12×2 bar at
        // (5,10) leaves 5 points each side and 10 above and below, so it is centred. The control
        // is built once and afterwards only shown or hidden.
        editingControl_ = std::make_shared<Button>(Rect(0, 0, 22, 22));
        editingControl_->setBackgroundColor(kDeleteRed);
        editingControl_->layer().setCornerRadius(11);
        // A white bar across the red disc.
        auto bar = std::make_shared<View>(Rect(5, 10, 12, 2));
        bar->setBackgroundColor(Color::white());
        bar->setUserInteractionEnabled(false);
        editingControl_->addSubview(bar);
        editingControl_->setAccessibilityLabel(kEditingControlLabel);
        // A tap goes to the table, which toggles this row's delete confirmation.
        editingControl_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
            if (table_) table_->editingControlTapped(*this);
        });
        addSubview(editingControl_);
    }
    // The control is shown only while editing a row whose style is Delete; in every other case it
    // stays built but hidden.
    if (editingControl_)
        editingControl_->setHidden(
            !(editing_ && rowEditingStyle_ == TableViewCellEditingStyle::Delete));
    setNeedsLayout();
}

void TableViewCell::setEditingStyleForRow(TableViewCellEditingStyle style) {
    if (style == rowEditingStyle_) return;
    // Clearing editing_ lets setEditing(true) get past its same-value check and run again, which
    // builds the control if the new style is Delete and updates its hidden state. It also covers
    // any delete button.
    rowEditingStyle_ = style;
    // Rebuild the editing control for the new style.
    if (editing_) {
        editing_ = false;
        setEditing(true);
    }
}

void TableViewCell::showDeleteConfirmation(const std::string& title) {
    // Hiding first means a cell holds at most one delete button.
    hideDeleteConfirmation();
    auto button = std::make_shared<Button>();
    button->setBackgroundColor(kDeleteRed);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->titleLabel().setFont(Font::systemFont(17));
    // The width is the title's width rounded up, plus 30, but never below the table's minimum. For
    // example, a title measuring 47.3 gives 48 + 30 = 78, unless kDeleteButtonMinWidth is larger.
    const double w =
        std::max(TableView::kDeleteButtonMinWidth,
                 std::ceil(TextMeasurer::singleLineSize(title, Font::systemFont(17)).width) + 30);
    button->setFrame(Rect(width() - w, 0, w, height()));
    button->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (table_) table_->deleteButtonTapped(*this);
    });
    deleteButton_ = button;
    addSubview(button);
    setNeedsLayout();
    // Layout runs now, so the content view slides left by the button's width at once rather than
    // on the next pass.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    // The button's own TouchUpInside handler reaches here through TableView::deleteButtonTapped
    // and hideDeleteConfirmation. Moving the button into retiredDeleteButton_ keeps it owned while
    // that handler is still on the stack.
    retiredDeleteButton_ = std::move(deleteButton_);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool visible, const Color& color) {
    // The colour is stored even when the rule is hidden, so a later show uses it.
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
}

void TableViewCell::prepareForReuse() {
    // Clearing tracking_ makes touchesMoved and touchesEnded ignore a touch that began before
    // reuse.
    tracking_ = false;
    setHighlighted(false);
    setSelected(false);
    hideDeleteConfirmation();
}

// ---- Layout ------------------------------------------------------------------------------

void TableViewCell::layoutSubviews() {
    const double W = width(), H = height();
    // shift is the width of an uncovered delete button, or 0. Every left-side frame below
    // subtracts it; the button itself stays at the right edge.
    const double shift = deleteButton_ ? deleteButton_->width() : 0;
    const bool editControl = editing_ && rowEditingStyle_ == TableViewCellEditingStyle::Delete;
    const double left = editControl ? kEditingIndent : 0;

    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());

    // The accessory stays out of the way in edit mode.
    View* accessory = accessoryView_ ? accessoryView_.get() : standardAccessory_.get();
    // A caller's accessory view wins over the standard indicator, which stays built but hidden.
    if (accessoryView_ && standardAccessory_) standardAccessory_->setHidden(true);
    double contentRight = W;
    if (accessory) {
        accessory->setHidden(editing_);
        if (!editing_) {
            const Size s = accessory->size();
            // For example, W 320 with an 8×13 chevron gives ax = 320 − 15 − 8 = 297 and y =
            // round((44 − 13) / 2) = 16. The content then ends at 287. While editing, the
            // accessory is hidden and the content runs to W.
            const double ax = W - kStandardMargin - s.width;
            accessory->setFrame(
                Rect(ax - shift, std::round((H - s.height) / 2), s.width, s.height));
            contentRight = ax - kAccessoryGap;
        }
    }
    // In edit mode with the Delete style the content starts at 38. With W 320 and no delete button
    // that gives a frame of x 38, width 282. The width is clamped at 0.
    contentView_->setFrame(Rect(left - shift, 0, std::max(0.0, contentRight - left), H));
    // At x 8 and vertically centred: (44 − 22) / 2 = 11 in a default-height row.
    if (editingControl_) editingControl_->setFrame(Rect(8 - shift, (H - 22) / 2, 22, 22));
    if (deleteButton_) {
        deleteButton_->setFrame(Rect(W - deleteButton_->width(), 0, deleteButton_->width(), H));
        // Brought to the front so it covers the content that slid under it.
        bringSubviewToFront(deleteButton_.get());
    }
    // A 0.5-point rule at the bottom edge, not moved by the swipe. With the default left inset of
    // 15 and W 320 it is 305 wide.
    separator_->setFrame(Rect(separatorInset_.left, H - 0.5,
                              std::max(0.0, W - separatorInset_.left - separatorInset_.right),
                              0.5));

    // The standard labels and image, in the content view.
    const double CW = contentView_->width(), CH = contentView_->height();
    double x = kStandardMargin;
    // The image is scaled to fit the content height while keeping its aspect ratio. For example, a
    // 60×40 image in a 44-high row gets frame (15, 2, 60, 40), and the labels start at 15 + 60 +
    // 15 = 90. With no image, or a zero-height one, the frame is empty and the labels start at the
    // margin.
    if (imageView_) {
        auto img = imageView_->image();
        if (img && img->size().height > 0) {
            Size s = img->size();
            const double ih = std::min(s.height, CH);
            const double iw = s.width * ih / s.height;
            imageView_->setFrame(Rect(kStandardMargin, std::round((CH - ih) / 2), iw, ih));
            x = kStandardMargin + iw + kStandardMargin;
        } else {
            imageView_->setFrame(Rect());
        }
    }
    // When an accessory is shown, the content view already ends kAccessoryGap before it, so no
    // extra right margin is taken.
    const double right = CW - (accessory && !editing_ ? 0 : kStandardMargin);
    const double avail = std::max(0.0, right - x);
    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, avail, CH));
            break;
        case TableViewCellStyle::Subtitle: {
            // The title and detail are centred as a pair. An empty detail counts as zero height,
            // so the title centres alone; with CH 44 and a title height of 20, y0 is 12.
            const double th = textLabel_ ? textLabel_->font().lineHeight() : 0;
            const double dh = detailTextLabel_ && !detailTextLabel_->text().empty()
                                  ? detailTextLabel_->font().lineHeight()
                                  : 0;
            const double y0 = std::round((CH - th - dh) / 2);
            if (textLabel_) textLabel_->setFrame(Rect(x, y0, avail, th));
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x, y0 + th, avail, dh));
            break;
        }
        case TableViewCellStyle::Value1: {
            // The detail takes its fitted width, capped at avail, and is right-aligned at right.
            // The text gets what is left minus the gap. For example, with avail 290 and detail
            // 100, the text is at most 180.
            const double dw =
                detailTextLabel_ ? std::min(avail, detailTextLabel_->sizeThatFits({}).width) : 0;
            double tw = textLabel_ ? textLabel_->sizeThatFits({}).width : 0;
            tw = std::min(tw, std::max(0.0, avail - dw - (dw > 0 ? kAccessoryGap : 0)));
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, tw, CH));
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(right - dw, 0, dw, CH));
            break;
        }
        case TableViewCellStyle::Value2: {
            // The text column is at most 67 wide, and the detail starts 6 points after it and
            // takes the rest. Both are clamped so a narrow row gives zero widths rather than
            // negative ones.
            const double tw = std::min(67.0, avail);
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, tw, CH));
            if (detailTextLabel_)
                detailTextLabel_->setFrame(Rect(x + tw + 6, 0, std::max(0.0, avail - tw - 6), CH));
            break;
        }
    }
}

// ---- Touches -----------------------------------------------------------------------------

void TableViewCell::touchesBegan(const Touch& t) {
    if (!table_) {
        View::touchesBegan(t);
        return;
    }
    // cellTouchBegan returns false when this touch only covers an open delete button. Nothing is
    // tracked then, so the later move and end calls return early.
    moved_ = false;
    tracking_ = table_->cellTouchBegan(*this);
    if (!tracking_) return;
    // Highlighting follows the same rule as TableView::cellTapped, so a row that cannot be
    // selected never lights up.
    const bool selectable = table_->allowsSelection() &&
                            (!table_->isEditing() || table_->allowsSelectionDuringEditing());
    if (selectable) setHighlighted(true);
}

void TableViewCell::touchesMoved(const Touch& t) {
    if (!tracking_) return;
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    // Once the finger strays past the slop, moved_ stays set, so coming back to the start still
    // does not make a tap.
    if (!moved_ && std::hypot(dx, dy) > kTapSlop) {
        moved_ = true;
        setHighlighted(false);
    }
}

void TableViewCell::touchesEnded(const Touch& t) {
    if (!tracking_) return;
    tracking_ = false;
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    TableView* table = table_;
    setHighlighted(false);
    // The highlight is cleared before the check, so it never outlives the touch.
    if (!table) return;
    // A swipe is leftward travel of at least kSwipeThreshold that is more horizontal than
    // vertical. For example, dx −20, dy 5 is a swipe. dx −20, dy 25 is not, and since its distance
    // is over 10 it is not a tap either.
    if (dx <= -kSwipeThreshold && std::fabs(dx) > std::fabs(dy)) {
        table->cellSwiped(*this, dx);
        return;
    }
    if (!moved_ && std::hypot(dx, dy) <= kTapSlop) table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const Touch&) {
    // A cancelled touch reports nothing to the table.
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace plat
