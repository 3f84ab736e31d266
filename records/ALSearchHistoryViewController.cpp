#include "records/ALSearchHistoryViewController.h"

#include "query/ALDrugDetailViewController.h"

void ALSearchHistoryViewController::loadRows(ListBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(std::move(block));
}

void ALSearchHistoryViewController::deleteRow(const std::shared_ptr<ALDrugInfoDTO>& row,
                                              ALModuleDataHelper::MessageBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().deleteHistoryByCode(row->code, std::move(block));
}

void ALSearchHistoryViewController::openRow(const std::shared_ptr<ALDrugInfoDTO>& row) {
    const std::string code = row->code.value_or("");
    pushViewControllerWithName("ALDrugDetailViewController", [code](plat::ViewController& screen) {
        if (auto* detail = dynamic_cast<ALDrugDetailViewController*>(&screen)) {
            detail->barCode = code;
            // Reopened: queried again, not saved to the history again.
            detail->operType.assign(1, '0');
        }
    });
}
