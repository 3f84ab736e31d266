// The request and response records on the answers the query server gives.
#include <gtest/gtest.h>

#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleResponseDTO.h"
#include "net/NetRecords.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "platform/net/JsonMapper.h"

using nlohmann::json;
using plat::MappedRecord;

namespace {

// A full drug answer with two items, the second one with children; the optional fields are left
// out on purpose.
json drugAnswer() {
    return json::parse(R"({
        "retCode": 0, "retMessage": "查询成功",
        "code": "81234567890123456789", "prodName": "阿莫西林胶囊",
        "produceEntName": "示例制药有限公司", "prodImgUrl": "http://127.0.0.1/img/1.png",
        "items": [
            {"itemId": "productDate", "name": "生产日期", "value": "2024-01-02", "showType": "1"},
            {"itemId": "isRecall", "name": "召回", "value": "是", "showType": "3",
             "children": [{"name": "x"}]}
        ]})");
}

}  // namespace

TEST(Records, DrugAnswerMapsWithOptionalFieldsEmpty) {
    std::string error;
    auto drug = MappedRecord::fromDictionary<ALDrugInfoDTO>(drugAnswer(), &error);
    ASSERT_TRUE(drug) << error;
    EXPECT_EQ(drug->retCode, 0);
    EXPECT_EQ(drug->retMessage, "查询成功");
    EXPECT_EQ(drug->code, "81234567890123456789");
    EXPECT_EQ(drug->prodName, "阿莫西林胶囊");
    for (const auto* optional :
         {&drug->Id, &drug->queryInfo, &drug->liuxiangUrl, &drug->queryDate, &drug->isSelected,
          &drug->resultType, &drug->resultCode, &drug->resultDesc}) {
        // Each field absent from the JSON maps to an empty optional.
        EXPECT_FALSE(*optional);
    }
    ASSERT_TRUE(drug->items);
    ASSERT_EQ(drug->items->size(), 2u);
    EXPECT_EQ((*drug->items)[0]->itemId, "productDate");
    EXPECT_FALSE((*drug->items)[0]->children);
    EXPECT_EQ((*drug->items)[1]->showType, "3");
    ASSERT_TRUE((*drug->items)[1]->children);
    EXPECT_EQ((*(*drug->items)[1]->children)[0]["name"], "x");
}

// A missing name in one nested item makes the whole mapping fail, not just that item.
TEST(Records, ItemWithoutNameSpoilsTheWholeAnswer) {
    json answer = drugAnswer();
    answer["items"][1].erase("name");
    EXPECT_FALSE(MappedRecord::fromDictionary<ALDrugInfoDTO>(answer));
}

// Unknown keys, both at the top level and inside an item, leave the mapped record unchanged, so
// both dictionaries compare equal.
TEST(Records, ExtraKeysChangeNothing) {
    json answer = drugAnswer();
    answer["somethingNew"] = {{"a", 1}};
    answer["items"][0]["extra"] = "x";
    auto plain = MappedRecord::fromDictionary<ALDrugInfoDTO>(drugAnswer());
    auto extra = MappedRecord::fromDictionary<ALDrugInfoDTO>(answer);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(extra);
    EXPECT_EQ(plain->toDictionary(), extra->toDictionary());
}

// retCode and retMessage alone lack the drug fields, so there is no drug, yet they form a complete
// ResponseDTO.
TEST(Records, FailureAnswerWithOnlyResultCodeIsNoDrugButIsAResponse) {
    const json answer = json::parse(R"({"retCode": 1, "retMessage": "未查询到药品"})");
    EXPECT_FALSE(MappedRecord::fromDictionary<ALDrugInfoDTO>(answer));
    auto response = MappedRecord::fromDictionary<ResponseDTO>(answer);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->retCode, 1);
    EXPECT_EQ(response->retMessage, "未查询到药品");
}

// Both an absent retCode and a null retCode fail.
TEST(Records, ResponseNeedsRetCode) {
    EXPECT_FALSE(MappedRecord::fromDictionary<ResponseDTO>(json::parse(R"({"retMessage":"x"})")));
    EXPECT_FALSE(MappedRecord::fromDictionary<ResponseDTO>(json::parse(R"({"retCode":null})")));
}

TEST(Records, TipsNeedNoRetCode) {
    auto tips = MappedRecord::fromDictionary<ALLittleResponseDTO>(json::parse(
        R"({"xiaotieshi":[{"url":"http://a/1","title":"多喝水"},{"url":"u","title":"t","isSelected":"1"}]})"));
    ASSERT_TRUE(tips);
    ASSERT_EQ(tips->xiaotieshi->size(), 2u);
    EXPECT_EQ((*tips->xiaotieshi)[0]->title, "多喝水");
    // An isSelected left out stays empty, while the second tip carries "1".
    EXPECT_FALSE((*tips->xiaotieshi)[0]->isSelected);
    EXPECT_EQ((*tips->xiaotieshi)[1]->isSelected, "1");
    // A record without xiaotieshi fails, even when it has a retCode.
    EXPECT_FALSE(
        MappedRecord::fromDictionary<ALLittleResponseDTO>(json::parse(R"({"retCode":0})")));
}

TEST(Records, UpdateAnswerNeedsEveryField) {
    const json full = json::parse(R"({"retCode":0,"updateInfo":"修复","updateFlag":1,
        "versionNo":"1.1.0","versionId":32,"downUrl":"http://x"})");
    auto update = MappedRecord::fromDictionary<UpdateInfoResponseDTO>(full);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->versionId, 32);
    EXPECT_EQ(update->updateFlag, 1);
    // Removing any single one of the five fields makes the mapping fail.
    for (const char* key : {"updateInfo", "updateFlag", "versionNo", "versionId", "downUrl"}) {
        json partial = full;
        partial.erase(key);
        EXPECT_FALSE(MappedRecord::fromDictionary<UpdateInfoResponseDTO>(partial)) << key;
    }
}

// Top-level values that are not objects, and fields of the wrong type, all give a null result for
// both record types.
TEST(Records, WrongShapesGiveNoRecordNeverACrash) {
    const char* shapes[] = {"[]",
                            "\"text\"",
                            "0",
                            "null",
                            "true",
                            R"({"items":"x"})",
                            R"({"retCode":"abc"})",
                            R"({"retCode":[0]})"};
    for (const char* text : shapes) {
        const json value = json::parse(text);
        EXPECT_FALSE(MappedRecord::fromDictionary<ALDrugInfoDTO>(value)) << text;
        EXPECT_FALSE(MappedRecord::fromDictionary<ALLittleResponseDTO>(value)) << text;
    }
}

TEST(Records, RegistryKnowsEveryAdapterClass) {
    registerNetRecords();
    // Registering a second time must leave the registry usable.
    registerNetRecords();  // harmless twice
    auto& registry = plat::RecordRegistry::shared();
    for (const char* name :
         {"RequestDTO", "CodeQueryRequestDTO", "ALFeedbackRequestDTO", "UpdateInfoRequestDTO",
          "ACodeQueryRequestDTO", "ResponseDTO", "ALDrugInfoDTO", "DrugInfoItemDTO",
          "UpdateInfoResponseDTO", "ALLittleResponseDTO", "ALLittleDataDTO"}) {
        auto record = registry.create(name);
        ASSERT_TRUE(record) << name;
        EXPECT_STREQ(record->className(), name);
    }
    // Mapping by class name gives a record that casts back to ALDrugInfoDTO with its items filled.
    auto drug =
        std::dynamic_pointer_cast<ALDrugInfoDTO>(registry.map("ALDrugInfoDTO", drugAnswer()));
    ASSERT_TRUE(drug);
    EXPECT_EQ(drug->items->size(), 2u);
}

TEST(Records, ItemFromNameAndChildrenCopiesTheArray) {
    json children = json::array({{{"name", "a"}}});
    // The first argument becomes value, and name stays empty.
    auto item = DrugInfoItemDTO::dataObjectWithName("值", children);
    // Pushing after construction does not reach the item: its children still has size 1.
    children.push_back(1);
    EXPECT_EQ(item->value, "值");
    EXPECT_FALSE(item->name);
    ASSERT_TRUE(item->children);
    EXPECT_EQ(item->children->size(), 1u);
}

TEST(Records, HistoryRowRoundTripsThroughDictionary) {
    auto drug = MappedRecord::fromDictionary<ALDrugInfoDTO>(drugAnswer());
    ASSERT_TRUE(drug);
    // These two fields are absent from the answer; once set, they are written by toDictionary.
    drug->queryDate = "2024-01-02";
    drug->isSelected = "0";
    const json d = drug->toDictionary();
    EXPECT_EQ(d["queryDate"], "2024-01-02");
    EXPECT_EQ(d["retCode"], 0);
    // The unset Id is left out of the dictionary rather than written as null.
    EXPECT_FALSE(d.contains("Id"));
    auto again = MappedRecord::fromDictionary<ALDrugInfoDTO>(d);
    ASSERT_TRUE(again);
    // Mapping the dictionary back and writing it again gives the same dictionary.
    EXPECT_EQ(again->toDictionary(), d);
}
