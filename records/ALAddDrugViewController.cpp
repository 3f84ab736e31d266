#include "records/ALAddDrugViewController.h"

#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/Calendar.h"
#include "platform/graphics/Font.h"
#include "platform/ui/NavigationController.h"
#include "records/RecordsStyle.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "util/DateFormat.h"
#include "widgets/ALSelectView.h"
#include "widgets/ZXTableBinding.h"

namespace {
constexpr const char* kNamePlaceholder = "药品名称";
constexpr const char* kFactoryPlaceholder = "生产厂家";

void toast(const char* text) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(text));
}
}  // namespace

ALAddDrugViewController::~ALAddDrugViewController() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    if (nameField_) nameField_->setDelegate(nullptr);
    if (factoryField_) factoryField_->setDelegate(nullptr);
    if (remarkView_) remarkView_->setDelegate(nullptr);
}

void ALAddDrugViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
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
    if (!drugModel_) return;
    drugName = drugModel_->drugName();
    drugFactory = drugModel_->drugFactory();
    makeDate = drugModel_->makeDate();
    useDate = drugModel_->useDate();
    drugRemark = drugModel_->remark();
}

void ALAddDrugViewController::initContentView() {
    plat::Rect frame = contentView->bounds();
    if (drugModel_) frame.size.height -= records_style::kDeleteBarHeight;
    tableView = zxPlainTable(frame, plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    contentView->addSubview(tableView);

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
            records_style::kDeleteRed, records_style::kDeleteRed, palette::secondaryText);
        delButton->setTitle("删除", plat::ControlState::Normal);
        delButton->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin);
        delButton->addTarget(plat::ControlEvent::TouchUpInside,
                             weakAction(this, [](ALAddDrugViewController& s) { s.doDelete(); }));
        bar->addSubview(delButton);
        contentView->addSubview(bar);
    }
    setNavEventBtnTitle(std::string("保存"));

    datePicker = std::make_shared<plat::DatePicker>();
    datePicker->setDatePickerMode(plat::DatePickerMode::Date);
}

std::int64_t ALAddDrugViewController::numberOfRows(plat::TableView&, std::int64_t section) {
    return section == 0 ? 4 : 1;
}

double ALAddDrugViewController::heightForRow(plat::TableView&, const plat::IndexPath& indexPath) {
    return indexPath.section == 0 ? 50 : kRemarkRowHeight;
}

double ALAddDrugViewController::heightForFooter(plat::TableView&, std::int64_t) {
    return records_style::kSectionGap;
}

std::shared_ptr<plat::View> ALAddDrugViewController::viewForFooter(plat::TableView&, std::int64_t) {
    return records_style::emptyFooter();
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::fieldCell(plat::TableView&,
                                                                        std::int64_t row) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    auto& field = row == 0 ? nameField_ : factoryField_;
    if (!field) {
        field = std::make_shared<plat::TextField>();
        field->setTag(kFieldTag);
        field->setFont(plat::Font::systemFont(17));
        field->setTextColor(palette::bodyText);
        field->setPlaceholder(row == 0 ? kNamePlaceholder : kFactoryPlaceholder);
        field->setText((row == 0 ? drugName : drugFactory).value_or(""));
        field->setAutoresizingMask(plat::Autoresizing::FlexibleSize);
        field->setDelegate(this);
    }
    const plat::Rect b = cell->contentView().bounds();
    field->setFrame(plat::Rect(15, 0, std::max(0.0, b.size.width - 30), 50));
    cell->contentView().addSubview(field);
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::dateCell(plat::TableView&,
                                                                       std::int64_t row) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, "");
    cell->setBackgroundView(records_style::whiteBackground());
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(row == 2 ? "生产日期" : "有效日期");
    cell->textLabel()->setTextColor(palette::bodyText);
    const auto& date = row == 2 ? makeDate : useDate;
    auto detail = cell->detailTextLabel();
    detail->setFont(plat::Font::systemFont(14));
    detail->setTextColor(palette::secondaryText);
    detail->setText(date ? date_format::stringWithFormat(*date, "yyyy-MM-dd") : "");
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::remarkCell(plat::TableView&) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    if (!remarkView_) {
        remarkView_ = std::make_shared<plat::TextView>();
        remarkView_->setBackgroundColor(plat::Color::clear());
        remarkView_->setTag(kRemarkTag);
        remarkView_->setFont(plat::Font::systemFont(17));
        remarkView_->setTextColor(palette::bodyText);
        // As tall as its row and no taller: grown with the cell (made 44 high, then given its
        // row's 100) it would reach past the row, and the text view would keep the caret in a
        // part of itself that the row cuts off.
        remarkView_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        remarkView_->setDelegate(this);
        remarkView_->setPlaceholder("备注");
        remarkView_->setText(drugRemark.value_or(""));
    }
    const plat::Rect b = cell->contentView().bounds();
    remarkView_->setFrame(plat::Rect(11, 0, std::max(0.0, b.size.width - 22), kRemarkRowHeight));
    cell->contentView().addSubview(remarkView_);
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::cellForRow(
    plat::TableView& table, const plat::IndexPath& indexPath) {
    std::shared_ptr<plat::TableViewCell> cell;
    if (indexPath.section == 1)
        cell = remarkCell(table);
    else if (indexPath.row < 2)
        cell = fieldCell(table, indexPath.row);
    else
        cell = dateCell(table, indexPath.row);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

void ALAddDrugViewController::didSelectRow(plat::TableView& table,
                                           const plat::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    if (indexPath.section != 0 || indexPath.row < 2) return;
    resignEditor();
    const std::int64_t row = indexPath.row;
    chooseDate(row == 2 ? makeDate : useDate,
               weakAction(this, [row](ALAddDrugViewController& s, const plat::Date& day) {
                   if (row == 2)
                       s.makeDate = day;
                   else
                       s.useDate = day;
                   s.tableView->reloadRows({plat::IndexPath::forRow(row, 0)},
                                           plat::TableViewRowAnimation::None);
               }));
}

void ALAddDrugViewController::chooseDate(const std::optional<plat::Date>& date, DateBlock block) {
    datePicker->setDate(date.value_or(plat::Date::now()), false);
    auto picker = datePicker;
    auto sheet = std::make_shared<ALSelectView>(
        datePicker,
        [picker, block] {
            if (block) block(plat::Calendar().startOfDay(picker->date()));
        },
        nullptr);
    sheet->show();
}

void ALAddDrugViewController::textFieldDidEndEditing(plat::TextField& field) {
    if (field.placeholder() == kNamePlaceholder)
        drugName = field.text();
    else if (field.placeholder() == kFactoryPlaceholder)
        drugFactory = field.text();
}

void ALAddDrugViewController::textViewDidEndEditing(plat::TextView& view) {
    drugRemark = view.text();
}

void ALAddDrugViewController::resignEditor() {
    if (nameField_) nameField_->resignFirstResponder();
    if (factoryField_) factoryField_->resignFirstResponder();
    if (remarkView_) remarkView_->resignFirstResponder();
}

void ALAddDrugViewController::doSave() {
    // One save at a time: the button takes no press until this one has an answer.
    if (saving_) return;
    resignEditor();
    if (!drugName || drugName->empty()) return toast("请填药品名称");
    if (!drugFactory || drugFactory->empty()) return toast("请填生产厂家");
    if (!makeDate) return toast("请选择生产日期");
    if (!useDate) return toast("请选择有效日期");
    if (*makeDate > *useDate) return toast("生产日期不能大于有效日期");
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    if (helper.isSameDrug(drugModel_, drugName, drugFactory, makeDate, useDate))
        return toast("药品已经存在，不用重复添加");

    auto model = drugModel_ ? drugModel_ : ALDrugBoxModel::createEntity();
    model->setDrugName(drugName);
    model->setDrugFactory(drugFactory);
    model->setMakeDate(makeDate);
    model->setUseDate(useDate);
    model->setRemark(drugRemark);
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
                          if (auto* nav = self.navigationController())
                              nav->popViewControllerAnimated(true);
                      }));
}

void ALAddDrugViewController::setSaving(bool saving) {
    saving_ = saving;
    if (auto button = eventButton()) button->setEnabled(!saving);
}

void ALAddDrugViewController::doDelete() {
    if (!drugModel_) return;
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        "确定删除？", std::nullopt, std::string("取消"), "确定", 0, 40,
        weakAction(this, [](ALAddDrugViewController& s, ZXColorAlert&, std::int64_t index) {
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
