/*
 * Feeds the shared medicine-list screen with the stored medicine-box entries. initData reloads
 * datas, entryCell shows each entry in an ALDrugBoxCell, and deleteEntry and openEditor index into
 * the same vector. Entry rows take the cell's fixed height, and the add row takes 40 points.
 */
#include "records/ALDrugBoxViewController.h"

#include "platform/services/AnalyticsReporter.h"
#include "records/ALAddDrugViewController.h"
#include "records/ALDrugBoxCell.h"
#include "store/ALModuleDataHelper.h"

void ALDrugBoxViewController::initData() {
    datas = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox();
    resetSelectionState();
}

double ALDrugBoxViewController::rowHeight(bool addRow) const {
    return addRow ? 40 : ALDrugBoxCell::kRowHeight;
}

std::shared_ptr<plat::TableViewCell> ALDrugBoxViewController::entryCell(plat::TableView& table,
                                                                        std::size_t index) {
    // A reused cell of another class casts to null, and a fresh one is made. Subtitle style is
    // needed so that detailTextLabel exists for the maker.
    auto cell = std::dynamic_pointer_cast<ALDrugBoxCell>(table.dequeueReusableCell("boxCell"));
    if (!cell)
        cell = std::make_shared<ALDrugBoxCell>(plat::TableViewCellStyle::Subtitle, "boxCell");
    const auto& model = datas.at(index);
    cell->textLabel()->setText(model->drugName().value_or(""));
    cell->detailTextLabel()->setText(model->drugFactory().value_or(""));
    // showUseDate sets both text and colour, so a reused cell carries nothing over from its last
    // entry.
    cell->showUseDate(model->useDate());
    return cell;
}

void ALDrugBoxViewController::deleteEntry(std::size_t index) {
    // A failed delete only reports its message. The row is erased from datas right after the write
    // starts, whatever the outcome.
    ALModuleDataHelper::sharedALModuleDataHelper().deleteDrugBox(
        datas.at(index), [](const std::string& message, bool success) {
            if (!success) deleteFailed(message);
        });
    datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(index));
}

void ALDrugBoxViewController::openEditor(std::optional<std::size_t> index) {
    std::shared_ptr<ALDrugBoxModel> model;
    if (index) model = datas.at(*index);
    pushScreen<ALAddDrugViewController>([model](ALAddDrugViewController& editor) {
        // A null model means a new entry, and only then is the analytics event sent.
        if (!model) plat::AnalyticsReporter::shared().event("um_event_wdyxzhtjyp");
        if (model) editor.setDrugModel(model);
    });
}
