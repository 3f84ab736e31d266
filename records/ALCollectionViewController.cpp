/*
 * Supplies the favourites list's store calls: loading every favourite, deleting one or several by
 * title, and opening a row's tip page.
 */
#include "records/ALCollectionViewController.h"

#include "records/ALTipsDetailViewController.h"

void ALCollectionViewController::loadRows(ListBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().getCollectionData(nullptr, std::move(block));
}

void ALCollectionViewController::deleteRow(const std::shared_ptr<ALLittleDataDTO>& row,
                                           ALModuleDataHelper::MessageBlock block) {
    ALModuleDataHelper::sharedALModuleDataHelper().deleteCollectionDataByTitle(row->title,
                                                                               std::move(block));
}

void ALCollectionViewController::deleteRows(
    const std::vector<std::shared_ptr<ALLittleDataDTO>>& rows,
    ALModuleDataHelper::MessageBlock block) {
    // The titles are the delete keys, one per row in row order; a row without a title passes an
    // empty optional.
    std::vector<std::optional<std::string>> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) keys.push_back(row->title);
    ALModuleDataHelper::sharedALModuleDataHelper().deleteCollectionDataByTitles(keys,
                                                                                std::move(block));
}

void ALCollectionViewController::openRow(const std::shared_ptr<ALLittleDataDTO>& row) {
    // The tip page is given the same row object the list holds.
    pushScreen<ALTipsDetailViewController>(
        [row](ALTipsDetailViewController& tip) { tip.setDto(row); });
}
