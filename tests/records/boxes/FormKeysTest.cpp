// The editors' forms against the data model: every row stores its value under an attribute that
// the record's entity lists, of the type the row's kind keeps, so that no key of a form can name
// what the store does not keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/DataModel.h"
#include "records/ALAddAlertViewController.h"
#include "records/ALAddDrugViewController.h"

namespace {

struct StoredForm {
    const char* entity;
    std::vector<ZXFormRow> rows;
};

template <typename Screen, typename Record>
StoredForm storedForm() {
    StoredForm form{Record::kEntityName, {}};
    for (const auto& field : Screen::formRows()) form.rows.push_back(field.row);
    return form;
}

TEST(FormKeys, EveryStoredKeyIsAnAttributeOfItsEntityOfTheKindsType) {
    std::string error;
    const auto model = plat::DataModel::fromBundle("DataModel", &error);
    ASSERT_TRUE(model) << error;
    const StoredForm forms[] = {
        storedForm<ALAddDrugViewController, ALDrugBoxModel>(),
        storedForm<ALAddAlertViewController, ALDrugAlertModel>(),
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.entity);
        const auto* entity = model->entity(form.entity);
        ASSERT_TRUE(entity);
        ASSERT_FALSE(form.rows.empty());
        for (const auto& row : form.rows) {
            SCOPED_TRACE(row.label);
            const int at = entity->attributeIndex(row.key);
            ASSERT_GE(at, 0) << row.key << " is no attribute of " << form.entity;
            const auto expected = row.kind == ZXFormRowKind::DatePicker
                                      ? plat::AttributeType::Date
                                      : plat::AttributeType::String;
            EXPECT_EQ(entity->attributes[std::size_t(at)].type, expected) << row.key;
        }
    }
}

}  // namespace
