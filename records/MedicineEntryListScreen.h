#pragma once
// The lists of the user's own medicine entries, the medicine box and the reminders: a table of
// entries and an add row, a selection mode with a delete bar at the bottom, the "编辑"/"完成"
// action button, deleting the selection after "确定删除？" and deleting one entry by a swipe. A
// delete the store could not write is undone in the store's memory; the list then reads the store
// again, so it never shows an entry gone that the file still holds, and says that the delete
// failed. The table is served through ZXTableBinding: the entries are section 0 (read from the
// list as the table asks), the add row section 1 (gone in selection mode).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "widgets/RColorButton.h"
#include "widgets/ZXTableViewDataSource.h"

// A row of the lists: an entry (section 0, its position in the list) or the add row (section 1).
struct MedicineEntryRow {
    plat::IndexPath indexPath;
    bool isAddRow() const { return indexPath.section != 0; }
    std::size_t entryIndex() const { return static_cast<std::size_t>(indexPath.row); }
};

class MedicineEntryListScreen : public JK_BaseViewController {
  public:
    ~MedicineEntryListScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navEventActionHandler() override;

    // Reloads the entries, empties the selection, leaves selection mode, sets the action button.
    virtual void initData() = 0;
    void initContentView();
    void setBtnIsEditing(bool editing);
    void doEdit();
    void doDelete();
    void doRealDelete();

    bool isEditing = false;
    std::vector<std::int64_t> selCellArray;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    std::shared_ptr<plat::View> deleteView;
    std::shared_ptr<RColorButton> delButton;

  protected:
    virtual std::size_t entryCount() const = 0;
    // A dressed entry cell (title, subtitle...); the selection image and accessory come after.
    virtual std::shared_ptr<plat::TableViewCell> entryCell(plat::TableView& table,
                                                           std::size_t index) = 0;
    virtual std::string addRowText() const = 0;
    // Deletes the entry from the store (and whatever hangs on it) and from the list.
    virtual void deleteEntry(std::size_t index) = 0;
    // Opens the editor: for the entry, or for a new one when index is absent.
    virtual void openEditor(std::optional<std::size_t> index) = 0;
    // The medicine box shortens its table above the delete bar; the reminders lay the bar over it.
    virtual bool shrinksTableForDeleteBar() const = 0;
    virtual plat::TableViewRowAnimation swipeDeleteAnimation() const = 0;
    // The height of an entry row or of the add row (the table's own row height by default).
    virtual double rowHeight(bool addRow) const;
    // Puts the list into normal mode without touching the table (initData's part).
    void resetSelectionState();

    // Tells the user that a delete was not written (the list has read the store again).
    static void deleteFailed(const std::string& message);

  private:
    using Row = std::shared_ptr<MedicineEntryRow>;
    std::shared_ptr<plat::TableViewCell> createCell(const Row& row, const ZXSectionDictionary&,
                                                    plat::TableView& table);
    void rowSelected(const Row& row);
    void rowRemoved(const Row& row);
    bool rowRemovable(const Row& row) { return !row->isAddRow(); }
    double rowHeightOf(const Row& row) { return rowHeight(row->isAddRow()); }
    std::shared_ptr<plat::View> sectionFooter(const ZXSectionDictionary&, double width);
    // Hands the data source the sections of the current mode.
    void showRows();
    void applyEditingLayout();
    void dressSelection(plat::TableViewCell& cell, bool selected);
    void updateDelButton();

    plat::ObserverToken rollbackObserver_;
};
