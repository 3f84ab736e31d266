#pragma once
// Record stores holding a query history of N rows (five items each), written once per process
// by the store generator into a temporary folder that is removed at exit, and the app pointed
// at one of them as a launch would find it.
#include <cstddef>
#include <string>

namespace bench {

// The app data folder whose MyDatabase.sqlite holds `rows` history rows; made on first use.
const std::string& historyFolder(std::size_t rows);

// Points the app at that folder and sets its store up again: a new context that has read
// nothing, as after a launch. False with the reason.
bool useHistoryStore(std::size_t rows, std::string* error);

}  // namespace bench
