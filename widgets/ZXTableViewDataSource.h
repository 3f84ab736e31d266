#pragma once
// Data source and delegate of one table, driven by a dictionary of sections and rows and by the
// screen's callbacks. It knows nothing of what a row or a section means: row items and section
// dictionaries reach the callbacks unchanged (section dictionaries by identity).
//
// The table does not keep its data source alive: the screen keeps this object (its `dataSource`)
// for as long as the table exists. This object keeps the table.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/TypeName.h"
#include "platform/ui/TableView.h"

// A row item: whatever the screen stores for a row, usually a std::shared_ptr to a record.
using ZXRowItem = std::any;
// The rows of one section; shared between the screen and the data source.
using ZXRowList = std::shared_ptr<std::vector<ZXRowItem>>;
// A section dictionary, passed to the callbacks by identity.
using ZXSectionDictionary = std::shared_ptr<nlohmann::json>;

// The rows of one section counted at once and made when the table asks for one, for lists too
// long to wrap row by row (a history of 100,000 queries).
class ZXRowProvider {
  public:
    virtual ~ZXRowProvider() = default;
    virtual std::size_t rowCount() const = 0;
    // The item of a row below rowCount().
    virtual ZXRowItem rowItem(std::size_t row) const = 0;
};
using ZXRowSource = std::shared_ptr<const ZXRowProvider>;

// The creation dictionary. Both keys may be absent.
struct ZXTableItemData {
    static constexpr const char* kGridDataKey = "GRID_DATA";
    static constexpr const char* kSectionDataKey = "SECTION_DATA";
    std::optional<std::vector<ZXRowList>> gridData;               // "GRID_DATA"
    std::optional<std::vector<ZXSectionDictionary>> sectionData;  // "SECTION_DATA"
};

// The record of a row item of a list of T records. An item that holds something else is a
// programmer error (a list bound to the wrong record type): it stops Debug and sanitizer builds
// (TV_ASSERT); elsewhere it gives null. An empty item gives null.
template <class T>
std::shared_ptr<T> zxRowItemAs(const ZXRowItem& item) {
    if (const auto* p = std::any_cast<std::shared_ptr<T>>(&item)) return *p;
    TV_ASSERT_TEXT(!item.has_value(), "zxRowItemAs<" + plat::typeName(typeid(T)) +
                                          ">: the row holds a " + plat::typeName(item.type()));
    return nullptr;
}

// The record of a row item when it is a T, else null: for a table whose rows hold records of
// several types, asked type by type.
template <class T>
std::shared_ptr<T> zxRowItemIf(const ZXRowItem& item) {
    if (const auto* p = std::any_cast<std::shared_ptr<T>>(&item)) return *p;
    return nullptr;
}

// Wraps records as one section's rows.
template <class T>
ZXRowList zxRowList(const std::vector<std::shared_ptr<T>>& records) {
    auto rows = std::make_shared<std::vector<ZXRowItem>>();
    rows->reserve(records.size());
    for (const auto& r : records) rows->emplace_back(r);
    return rows;
}

class ZXTableViewDataSource : public plat::TableViewDataSource, public plat::TableViewDelegate {
  public:
    static constexpr double kDefaultRowHeight = 88;
    static constexpr double kFooterHeight = 0.01;
    static constexpr const char* kDefaultCellIdentifier = "Default_cell_id";
    static constexpr const char* kDeleteButtonTitle = "删除";

    using ItemBlock = std::function<void(const ZXRowItem&)>;
    using CellBlockType = std::function<std::shared_ptr<plat::TableViewCell>(
        const ZXRowItem&, const ZXSectionDictionary&, plat::TableView&)>;
    using HeaderBlockType =
        std::function<std::shared_ptr<plat::View>(const ZXSectionDictionary&, plat::TableView&)>;
    using CellHeightBlockType = std::function<double()>;
    using ItemTestBlock = std::function<bool(const ZXRowItem&)>;
    using ItemHeightBlock = std::function<double(const ZXRowItem&)>;

    // A plain object: no table, no data, rows not editable.
    ZXTableViewDataSource();
    // Serves the table: becomes its delegate, then its data source; rows editable; the grid's
    // outer array is copied (the row lists stay shared with the caller), the sections are taken.
    ZXTableViewDataSource(std::shared_ptr<plat::TableView> tableView, ZXTableItemData itemData);
    ~ZXTableViewDataSource() override;
    ZXTableViewDataSource(const ZXTableViewDataSource&) = delete;
    ZXTableViewDataSource& operator=(const ZXTableViewDataSource&) = delete;

    // ---- Properties (setters only store; the screen reloads the table itself) --------------
    const ItemBlock& ItemSelectedBlock() const { return itemSelectedBlock_; }
    void setItemSelectedBlock(ItemBlock block) { itemSelectedBlock_ = std::move(block); }
    const ItemBlock& ItemDeleteBlock() const { return itemDeleteBlock_; }
    void setItemDeleteBlock(ItemBlock block) { itemDeleteBlock_ = std::move(block); }
    const std::vector<ZXSectionDictionary>& sections() const { return sections_; }
    void setSections(std::vector<ZXSectionDictionary> sections) { sections_ = std::move(sections); }
    const std::vector<ZXRowList>& gridData() const { return gridData_; }
    void setGridData(std::vector<ZXRowList> gridData) { gridData_ = std::move(gridData); }
    // Row providers by section: a section with a provider takes its rows from it instead of
    // from gridData (a null element, or none: from gridData). Stored like gridData.
    const std::vector<ZXRowSource>& rowProviders() const { return rowProviders_; }
    void setRowProviders(std::vector<ZXRowSource> providers) {
        rowProviders_ = std::move(providers);
    }
    const std::shared_ptr<plat::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<plat::TableView> tableView) {
        tableView_ = std::move(tableView);
    }
    const ZXTableItemData& itemData() const { return itemData_; }
    void setItemData(ZXTableItemData itemData) { itemData_ = std::move(itemData); }
    bool canEditRow() const { return canEditRow_; }
    void setCanEditRow(bool canEditRow) { canEditRow_ = canEditRow; }
    const CellBlockType& CellBlock() const { return cellBlock_; }
    void setCellBlock(CellBlockType block) { cellBlock_ = std::move(block); }
    const HeaderBlockType& HeaderBlock() const { return headerBlock_; }
    void setHeaderBlock(HeaderBlockType block) { headerBlock_ = std::move(block); }
    const CellHeightBlockType& CellHeightBlock() const { return cellHeightBlock_; }
    void setCellHeightBlock(CellHeightBlockType block) { cellHeightBlock_ = std::move(block); }
    // Which rows can be swiped away, when not all of them (canEditRow still has to allow it).
    void setCanEditItemBlock(ItemTestBlock block) { canEditItemBlock_ = std::move(block); }
    // A height per row, over CellHeightBlock.
    void setItemHeightBlock(ItemHeightBlock block) { itemHeightBlock_ = std::move(block); }
    // The footer of a section and its height, over the 0.01-point default footer.
    void setFooterBlock(HeaderBlockType block, double height) {
        footerBlock_ = std::move(block);
        footerHeight_ = height;
    }

    // ---- What the table asks ---------------------------------------------------------------
    std::int64_t numberOfSections(plat::TableView& table) override;
    std::int64_t numberOfRows(plat::TableView& table, std::int64_t section) override;
    std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table,
                                                    const plat::IndexPath& indexPath) override;
    bool canEditRow(plat::TableView& table, const plat::IndexPath& indexPath) override;
    void commitEditingStyle(plat::TableView& table, plat::TableViewCellEditingStyle style,
                            const plat::IndexPath& indexPath) override;
    double heightForRow(plat::TableView& table, const plat::IndexPath& indexPath) override;
    double heightForHeader(plat::TableView& table, std::int64_t section) override;
    double heightForFooter(plat::TableView& table, std::int64_t section) override;
    std::shared_ptr<plat::View> viewForHeader(plat::TableView& table,
                                              std::int64_t section) override;
    std::shared_ptr<plat::View> viewForFooter(plat::TableView& table,
                                              std::int64_t section) override;
    void didSelectRow(plat::TableView& table, const plat::IndexPath& indexPath) override;
    plat::TableViewCellEditingStyle editingStyle(plat::TableView& table,
                                                 const plat::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(plat::TableView& table,
                                                 const plat::IndexPath& indexPath) override;

  private:
    // The row item at the path, or nothing when the grid has no such row.
    std::optional<ZXRowItem> itemAt(const plat::IndexPath& indexPath) const;
    // The section's provider, or null when its rows come from gridData.
    const ZXRowProvider* providerAt(std::int64_t section) const;
    // The section dictionary, or null past the end of the sections.
    ZXSectionDictionary sectionAt(std::int64_t section) const;

    ItemBlock itemSelectedBlock_;
    ItemBlock itemDeleteBlock_;
    std::vector<ZXSectionDictionary> sections_;
    std::vector<ZXRowList> gridData_;
    std::vector<ZXRowSource> rowProviders_;
    std::shared_ptr<plat::TableView> tableView_;
    ZXTableItemData itemData_;
    bool canEditRow_ = false;
    CellBlockType cellBlock_;
    HeaderBlockType headerBlock_;
    CellHeightBlockType cellHeightBlock_;
    ItemTestBlock canEditItemBlock_;
    ItemHeightBlock itemHeightBlock_;
    HeaderBlockType footerBlock_;
    double footerHeight_ = kFooterHeight;
};
