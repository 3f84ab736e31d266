#pragma once
// The medicine box: its entries with the days left until each expires (or since it expired),
// and the way into the editor for a new entry or an existing one.
#include <memory>
#include <vector>

#include "records/MedicineEntryListScreen.h"
#include "store/ALDrugBoxModel.h"

class ALDrugBoxViewController : public MedicineEntryListScreen {
  public:
    void initData() override;

    std::vector<std::shared_ptr<ALDrugBoxModel>> datas;

  protected:
    std::size_t entryCount() const override { return datas.size(); }
    std::shared_ptr<plat::TableViewCell> entryCell(plat::TableView& table,
                                                   std::size_t index) override;
    std::string addRowText() const override { return "添加药品"; }
    void deleteEntry(std::size_t index) override;
    void openEditor(std::optional<std::size_t> index) override;
    bool shrinksTableForDeleteBar() const override { return true; }
    double rowHeight(bool addRow) const override;
    plat::TableViewRowAnimation swipeDeleteAnimation() const override {
        return plat::TableViewRowAnimation::None;
    }
};
