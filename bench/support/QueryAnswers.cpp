/*
 * Builds a drug-query answer in which only the code and the query time vary between calls; the
 * names, image link and five items are fixed text.
 */
#include "bench/support/QueryAnswers.h"

#include <vector>

#include "net/DrugInfoItemDTO.h"
#include "platform/core/StringFormat.h"

namespace bench {

std::shared_ptr<ALDrugInfoDTO> queryAnswer(const std::string& code, double since2001) {
    auto info = std::make_shared<ALDrugInfoDTO>();
    info->code = code;
    info->prodName = "新查询";
    info->produceEntName = "某某制药有限公司";
    info->prodImgUrl = "http://127.0.0.1:8080/img/new.png";
    // Written with %f (six decimals), the same way fillStore writes the query dates of its rows.
    info->queryDate = plat::strformat("%f", since2001);
    std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
    for (int k = 0; k < 5; ++k) {
        auto item = std::make_shared<DrugInfoItemDTO>();
        item->itemId = "item" + std::to_string(k);
        item->name = "名称";
        item->value = "内容";
        item->showType = "1";
        items.push_back(item);
    }
    info->items = items;
    return info;
}

}  // namespace bench
