// The store side of the data-access object: medicine box, reminders, favourites and the query
// history in the record store. All of it runs on the main thread, on the default context.
#include "store/ALModuleDataHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/foundation/Calendar.h"
#include "store/ALCollectionData.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"
#include "store/StoreEntities.h"
#include "util/RUtiles.h"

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
void saveThenAnswer(ALModuleDataHelper::MessageBlock block, std::string successText,
                    std::string failureText = kSaveFailed) {
    context()->saveWithCompletion(
        [block = std::move(block), successText = std::move(successText),
         failureText = std::move(failureText)](bool success, const std::string& error) {
            const bool failed = !success && !error.empty();
            if (failed) plat::log::error("Record store: not saved: " + error);
            answer(block, failed ? failureText : successText, !failed);
        });
}

// The stored query time ("%f" seconds since 2001) as a number; nothing when it is not one.
std::optional<double> queryTime(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    double value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The day text of a stored time in the device's time zone. A history holds many queries of the
// same day, and the list is read newest first, so the bounds of the last day found are kept
// and each day is written once.
class DayTexts {
  public:
    std::string dayOf(double secondsSince2001) {
        const plat::Date date = plat::Date::fromSince2001(secondsSince2001);
        if (!(date >= start_ && date < end_)) {
            start_ = calendar_.startOfDay(date);
            end_ = calendar_.addingDays(start_, 1);
            text_ = RUtiles::stringFromDateWithFormat(date, "yyyy-MM-dd");
            if (!(date >= start_ && date < end_)) {
                // Bounds the calendar could not give; write this one on its own.
                end_ = start_;
            }
        }
        return text_;
    }

  private:
    plat::Calendar calendar_;
    plat::Date start_, end_;
    std::string text_;
};

}  // namespace

ALModuleDataHelper& ALModuleDataHelper::sharedALModuleDataHelper() {
    static ALModuleDataHelper helper;
    return helper;
}

ALModuleDataHelper::ALModuleDataHelper() {
    registerStoreEntities();
}

// ---- Medicine box ----

bool ALModuleDataHelper::isSameDrug(const std::shared_ptr<ALDrugBoxModel>& model,
                                    const std::optional<std::string>& drugName,
                                    const std::optional<std::string>& drugFactory,
                                    const std::optional<plat::Date>& makeDate,
                                    const std::optional<plat::Date>& useDate) {
    auto matches = context()->findAllWithPredicate<ALDrugBoxModel>(
        plat::Predicate::equals("drugName", plat::attributeValue(drugName))
            .andEquals("drugFactory", plat::attributeValue(drugFactory))
            .andEquals("makeDate", plat::attributeValue(makeDate))
            .andEquals("useDate", plat::attributeValue(useDate)));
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
        answer(block, kSaveFailed, false);
        return;
    }
    answer(block, kUncollectSucceeded, true);
}

void ALModuleDataHelper::getCollectionData(std::shared_ptr<void>, CollectionListBlock block) {
    std::vector<std::shared_ptr<ALLittleDataDTO>> list;
    for (const auto& favourite : context()->findAllSortedBy<ALCollectionData>("title", true)) {
        auto record = std::make_shared<ALLittleDataDTO>();
        record->title = favourite->title();
        record->url = favourite->url();
        record->isSelected = "0";
        list.push_back(std::move(record));
    }
    if (block) block(std::move(list), true);
}

// ---- Query history ----

void ALModuleDataHelper::saveDrugHistoryData(const std::shared_ptr<ALDrugInfoDTO>& info,
                                             MessageBlock block) {
    if (!info) {
        answer(block, kSaveFailed, false);
        return;
    }
    auto ctx = context();
    // The older row of this code goes in the same write as the new one, so a failed write
    // leaves the history as it was.
    if (auto older =
            ctx->findFirstByAttribute<ALDrugInfoModel>("code", plat::attributeValue(info->code))) {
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
    saveThenAnswer(std::move(block), "");
}

void ALModuleDataHelper::getSearchHistoryList(HistoryListBlock block) {
    auto ctx = context();
    auto rows = ctx->findAll<ALDrugInfoModel>();
    ctx->prefetchRelationship(rows, "items");
    // Newest first by the time the text stands for, so the order holds for times of any
    // number of digits; rows without a readable time come last.
    struct Entry {
        std::shared_ptr<ALDrugInfoModel> row;
        std::optional<double> time;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (auto& row : rows) entries.push_back({row, queryTime(row->queryDate())});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.time.has_value() != b.time.has_value()) return a.time.has_value();
        if (a.time && *a.time != *b.time) return *a.time > *b.time;
        return a.row->objectID() > b.row->objectID();
    });

    DayTexts days;
    std::vector<std::shared_ptr<ALDrugInfoDTO>> list;
    list.reserve(entries.size());
    for (const auto& entry : entries) {
        const auto& row = entry.row;
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->retCode = 0;
        record->code = row->code();
        record->prodName = row->prodName();
        record->produceEntName = row->produceEntName();
        record->prodImgUrl = row->prodImgUrl();
        record->queryInfo = row->queryInfo();
        if (entry.time) record->queryDate = days.dayOf(*entry.time);
        record->isSelected = "0";
        std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
        const auto& members = row->relatedObjects("items");
        items.reserve(members.size());
        for (const auto& member : members) {
            const auto* stored = dynamic_cast<const DrugInfoItemModel*>(member.get());
            if (!stored) continue;
            auto item = std::make_shared<DrugInfoItemDTO>();
            item->itemId = stored->itemId();
            item->name = stored->name();
            item->value = stored->value();
            item->showType = stored->showType();
            items.push_back(std::move(item));
        }
        record->items = std::move(items);
        list.push_back(std::move(record));
    }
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
    row->deleteEntity();
    auto result = ctx->saveAndWait();
    if (result.failed()) {
        answer(block, kSaveFailed, false);
        return;
    }
    answer(block, kHistoryDeleted, true);
}
