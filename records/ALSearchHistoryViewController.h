#pragma once
// The query history list: every saved drug-code query, newest first. A tap reopens the code on
// the drug detail screen (queried again, not saved again); rows are deleted by swiping or, in
// edit mode, by marking them and pressing the bottom bar's "删除".
#include "net/ALDrugInfoDTO.h"
#include "records/ALHistoryCellTableViewCell.h"
#include "records/SavedLookupListScreen.h"
#include "store/ALHistoryList.h"

// Rows are read from the store as they are shown, so a history of any length opens at once.
class ALSearchHistoryViewController
    : public SavedLookupListScreen<ALDrugInfoDTO, ALHistoryCellTableViewCell,
                                   std::shared_ptr<ALHistoryList>> {
  public:
    static constexpr const char* kTitle = "历史查询";
    static constexpr const char* kEmptyText = "暂无历史记录";

  protected:
    std::string listTitle() const override { return kTitle; }
    std::string emptyText() const override { return kEmptyText; }
    void loadRows(ListBlock block) override;
    void deleteRow(const std::shared_ptr<ALDrugInfoDTO>& row,
                   ALModuleDataHelper::MessageBlock block) override;
    void deleteRows(const std::vector<std::shared_ptr<ALDrugInfoDTO>>& rows,
                    ALModuleDataHelper::MessageBlock block) override;
    void openRow(const std::shared_ptr<ALDrugInfoDTO>& row) override;
    bool keepReadableRows(std::shared_ptr<ALHistoryList>& list, bool success) override;
};
