// The store side of the data-access object: medicine box, reminders, favourites and the query
// history in the record store. All of it runs on the main thread, on the default context.
#include "store/ALModuleDataHelper.h"

#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "store/ALCollectionData.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"
#include "store/HistoryCache.h"
#include "store/StoreEntities.h"

namespace {

// Texts shown to the user.
const char* const kSaved = "保存成功";
const char* const kSaveFailed = "保存失败";
const char* const kDeleteFailed = "删除失败";
const char* const kCollected = "已经收藏";
const char* const kNotCollected = "未收藏";
const char* const kCollectSucceeded = "收藏成功";
const char* const kUncollectSucceeded = "取消收藏成功";
const char* const kHistoryDeleted = "删除记录成功";
const char* const kNotRecorded = "未记录";

std::shared_ptr<plat::ManagedObjectContext> context() {
    return plat::ManagedObjectContext::defaultContext();
}

void answer(const ALModuleDataHelper::MessageBlock& block, const std::string& message,
            bool success) {
    if (block) block(message, success);
}

// Answers an asynchronous save once it has completed: the success text when the file was
// written (or there was nothing to write), the failure text when writing failed. A failed write
// has been undone in memory by then.
// `written`, when given, runs first once the write succeeded.
void saveThenAnswer(ALModuleDataHelper::MessageBlock block, std::string successText,
                    std::string failureText = kSaveFailed, std::function<void()> written = {}) {
    context()->saveWithCompletion(
        [block = std::move(block), successText = std::move(successText),
         failureText = std::move(failureText),
         written = std::move(written)](bool success, const std::string& error) {
            const bool failed = !success && !error.empty();
            if (failed) plat::log::error("Record store: not saved: " + error);
            if (!failed && written) written();
            answer(block, failed ? failureText : successText, !failed);
        });
}

}  // namespace

ALModuleDataHelper& ALModuleDataHelper::sharedALModuleDataHelper() {
    static ALModuleDataHelper helper;
    return helper;
}

ALModuleDataHelper::ALModuleDataHelper() : history_(std::make_unique<HistoryCache>()) {
    registerStoreEntities();
}

ALModuleDataHelper::~ALModuleDataHelper() = default;

// ---- Medicine box ----

bool ALModuleDataHelper::isSameDrug(const std::shared_ptr<ALDrugBoxModel>& model,
                                    const std::optional<std::string>& drugName,
                                    const std::optional<std::string>& drugFactory,
                                    const std::optional<plat::Date>& makeDate,
                                    const std::optional<plat::Date>& useDate) {
    auto matches = context()->findAllWithPredicate<ALDrugBoxModel>(
        plat::Predicate::equals(ALDrugBoxModel::kDrugNameKey, plat::attributeValue(drugName))
            .andEquals(ALDrugBoxModel::kDrugFactoryKey, plat::attributeValue(drugFactory))
            .andEquals(ALDrugBoxModel::kMakeDateKey, plat::attributeValue(makeDate))
            .andEquals(ALDrugBoxModel::kUseDateKey, plat::attributeValue(useDate)));
    // An own date that is absent finds no difference.
    auto sameDate = [](const std::optional<plat::Date>& own,
                       const std::optional<plat::Date>& given) { return !own || own == given; };
    if (model && model->drugName() == drugName && model->drugFactory() == drugFactory &&
        sameDate(model->makeDate(), makeDate) && sameDate(model->useDate(), useDate)) {
        // The entry being edited matches itself; only another match is a duplicate.
        return matches.size() > 1;
    }
    return !matches.empty();
}

void ALModuleDataHelper::addDrugBox(const std::shared_ptr<ALDrugBoxModel>&, MessageBlock block) {
    saveThenAnswer(std::move(block), kSaved);
}

std::vector<std::shared_ptr<ALDrugBoxModel>> ALModuleDataHelper::queryAllDrugBox() {
    return context()->findAll<ALDrugBoxModel>();
}

void ALModuleDataHelper::deleteDrugBox(const std::shared_ptr<ALDrugBoxModel>& model,
                                       MessageBlock block) {
    if (!model) return;
    model->deleteEntity();
    saveThenAnswer(std::move(block), "", kDeleteFailed);
}

// ---- Medication reminders ----

void ALModuleDataHelper::addDrugAlert(const std::shared_ptr<ALDrugAlertModel>&,
                                      MessageBlock block) {
    saveThenAnswer(std::move(block), kSaved);
}

std::vector<std::shared_ptr<ALDrugAlertModel>> ALModuleDataHelper::queryAllDrugAlert() {
    return context()->findAll<ALDrugAlertModel>();
}

std::optional<std::vector<std::shared_ptr<ALDrugAlertModel>>>
ALModuleDataHelper::readAllDrugAlert() {
    auto ctx = context();
    auto all = ctx->findAll<ALDrugAlertModel>();
    if (ctx->lastFindFailed()) return std::nullopt;
    return all;
}

void ALModuleDataHelper::deleteDrugAlert(const std::shared_ptr<ALDrugAlertModel>& model,
                                         MessageBlock block) {
    if (!model) return;
    model->deleteEntity();
    saveThenAnswer(std::move(block), "", kDeleteFailed);
}

void ALModuleDataHelper::deleteDrugAlertArray(
    const std::vector<std::shared_ptr<ALDrugAlertModel>>& models) {
    for (const auto& model : models) {
        if (model) model->deleteEntity();
    }
    saveThenAnswer({}, "", kDeleteFailed);
}

// ---- Favourites ----

void ALModuleDataHelper::isCollected(const std::optional<std::string>& title, MessageBlock block) {
    const bool collected =
        !context()->findByAttribute<ALCollectionData>("title", plat::attributeValue(title)).empty();
    answer(block, collected ? kCollected : kNotCollected, collected);
}

void ALModuleDataHelper::saveCollectionDataByTitle(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& url,
                                                   const std::optional<std::string>& type,
                                                   MessageBlock block) {
    auto ctx = context();
    if (ctx->findFirstByAttribute<ALCollectionData>("title", plat::attributeValue(title))) {
        answer(block, kCollected, true);
        return;
    }
    auto favourite = ctx->create<ALCollectionData>();
    if (!favourite) {
        answer(block, kSaveFailed, false);
        return;
    }
    favourite->setTitle(title);
    favourite->setUrl(url);
    favourite->setType(type);
    saveThenAnswer(std::move(block), kCollectSucceeded);
}

void ALModuleDataHelper::deleteCollectionDataByTitle(const std::optional<std::string>& title,
                                                     MessageBlock block) {
    auto ctx = context();
    if (auto favourite =
            ctx->findFirstByAttribute<ALCollectionData>("title", plat::attributeValue(title))) {
        favourite->deleteEntity();
    }
    auto result = ctx->saveAndWait();
    if (result.failed()) {
        answer(block, kDeleteFailed, false);
        return;
    }
    answer(block, kUncollectSucceeded, true);
}

void ALModuleDataHelper::deleteCollectionDataByTitles(
    const std::vector<std::optional<std::string>>& titles, MessageBlock block) {
    auto ctx = context();
    for (const auto& title : titles) {
        if (auto favourite =
                ctx->findFirstByAttribute<ALCollectionData>("title", plat::attributeValue(title))) {
            favourite->deleteEntity();
        }
    }
    // One write for the batch: a failed one brings every favourite of it back.
    if (ctx->saveAndWait().failed()) {
        answer(block, kDeleteFailed, false);
        return;
    }
    answer(block, "", true);
}

void ALModuleDataHelper::getCollectionData(std::shared_ptr<void>, CollectionListBlock block) {
    std::vector<std::shared_ptr<ALLittleDataDTO>> list;
    auto ctx = context();
    const auto favourites = ctx->findAllSortedBy<ALCollectionData>("title", true);
    // A file that could not be read (a damaged table) answers NO with what could be read, and
    // so does one that could not be opened at all.
    const bool read =
        ctx->store() ? !ctx->lastFindFailed() : plat::RecordStore::defaultCondition().readable;
    for (const auto& favourite : favourites) {
        auto record = std::make_shared<ALLittleDataDTO>();
        record->title = favourite->title();
        record->url = favourite->url();
        // Unmarked; assigned from a literal, g++ 12 warns (falsely) of overlapping copies.
        record->isSelected.emplace(1, '0');
        list.push_back(std::move(record));
    }
    if (block) block(std::move(list), read);
}

// ---- Query history ----

void ALModuleDataHelper::saveDrugHistoryData(const std::shared_ptr<ALDrugInfoDTO>& info,
                                             MessageBlock block) {
    if (!info) {
        answer(block, kSaveFailed, false);
        return;
    }
    auto ctx = context();
    const bool current = history_->isCurrent(*ctx);
    // The older row of this code goes in the same write as the new one, so a failed write
    // leaves the history as it was.
    std::optional<HistoryOrder::Key> removed;
    if (auto older =
            ctx->findFirstByAttribute<ALDrugInfoModel>("code", plat::attributeValue(info->code))) {
        removed = HistoryOrder::Key{older->objectID(), older->queryTime()};
        older->deleteEntity();
    }
    auto row = ctx->create<ALDrugInfoModel>();
    if (!row) {
        answer(block, kSaveFailed, false);
        return;
    }
    row->setCode(info->code);
    row->setProdName(info->prodName);
    row->setProduceEntName(info->produceEntName);
    row->setProdImgUrl(info->prodImgUrl);
    row->setQueryInfo(info->queryInfo);
    row->setQueryDate(info->queryDate);
    if (info->items) {
        for (const auto& item : *info->items) {
            if (!item) continue;
            auto stored = ctx->create<DrugInfoItemModel>();
            stored->setItemId(item->itemId);
            stored->setName(item->name);
            stored->setValue(item->value);
            stored->setShowType(item->showType);
            row->addItemsObject(stored);
        }
    }
    // The kept order takes the new row once it is written, not before: a list made while the
    // write is on its way reads the order afresh, after the write, and a write that fails (a
    // busy or read-only store) leaves no key behind that no row has.
    std::function<void()> written;
    if (current) {
        written = [cache = history_.get(), weak = std::weak_ptr<plat::ManagedObjectContext>(ctx),
                   change = history_->changeOnSave(
                       *ctx, HistoryOrder::Key{row->objectID(), row->queryTime()}, removed)] {
            if (auto saving = weak.lock()) cache->saved(*saving, change);
        };
    }
    saveThenAnswer(std::move(block), "", kSaveFailed, std::move(written));
}

void ALModuleDataHelper::deleteHistoryByCodes(const std::vector<std::optional<std::string>>& codes,
                                              MessageBlock block) {
    auto ctx = context();
    const bool current = history_->isCurrent(*ctx);
    std::vector<HistoryOrder::Key> removed;
    for (const auto& code : codes) {
        if (auto row =
                ctx->findFirstByAttribute<ALDrugInfoModel>("code", plat::attributeValue(code))) {
            removed.push_back(HistoryOrder::Key{row->objectID(), row->queryTime()});
            row->deleteEntity();
        }
    }
    // One write for the batch: a failed one brings every row of it back.
    if (ctx->saveAndWait().failed()) {
        answer(block, kDeleteFailed, false);
        return;
    }
    if (current) {
        for (const auto& key : removed) history_->recordChange(*ctx, std::nullopt, key);
    }
    answer(block, "", true);
}

void ALModuleDataHelper::getSearchHistoryList(HistoryListBlock block) {
    auto ctx = context();
    ALHistoryList::Records list;
    if (ctx->hasUnsavedChanges(DrugInfoItemModel::kEntityName)) {
        // Items not handed to a save yet are only in the context.
        list = HistoryCache::recordsFromObjects(*ctx);
    } else {
        auto rows = history_->list(ctx);
        list = rows->allWithItems();
        // A count the file kept wrong, found by the read: read again on the count put right.
        if (rows->countDisagrees()) list = history_->list(ctx)->allWithItems();
    }
    if (block) block(std::move(list), true);
}

void ALModuleDataHelper::getSearchHistoryRows(HistoryRowsBlock block) {
    auto list = history_->list(context());
    if (block) block(std::move(list), true);
}

void ALModuleDataHelper::deleteHistoryByCode(const std::optional<std::string>& code,
                                             MessageBlock block) {
    auto ctx = context();
    auto row = ctx->findFirstByAttribute<ALDrugInfoModel>("code", plat::attributeValue(code));
    if (!row) {
        answer(block, kNotRecorded, true);
        return;
    }
    const bool current = history_->isCurrent(*ctx);
    const HistoryOrder::Key removed{row->objectID(), row->queryTime()};
    row->deleteEntity();
    auto result = ctx->saveAndWait();
    if (result.failed()) {
        answer(block, kDeleteFailed, false);
        return;
    }
    if (current) history_->recordChange(*ctx, std::nullopt, removed);
    answer(block, kHistoryDeleted, true);
}
