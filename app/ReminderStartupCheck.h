#pragma once
// Brings the scheduled reminder notifications in line with the stored reminders when the app
// starts. A save that failed or was cut short (the app killed between scheduling and writing)
// can leave notifications whose occurrence identifier no stored reminder holds; nothing in the
// app could cancel those later. A notification whose reminder's end day is over would only fire
// after its reminder has ended. Both are cancelled; every other notification is left alone.
#include <cstddef>
#include <set>
#include <string>

namespace reminder_startup {

// storedIds: every occurrence identifier of every stored reminder. Returns how many
// notifications were cancelled.
std::size_t reconcile(const std::set<std::string>& storedIds);

}  // namespace reminder_startup
