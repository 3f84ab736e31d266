#pragma once
// The lists of the user's own medicine entries, the medicine box and the reminders: a table of
// entries and an add row, a selection mode with a delete bar at the bottom, the "编辑"/"完成"
// action button, deleting the selection after "确定删除？" and deleting one entry by a swipe. A
// delete the store could not write is undone in the store's memory; the list then reads the store
// again, so it never shows an entry gone that the file still holds, and says that the delete
// failed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "widgets/RColorButton.h"

class MedicineEntryListScreen : public JK_BaseViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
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

    std::int64_t numberOfSections(plat::TableView&) override;
    std::int64_t numberOfRows(plat::TableView& table, std::int64_t section) override;
    std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table,
                                                    const plat::IndexPath& indexPath) override;
    bool canEditRow(plat::TableView&, const plat::IndexPath& indexPath) override;
    void commitEditingStyle(plat::TableView& table, plat::TableViewCellEditingStyle style,
                            const plat::IndexPath& indexPath) override;
    double heightForFooter(plat::TableView&, std::int64_t) override;
    std::shared_ptr<plat::View> viewForFooter(plat::TableView&, std::int64_t) override;
    void didSelectRow(plat::TableView& table, const plat::IndexPath& indexPath) override;

    bool isEditing = false;
    std::vector<std::int64_t> selCellArray;
    std::shared_ptr<plat::TableView> tableView;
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
    // Puts the list into normal mode without touching the table (initData's part).
    void resetSelectionState();

    // Tells the user that a delete was not written (the list has read the store again).
    static void deleteFailed(const std::string& message);

  private:
    void applyEditingLayout();
    void dressSelection(plat::TableViewCell& cell, bool selected);
    void updateDelButton();

    plat::ObserverToken rollbackObserver_;
};
