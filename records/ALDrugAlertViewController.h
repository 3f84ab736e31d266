#pragma once
// The medication reminders by their text, the way into the reminder editor, and deletion of
// reminders together with their scheduled notifications.
#include <memory>
#include <string>
#include <vector>

#include "records/MedicineEntryListScreen.h"
#include "store/ALDrugAlertModel.h"

class ALDrugAlertViewController : public MedicineEntryListScreen {
  public:
    void initData() override;
    // Cancels every notification of the reminder, then deletes its record.
    void deleteDrugAlert(const std::shared_ptr<ALDrugAlertModel>& model);
    void removeAlertNotification(const std::string& alertId);

    std::vector<std::shared_ptr<ALDrugAlertModel>> datas;

  protected:
    std::size_t entryCount() const override { return datas.size(); }
    std::shared_ptr<plat::TableViewCell> entryCell(plat::TableView& table,
                                                   std::size_t index) override;
    std::string addRowText() const override { return "添加提醒"; }
    void deleteEntry(std::size_t index) override;
    void openEditor(std::optional<std::size_t> index) override;
    bool shrinksTableForDeleteBar() const override { return false; }
    plat::TableViewRowAnimation swipeDeleteAnimation() const override {
        return plat::TableViewRowAnimation::Top;
    }
};
