#pragma once
// A table: a vertical scroll view of sections of rows, each row a TableViewCell made by the data
// source. Only the rows that lie in the visible rect have cells; a cell that scrolls out goes to
// the reuse queue of its identifier, where dequeueReusableCell finds it again.
//
// Geometry is asked of the data source and delegate when the table is first laid out, on
// reloadData and on every row insertion, deletion or reload (the table applies them at once;
// the animation is only recorded). Per section: the header (height and view), the rows (per-row
// heights from the delegate, else rowHeight), the footer (height and view). The content size is
// the table's width by the sum of those, plus the table header and footer views.
// A section of up to kRowsMeasuredAtOnce rows has every row's height asked at once. A longer one
// has its first rows asked, the rest estimated from them (exact when they are all of one height,
// as in a list of one cell kind), and each row asked again as it comes on screen; a row found
// of another height moves the rows after it and the content size then.
//
// Selection: a tap on a row highlights it while the finger is down and selects it on lifting,
// then tells the delegate (didSelectRow); the row stays selected until deselectRow or another
// row's selection. Swipe-to-delete: a swipe to the left on a row whose data source allows
// editing and whose editing style is delete uncovers a red button titled by the delegate
// ("删除" by default: the platform speaks the app's language); tapping it calls
// commitEditingStyle. A touch anywhere else on the table
// while the button shows only hides it. In edit mode rows with the delete style show a red
// editing control at the left that uncovers the same button.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace plat {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Where the rows come from. A weak, non-owning pointer: the owner keeps the object alive for as
// long as the table uses it and clears it (or the table goes) first.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSections(TableView&) { return 1; }
    virtual std::int64_t numberOfRows(TableView& table, std::int64_t section) = 0;
    // Must answer a cell; a null answer shows an empty plain cell.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table,
                                                      const IndexPath& indexPath) = 0;
    virtual bool canEditRow(TableView&, const IndexPath&) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
};

// Heights, section views, selection and editing; every function is optional. It is also the
// table's scroll view delegate.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    static constexpr double kUseTableValue = -1;

    // kUseTableValue (the default): the table's rowHeight.
    virtual double heightForRow(TableView&, const IndexPath&) { return kUseTableValue; }
    // kUseTableValue: the table's sectionHeaderHeight / sectionFooterHeight.
    virtual double heightForHeader(TableView&, std::int64_t) { return kUseTableValue; }
    virtual double heightForFooter(TableView&, std::int64_t) { return kUseTableValue; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, std::int64_t) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, std::int64_t) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle editingStyle(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&);
};

class TableView : public ScrollView {
  public:
    static constexpr double kGroupedSectionSpacing = 22;
    static constexpr double kDeleteButtonMinWidth = 66;
    // The swipe button's title when the delegate gives none.
    static constexpr const char* kDefaultDeleteTitle = "删除";
    // Sections of more rows have their heights asked as the rows come on screen.
    static constexpr std::int64_t kRowsMeasuredAtOnce = 500;
    // How many first rows of such a section give the estimate of the rest.
    static constexpr std::int64_t kRowsSampled = 32;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    // ---- Data source and delegate (non-owning) ---------------------------------------------
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate);

    // ---- Geometry --------------------------------------------------------------------------
    // Height of a row when the delegate gives none (44).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    // Section header/footer heights when the delegate gives none (plain 0, grouped 22).
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // ---- Look ------------------------------------------------------------------------------
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c);
    // Behind every row (null: the table's background colour shows).
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // ---- Data ------------------------------------------------------------------------------
    // Asks the data source again for everything; visible cells are put back in the reuse queues
    // and made anew on the next layout, which follows at once when the table is in a window.
    void reloadData();
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation animation);
    // The animation of the last row change (tests read it; the change itself is immediate).
    TableViewRowAnimation lastRowAnimation() const { return lastAnimation_; }

    std::int64_t numberOfSections();
    std::int64_t numberOfRowsInSection(std::int64_t section);

    // A queued cell of the identifier (prepared for reuse), or null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    // ---- Rows on screen --------------------------------------------------------------------
    // The cell shown for the row, or null when the row is not visible.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& path);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The row under a point in the table's content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    // Asking for a row or section the table does not have (here, in numberOfRowsInSection,
    // scrollToRow and selectRow) is a programmer error: it stops a Debug or sanitizer build
    // (TV_ASSERT), and elsewhere answers an empty rect, 0 or nothing done.
    Rect rectForRow(const IndexPath& path);
    Rect rectForHeaderInSection(std::int64_t section);
    Rect rectForFooterInSection(std::int64_t section);
    Rect rectForSection(std::int64_t section);
    // The header/footer view shown for a visible section, or null.
    std::shared_ptr<View> headerViewForSection(std::int64_t section);
    std::shared_ptr<View> footerViewForSection(std::int64_t section);
    void scrollToRow(const IndexPath& path, TableViewScrollPosition position, bool animated);

    // ---- Selection -------------------------------------------------------------------------
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Programmatic selection: the delegate is not told.
    void selectRow(const IndexPath& path, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath& path, bool animated);

    // ---- Editing ---------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    // Leaving edit mode (or entering it) also covers an uncovered delete button again.
    void setEditing(bool editing, bool animated = false);
    // The row whose delete button is uncovered, or nothing.
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return swipedRow_; }
    // Uncovers the delete button of a row (as a swipe would); false when the row may not be
    // deleted or is not visible.
    bool showDeleteConfirmation(const IndexPath& path);
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    // A touch on the table outside the rows also covers an uncovered delete button again.
    void touchesBegan(const Touch& touch) override;

  protected:
    void didScroll() override;

  private:
    friend class TableViewCell;
    // A section's rows are not kept one by one: a row's top is worked out from the section's
    // estimated row height and the few rows measured at another height, so a reload of a
    // million rows of one height costs what one of twenty does.
    struct OddRow {
        std::int64_t row = 0;
        double height = 0;
        double shiftBefore = 0;  // what the odd rows before this one add to the estimate
    };
    struct SectionGeometry {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        double rowsTop = 0;  // relative to the table content
        std::int64_t rowCount = 0;
        double estimate = 0;       // the height of a row not measured at another height
        bool measuredAll = false;  // every row asked at the reload (a short section)
        std::vector<OddRow> odd;   // by row
        double shift = 0;          // what all odd rows add to rowCount * estimate
        double bottom = 0;

        double rowTop(std::int64_t row) const;
        double rowHeight(std::int64_t row) const;
        // The last row starting at or above y, or -1.
        std::int64_t lastRowAtOrAbove(double y) const;
    };
    struct SectionViews {
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
    };

    void rebuildGeometry();
    void ensureGeometry();
    double askRowHeight(const IndexPath& path);
    // Records a row's height as asked now; answers how much the rows after it moved.
    double measureRow(std::int64_t section, std::int64_t row, double height);
    void layoutVisibleRows();
    void recycleCell(const std::shared_ptr<TableViewCell>& cell);
    void recycleAllCells();
    void configureCell(TableViewCell& cell, const IndexPath& path);
    bool rowCanDelete(const IndexPath& path);
    std::string deleteTitle(const IndexPath& path);
    bool isValidSection(std::int64_t section) const;
    bool isValidRow(const IndexPath& path) const;
    void rowChangeApplied(TableViewRowAnimation animation);

    // Cell touch callbacks.
    bool cellTouchBegan(TableViewCell& cell);  // false: the touch only hides the delete button
    void cellTapped(TableViewCell& cell);
    void cellSwiped(TableViewCell& cell, double dx);
    void deleteButtonTapped(TableViewCell& cell);
    void editingControlTapped(TableViewCell& cell);

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = TableViewCell::kDefaultRowHeight;
    double sectionHeaderHeight_ = 0;
    double sectionFooterHeight_ = 0;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    bool geometryValid_ = false;
    bool laidOutOnce_ = false;
    bool inLayoutRows_ = false;
    TableViewRowAnimation lastAnimation_ = TableViewRowAnimation::None;

    std::vector<SectionGeometry> sections_;
    double rowsTop_ = 0;  // below the table header view
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::int64_t, SectionViews> sectionViews_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> swipedRow_;
};

}  // namespace plat
