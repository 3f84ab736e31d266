#pragma once
// Adding, changing or deleting one medicine-box entry: name, maker, production and expiry date
// and a free remark. Saving checks the form and refuses an entry the box already holds. The form
// is the table of rows `formRows()` (label, kind, stored key, and the member keeping the value),
// made into cells and carried to and from the entry by the form engine (widgets/ZXForm.h), and
// served through ZXTableBinding.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "store/ALDrugBoxModel.h"
#include "widgets/RColorButton.h"
#include "widgets/ZXForm.h"
#include "widgets/ZXTableViewDataSource.h"

class ALAddDrugViewController : public JK_BaseViewController,
                                public plat::TextFieldDelegate,
                                public plat::TextViewDelegate {
  public:
    using DateBlock = std::function<void(const plat::Date& day)>;
    static constexpr std::int64_t kFieldTag = ZXForm::kFieldTag;
    static constexpr std::int64_t kRemarkTag = ZXForm::kTextViewTag;
    static constexpr double kRemarkRowHeight = 100;  // the remark's row, and the field in it
    static constexpr double kFieldRowHeight = 50;

    // One row of the form, and where the screen keeps what it edits.
    using Field = ZXFormField<ALAddDrugViewController>;
    static std::span<const Field> formRows();
    const ZXForm& form() const { return form_; }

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

    std::optional<std::string> drugName;
    std::optional<std::string> drugFactory;
    std::optional<std::string> drugRemark;
    std::optional<plat::Date> makeDate;
    std::optional<plat::Date> useDate;
    std::shared_ptr<plat::DatePicker> datePicker;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    std::shared_ptr<RColorButton> delButton;

  private:
    using Item = std::shared_ptr<ZXFormItem>;
    std::shared_ptr<plat::TableViewCell> createCell(const Item& item, const ZXSectionDictionary&,
                                                    plat::TableView& table);
    void rowSelected(const Item& item);
    double rowHeightOf(const Item& item);
    std::shared_ptr<plat::View> sectionFooter(const ZXSectionDictionary&, double width);
    std::shared_ptr<ALDrugBoxModel> drugModel_;
    // The form's cells and editors, over this screen's members.
    ZXScreenForm<ALAddDrugViewController> form_{*this, formRows()};
    void setSaving(bool saving);
    bool saving_ = false;
};
