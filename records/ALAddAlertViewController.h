#pragma once
// Creating or changing one medication reminder: a text, a start and an end day and daily times.
// Saving cancels what an edited reminder had scheduled, schedules one daily notification per
// time whose first occurrence still lies ahead, and stores the reminder. The form is the table of
// rows `formRows()` (label, kind, stored key, and the member keeping the value), made into cells
// and carried to and from the reminder by the form engine (widgets/ZXForm.h) and served through
// ZXTableBinding; the times are read from the list as the table asks, below the list's own row.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
#include "widgets/ZXForm.h"
#include "widgets/ZXTableViewDataSource.h"

class ALAddAlertViewController : public JK_BaseViewController,
                                 public plat::PickerViewDataSource,
                                 public plat::PickerViewDelegate,
                                 public plat::TextFieldDelegate {
  public:
    static constexpr std::int64_t kFieldTag = ZXForm::kFieldTag;
    static constexpr std::int64_t kDeleteButtonTag = ZXForm::kDeleteButtonTag;
    // Said when saving a reminder that would never remind (an alert over the form, which stays
    // open): the title, and why.
    static constexpr const char* kWillNotRemindTitle = "这条提醒不会再提醒";
    static constexpr const char* kEndDayOverText = "结束时间已经过去。请修改结束时间后再保存。";
    static constexpr const char* kTimesPassedText =
        "结束时间是今天，今天的提醒时间都已过去。请修改结束时间，或添加今天之后的提醒时间，再保存"
        "。";

    // One row of the form, and where the screen keeps what it edits.
    using Field = ZXFormField<ALAddAlertViewController>;
    static std::span<const Field> formRows();
    const ZXForm& form() const { return form_; }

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

    std::int64_t numberOfComponents(plat::PickerView&) override { return 2; }
    std::int64_t numberOfRows(plat::PickerView&, std::int64_t component) override;
    std::string titleForRow(plat::PickerView&, std::int64_t row, std::int64_t component) override;

    std::optional<std::string> alertMessage;
    std::optional<plat::Date> startDate;
    std::optional<plat::Date> endDate;
    std::vector<std::string> timeArray;
    std::shared_ptr<plat::DatePicker> datePicker;
    std::shared_ptr<plat::PickerView> timePicker;
    std::shared_ptr<const plat::Image> addImage;
    std::shared_ptr<const plat::Image> delImage;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;

    // What a place in the table shows: the form's entry, and for a time list the time (none for
    // the list's own row).
    struct Place {
        std::size_t field;
        std::optional<std::size_t> time;
    };
    std::optional<Place> placeAt(const plat::IndexPath& indexPath) const;
    // The rows of a section: the form's rows in it, and the times after a time list's row.
    std::int64_t rowsInSection(std::int64_t section) const;

  private:
    using Item = std::shared_ptr<Place>;
    plat::IndexPath pathOf(const Place& place) const;
    std::shared_ptr<plat::TableViewCell> createCell(const Item& item, const ZXSectionDictionary&,
                                                    plat::TableView& table);
    void rowSelected(const Item& item);
    void rowRemoved(const Item& item);
    bool rowRemovable(const Item& item) { return item->time.has_value(); }
    std::shared_ptr<plat::View> sectionFooter(const ZXSectionDictionary&, double width);
    void chooseDate(std::size_t field);
    void selectedDate(std::size_t field, const plat::Date& date);
    void showTimePicker(std::shared_ptr<plat::PickerView> picker,
                        std::optional<plat::IndexPath> replaceAt);
    void setSaving(bool saving);
    bool saving_ = false;
    std::shared_ptr<ALDrugAlertModel> alertModel_;
    // The form's cells and its text field, over this screen's members.
    ZXScreenForm<ALAddAlertViewController> form_{*this, formRows()};
    // Every picker made for editing a time, kept so their data source pointer stays valid.
    std::vector<std::shared_ptr<plat::PickerView>> editPickers_;
};
