#pragma once
// Tells the record store which class stands for each entity of the data model, so that every
// object read from the store (related items included) comes back as its entity class. Called by
// ALModuleDataHelper on creation and by start-up; calling it again is harmless.
void registerStoreEntities();
