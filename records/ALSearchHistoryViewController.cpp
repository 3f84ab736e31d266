#include "records/ALSearchHistoryViewController.h"

#include "app/DrugCodeEntry.h"

void ALSearchHistoryViewController::loadRows(ListBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(std::move(block));
}

void ALSearchHistoryViewController::deleteRow(const std::shared_ptr<ALDrugInfoDTO>& row,
                                              ALModuleDataHelper::MessageBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().deleteHistoryByCode(row->code, std::move(block));
}

bool ALSearchHistoryViewController::keepReadableRows(std::shared_ptr<ALHistoryList>& list,
                                                     bool success) {
    // Its first rows are shown at once: read now, so a damaged file's rows are left out rather
    // than listed empty.
    list = ALHistoryList::withReadableRows(std::move(list));
    // A read further down that finds the list wrong (a count another program's writes put off,
    // rows the file cannot give) reads it again.
    if (list) {
        list->setRereadHandler(
            weakAction(this, [](ALSearchHistoryViewController& s) { s.getLittleData(); }));
    }
    return !success || (list && list->unreadable());
}

// Reopened: queried again, not saved to the history again.
void ALSearchHistoryViewController::deleteRows(
    const std::vector<std::shared_ptr<ALDrugInfoDTO>>& rows,
    ALModuleDataHelper::MessageBlock block) {
    std::vector<std::optional<std::string>> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) keys.push_back(row->code);
    ALModuleDataHelper::sharedALModuleDataHelper().deleteHistoryByCodes(keys, std::move(block));
}

void ALSearchHistoryViewController::openRow(const std::shared_ptr<ALDrugInfoDTO>& row) {
    drug_code_entry::openDrugDetail(*this, row->code.value_or(""), drug_code_entry::kReopenedQuery);
}
