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
void toast(const char* text) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(text));
}
}  // namespace

// The form's rows alone, as zx_form reads them.
std::span<const ZXFormRow> ALAddDrugViewController::formSpan() {
    static const auto rows = [] {
        std::vector<ZXFormRow> r;
        for (const Field& f : formRows()) r.push_back(f.row);
        return r;
    }();
    return rows;
}

std::span<const ALAddDrugViewController::Field> ALAddDrugViewController::formRows() {
    using K = ZXFormRowKind;
    using S = ALAddDrugViewController;
    static const Field rows[] = {
        {{"药品名称", K::TextField, "drugName", 0}, &S::drugName},
        {{"生产厂家", K::TextField, "drugFactory", 0}, &S::drugFactory},
        {{"生产日期", K::DatePicker, "makeDate", 0}, nullptr, &S::makeDate},
        {{"有效日期", K::DatePicker, "useDate", 0}, nullptr, &S::useDate},
        {{"备注", K::TextView, "remark", 1}, &S::drugRemark},
    };
    return rows;
}

ALAddDrugViewController::~ALAddDrugViewController() {
    for (auto& field : fields_)
        if (field) field->setDelegate(nullptr);
    for (auto& view : views_)
        if (view) view->setDelegate(nullptr);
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
    for (const Field& f : formRows()) {
        if (f.text) this->*f.text = drugModel_->stringForKey(f.row.key);
        if (f.date) this->*f.date = drugModel_->dateForKey(f.row.key);
    }
}

void ALAddDrugViewController::initContentView() {
    fields_.resize(formRows().size());
    views_.resize(formRows().size());
    plat::Rect frame = contentView->bounds();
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
    const auto& rows = formRows();
    for (std::int64_t section = 0; section < zx_form::sectionCount(formSpan()); ++section) {
        sections.push_back(zx_section::listSection());
        grid.push_back(std::make_shared<std::vector<ZXRowItem>>());
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid[std::size_t(rows[i].row.section)]->emplace_back(
            std::make_shared<ZXFormItem>(ZXFormItem{i}));
    dataSource->setSections(std::move(sections));
    dataSource->setGridData(std::move(grid));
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
            palette::deleteAction, palette::deleteAction, palette::secondaryText);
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

double ALAddDrugViewController::rowHeightOf(const Item& item) {
    return formRows()[item->index].row.kind == ZXFormRowKind::TextView ? kRemarkRowHeight
                                                                       : kFieldRowHeight;
}

std::shared_ptr<plat::View> ALAddDrugViewController::sectionFooter(const ZXSectionDictionary&,
                                                                   double) {
    return records_style::emptyFooter();
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::fieldCell(std::size_t index) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    const Field& f = formRows()[index];
    auto& field = fields_[index];
    if (!field) {
        field = std::make_shared<plat::TextField>();
        field->setTag(kFieldTag);
        field->setFont(plat::Font::systemFont(17));
        field->setTextColor(palette::bodyText);
        field->setPlaceholder(f.row.label);
        field->setText((this->*f.text).value_or(""));
        // As tall as its row, as the remark view is: grown with the cell (made 44 high, then
        // given its row's 50) it would reach 6 points into the row below.
        field->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        field->setDelegate(this);
    }
    const plat::Rect b = cell->contentView().bounds();
    field->setFrame(plat::Rect(15, 0, std::max(0.0, b.size.width - 30), kFieldRowHeight));
    cell->contentView().addSubview(field);
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::dateCell(std::size_t index) {
    const Field& f = formRows()[index];
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, "");
    cell->setBackgroundView(records_style::whiteBackground());
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(f.row.label);
    cell->textLabel()->setTextColor(palette::bodyText);
    const auto& date = this->*f.date;
    auto detail = cell->detailTextLabel();
    detail->setFont(plat::Font::systemFont(14));
    detail->setTextColor(palette::secondaryText);
    detail->setText(date ? date_format::stringWithFormat(*date, "yyyy-MM-dd") : "");
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::remarkCell(std::size_t index) {
    const Field& f = formRows()[index];
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    auto& view = views_[index];
    if (!view) {
        view = std::make_shared<plat::TextView>();
        view->setBackgroundColor(plat::Color::clear());
        view->setTag(kRemarkTag);
        view->setFont(plat::Font::systemFont(17));
        view->setTextColor(palette::bodyText);
        // As tall as its row and no taller: grown with the cell (made 44 high, then given its
        // row's 100) it would reach past the row, and the text view would keep the caret in a
        // part of itself that the row cuts off.
        view->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        view->setDelegate(this);
        view->setPlaceholder(f.row.label);
        view->setText((this->*f.text).value_or(""));
    }
    const plat::Rect b = cell->contentView().bounds();
    view->setFrame(plat::Rect(11, 0, std::max(0.0, b.size.width - 22), kRemarkRowHeight));
    cell->contentView().addSubview(view);
    return cell;
}

std::shared_ptr<plat::TableViewCell> ALAddDrugViewController::createCell(const Item& item,
                                                                         const ZXSectionDictionary&,
                                                                         plat::TableView&) {
    std::shared_ptr<plat::TableViewCell> cell;
    switch (formRows()[item->index].row.kind) {
        case ZXFormRowKind::TextView:
            cell = remarkCell(item->index);
            break;
        case ZXFormRowKind::DatePicker:
            cell = dateCell(item->index);
            break;
        default:
            cell = fieldCell(item->index);
            break;
    }
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

void ALAddDrugViewController::rowSelected(const Item& item) {
    const std::size_t index = item->index;
    const Field& f = formRows()[index];
    const plat::IndexPath path = zx_form::indexPathOf(formSpan(), index);
    tableView->deselectRow(path, false);
    if (f.row.kind != ZXFormRowKind::DatePicker) return;
    resignEditor();
    chooseDate(this->*f.date,
               weakAction(this, [index, path](ALAddDrugViewController& s, const plat::Date& day) {
                   s.*(formRows()[index].date) = day;
                   s.tableView->reloadRows({path}, plat::TableViewRowAnimation::None);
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
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].get() == &field) this->*(formRows()[i].text) = field.text();
}

void ALAddDrugViewController::textViewDidEndEditing(plat::TextView& view) {
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i].get() == &view) this->*(formRows()[i].text) = view.text();
}

void ALAddDrugViewController::resignEditor() {
    for (auto& field : fields_)
        if (field) field->resignFirstResponder();
    for (auto& view : views_)
        if (view) view->resignFirstResponder();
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
    for (const Field& f : formRows()) {
        if (f.text) model->setStringForKey(f.row.key, this->*f.text);
        if (f.date) model->setDateForKey(f.row.key, this->*f.date);
    }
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
