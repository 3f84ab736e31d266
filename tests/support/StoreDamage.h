#pragma once
// Damage done to a record store file behind the app's back, as a failing disk or a stray write
// would: the file must be closed (its journal folded in) when this runs.
#include <string>

namespace testing_support {

// Garbles the top page of a table: the file still opens, reading that table fails as
// "database disk image is malformed". False when the table is not found.
bool damageTable(const std::string& storePath, const std::string& table);

}  // namespace testing_support
