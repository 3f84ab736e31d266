#pragma once
// The favourites list: every stored health-tip favourite, sorted by title. A tap opens the tip
// page; rows are deleted by swiping or, in edit mode, by marking them and pressing "删除".
#include "net/ALLittleDataDTO.h"
#include "records/ALCollectionViewCell.h"
#include "records/SavedLookupListScreen.h"

class ALCollectionViewController
    : public SavedLookupListScreen<ALLittleDataDTO, ALCollectionViewCell> {
  public:
    static constexpr const char* kTitle = "我的收藏";
    static constexpr const char* kEmptyText = "暂无收藏记录";

  protected:
    std::string listTitle() const override { return kTitle; }
    std::string emptyText() const override { return kEmptyText; }
    void loadRows(ListBlock block) override;
    void deleteRow(const std::shared_ptr<ALLittleDataDTO>& row,
                   ALModuleDataHelper::MessageBlock block) override;
    void deleteRows(const std::vector<std::shared_ptr<ALLittleDataDTO>>& rows,
                    ALModuleDataHelper::MessageBlock block) override;
    void openRow(const std::shared_ptr<ALLittleDataDTO>& row) override;
};
