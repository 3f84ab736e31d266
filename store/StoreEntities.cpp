/*
 * Registers the five model classes of the record store with plat::ManagedObjectClasses, one call
 * each, so that objects the store reads come back as those classes.
 */
#include "store/StoreEntities.h"

#include "store/ALCollectionData.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"

void registerStoreEntities() {
    plat::ManagedObjectClasses::registerClass<ALDrugBoxModel>();
    plat::ManagedObjectClasses::registerClass<ALDrugAlertModel>();
    plat::ManagedObjectClasses::registerClass<ALCollectionData>();
    plat::ManagedObjectClasses::registerClass<ALDrugInfoModel>();
    plat::ManagedObjectClasses::registerClass<DrugInfoItemModel>();
}
