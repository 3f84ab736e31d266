// TableView: sections of rows in a scroll view, with cells only for the rows on screen.
//
// [SECTION] Map of this file (and of TableViewEditing.cpp, the editing half)
//   Setup ............. construction, data source/delegate, heights, header/footer/background
//   Geometry .......... rebuildGeometry: every section's header and footer, its row count and
//                       row heights (all of a short section, the first of a long one; the
//                       rest estimated and measured on screen); rect and index lookups
//   Data .............. reloadData, row insertion/deletion/reload, the reuse queues
//   Layout ............ layoutSubviews -> layoutVisibleRows: which rows and section views
//                       overlap the visible rect, cells made or reused for them and placed
//   Rows on screen .... visible cells and section views, scrollToRow
//   Selection ......... selectRow / deselectRow (the code's own; the delegate is not told)
//   TableViewEditing.cpp:
//   Editing ........... edit mode, swipe-to-delete button shown and hidden
//   Touches ........... what the rows pass up: tap -> select, swipe -> delete button,
//                       delete button -> commitEditingStyle
//
// [SECTION] Call flow
//   a change (setDataSource, setRowHeight, reloadData, insertRows, ...)
//     -> geometryValid_ = false (reloadData and row changes: rebuildGeometry at once)
//     -> setNeedsLayout
//   layoutSubviews (the window's layout pass)
//     -> ensureGeometry -> rebuildGeometry (numberOfSections, numberOfRows, heightFor...)
//     -> layoutVisibleRows
//          rows that left -> recycleCell (reuse queue of their identifier)
//          rows that came -> dataSource->cellForRow (usually dequeueReusableCell)
//                         -> configureCell (editing style, selection) -> willDisplayCell
//          section views  -> delegate->viewForHeader / viewForFooter
//   scrolling: didScroll -> layoutVisibleRows (geometry kept)
//   a tap on a row: TableViewCell -> cellTouchBegan / cellTapped -> didDeselectRow, didSelectRow
//   a swipe: TableViewCell -> cellSwiped -> showDeleteConfirmation -> deleteButtonTapped
//     -> dataSource->commitEditingStyle (the screen deletes and calls deleteRows)
//
// A row or section the table does not have, asked for by code, is a programmer error: TV_ASSERT.

#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Assert.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {
constexpr Color kGroupedBackground = Color::rgb(239, 239, 244);
}

// ---- Setup -------------------------------------------------------------------------------

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    if (style_ == TableViewStyle::Grouped) {
        sectionHeaderHeight_ = kGroupedSectionSpacing;
        sectionFooterHeight_ = kGroupedSectionSpacing;
        setBackgroundColor(kGroupedBackground);
    } else {
        setBackgroundColor(Color::white());
    }
}

TableView::~TableView() {
    for (auto& [path, cell] : visible_) cell->table_ = nullptr;
    for (auto& [id, cells] : reuse_)
        for (auto& c : cells) c->table_ = nullptr;
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    setNeedsLayout();
}

void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setUserInteractionEnabled(false);
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void TableView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    setContentSize({frame.width(), contentSize().height});
}

// ---- Geometry ----------------------------------------------------------------------------

double TableView::SectionGeometry::rowTop(std::int64_t row) const {
    auto it = std::lower_bound(odd.begin(), odd.end(), row,
                               [](const OddRow& o, std::int64_t r) { return o.row < r; });
    const double before = it == odd.end() ? shift : it->shiftBefore;
    return rowsTop + double(row) * estimate + before;
}

double TableView::SectionGeometry::rowHeight(std::int64_t row) const {
    auto it = std::lower_bound(odd.begin(), odd.end(), row,
                               [](const OddRow& o, std::int64_t r) { return o.row < r; });
    return it != odd.end() && it->row == row ? it->height : estimate;
}

std::int64_t TableView::SectionGeometry::lastRowAtOrAbove(double y) const {
    if (rowCount == 0 || y < rowsTop) return -1;
    // The last odd row starting at or above y; between it and the next odd row every row has
    // the estimated height.
    auto topOf = [&](const OddRow& o) {
        return rowsTop + double(o.row) * estimate + o.shiftBefore;
    };
    auto it = std::upper_bound(odd.begin(), odd.end(), y,
                               [&](double v, const OddRow& o) { return v < topOf(o); });
    std::int64_t base = 0;
    double baseTop = rowsTop;
    const std::int64_t limit = it == odd.end() ? rowCount : it->row;
    if (it != odd.begin()) {
        const OddRow& o = *std::prev(it);
        const double t = topOf(o);
        if (y < t + o.height || o.row + 1 >= limit) return o.row;
        base = o.row + 1;
        baseTop = t + o.height;
    }
    if (base >= limit) return limit - 1;
    std::int64_t r = limit - 1;
    if (estimate > 0) {
        const double steps = std::floor((y - baseTop) / estimate);
        if (steps < double(limit - base)) r = base + std::int64_t(std::max(0.0, steps));
    }
    // Rounding at a row's edge: settle on the row whose top is the last at or above y.
    while (r > base && rowTop(r) > y) --r;
    while (r + 1 < limit && rowTop(r + 1) <= y) ++r;
    return r;
}

double TableView::askRowHeight(const IndexPath& path) {
    double h = delegate_ ? delegate_->heightForRow(*this, path) : TableViewDelegate::kUseTableValue;
    return h < 0 ? rowHeight_ : h;
}

double TableView::measureRow(std::int64_t section, std::int64_t row, double height) {
    auto& g = sections_[std::size_t(section)];
    auto it = std::lower_bound(g.odd.begin(), g.odd.end(), row,
                               [](const OddRow& o, std::int64_t r) { return o.row < r; });
    const bool known = it != g.odd.end() && it->row == row;
    const double old = known ? it->height : g.estimate;
    const double change = height - old;
    if (change == 0) return 0;
    if (height == g.estimate) {
        it = g.odd.erase(it);
    } else if (known) {
        it->height = height;
        ++it;
    } else {
        const double before = it == g.odd.end() ? g.shift : it->shiftBefore;
        it = g.odd.insert(it, OddRow{row, height, before});
        ++it;
    }
    for (; it != g.odd.end(); ++it) it->shiftBefore += change;
    g.shift += change;
    g.bottom += change;
    for (std::size_t s = std::size_t(section) + 1; s < sections_.size(); ++s) {
        sections_[s].top += change;
        sections_[s].rowsTop += change;
        sections_[s].bottom += change;
    }
    setContentSize({width(), contentSize().height + change});
    // Cells on screen below the row move with it at the next layout.
    if (!inLayoutRows_) setNeedsLayout();
    return change;
}

void TableView::rebuildGeometry() {
    // Asking the data source may run a screen's code that asks the table back; the flag set
    // first keeps that from recursing.
    geometryValid_ = true;
    sections_.clear();
    double y = tableHeaderView_ ? tableHeaderView_->height() : 0;
    rowsTop_ = y;
    const std::int64_t n =
        dataSource_ ? std::max<std::int64_t>(0, dataSource_->numberOfSections(*this)) : 0;
    sections_.reserve(std::size_t(n));
    for (std::int64_t s = 0; s < n; ++s) {
        SectionGeometry g;
        g.top = y;
        double hh =
            delegate_ ? delegate_->heightForHeader(*this, s) : TableViewDelegate::kUseTableValue;
        if (hh < 0) hh = sectionHeaderHeight_;
        g.headerHeight = hh;
        y += hh;
        g.rowsTop = y;
        g.rowCount = std::max<std::int64_t>(0, dataSource_->numberOfRows(*this, s));
        g.measuredAll = g.rowCount <= kRowsMeasuredAtOnce;
        const std::int64_t asked = g.measuredAll ? g.rowCount : kRowsSampled;
        std::vector<double> heights;
        heights.reserve(std::size_t(asked));
        double sum = 0;
        for (std::int64_t r = 0; r < asked; ++r) {
            heights.push_back(askRowHeight(IndexPath{s, r}));
            sum += heights.back();
        }
        // The estimate: the first row's height when the others asked share it, else their mean.
        g.estimate = heights.empty() ? rowHeight_ : heights.front();
        if (!g.measuredAll &&
            std::any_of(heights.begin(), heights.end(), [&](double h) { return h != g.estimate; }))
            g.estimate = sum / double(heights.size());
        for (std::int64_t r = 0; r < asked; ++r) {
            const double h = heights[std::size_t(r)];
            if (h != g.estimate) g.odd.push_back(OddRow{r, h, g.shift});
            if (h != g.estimate) g.shift += h - g.estimate;
        }
        y += double(g.rowCount) * g.estimate + g.shift;
        double fh =
            delegate_ ? delegate_->heightForFooter(*this, s) : TableViewDelegate::kUseTableValue;
        if (fh < 0) fh = sectionFooterHeight_;
        g.footerHeight = fh;
        y += fh;
        g.bottom = y;
        sections_.push_back(std::move(g));
    }
    if (tableFooterView_) y += tableFooterView_->height();
    setContentSize({width(), y});
}

void TableView::ensureGeometry() {
    if (!geometryValid_) rebuildGeometry();
}

bool TableView::isValidSection(std::int64_t s) const {
    return s >= 0 && s < std::int64_t(sections_.size());
}

bool TableView::isValidRow(const IndexPath& p) const {
    return isValidSection(p.section) && p.row >= 0 &&
           p.row < sections_[std::size_t(p.section)].rowCount;
}

std::int64_t TableView::numberOfSections() {
    ensureGeometry();
    return std::int64_t(sections_.size());
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) {
    ensureGeometry();
    TV_ASSERT(isValidSection(section), "TableView::numberOfRowsInSection: no such section");
    if (!isValidSection(section)) return 0;
    return sections_[std::size_t(section)].rowCount;
}

Rect TableView::rectForRow(const IndexPath& p) {
    ensureGeometry();
    TV_ASSERT(isValidRow(p), "TableView::rectForRow: no such row");
    if (!isValidRow(p)) return Rect();
    // A row of a long section not on screen yet is measured now: its height is then its own,
    // its top still follows the estimate of the rows above it that were never shown.
    if (!sections_[std::size_t(p.section)].measuredAll && !visible_.count(p))
        measureRow(p.section, p.row, askRowHeight(p));
    const auto& g = sections_[std::size_t(p.section)];
    return Rect(0, g.rowTop(p.row), width(), g.rowHeight(p.row));
}

Rect TableView::rectForHeaderInSection(std::int64_t s) {
    ensureGeometry();
    TV_ASSERT(isValidSection(s), "TableView::rectForHeaderInSection: no such section");
    if (!isValidSection(s)) return Rect();
    const auto& g = sections_[std::size_t(s)];
    return Rect(0, g.top, width(), g.headerHeight);
}

Rect TableView::rectForFooterInSection(std::int64_t s) {
    ensureGeometry();
    TV_ASSERT(isValidSection(s), "TableView::rectForFooterInSection: no such section");
    if (!isValidSection(s)) return Rect();
    const auto& g = sections_[std::size_t(s)];
    return Rect(0, g.bottom - g.footerHeight, width(), g.footerHeight);
}

Rect TableView::rectForSection(std::int64_t s) {
    ensureGeometry();
    TV_ASSERT(isValidSection(s), "TableView::rectForSection: no such section");
    if (!isValidSection(s)) return Rect();
    const auto& g = sections_[std::size_t(s)];
    return Rect(0, g.top, width(), g.bottom - g.top);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureGeometry();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& g = sections_[s];
        if (p.y < g.top || p.y >= g.bottom) continue;
        // The last row starting at or above the point is the only one that can hold it.
        const std::int64_t r = g.lastRowAtOrAbove(p.y);
        if (r >= 0 && p.y < g.rowTop(r) + g.rowHeight(r)) return IndexPath{std::int64_t(s), r};
    }
    return std::nullopt;
}

// ---- Data --------------------------------------------------------------------------------

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty())
        reuse_[cell->reuseIdentifier()].push_back(cell);
    else
        cell->table_ = nullptr;
}

void TableView::recycleAllCells() {
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [path, cell] : cells) recycleCell(cell);
    auto views = std::move(sectionViews_);
    sectionViews_.clear();
    for (auto& [s, v] : views) {
        if (v.header) v.header->removeFromSuperview();
        if (v.footer) v.footer->removeFromSuperview();
    }
}

void TableView::reloadData() {
    hideDeleteConfirmation();
    selected_.reset();
    recycleAllCells();
    rebuildGeometry();
    setContentOffset({contentOffset().x, std::clamp(contentOffset().y, minimumContentOffset().y,
                                                    maximumContentOffset().y)});
    setNeedsLayout();
}

void TableView::rowChangeApplied(TableViewRowAnimation animation) {
    lastAnimation_ = animation;
    hideDeleteConfirmation();
    recycleAllCells();
    rebuildGeometry();
    setNeedsLayout();
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    if (selected_) {
        IndexPath sel = *selected_;
        for (const auto& p : paths)
            if (p.section == selected_->section && p.row <= selected_->row) ++sel.row;
        selected_ = sel;
    }
    rowChangeApplied(animation);
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    if (selected_) {
        IndexPath sel = *selected_;
        bool gone = false;
        for (const auto& p : paths) {
            if (p == *selected_)
                gone = true;
            else if (p.section == selected_->section && p.row < selected_->row)
                --sel.row;
        }
        if (gone)
            selected_.reset();
        else
            selected_ = sel;
    }
    rowChangeApplied(animation);
}

void TableView::reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation animation) {
    rowChangeApplied(animation);
}

void TableView::reloadSections(const std::vector<std::int64_t>&, TableViewRowAnimation animation) {
    rowChangeApplied(animation);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// ---- Layout ------------------------------------------------------------------------------

void TableView::configureCell(TableViewCell& cell, const IndexPath& path) {
    cell.table_ = this;
    TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
    if (dataSource_ && dataSource_->canEditRow(*this, path))
        style =
            delegate_ ? delegate_->editingStyle(*this, path) : TableViewCellEditingStyle::Delete;
    cell.setEditingStyleForRow(style);
    cell.setEditing(editing_);
    cell.setSelected(selected_ && *selected_ == path);
}

void TableView::layoutSubviews() {
    ensureGeometry();
    setContentSize({width(), contentSize().height});
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (tableHeaderView_)
        tableHeaderView_->setFrame(Rect(0, 0, width(), tableHeaderView_->height()));
    if (tableFooterView_) {
        const double top = sections_.empty() ? rowsTop_ : sections_.back().bottom;
        tableFooterView_->setFrame(Rect(0, top, width(), tableFooterView_->height()));
    }
    laidOutOnce_ = true;
    layoutVisibleRows();
}

void TableView::didScroll() {
    ScrollView::didScroll();
    if (swipedRow_) hideDeleteConfirmation();
    if (laidOutOnce_ && geometryValid_) layoutVisibleRows();
}

void TableView::layoutVisibleRows() {
    if (inLayoutRows_) return;
    inLayoutRows_ = true;
    const Rect vis = bounds();
    const double W = width();
    auto overlaps = [&](double top, double h) {
        return h > 0 && top < vis.maxY() && top + h > vis.minY();
    };

    // Which rows and section views belong on screen now.
    std::set<IndexPath> wanted;
    std::set<std::int64_t> wantedHeaders, wantedFooters;
    auto findWanted = [&] {
        wanted.clear();
        wantedHeaders.clear();
        wantedFooters.clear();
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const auto& g = sections_[s];
            if (!overlaps(g.top, g.bottom - g.top)) continue;
            if (overlaps(g.top, g.headerHeight)) wantedHeaders.insert(std::int64_t(s));
            if (overlaps(g.bottom - g.footerHeight, g.footerHeight))
                wantedFooters.insert(std::int64_t(s));
            // Rows follow one another, so only those from the one at the top edge on can show:
            // a table of 100,000 rows looks at a screenful, not at every row.
            std::int64_t r = std::max<std::int64_t>(0, g.lastRowAtOrAbove(vis.minY()));
            for (; r < g.rowCount; ++r) {
                const double top = g.rowTop(r);
                if (top >= vis.maxY()) break;
                if (overlaps(top, g.rowHeight(r))) wanted.insert(IndexPath{std::int64_t(s), r});
            }
        }
    };
    findWanted();
    // Rows of long sections coming on screen are measured; a height other than the estimate
    // moves the rows after it, so which rows show is found again (a few times at most: each
    // round only measures rows not measured yet).
    std::set<IndexPath> measured;
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const auto& path : wanted) {
            if (visible_.count(path) || sections_[std::size_t(path.section)].measuredAll ||
                !measured.insert(path).second)
                continue;
            if (measureRow(path.section, path.row, askRowHeight(path)) != 0) moved = true;
        }
        if (!moved) break;
        findWanted();
    }

    // Rows that left go to the reuse queues first, so the new ones can take them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.count(it->first)) {
            if (swipedRow_ && *swipedRow_ == it->first) swipedRow_.reset();
            auto cell = it->second;
            it = visible_.erase(it);
            recycleCell(cell);
        } else {
            ++it;
        }
    }
    for (const auto& path : wanted) {
        if (visible_.count(path)) continue;
        std::shared_ptr<TableViewCell> cell;
        if (dataSource_) cell = dataSource_->cellForRow(*this, path);
        if (!cell) cell = std::make_shared<TableViewCell>();
        if (cell->superview() && cell->superview() != this) cell->removeFromSuperview();
        configureCell(*cell, path);
        visible_[path] = cell;
        insertSubview(cell, backgroundView_ ? 1 : 0);
        if (delegate_) delegate_->willDisplayCell(*this, *cell, path);
    }
    const bool separators = separatorStyle_ == TableViewCellSeparatorStyle::SingleLine;
    for (auto& [path, cell] : visible_) {
        const auto& g = sections_[std::size_t(path.section)];
        cell->setFrame(Rect(0, g.rowTop(path.row), W, g.rowHeight(path.row)));
        cell->setSeparator(separators, separatorColor_);
        cell->layoutIfNeeded();
    }

    // Section headers and footers, above the rows.
    for (auto it = sectionViews_.begin(); it != sectionViews_.end();) {
        auto& v = it->second;
        if (v.header && !wantedHeaders.count(it->first)) {
            v.header->removeFromSuperview();
            v.header.reset();
        }
        if (v.footer && !wantedFooters.count(it->first)) {
            v.footer->removeFromSuperview();
            v.footer.reset();
        }
        if (!v.header && !v.footer)
            it = sectionViews_.erase(it);
        else
            ++it;
    }
    for (std::int64_t s : wantedHeaders) {
        auto& v = sectionViews_[s];
        if (!v.header && delegate_) {
            v.header = delegate_->viewForHeader(*this, s);
            if (v.header) addSubview(v.header);
        }
        if (v.header) {
            const auto& g = sections_[std::size_t(s)];
            v.header->setFrame(Rect(0, g.top, W, g.headerHeight));
        }
    }
    for (std::int64_t s : wantedFooters) {
        auto& v = sectionViews_[s];
        if (!v.footer && delegate_) {
            v.footer = delegate_->viewForFooter(*this, s);
            if (v.footer) addSubview(v.footer);
        }
        if (v.footer) {
            const auto& g = sections_[std::size_t(s)];
            v.footer->setFrame(Rect(0, g.bottom - g.footerHeight, W, g.footerHeight));
        }
    }
    for (auto it = sectionViews_.begin(); it != sectionViews_.end();) {
        if (!it->second.header && !it->second.footer)
            it = sectionViews_.erase(it);
        else
            ++it;
    }
    inLayoutRows_ = false;
}

// ---- Rows on screen ----------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& path) {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [path, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    std::vector<IndexPath> out;
    for (auto& [path, cell] : visible_) out.push_back(path);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    for (auto& [path, c] : visible_)
        if (c.get() == &cell) return path;
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(std::int64_t section) {
    auto it = sectionViews_.find(section);
    return it == sectionViews_.end() ? nullptr : it->second.header;
}

std::shared_ptr<View> TableView::footerViewForSection(std::int64_t section) {
    auto it = sectionViews_.find(section);
    return it == sectionViews_.end() ? nullptr : it->second.footer;
}

void TableView::scrollToRow(const IndexPath& path, TableViewScrollPosition position,
                            bool animated) {
    ensureGeometry();
    TV_ASSERT(isValidRow(path), "TableView::scrollToRow: no such row");
    const Rect r = rectForRow(path);
    if (r.isEmpty()) return;
    Point o = contentOffset();
    switch (position) {
        case TableViewScrollPosition::Top:
            o.y = r.y();
            break;
        case TableViewScrollPosition::Middle:
            o.y = r.midY() - height() / 2;
            break;
        case TableViewScrollPosition::Bottom:
            o.y = r.maxY() - height();
            break;
        case TableViewScrollPosition::None:
            scrollRectToVisible(r, animated);
            return;
    }
    o.y = std::clamp(o.y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(o, animated);
}

// ---- Selection ---------------------------------------------------------------------------

void TableView::selectRow(const IndexPath& path, bool animated, TableViewScrollPosition position) {
    ensureGeometry();
    TV_ASSERT(isValidRow(path), "TableView::selectRow: no such row");
    if (!isValidRow(path)) return;
    if (selected_ && *selected_ != path)
        if (auto old = cellForRow(*selected_)) old->setSelected(false, animated);
    selected_ = path;
    if (auto cell = cellForRow(path)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(path, position, animated);
}

void TableView::deselectRow(const IndexPath& path, bool animated) {
    if (!selected_ || *selected_ != path) return;
    selected_.reset();
    if (auto cell = cellForRow(path)) cell->setSelected(false, animated);
}

}  // namespace plat
