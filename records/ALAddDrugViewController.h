#pragma once
// Adding, changing or deleting one medicine-box entry: name, maker, production and expiry date
// and a free remark. Saving checks the form and refuses an entry the box already holds.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/JK_BaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "store/ALDrugBoxModel.h"
#include "widgets/RColorButton.h"

class ALAddDrugViewController : public JK_BaseViewController,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate,
                                public plat::TextFieldDelegate,
                                public plat::TextViewDelegate {
  public:
    using DateBlock = std::function<void(const plat::Date& day)>;
    static constexpr std::int64_t kFieldTag = 1001;
    static constexpr std::int64_t kRemarkTag = 1002;
    static constexpr double kRemarkRowHeight = 100;  // the remark's row, and the field in it

    ~ALAddDrugViewController() override;

    const std::shared_ptr<ALDrugBoxModel>& drugModel() const { return drugModel_; }
    void setDrugModel(std::shared_ptr<ALDrugBoxModel> model) { drugModel_ = std::move(model); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void navEventActionHandler() override;

    void initData();
    void initContentView();
    void chooseDate(const std::optional<plat::Date>& date, DateBlock block);
    void resignEditor();
    // Checks and stores the entry; takes no further call while its write is in flight.
    void doSave();
    bool isSaving() const { return saving_; }
    void doDelete();

    void textFieldDidEndEditing(plat::TextField& field) override;
    void textViewDidEndEditing(plat::TextView& view) override;

    std::int64_t numberOfSections(plat::TableView&) override { return 2; }
    std::int64_t numberOfRows(plat::TableView&, std::int64_t section) override;
    std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table,
                                                    const plat::IndexPath& indexPath) override;
    bool canEditRow(plat::TableView&, const plat::IndexPath&) override { return false; }
    double heightForRow(plat::TableView&, const plat::IndexPath& indexPath) override;
    double heightForFooter(plat::TableView&, std::int64_t) override;
    std::shared_ptr<plat::View> viewForFooter(plat::TableView&, std::int64_t) override;
    void didSelectRow(plat::TableView& table, const plat::IndexPath& indexPath) override;

    std::optional<std::string> drugName;
    std::optional<std::string> drugFactory;
    std::optional<std::string> drugRemark;
    std::optional<plat::Date> makeDate;
    std::optional<plat::Date> useDate;
    std::shared_ptr<plat::DatePicker> datePicker;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<RColorButton> delButton;

  private:
    std::shared_ptr<plat::TableViewCell> fieldCell(plat::TableView& table, std::int64_t row);
    std::shared_ptr<plat::TableViewCell> dateCell(plat::TableView& table, std::int64_t row);
    std::shared_ptr<plat::TableViewCell> remarkCell(plat::TableView& table);
    std::shared_ptr<ALDrugBoxModel> drugModel_;
    // The form's editors, made once so that rows scrolled away keep what is being typed.
    std::shared_ptr<plat::TextField> nameField_;
    std::shared_ptr<plat::TextField> factoryField_;
    std::shared_ptr<plat::TextView> remarkView_;
    void setSaving(bool saving);
    bool saving_ = false;
};
