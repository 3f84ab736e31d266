/*
 * Keeps a row count and a selected row per component, read lazily from the data source, and draws
 * each component as a clipped column view of up to five labels around its selection.
 * layoutSubviews makes the column views match the component count and rebuilds every column; a
 * touch rebuilds only its own column as the selection changes. A touch runs through
 * touchComponent_, touchStartRow_ and touchMoved_ from began to ended or cancelled, and the
 * delegate hears didSelectRow only on ended, when the row differs from the one at the start.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"

namespace plat {

namespace {
constexpr Color kRuleColor = Color::rgb(200, 199, 204);
constexpr Color kNeighbourColor = Color::rgb(170, 170, 170);
// Vertical travel in points up to which a touch is still a tap; beyond it the touch drags the
// wheel.
constexpr double kMoveSlop = 5;
}  // namespace

PickerView::PickerView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    // The two rules are layers made once here; layoutSubviews only moves, sizes and hides them.
    topRule_ = Layer::create();
    bottomRule_ = Layer::create();
    topRule_->setBackgroundColor(kRuleColor);
    bottomRule_->setBackgroundColor(kRuleColor);
    layer().addSublayer(topRule_);
    layer().addSublayer(bottomRule_);
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource* dataSource) {
    dataSource_ = dataSource;
    // Counts are re-read from the new source at the next query.
    countsValid_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    delegate_ = delegate;
    // Counts come only from the data source, so they stay valid; titles, widths and heights come
    // from the delegate, so the columns must be laid out again.
    setNeedsLayout();
}

void PickerView::setShowsSelectionIndicator(bool on) {
    showsSelectionIndicator_ = on;
    setNeedsLayout();
}

void PickerView::syncCounts() {
    // The counts are cached until setDataSource or a reload clears countsValid_.
    if (countsValid_) return;
    countsValid_ = true;
    const std::int64_t n =
        dataSource_ ? std::max<std::int64_t>(0, dataSource_->numberOfComponents(*this)) : 0;
    // rows_ is rebuilt, but selected_ is only resized, so existing components keep their selection
    // and added ones start at row 0. Negative counts become 0.
    rows_.assign(std::size_t(n), 0);
    selected_.resize(std::size_t(n), 0);
    for (std::int64_t c = 0; c < n; ++c) {
        rows_[std::size_t(c)] = std::max<std::int64_t>(0, dataSource_->numberOfRows(*this, c));
        auto& sel = selected_[std::size_t(c)];
        // A selection past the new last row moves to it: selected 7 with 5 rows becomes 4. With no
        // rows it becomes 0.
        sel =
            std::clamp<std::int64_t>(sel, 0, std::max<std::int64_t>(0, rows_[std::size_t(c)] - 1));
    }
}

std::int64_t PickerView::numberOfComponents() {
    syncCounts();
    return std::int64_t(rows_.size());
}

std::int64_t PickerView::numberOfRowsInComponent(std::int64_t component) {
    syncCounts();
    if (component < 0 || component >= std::int64_t(rows_.size())) return 0;
    return rows_[std::size_t(component)];
}

void PickerView::reloadAllComponents() {
    countsValid_ = false;
    syncCounts();
    setNeedsLayout();
}

// The component is ignored; every component is reloaded.
void PickerView::reloadComponent(std::int64_t) {
    reloadAllComponents();
}

std::int64_t PickerView::selectedRow(std::int64_t component) {
    syncCounts();
    if (component < 0 || component >= std::int64_t(rows_.size())) return -1;
    if (rows_[std::size_t(component)] == 0) return -1;
    return selected_[std::size_t(component)];
}

// animated is ignored and the delegate is not told.
void PickerView::selectRow(std::int64_t row, std::int64_t component, bool) {
    syncCounts();
    TV_ASSERT(component >= 0 && component < std::int64_t(rows_.size()),
              "PickerView::selectRow: no such component");
    // Stops builds where the assertion does not stop from indexing past the components.
    if (component < 0 || component >= std::int64_t(rows_.size())) return;
    const std::int64_t rows = rows_[std::size_t(component)];
    selected_[std::size_t(component)] =
        std::clamp<std::int64_t>(row, 0, std::max<std::int64_t>(0, rows - 1));
    setNeedsLayout();
}

std::string PickerView::titleForRow(std::int64_t row, std::int64_t component) {
    return delegate_ ? delegate_->titleForRow(*this, row, component) : std::string();
}

double PickerView::rowHeight(std::int64_t component) {
    const double h = delegate_ ? delegate_->rowHeightForComponent(*this, component) : 0;
    return h > 0 ? h : kDefaultRowHeight;
}

// If the delegate gives any component a positive width, every column takes the delegate's width
// (zero stays zero) and the block is centred: widths 100 and 100 in 320 points give total 205 and
// x = 57.5. Otherwise columns share the width after margins and gaps: with 2 components, (320 - 20
// - 5) / 2 = 147.5 each, column 1 at 10 + 147.5 + 5 = 162.5.
Rect PickerView::columnRect(std::int64_t component) {
    syncCounts();
    const auto n = std::int64_t(rows_.size());
    if (component < 0 || component >= n) return Rect();
    std::vector<double> widths(std::size_t(n), 0);
    bool custom = false;
    for (std::int64_t c = 0; c < n; ++c) {
        const double w = delegate_ ? delegate_->widthForComponent(*this, c) : 0;
        if (w > 0) custom = true;
        widths[std::size_t(c)] = w;
    }
    double x = kSideMargin;
    if (custom) {
        double total = 0;
        for (double w : widths) total += w;
        total += kColumnGap * double(n - 1);
        x = std::max(0.0, (width() - total) / 2);
    } else {
        const double w = (width() - 2 * kSideMargin - kColumnGap * double(n - 1)) / double(n);
        std::fill(widths.begin(), widths.end(), std::max(0.0, w));
    }
    for (std::int64_t c = 0; c < component; ++c) x += widths[std::size_t(c)] + kColumnGap;
    return Rect(x, 0, widths[std::size_t(component)], height());
}

Rect PickerView::selectionRect(std::int64_t component) {
    const Rect col = columnRect(component);
    const double rh = rowHeight(component);
    return Rect(col.x(), std::round((height() - rh) / 2), col.width(), rh);
}

void PickerView::rebuildColumn(std::int64_t c) {
    if (c < 0 || c >= std::int64_t(columns_.size())) return;
    auto& column = columns_[std::size_t(c)];
    // Labels are thrown away and made again on every rebuild, so text always reflects the delegate
    // and the current selection.
    column->removeAllSubviews();
    const Rect col = columnRect(c);
    column->setFrame(col);
    const double rh = rowHeight(c);
    // With height 216 and row height 36 the selected row's top is 90; row offset k places its
    // label at 90 + 36k, so k = -2 sits at 18 and k = 2 at 162.
    const double centreTop = std::round((height() - rh) / 2);
    const std::int64_t rows = rows_[std::size_t(c)];
    const std::int64_t sel = selected_[std::size_t(c)];
    for (int k = -kNeighbourRows; k <= kNeighbourRows; ++k) {
        const std::int64_t row = sel + k;
        // Rows before 0 or past the last are left blank, so the first row shows no neighbours
        // above it.
        if (row < 0 || row >= rows) continue;
        auto label = std::make_shared<Label>(Rect(0, centreTop + k * rh, col.width(), rh));
        label->setText(titleForRow(row, c));
        label->setTextAlignment(TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.5);
        if (k == 0) {
            label->setFont(Font::systemFont(20));
            label->setTextColor(Color::black());
        } else {
            label->setFont(Font::systemFont(17));
            label->setTextColor(kNeighbourColor);
            if (std::abs(k) == 2) label->setAlpha(0.5);
        }
        column->addSubview(label);
    }
}

void PickerView::layoutSubviews() {
    syncCounts();
    const auto n = std::int64_t(rows_.size());
    // Column views are dropped from the end or added so there is exactly one per component.
    while (std::int64_t(columns_.size()) > n) {
        columns_.back()->removeFromSuperview();
        columns_.pop_back();
    }
    while (std::int64_t(columns_.size()) < n) {
        auto column = std::make_shared<View>();
        column->setClipsToBounds(true);
        // Touches belong to the picker, which turns the wheels.
        column->setUserInteractionEnabled(false);
        columns_.push_back(column);
        addSubview(column);
    }
    for (std::int64_t c = 0; c < n; ++c) rebuildColumn(c);
    // Both rules use component 0's row height, even when other components use their own.
    const double rh = n > 0 ? rowHeight(0) : kDefaultRowHeight;
    const double top = std::round((height() - rh) / 2);
    topRule_->setFrame(Rect(kSideMargin, top, std::max(0.0, width() - 2 * kSideMargin), 0.5));
    bottomRule_->setFrame(
        Rect(kSideMargin, top + rh - 0.5, std::max(0.0, width() - 2 * kSideMargin), 0.5));
    topRule_->setHidden(!showsSelectionIndicator_ || n == 0);
    bottomRule_->setHidden(!showsSelectionIndicator_ || n == 0);
}

// ---- Touches -----------------------------------------------------------------------------

std::int64_t PickerView::componentAt(Point p) {
    // Each column's hit area reaches half a gap past either edge, so a touch in a gap goes to the
    // nearer column; a touch in a margin gives -1.
    const auto n = numberOfComponents();
    for (std::int64_t c = 0; c < n; ++c) {
        const Rect r = columnRect(c);
        if (p.x >= r.minX() - kColumnGap / 2 && p.x < r.maxX() + kColumnGap / 2) return c;
    }
    return -1;
}

void PickerView::touchesBegan(const Touch& t) {
    touchComponent_ = componentAt(t.locationInView(this));
    touchMoved_ = false;
    // A touch outside every column or on an empty one is marked -1, which makes moved, ended and
    // cancelled ignore it.
    if (touchComponent_ < 0 || rows_[std::size_t(touchComponent_)] == 0) {
        touchComponent_ = -1;
        return;
    }
    touchStartRow_ = selected_[std::size_t(touchComponent_)];
}

void PickerView::touchesMoved(const Touch& t) {
    if (touchComponent_ < 0) return;
    // Travel is measured from where the touch began, not from the last move, so the row follows
    // the finger's total travel.
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    if (!touchMoved_ && std::fabs(dy) <= kMoveSlop) return;
    touchMoved_ = true;
    const double rh = rowHeight(touchComponent_);
    const std::int64_t rows = rows_[std::size_t(touchComponent_)];
    const auto row =
        std::clamp<std::int64_t>(touchStartRow_ - std::int64_t(std::lround(dy / rh)), 0, rows - 1);
    if (row != selected_[std::size_t(touchComponent_)]) {
        selected_[std::size_t(touchComponent_)] = row;
        rebuildColumn(touchComponent_);
    }
}

void PickerView::finishTouch(const Touch& t, bool commit) {
    const std::int64_t c = touchComponent_;
    // Cleared first, so the touch is over whichever way this returns.
    touchComponent_ = -1;
    if (c < 0) return;
    if (!commit) {
        // A cancelled touch puts back the row it began on and tells nobody.
        selected_[std::size_t(c)] = touchStartRow_;
        rebuildColumn(c);
        return;
    }
    if (!touchMoved_) {
        // A tap on a neighbour row turns the wheel to it.
        const Point p = t.locationInView(this);
        const Rect centre = selectionRect(c);
        const double rh = rowHeight(c);
        // Floor measures the tap from the top of the band: with the band at 90 and row height 36,
        // y = 130 gives 1 (next row), y = 80 gives -1, and any y inside the band gives 0.
        const auto offset = std::int64_t(std::floor((p.y - centre.y()) / rh));
        const std::int64_t rows = rows_[std::size_t(c)];
        selected_[std::size_t(c)] = std::clamp<std::int64_t>(touchStartRow_ + offset, 0, rows - 1);
        rebuildColumn(c);
    }
    const std::int64_t row = selected_[std::size_t(c)];
    // Called only when the row differs from the start row, so a drag that ends back where it began
    // reports nothing.
    if (row != touchStartRow_ && delegate_) delegate_->didSelectRow(*this, row, c);
}

void PickerView::touchesEnded(const Touch& t) {
    finishTouch(t, true);
}

void PickerView::touchesCancelled(const Touch& t) {
    finishTouch(t, false);
}

}  // namespace plat
