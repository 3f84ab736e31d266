#pragma once
// Damage done to a record store file behind the app's back, as a failing disk or a stray write
// would: the file must be closed (its journal folded in) when this runs.
#include <string>

namespace testing_support {

// Garbles the top page of a table: the file still opens, reading that table fails as
// "database disk image is malformed". False when the table is not found.
bool damageTable(const std::string& storePath, const std::string& table);

// Garbles one leaf page of a table (the `leaf`-th, in key order): the rows on it can no longer
// be read, the others still can. *rows is the number of rows lost. False when the table has no
// such page.
bool damageTableLeaf(const std::string& storePath, const std::string& table, int leaf, int* rows);

}  // namespace testing_support
