#pragma once
// The one data-access object of the app: saves, finds and deletes the medicine box, reminders,
// favourites and query history in the record store, and sends the drug-code query, feedback and
// update-check requests. Every call is made on the main thread; callbacks arrive on the main
// thread. A callback that is empty is skipped.
//
// The store side lives in ALModuleDataHelper.cpp, the network side in ALModuleDataHelperNet.cpp.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

class ALDrugAlertModel;
class ALDrugBoxModel;
class ALDrugInfoDTO;
class ALFeedbackRequestDTO;
class ALHistoryList;
class HistoryCache;
class ALLittleDataDTO;
class CodeQueryRequestDTO;
class ResponseDTO;
class UpdateInfoRequestDTO;
class UpdateInfoResponseDTO;

class ALModuleDataHelper {
  public:
    // A user-facing message text and whether the operation succeeded.
    using MessageBlock = std::function<void(const std::string& message, bool success)>;
    using CollectionListBlock =
        std::function<void(std::vector<std::shared_ptr<ALLittleDataDTO>> list, bool success)>;
    using HistoryListBlock =
        std::function<void(std::vector<std::shared_ptr<ALDrugInfoDTO>> list, bool success)>;
    using HistoryRowsBlock = std::function<void(std::shared_ptr<ALHistoryList> list, bool success)>;

    static ALModuleDataHelper& sharedALModuleDataHelper();

    ALModuleDataHelper(const ALModuleDataHelper&) = delete;
    ALModuleDataHelper& operator=(const ALModuleDataHelper&) = delete;

    // ---- Medicine box ----

    // Whether saving an entry with these four values would make a duplicate. `model` is the entry
    // being edited, or nullptr for a new one: an edited entry that still has the same values is
    // not a duplicate of itself.
    bool isSameDrug(const std::shared_ptr<ALDrugBoxModel>& model,
                    const std::optional<std::string>& drugName,
                    const std::optional<std::string>& drugFactory,
                    const std::optional<plat::Date>& makeDate,
                    const std::optional<plat::Date>& useDate);
    // The caller has created or changed the entry already; this writes the store. Answers
    // "保存成功"/YES once written, or "保存失败"/NO when the write failed.
    void addDrugBox(const std::shared_ptr<ALDrugBoxModel>& model, MessageBlock block);
    std::vector<std::shared_ptr<ALDrugBoxModel>> queryAllDrugBox();
    // Deletes the entry and writes the store. The block, when given, hears "" and YES once
    // written, or "删除失败" and NO when the write failed (the entry is then back in memory).
    void deleteDrugBox(const std::shared_ptr<ALDrugBoxModel>& model, MessageBlock block = {});

    // ---- Medication reminders ----

    void addDrugAlert(const std::shared_ptr<ALDrugAlertModel>& model, MessageBlock block);
    std::vector<std::shared_ptr<ALDrugAlertModel>> queryAllDrugAlert();
    // The same, or nothing when the store cannot be read (not open, damaged): an empty list
    // then says nothing about what is stored.
    std::optional<std::vector<std::shared_ptr<ALDrugAlertModel>>> readAllDrugAlert();
    // As deleteDrugBox.
    void deleteDrugAlert(const std::shared_ptr<ALDrugAlertModel>& model, MessageBlock block = {});
    void deleteDrugAlertArray(const std::vector<std::shared_ptr<ALDrugAlertModel>>& models);

    // ---- Favourites (found by title) ----

    void isCollected(const std::optional<std::string>& title, MessageBlock block);
    void saveCollectionDataByTitle(const std::optional<std::string>& title,
                                   const std::optional<std::string>& url,
                                   const std::optional<std::string>& type, MessageBlock block);
    // Deletes the first favourite of this title and waits for the write: "取消收藏成功" and YES
    // (also when none was stored), "删除失败" and NO when the write failed.
    void deleteCollectionDataByTitle(const std::optional<std::string>& title, MessageBlock block);
    // Deletes the favourites of these titles in one write, all or none: "" and YES once written
    // (also when none was stored), "删除失败" and NO when the write failed (every one is then
    // back). Answers before returning.
    void deleteCollectionDataByTitles(const std::vector<std::optional<std::string>>& titles,
                                      MessageBlock block);
    // Every favourite sorted by title, as ALLittleDataDTO records; the argument is not read. NO
    // with the favourites that could be read when the store failed the read (a damaged file).
    void getCollectionData(std::shared_ptr<void> unused, CollectionListBlock block);

    // ---- Query history (found by code) ----

    // Replaces the row of the answer's code (if any) with a new row, in one write.
    void saveDrugHistoryData(const std::shared_ptr<ALDrugInfoDTO>& info, MessageBlock block);
    // Every row, newest first, as ALDrugInfoDTO records whose queryDate is the day "yyyy-MM-dd",
    // each with its items. Reads the whole history: screens use getSearchHistoryRows.
    void getSearchHistoryList(HistoryListBlock block);
    // The same rows as a list whose rows are read from the store as they are shown (without
    // their items, which ALHistoryList::itemsAt reads), so a history of any length appears at
    // once. Answers before returning. Rows a damaged file cannot give are left out and the list
    // says so (ALHistoryList::unreadable).
    void getSearchHistoryRows(HistoryRowsBlock block);
    // Deletes the row of this code and waits for the write: "删除记录成功" and YES, "未记录" and
    // YES when there was none, "删除失败" and NO when the write failed.
    void deleteHistoryByCode(const std::optional<std::string>& code, MessageBlock block);
    // The history rows of these codes, as deleteCollectionDataByTitles.
    void deleteHistoryByCodes(const std::vector<std::optional<std::string>>& codes,
                              MessageBlock block);

    // ---- Server requests (ALModuleDataHelperNet.cpp) ----

    using RequestArray = std::vector<std::shared_ptr<void>>;  // handed over by screens, not read
    // Calls back once: the drug and YES for result code 0, the drug and NO for another code, no
    // record and YES for a well-formed answer with result code 0 without the drug's fields; the
    // server's result (its code and message) and NO for another code without them (a refusal:
    // "服务器维护中", not "no such drug"); a record with the network text and NO when no answer
    // came or the answer cannot be read as a result (null, a list, no result code, a field of the
    // wrong kind, a text over the mapper's limit). A new query (operType "1") answered with
    // a drug is saved to the history; historyBlock, when given, hears how that save went ("" and
    // YES, or the failure text and NO), after block.
    void getDrugInfo(std::shared_ptr<CodeQueryRequestDTO> info, const std::string& operType,
                     RequestArray* requestArr,
                     std::function<void(std::shared_ptr<ResponseDTO> record, bool success)> block,
                     MessageBlock historyBlock = {});
    // Calls back once: the answer and YES only when it states result code 0 (a JSON object
    // whose "retCode" reads as 0); the answer (or what of it reads as a result, or nothing) and
    // NO for a refusal or an answer that states no success; a record with the network text and
    // NO when no usable answer came.
    void feedback(std::shared_ptr<ALFeedbackRequestDTO> info, RequestArray* requestArray,
                  std::function<void(std::shared_ptr<ResponseDTO> record, bool success)> block);
    void getUpdateInfo(
        std::shared_ptr<UpdateInfoRequestDTO> info,
        std::function<void(std::shared_ptr<UpdateInfoResponseDTO> record, bool success)> block);
    void getHomeData(
        std::shared_ptr<void> unused,
        std::function<void(std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list,
                           bool success)>
            block);
    void getMoreTipsData(
        std::shared_ptr<void> unused,
        std::function<void(std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list,
                           bool success)>
            block);

  private:
    ALModuleDataHelper();
    ~ALModuleDataHelper();

    // The query history's order, kept between calls and changed by the saves and deletes
    // above (HistoryCache says how it stays in step with the store).
    std::unique_ptr<HistoryCache> history_;
};
