/*
 * Fills the shared medicine-list screen with the stored medication reminders. initData reads them
 * all into datas, and entryCell shows each one's message in a plain reused cell. deleteEntry and
 * openEditor act on the same index into datas. A delete drops the row from datas at once while the
 * store write runs, and the notifications named in the reminder's alertId are cancelled only when
 * the store reports success.
 */
#include "records/ALDrugAlertViewController.h"

#include "platform/graphics/Font.h"
#include "platform/services/AnalyticsReporter.h"
#include "records/ALAddAlertViewController.h"
#include "records/RecordsStyle.h"
#include "records/ReminderNotifications.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"

void ALDrugAlertViewController::initData() {
    resetSelectionState();
    // Replaces datas wholesale with what the store holds now.
    datas = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugAlert();
    setBtnIsEditing(false);
}

std::shared_ptr<plat::TableViewCell> ALDrugAlertViewController::entryCell(plat::TableView& table,
                                                                          std::size_t index) {
    auto cell = table.dequeueReusableCell("alertCell");
    if (!cell)
        cell =
            std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "alertCell");
    cell->setBackgroundView(records_style::whiteBackground());
    // A reminder without a message still gets a row, with empty text; at() throws on an index past
    // the end of datas.
    cell->textLabel()->setText(datas.at(index)->message().value_or(""));
    cell->textLabel()->setFont(plat::Font::systemFont(16));
    cell->textLabel()->setTextColor(palette::bodyText);
    return cell;
}

void ALDrugAlertViewController::removeAlertNotification(const std::string& alertId) {
    reminder_notifications::removeAlertNotification(alertId);
}

void ALDrugAlertViewController::deleteDrugAlert(const std::shared_ptr<ALDrugAlertModel>& model) {
    // The notifications go once the delete is written: a failed write leaves the reminder
    // stored and still reminding, and a stop in between leaves only notifications without a
    // stored reminder, which the next start drops.
    const auto ids = reminder_notifications::split(model->alertId().value_or(""));
    ALModuleDataHelper::sharedALModuleDataHelper().deleteDrugAlert(
        model, [ids](const std::string& message, bool success) {
            // On failure only the message is reported, and no notification is touched.
            if (!success) return deleteFailed(message);
            for (const auto& id : ids) reminder_notifications::removeAlertNotification(id);
        });
}

void ALDrugAlertViewController::deleteEntry(std::size_t index) {
    // The store delete starts before the erase because it takes the model from datas.at(index);
    // erasing first would hand it the following reminder.
    deleteDrugAlert(datas.at(index));
    datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(index));
}

void ALDrugAlertViewController::openEditor(std::optional<std::size_t> index) {
    std::shared_ptr<ALDrugAlertModel> model;
    if (index) model = datas.at(*index);
    // The shared_ptr is captured by value for the editor. A null model means a new reminder: only
    // then is the analytics event sent, and no model is set.
    pushScreen<ALAddAlertViewController>([model](ALAddAlertViewController& editor) {
        if (!model) plat::AnalyticsReporter::shared().event("um_event_fytxzhtjtx");
        if (model) editor.setAlertModel(model);
    });
}
