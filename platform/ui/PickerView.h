#pragma once
// A value picker: one wheel (column) per component, each a list of titled rows with one row
// selected. Drawn as columns of labels: the selected row on the centre line between two rules,
// two neighbours above and below in grey.
//
// Touches: a vertical drag in a column turns its wheel by one row per row height travelled; a tap
// above or below the centre line turns it to the row tapped. When the finger lifts on a changed
// row the delegate hears didSelectRow. selectRow from code tells nobody.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

class PickerView;

// Weak, non-owning pointers, like the table's.
class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual std::int64_t numberOfComponents(PickerView& picker) = 0;
    virtual std::int64_t numberOfRows(PickerView& picker, std::int64_t component) = 0;
};

class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, std::int64_t /*row*/, std::int64_t /*component*/) {
        return {};
    }
    // <= 0: the columns share the width equally.
    virtual double widthForComponent(PickerView&, std::int64_t) { return 0; }
    // <= 0: PickerView::kDefaultRowHeight.
    virtual double rowHeightForComponent(PickerView&, std::int64_t) { return 0; }
    virtual void didSelectRow(PickerView&, std::int64_t /*row*/, std::int64_t /*component*/) {}
};

class PickerView : public View {
  public:
    static constexpr double kDefaultRowHeight = 36;
    static constexpr double kDefaultHeight = 216;
    static constexpr double kSideMargin = 10;
    static constexpr double kColumnGap = 5;
    static constexpr int kNeighbourRows = 2;

    explicit PickerView(const Rect& frame = Rect(0, 0, 320, kDefaultHeight));
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(PickerViewDelegate* delegate);

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on);

    std::int64_t numberOfComponents();
    std::int64_t numberOfRowsInComponent(std::int64_t component);
    // Asks the data source again; selections are kept where the rows still exist.
    void reloadAllComponents();
    void reloadComponent(std::int64_t component);

    // Row selected in a component (-1 when it has no rows). Out-of-range rows are clamped.
    std::int64_t selectedRow(std::int64_t component);
    void selectRow(std::int64_t row, std::int64_t component, bool animated);
    // The title the delegate gives a row (the text drawn).
    std::string titleForRow(std::int64_t row, std::int64_t component);

    // The rectangle (in the picker's coordinates) of a column, and of its centre line.
    Rect columnRect(std::int64_t component);
    Rect selectionRect(std::int64_t component);
    double rowHeight(std::int64_t component);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    void syncCounts();
    std::int64_t componentAt(Point p);
    void rebuildColumn(std::int64_t component);
    void finishTouch(const Touch& t, bool commit);

    PickerViewDataSource* dataSource_ = nullptr;
    PickerViewDelegate* delegate_ = nullptr;
    bool showsSelectionIndicator_ = true;
    bool countsValid_ = false;
    std::vector<std::int64_t> rows_;      // rows per component
    std::vector<std::int64_t> selected_;  // selected row per component
    std::vector<std::shared_ptr<View>> columns_;
    std::shared_ptr<Layer> topRule_, bottomRule_;
    // The touch under way.
    std::int64_t touchComponent_ = -1;
    std::int64_t touchStartRow_ = 0;
    bool touchMoved_ = false;
};

}  // namespace plat
