/*
 * Runs the form that adds a drug reminder, or edits the one it was given: a message, start and end
 * dates, and a list of daily times. placeAt and pathOf map index paths to a Place (a field plus an
 * optional timeArray position) and back. FormSectionRows feeds those Places to the data source on
 * demand, so inserts and deletes only need timeArray changed first. Picker sheets write back
 * through selectedDate and selectedAlertTime. doSave validates, schedules notifications, stores
 * the model, then cancels whichever notification set the outcome leaves unused.
 */
#include "records/ALAddAlertViewController.h"

#include <algorithm>
#include <random>

#include "app/ReminderStartupCheck.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/StringFormat.h"
#include "platform/core/TestStop.h"
#include "platform/foundation/Calendar.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "records/RecordsStyle.h"
#include "records/ReminderNotifications.h"
#include "store/ALModuleDataHelper.h"
#include "widgets/ALSelectView.h"
#include "widgets/ZXSection.h"
#include "widgets/ZXTableBinding.h"

namespace {

void toast(const char* text) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(text));
}

// The precision pads each part to two digits: hour 7 and minute 5 give "07:05", the form that
// editAlertTimeAtIndexPath later splits on ':'.
std::string timeText(std::int64_t hour, std::int64_t minute) {
    return plat::strformat("%.2lld:%.2lld", static_cast<long long>(hour),
                           static_cast<long long>(minute));
}

// The rows of one section of the form as the table asks for them; the time list's rows change
// with the times. The screen keeps the data source that keeps this, so it outlives this.
class FormSectionRows : public ZXRowProvider {
  public:
    FormSectionRows(const ALAddAlertViewController& screen, std::int64_t section)
        : screen_(screen), section_(section) {}
    std::size_t rowCount() const override {
        return static_cast<std::size_t>(screen_.rowsInSection(section_));
    }
    // Each call copies the Place into a new item; a row that placeAt does not know gives an empty
    // item.
    ZXRowItem rowItem(std::size_t row) const override {
        const auto place =
            screen_.placeAt(plat::IndexPath::forRow(static_cast<std::int64_t>(row), section_));
        if (!place) return ZXRowItem();
        return ZXRowItem(std::make_shared<ALAddAlertViewController::Place>(*place));
    }

  private:
    const ALAddAlertViewController& screen_;
    std::int64_t section_;
};

}  // namespace

std::span<const ALAddAlertViewController::Field> ALAddAlertViewController::formRows() {
    using K = ZXFormRowKind;
    using M = ALDrugAlertModel;
    using S = ALAddAlertViewController;
    // Each entry pairs a row (title, kind, model key, section) with the member it edits: the
    // message string, a date, or the time list. The three fields sit in section 0, and the time
    // list alone in section 1.
    static const Field rows[] = {
        {{"自定义添加提醒内容", K::TextField, M::kMessageKey, 0}, &S::alertMessage},
        {{"开始时间", K::DatePicker, M::kStartDateKey, 0}, nullptr, &S::startDate},
        {{"结束时间", K::DatePicker, M::kEndDateKey, 0}, nullptr, &S::endDate},
        {{"每日服药时间", K::TimeList, M::kAlertTimesStrKey, 1}, nullptr, nullptr, &S::timeArray},
    };
    return rows;
}

// A time list's times follow its own row; it is the last row of its section.
std::optional<ALAddAlertViewController::Place> ALAddAlertViewController::placeAt(
    const plat::IndexPath& indexPath) const {
    // A negative row is turned away first, because the time index below is cast to size_t. row
    // counts the section's rows already passed, so indexPath.row is always larger than row once
    // the time list is reached. For example, section 1, row 2 gives field 3 with time 1, if
    // timeArray holds at least two times.
    if (indexPath.row < 0) return std::nullopt;
    std::int64_t row = 0;
    const auto& rows = formRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.section != indexPath.section) continue;
        if (row == indexPath.row) return Place{i, std::nullopt};
        if (rows[i].row.kind == ZXFormRowKind::TimeList) {
            const auto time = static_cast<std::size_t>(indexPath.row - row - 1);
            if (time < timeArray.size()) return Place{i, time};
            return std::nullopt;
        }
        ++row;
    }
    return std::nullopt;
}

ALAddAlertViewController::~ALAddAlertViewController() {
    // The data source (kept in `dataSource`) lets go of the table as it goes, the form of its
    // text field.
    for (auto& picker : editPickers_) {
        // Both kinds of picker were given this screen as data source and delegate, and a sheet may
        // still hold one, so those pointers are cleared as the screen goes.
        picker->setDataSource(nullptr);
        picker->setDelegate(nullptr);
    }
    if (timePicker) {
        timePicker->setDataSource(nullptr);
        timePicker->setDelegate(nullptr);
    }
}

void ALAddAlertViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    // A given alertModel_ means editing an existing reminder. initData runs before initContentView
    // so the form holds the model's values when the table first asks for rows.
    setTitle(alertModel_ ? "提醒信息" : "新增提醒");
    initData();
    initContentView();
}

void ALAddAlertViewController::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    if (tableView) tableView->hideDeleteConfirmation();
}

void ALAddAlertViewController::navEventActionHandler() {
    doSave();
}

void ALAddAlertViewController::initData() {
    timeArray.clear();
    if (alertModel_) form_.read(*alertModel_);
}

void ALAddAlertViewController::initContentView() {
    addImage = plat::Image::named("icon_tianjia2");
    delImage = plat::Image::named("icon_shanchu");
    // The text field shows the committed text again whenever its row is drawn.
    form_.look.refillsFields = true;
    form_.look.addImage = addImage;
    form_.look.delImage = delImage;
    form_.look.removeTime = weakAction(
        this, [](ALAddAlertViewController& s, plat::TableViewCell& cell) { s.delTime(cell); });
    tableView =
        zxPlainTable(contentView->bounds(), plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    ZXTableBinding<ALAddAlertViewController, Place> binding;
    binding.cell = &ALAddAlertViewController::createCell;
    binding.select = &ALAddAlertViewController::rowSelected;
    binding.remove = &ALAddAlertViewController::rowRemoved;
    binding.removable = &ALAddAlertViewController::rowRemovable;
    binding.rowHeight = plat::TableViewDelegate::kUseTableValue;
    binding.footer = &ALAddAlertViewController::sectionFooter;
    binding.footerHeight = records_style::kSectionGap;
    dataSource = binding.bind(*this, tableView);
    std::vector<ZXSectionDictionary> sections;
    std::vector<ZXRowList> grid;
    std::vector<ZXRowSource> providers;
    // Each section gets an empty grid list and a FormSectionRows provider, so its rows come from
    // rowsInSection and placeAt rather than from stored lists.
    for (std::int64_t section = 0; section < form_.sectionCount(); ++section) {
        sections.push_back(zx_section::listSection());
        grid.push_back(std::make_shared<std::vector<ZXRowItem>>());
        providers.push_back(std::make_shared<FormSectionRows>(*this, section));
    }
    dataSource->setSections(std::move(sections));
    dataSource->setGridData(std::move(grid));
    dataSource->setRowProviders(std::move(providers));
    contentView->addSubview(tableView);

    datePicker = std::make_shared<plat::DatePicker>();
    datePicker->setDatePickerMode(plat::DatePickerMode::Date);
    // Days before today cannot be picked; chooseDate also falls back to now for a stored date that
    // is not after this minimum.
    datePicker->setMinimumDate(plat::Date::now());
    // This one picker serves every added time; each edit gets a picker of its own in editPickers_.
    timePicker = std::make_shared<plat::PickerView>();
    timePicker->setDataSource(this);
    timePicker->setDelegate(this);
    timePicker->setShowsSelectionIndicator(true);
    setNavEventBtnTitle(std::string("保存"));
}

// The time list's row counts once, plus once per time: with three times, section 1 has 4 rows.
std::int64_t ALAddAlertViewController::rowsInSection(std::int64_t section) const {
    std::int64_t count = 0;
    for (const ZXFormRow& row : form_.rows()) {
        if (row.section != section) continue;
        ++count;
        if (row.kind == ZXFormRowKind::TimeList) count += std::int64_t(timeArray.size());
    }
    return count;
}

// The inverse of placeAt: Place{3, 1} lies two rows below the time list's own row.
plat::IndexPath ALAddAlertViewController::pathOf(const Place& place) const {
    const plat::IndexPath row = form_.indexPathOf(place.field);
    if (!place.time) return row;
    return plat::IndexPath::forRow(row.row + 1 + std::int64_t(*place.time), row.section);
}

std::shared_ptr<plat::View> ALAddAlertViewController::sectionFooter(const ZXSectionDictionary&,
                                                                    double) {
    return records_style::emptyFooter();
}

std::shared_ptr<plat::TableViewCell> ALAddAlertViewController::createCell(
    const Item& place, const ZXSectionDictionary&, plat::TableView&) {
    return form_.cell(place->field, place->time);
}

void ALAddAlertViewController::rowRemoved(const Item& place) {
    deleteAlertTimeAtIndexPath(pathOf(*place));
}

void ALAddAlertViewController::rowSelected(const Item& place) {
    const plat::IndexPath indexPath = pathOf(*place);
    tableView->deselectRow(indexPath, false);
    // The text row does nothing on tap. For the time list, its own row adds a time, and each row
    // below it edits that time.
    const ZXFormRowKind kind = formRows()[place->field].row.kind;
    if (kind != ZXFormRowKind::DatePicker && kind != ZXFormRowKind::TimeList) return;
    form_.resignEditors();
    if (kind == ZXFormRowKind::DatePicker)
        chooseDate(place->field);
    else if (!place->time)
        addAlertTime();
    else
        editAlertTimeAtIndexPath(indexPath);
}

std::int64_t ALAddAlertViewController::numberOfRows(plat::PickerView&, std::int64_t component) {
    // Component 0 gives hours 0–23 and component 1 minutes 0–59, each titled with two digits, e.g.
    // row 5 as "05".
    return component == 0 ? 24 : 60;
}

std::string ALAddAlertViewController::titleForRow(plat::PickerView&, std::int64_t row,
                                                  std::int64_t) {
    return plat::strformat("%.2lld", static_cast<long long>(row));
}

void ALAddAlertViewController::chooseDate(std::size_t field) {
    const auto& date = this->*(formRows()[field].date);
    auto minimum = datePicker->minimumDate();
    // The stored date is shown only if it lies after the picker's minimum; otherwise the picker
    // starts at now. The confirmed date is cut to the start of its day, and the write-back runs
    // only while the screen is alive.
    if (date && (!minimum || *date > *minimum))
        datePicker->setDate(*date, false);
    else
        datePicker->setDate(plat::Date::now(), false);
    auto picker = datePicker;
    auto sheet = std::make_shared<ALSelectView>(
        datePicker,
        weakAction(this,
                   [picker, field](ALAddAlertViewController& s) {
                       s.selectedDate(field, plat::Calendar().startOfDay(picker->date()));
                   }),
        nullptr);
    sheet->show();
}

void ALAddAlertViewController::chooseStartDate() {
    chooseDate(form_.indexOfKey(ALDrugAlertModel::kStartDateKey));
}
void ALAddAlertViewController::chooseEndDate() {
    chooseDate(form_.indexOfKey(ALDrugAlertModel::kEndDateKey));
}

void ALAddAlertViewController::selectedDate(std::size_t field, const plat::Date& date) {
    // The date is written through the field's member pointer, then only that row is reloaded to
    // show it.
    this->*(formRows()[field].date) = date;
    tableView->reloadRows({form_.indexPathOf(field)}, plat::TableViewRowAnimation::None);
}

void ALAddAlertViewController::selectedStartDate(const plat::Date& date) {
    selectedDate(form_.indexOfKey(ALDrugAlertModel::kStartDateKey), date);
}

void ALAddAlertViewController::selectedEndDate(const plat::Date& date) {
    selectedDate(form_.indexOfKey(ALDrugAlertModel::kEndDateKey), date);
}

void ALAddAlertViewController::showTimePicker(std::shared_ptr<plat::PickerView> picker,
                                              std::optional<plat::IndexPath> replaceAt) {
    auto sheet = std::make_shared<ALSelectView>(
        picker,
        weakAction(this,
                   [picker, replaceAt](ALAddAlertViewController& s) {
                       // Reads the hour and the minute from the two components. An empty replaceAt
                       // adds the time; otherwise it replaces the time at that path.
                       s.selectedAlertTime(timeText(picker->selectedRow(0), picker->selectedRow(1)),
                                           replaceAt);
                   }),
        nullptr);
    sheet->show();
}

void ALAddAlertViewController::addAlertTime() {
    plat::Calendar calendar;
    plat::Date now = plat::Date::now();
    // A new time starts at the current hour and minute.
    timePicker->selectRow(calendar.hour(now), 0, false);
    timePicker->selectRow(calendar.minute(now), 1, false);
    showTimePicker(timePicker, std::nullopt);
}

void ALAddAlertViewController::editAlertTimeAtIndexPath(const plat::IndexPath& indexPath) {
    const auto place = placeAt(indexPath);
    if (!place || !place->time) return;
    const std::size_t index = *place->time;
    // Each edit gets its own picker, kept in editPickers_ so the destructor can detach it.
    auto picker = std::make_shared<plat::PickerView>();
    picker->setDataSource(this);
    picker->setDelegate(this);
    picker->setShowsSelectionIndicator(true);
    editPickers_.push_back(picker);
    // e.g. "08:30" preselects hour 8 and minute 30; a missing part selects 0.
    auto parts = reminder_notifications::split(timeArray[index], ':');
    int hour = parts.size() > 0 ? std::atoi(parts[0].c_str()) : 0;
    int minute = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 0;
    picker->selectRow(hour, 0, false);
    picker->selectRow(minute, 1, false);
    showTimePicker(picker, indexPath);
}

void ALAddAlertViewController::selectedAlertTime(
    const std::string& time, const std::optional<plat::IndexPath>& replaceAtIndexPath) {
    // An added time that already exists is refused. A new time goes to the front of timeArray, so
    // its row is the one right under the time list's own row. timeArray must change before
    // insertRows, because the table then asks the provider for the new count.
    if (!replaceAtIndexPath) {
        if (std::find(timeArray.begin(), timeArray.end(), time) != timeArray.end())
            return toast("时间已存在");
        timeArray.insert(timeArray.begin(), time);
        const plat::IndexPath list = form_.indexPathOfKey(ALDrugAlertModel::kAlertTimesStrKey);
        tableView->insertRows({plat::IndexPath::forRow(list.row + 1, list.section)},
                              plat::TableViewRowAnimation::Bottom);
        return;
    }
    const auto place = placeAt(*replaceAtIndexPath);
    if (!place || !place->time) return;
    const std::size_t index = *place->time;
    // An edit may leave a time unchanged, but may not turn it into another time already in the
    // list.
    for (std::size_t i = 0; i < timeArray.size(); ++i) {
        if (i != index && timeArray[i] == time) return toast("时间已存在");
    }
    timeArray[index] = time;
    tableView->reloadRows({*replaceAtIndexPath}, plat::TableViewRowAnimation::None);
}

void ALAddAlertViewController::delTime(plat::TableViewCell& cell) {
    // The cell is held weakly and its path is looked up only after 确定 (button 1), since rows may
    // move or the cell may go while the alert is up.
    std::weak_ptr<plat::TableViewCell> weakCell =
        std::static_pointer_cast<plat::TableViewCell>(cell.shared_from_this());
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        "确定删除？", std::nullopt, std::string("取消"), "确定", 0, 30,
        weakAction(this,
                   [weakCell](ALAddAlertViewController& s, ZXColorAlert&, std::int64_t index) {
                       if (index != 1) return;
                       if (auto c = weakCell.lock()) s.deleteAlertTimeWithCell(*c);
                   }));
}

void ALAddAlertViewController::deleteAlertTimeWithCell(plat::TableViewCell& cell) {
    if (auto path = tableView->indexPathForCell(cell)) deleteAlertTimeAtIndexPath(*path);
}

void ALAddAlertViewController::deleteAlertTimeAtIndexPath(const plat::IndexPath& indexPath) {
    const auto place = placeAt(indexPath);
    if (!place || !place->time) return;
    const std::size_t index = *place->time;
    // timeArray shrinks before deleteRows for the same reason as in inserting: the row count read
    // back must already be one less.
    timeArray.erase(timeArray.begin() + static_cast<std::ptrdiff_t>(index));
    tableView->deleteRows({indexPath}, plat::TableViewRowAnimation::None);
}

void ALAddAlertViewController::textFieldDidEndEditing(plat::TextField& field) {
    form_.commit(field);
}

void ALAddAlertViewController::removeAlertNotification(const std::string& alertId) {
    reminder_notifications::removeAlertNotification(alertId);
}

// A random 32-bit number in decimal, from one engine seeded once per process.
std::string ALAddAlertViewController::newOccurrenceId() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> dist;
    return std::to_string(dist(engine));
}

void ALAddAlertViewController::doSave() {
    // One save at a time: the button takes no press until this one has an answer.
    if (saving_) return;
    // The checks run in this order and stop at the first failure with a toast, leaving the form as
    // it is.
    form_.commitEditors();  // the text in the field counts, being typed or not
    const std::string message = alertMessage.value_or("");
    if (message.empty()) return toast("请填写提醒信息");
    if (!startDate) return toast("请选择开始时间");
    if (!endDate) return toast("请选择结束时间");
    if (*startDate > *endDate) return toast("开始时间不能大于结束时间");
    if (timeArray.empty()) return toast("请添加提醒时间");

    // A reminder none of whose times comes again within its days would be stored to remind of
    // nothing: said now, with the form kept so the dates can be changed.
    const plat::Date now = plat::Date::now();
    std::vector<std::optional<plat::Date>> fires;
    for (const auto& time : timeArray)
        fires.push_back(reminder_notifications::nextOccurrence(*startDate, *endDate, time, now));
    // When no time has a next occurrence, nothing is scheduled or written, and the alert's text
    // depends on whether the end day already lies before today.
    if (std::none_of(fires.begin(), fires.end(), [](const auto& f) { return f.has_value(); })) {
        const plat::Calendar calendar;
        const bool endDayOver = calendar.startOfDay(*endDate) < calendar.startOfDay(now);
        ZXHUDAlertUtils::shareInstance().showZXColorAlert(
            kWillNotRemindTitle, std::string(endDayOver ? kEndDayOverText : kTimesPassedText),
            std::nullopt, "确定", 1, 40, [](ZXColorAlert&, std::int64_t) {});
        return;
    }

    // The new notifications are scheduled before the write and the old ones cancelled only
    // after it: a failed write cancels the new ones and leaves the stored reminder with its own,
    // and a stop at any moment leaves at most notifications of identifiers the store does not
    // hold, which the next start drops.
    std::vector<std::string> ids;
    std::vector<std::string> scheduledIds;
    // One id is made per time, in timeArray's order, even for a time with no next occurrence. Only
    // the scheduled ids are kept, for cancelling after a failed write.
    for (std::size_t i = 0; i < fires.size(); ++i) {
        std::string id = newOccurrenceId();
        if (fires[i]) {
            reminder_startup::scheduleReminder(message, id, timeArray[i], *fires[i], *endDate);
            scheduledIds.push_back(id);
        }
        ids.push_back(id);
    }
    const std::vector<std::string> oldIds =
        alertModel_ ? reminder_notifications::split(alertModel_->alertId().value_or(""))
                    : std::vector<std::string>{};
    plat::test_stop::at("reminder-scheduled");

    // An edit overwrites the given model, and the new ids replace its old alertId.
    auto model = alertModel_ ? alertModel_ : ALDrugAlertModel::createEntity();
    model->setAlertId(ZXForm::joinedList(ids));
    form_.write(*model);
    setSaving(true);
    // written runs only while the screen is alive. A failure re-enables saving and shows the
    // store's text; a success leaves the screen.
    auto written =
        weakAction(this, [](ALAddAlertViewController& self, const std::string& text, bool success) {
            if (!success) {
                // The form keeps what was typed, so the user can try again.
                self.setSaving(false);
                return ZXHUDAlertUtils::shareInstance().toggleMessage(text);
            }
            if (auto* nav = self.navigationController()) nav->popViewControllerAnimated(true);
        });
    // On success, the old reminder's notifications are removed; on failure, the ones just
    // scheduled are removed. Either way, written then updates the screen.
    ALModuleDataHelper::sharedALModuleDataHelper().addDrugAlert(
        nullptr, [written, scheduledIds, oldIds](const std::string& text, bool success) {
            // The notifications follow the store whether or not the screen is still there.
            if (success) {
                plat::test_stop::at("reminder-written");
                for (const auto& id : oldIds) reminder_notifications::removeAlertNotification(id);
            } else {
                for (const auto& id : scheduledIds)
                    reminder_notifications::removeAlertNotification(id);
            }
            written(text, success);
        });
}

void ALAddAlertViewController::setSaving(bool saving) {
    // Also called with false after a failed write, so the save button takes presses again.
    saving_ = saving;
    if (auto button = eventButton()) button->setEnabled(!saving);
}
