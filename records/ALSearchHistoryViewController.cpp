#include "records/ALSearchHistoryViewController.h"

#include "app/DrugCodeEntry.h"

void ALSearchHistoryViewController::loadRows(ListBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(std::move(block));
}

void ALSearchHistoryViewController::deleteRow(const std::shared_ptr<ALDrugInfoDTO>& row,
                                              ALModuleDataHelper::MessageBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().deleteHistoryByCode(row->code, std::move(block));
}

// Reopened: queried again, not saved to the history again.
void ALSearchHistoryViewController::openRow(const std::shared_ptr<ALDrugInfoDTO>& row) {
    drug_code_entry::openDrugDetail(*this, row->code.value_or(""), drug_code_entry::kReopenedQuery);
}
