#pragma once
// Creating or changing one medication reminder: a text, a start and an end day and daily times.
// Saving cancels what an edited reminder had scheduled, schedules one daily notification per
// time whose first occurrence still lies ahead, and stores the reminder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Image.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "store/ALDrugAlertModel.h"

class ALAddAlertViewController : public JK_BaseViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate,
                                 public plat::PickerViewDataSource,
                                 public plat::PickerViewDelegate,
                                 public plat::TextFieldDelegate {
  public:
    static constexpr std::int64_t kFieldTag = 1001;
    static constexpr std::int64_t kDeleteButtonTag = 1002;
    // Said when saving a reminder that would never remind (an alert over the form, which stays
    // open): the title, and why.
    static constexpr const char* kWillNotRemindTitle = "这条提醒不会再提醒";
    static constexpr const char* kEndDayOverText = "结束时间已经过去。请修改结束时间后再保存。";
    static constexpr const char* kTimesPassedText =
        "结束时间是今天，今天的提醒时间都已过去。请修改结束时间，或添加今天之后的提醒时间，再保存"
        "。";

    ~ALAddAlertViewController() override;

    const std::shared_ptr<ALDrugAlertModel>& alertModel() const { return alertModel_; }
    void setAlertModel(std::shared_ptr<ALDrugAlertModel> model) { alertModel_ = std::move(model); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void navEventActionHandler() override;

    void initData();
    void initContentView();
    void chooseStartDate();
    void chooseEndDate();
    void selectedStartDate(const plat::Date& date);
    void selectedEndDate(const plat::Date& date);
    void addAlertTime();
    void editAlertTimeAtIndexPath(const plat::IndexPath& indexPath);
    // Adds (no row) or replaces (the row's time) a time; a time already listed is refused.
    void selectedAlertTime(const std::string& time,
                           const std::optional<plat::IndexPath>& replaceAtIndexPath);
    void delTime(plat::TableViewCell& cell);
    void deleteAlertTimeWithCell(plat::TableViewCell& cell);
    void deleteAlertTimeAtIndexPath(const plat::IndexPath& indexPath);
    // Validates, schedules and stores; takes no further call while its write is in flight. A
    // reminder none of whose times would come again by its end day is not saved: the form stays
    // with a message saying why.
    void doSave();
    bool isSaving() const { return saving_; }
    void removeAlertNotification(const std::string& alertId);
    // A fresh occurrence identifier: the decimal text of a random unsigned 32-bit number.
    static std::string newOccurrenceId();

    void textFieldDidEndEditing(plat::TextField& field) override;

    std::int64_t numberOfSections(plat::TableView&) override { return 2; }
    std::int64_t numberOfRows(plat::TableView&, std::int64_t section) override;
    std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table,
                                                    const plat::IndexPath& indexPath) override;
    bool canEditRow(plat::TableView&, const plat::IndexPath& indexPath) override;
    void commitEditingStyle(plat::TableView& table, plat::TableViewCellEditingStyle style,
                            const plat::IndexPath& indexPath) override;
    double heightForFooter(plat::TableView&, std::int64_t) override;
    std::shared_ptr<plat::View> viewForFooter(plat::TableView&, std::int64_t) override;
    void didSelectRow(plat::TableView& table, const plat::IndexPath& indexPath) override;

    std::int64_t numberOfComponents(plat::PickerView&) override { return 2; }
    std::int64_t numberOfRows(plat::PickerView&, std::int64_t component) override;
    std::string titleForRow(plat::PickerView&, std::int64_t row, std::int64_t component) override;

    std::string alertMessage;
    std::optional<plat::Date> startDate;
    std::optional<plat::Date> endDate;
    std::vector<std::string> timeArray;
    std::shared_ptr<plat::DatePicker> datePicker;
    std::shared_ptr<plat::PickerView> timePicker;
    std::shared_ptr<const plat::Image> addImage;
    std::shared_ptr<const plat::Image> delImage;
    std::shared_ptr<plat::TableView> tableView;

  private:
    void chooseDate(const std::optional<plat::Date>& date, bool start);
    void showTimePicker(std::shared_ptr<plat::PickerView> picker,
                        std::optional<plat::IndexPath> replaceAt);
    std::shared_ptr<plat::TableViewCell> timeCell(plat::TableView& table, std::int64_t row);
    void setSaving(bool saving);
    bool saving_ = false;
    std::shared_ptr<ALDrugAlertModel> alertModel_;
    std::shared_ptr<plat::TextField> messageField_;
    // Every picker made for editing a time, kept so their data source pointer stays valid.
    std::vector<std::shared_ptr<plat::PickerView>> editPickers_;
};
