/*
 * Builds sample query-history rows and saves them through the app's store classes. fill makes the
 * rows in batches of rowsPerSave, each batch from a fresh context that is saved and then dropped.
 * Every row takes its code from codeOf and cycles its name, maker, image and item names through
 * fixed tables. fillAppStore runs fill on the app's default store, then sets that store up again
 * from its path and model.
 */
#include "tools/store-generator/HistoryGenerator.h"

#include <algorithm>
#include <array>

#include "platform/core/StringFormat.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"
#include "store/StoreEntities.h"

namespace history_generator {

namespace {

// Names and makers of the kind the sample server answers with.
constexpr std::array<const char*, 6> kNames = {"舒和感冒颗粒",       "维康阿莫西林胶囊",
                                               "安宁布洛芬缓释胶囊", "康立氯雷他定片",
                                               "清源板蓝根颗粒",     "华北维生素C片"};
constexpr std::array<const char*, 3> kMakers = {"舒和药业有限公司", "维康制药股份有限公司",
                                                "安宁医药集团有限公司"};
constexpr std::array<const char*, 5> kItemNames = {"批准文号", "规格", "剂型", "包装规格",
                                                   "有效期"};

}  // namespace

std::string codeOf(const Options& options, std::size_t n) {
    // With the prefix "86" the number gets 18 zero-padded digits, so row 42 is "86" followed by
    // 000000000000000042; a prefix of 20 characters or more still gets one digit, and a number
    // wider than its digits is not cut, so such codes run past 20.
    const int digits = std::max(1, 20 - static_cast<int>(options.codePrefix.size()));
    return options.codePrefix +
           plat::strformat("%0*llu", digits, static_cast<unsigned long long>(n));
}

bool fill(const std::shared_ptr<plat::RecordStore>& store, const Options& options,
          std::string* error) {
    registerStoreEntities();
    // At least 1, since a batch size of 0 would never advance start.
    const std::size_t perSave = std::max<std::size_t>(1, options.rowsPerSave);
    for (std::size_t start = 0; start < options.rows; start += perSave) {
        // A context per save: what it made goes with it.
        auto context = plat::ManagedObjectContext::create(store->modelPtr(), store);
        // The last batch is clipped: 4500 rows at 2000 per save run 0–2000, 2000–4000 and
        // 4000–4500; zero rows make no save and return true.
        const std::size_t end = std::min(options.rows, start + perSave);
        for (std::size_t n = start; n < end; ++n) {
            auto row = context->create<ALDrugInfoModel>();
            row->setCode(codeOf(options, n));
            row->setProdName(std::string(kNames[n % kNames.size()]));
            row->setProduceEntName(std::string(kMakers[n % kMakers.size()]));
            row->setProdImgUrl(plat::strformat("http://127.0.0.1/images/%zu.png", n % 50));
            row->setQueryInfo(std::string("查询成功"));
            row->setQueryDate(
                plat::strformat("%f", options.firstSince2001 + options.step * double(n)));
            for (std::size_t k = 0; k < options.itemsPerRow; ++k) {
                auto item = context->create<DrugInfoItemModel>();
                item->setItemId(plat::strformat("%zu", k + 1));
                item->setName(std::string(kItemNames[k % kItemNames.size()]));
                item->setValue(plat::strformat("内容 %zu-%zu", n, k));
                item->setShowType(std::string("1"));
                row->addItemsObject(item);
            }
        }
        auto result = context->saveAndWait();
        if (!result.success) {
            if (error) *error = result.error.empty() ? "nothing was written" : result.error;
            return false;
        }
    }
    return true;
}

bool fillAppStore(const Options& options, std::string* error) {
    auto store = plat::RecordStore::defaultStore();
    if (!store) {
        if (error) *error = "the app's record store is not open";
        return false;
    }
    if (!fill(store, options, error)) return false;
    const std::string path = store->path();
    auto model = store->modelPtr();
    store.reset();
    return plat::RecordStore::setupWithStoreAtPath(path, model, error);
}

}  // namespace history_generator
