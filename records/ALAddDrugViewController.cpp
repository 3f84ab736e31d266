/*
 * Runs the medicine-box entry screen. On load it fills the form from the entry being edited, if
 * there is one, and builds a plain table from the form's rows, grouped by section and served
 * through a ZXTableBinding. It adds a delete bar only when an entry is being edited. Text edits
 * are committed into the members as each editor ends. Date rows open a sheet holding the shared
 * date picker and write the chosen day back. Saving commits any open editor, checks the values,
 * writes the form into the entry and hands it to the store, closing the screen only when the store
 * reports success.
 */
#include "records/ALAddDrugViewController.h"

#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/NavigationController.h"
#include "records/RecordsStyle.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "widgets/ALSelectView.h"
#include "widgets/ZXTableBinding.h"

namespace {
// Shows the text as a passing message through the shared HUD; doSave returns through it to stop at
// the first check that fails.
void toast(const char* text) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(text));
}
}  // namespace

std::span<const ALAddDrugViewController::Field> ALAddDrugViewController::formRows() {
    using K = ZXFormRowKind;
    using M = ALDrugBoxModel;
    using S = ALAddDrugViewController;
    // Row order here is table order, and the last number is the row's section: 0 for the four
    // fields, 1 for the remark on its own. Text rows name their string member; date rows leave
    // that null and name their date member instead.
    static const Field rows[] = {
        {{"药品名称", K::TextField, M::kDrugNameKey, 0}, &S::drugName},
        {{"生产厂家", K::TextField, M::kDrugFactoryKey, 0}, &S::drugFactory},
        {{"生产日期", K::DatePicker, M::kMakeDateKey, 0}, nullptr, &S::makeDate},
        {{"有效日期", K::DatePicker, M::kUseDateKey, 0}, nullptr, &S::useDate},
        {{"备注", K::TextView, M::kRemarkKey, 1}, &S::drugRemark},
    };
    return rows;
}

void ALAddDrugViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    // A set entry means an existing entry is being edited, so the title differs from the one for a
    // new entry.
    setTitle(drugModel_ ? "药品信息" : "新增药品");
    initData();
    initContentView();
}

void ALAddDrugViewController::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    if (tableView) tableView->hideDeleteConfirmation();
}

void ALAddDrugViewController::navEventActionHandler() {
    doSave();
}

void ALAddDrugViewController::initData() {
    // A new entry leaves every member empty; an existing one has its stored values read into the
    // members the form rows name.
    if (drugModel_) form_.read(*drugModel_);
}

void ALAddDrugViewController::initContentView() {
    form_.look.fieldHeight = kFieldRowHeight;
    form_.look.textViewHeight = kRemarkRowHeight;
    plat::Rect frame = contentView->bounds();
    // The table is shortened by the bar's height so the delete bar at the bottom does not cover
    // its last rows; this must match the bar's frame below.
    if (drugModel_) frame.size.height -= records_style::kDeleteBarHeight;
    tableView = zxPlainTable(frame, plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    ZXTableBinding<ALAddDrugViewController, ZXFormItem> binding;
    binding.cell = &ALAddDrugViewController::createCell;
    binding.select = &ALAddDrugViewController::rowSelected;
    binding.heightOf = &ALAddDrugViewController::rowHeightOf;
    binding.footer = &ALAddDrugViewController::sectionFooter;
    binding.footerHeight = records_style::kSectionGap;
    dataSource = binding.bind(*this, tableView);
    std::vector<ZXSectionDictionary> sections;
    std::vector<ZXRowList> grid;
    const auto rows = form_.rows();
    // Makes one list section and one empty row list per form section. The loop after it puts each
    // form row, by its index into formRows(), into its section's list. Example: the remark at
    // index 4 has section 1, so it lands in grid[1] as that section's only row.
    for (std::int64_t section = 0; section < form_.sectionCount(); ++section) {
        sections.push_back(zx_section::listSection());
        grid.push_back(std::make_shared<std::vector<ZXRowItem>>());
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid[std::size_t(rows[i].section)]->emplace_back(
            std::make_shared<ZXFormItem>(ZXFormItem{i}));
    dataSource->setSections(std::move(sections));
    dataSource->setGridData(std::move(grid));
    contentView->addSubview(tableView);

    // The delete bar exists only when editing. Its flexible top margin keeps it pinned to the
    // bottom, and the button's flexible left margin keeps the button at the right edge.
    if (drugModel_) {
        const plat::Rect b = contentView->bounds();
        auto bar = std::make_shared<plat::View>(
            plat::Rect(0, b.size.height - records_style::kDeleteBarHeight, b.size.width,
                       records_style::kDeleteBarHeight));
        bar->setBackgroundColor(plat::Color::white());
        bar->setAutoresizingMask(plat::Autoresizing::FlexibleWidth |
                                 plat::Autoresizing::FlexibleTopMargin);
        delButton = std::make_shared<RColorButton>(
            plat::Rect(b.size.width - records_style::kDeleteButtonWidth, 0,
                       records_style::kDeleteButtonWidth, records_style::kDeleteBarHeight),
            palette::deleteAction, palette::deleteAction, palette::secondaryText);
        delButton->setTitle("删除", plat::ControlState::Normal);
        delButton->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin);
        delButton->addTarget(plat::ControlEvent::TouchUpInside,
                             weakAction(this, [](ALAddDrugViewController& s) { s.doDelete(); }));
        bar->addSubview(delButton);
        contentView->addSubview(bar);
    }
    setNavEventBtnTitle(std::string("保存"));

    // A single date picker serves both date rows; chooseDate sets its date before each showing.
    datePicker = std::make_shared<plat::DatePicker>();
    datePicker->setDatePickerMode(plat::DatePickerMode::Date);
}

double ALAddDrugViewController::rowHeightOf(const Item& item) {
    return form_.rowHeight(item->index);
}

std::shared_ptr<plat::View> ALAddDrugViewController::sectionFooter(const ZXSectionDictionary&,
                                                                   double) {
    return records_style::emptyFooter();
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::createCell(const Item& item,
                                                                         const ZXSectionDictionary&,
                                                                         plat::TableView&) {
    return form_.cell(item->index);
}

void ALAddDrugViewController::rowSelected(const Item& item) {
    const std::size_t index = item->index;
    const Field& f = formRows()[index];
    const plat::IndexPath path = form_.indexPathOf(index);
    // The row is deselected at once so it does not stay highlighted; only date rows go further,
    // since text rows are edited inside their own cells.
    tableView->deselectRow(path, false);
    if (f.row.kind != ZXFormRowKind::DatePicker) return;
    // Ends any text editing first, so typed text is committed before the sheet covers the form.
    resignEditor();
    // The callback captures the row's index and path rather than a member, so one lambda writes
    // into whichever date member that row names (makeDate or useDate). It then reloads only that
    // row to show the new day.
    chooseDate(this->*f.date,
               weakAction(this, [index, path](ALAddDrugViewController& s, const plat::Date& day) {
                   s.*(formRows()[index].date) = day;
                   s.tableView->reloadRows({path}, plat::TableViewRowAnimation::None);
               }));
}

void ALAddDrugViewController::chooseDate(const std::optional<plat::Date>& date, DateBlock block) {
    // An unset date opens the picker at the current moment.
    datePicker->setDate(date.value_or(plat::Date::now()), false);
    auto picker = datePicker;
    auto sheet = std::make_shared<ALSelectView>(
        datePicker,
        [picker, block] {
            // Hands over the start of the picked day, so the later check of production against
            // expiry compares days, not times of day. An empty block makes confirming do nothing.
            if (block) block(plat::Calendar().startOfDay(picker->date()));
        },
        nullptr);
    sheet->show();
}

void ALAddDrugViewController::textFieldDidEndEditing(plat::TextField& field) {
    form_.commit(field);
}

void ALAddDrugViewController::textViewDidEndEditing(plat::TextView& view) {
    form_.commit(view);
}

void ALAddDrugViewController::resignEditor() {
    form_.resignEditors();
}

void ALAddDrugViewController::doSave() {
    // One save at a time: the button takes no press until this one has an answer.
    if (saving_) return;
    // Resigning first makes an editor that is still open commit into the members before the checks
    // below read them.
    resignEditor();
    if (!drugName || drugName->empty()) return toast("请填药品名称");
    if (!drugFactory || drugFactory->empty()) return toast("请填生产厂家");
    if (!makeDate) return toast("请选择生产日期");
    if (!useDate) return toast("请选择有效日期");
    // Equal dates pass; only a production day after the expiry day is refused.
    if (*makeDate > *useDate) return toast("生产日期不能大于有效日期");
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    if (helper.isSameDrug(drugModel_, drugName, drugFactory, makeDate, useDate))
        return toast("药品已经存在，不用重复添加");

    // When editing, the existing entry is written over in place; otherwise a new entity is created
    // to take the form's values.
    auto model = drugModel_ ? drugModel_ : ALDrugBoxModel::createEntity();
    form_.write(*model);
    // Disables the save button as well as setting the flag. It is cleared only on failure, because
    // success leaves the screen.
    setSaving(true);
    helper.addDrugBox(nullptr, weakAction(this, [](ALAddDrugViewController& self,
                                                   const std::string& message, bool success) {
                          // A write that failed keeps the form open with the store's message, so
                          // nothing typed is lost behind a screen that looks saved; the store has
                          // forgotten the attempt, so the next press saves afresh.
                          if (!success) {
                              self.setSaving(false);
                              return ZXHUDAlertUtils::shareInstance().toggleMessage(message);
                          }
                          // The screen closes only after a successful write; outside a navigation
                          // controller it stays open.
                          if (auto* nav = self.navigationController())
                              nav->popViewControllerAnimated(true);
                      }));
}

void ALAddDrugViewController::setSaving(bool saving) {
    // Keeps the flag and the navigation button's enabled state in step.
    saving_ = saving;
    if (auto button = eventButton()) button->setEnabled(!saving);
}

void ALAddDrugViewController::doDelete() {
    // Without an entry there is nothing to delete.
    if (!drugModel_) return;
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        "确定删除？", std::nullopt, std::string("取消"), "确定", 0, 40,
        weakAction(this, [](ALAddDrugViewController& s, ZXColorAlert&, std::int64_t index) {
            // Only index 1 goes on to delete; any other choice in the alert leaves the entry as it
            // is.
            if (index != 1) return;
            // The screen closes at once; should the write fail, the list it returns to reads
            // the entry back and the user hears of it.
            ALModuleDataHelper::sharedALModuleDataHelper().deleteDrugBox(
                s.drugModel_, [](const std::string& message, bool success) {
                    if (!success) ZXHUDAlertUtils::shareInstance().toggleMessage(message);
                });
            if (auto* nav = s.navigationController()) nav->popViewControllerAnimated(true);
        }));
}
