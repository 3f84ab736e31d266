#pragma once
// The app data folder holds the user's medicines, reminders, query history and habits, so only
// the user may read it: the folder is 0700 and everything in it 0600 (folders below it 0700).
// Installs made before this rule are brought in line the first time a launch uses the folder.
#include <string>

namespace plat::data_folder {

// Makes the folder when it is missing (its parents as the user's umask says), then takes every
// group and other permission off the folder and off each file and folder inside it. Symbolic
// links are not followed, so nothing outside the folder is changed. False when the folder
// cannot be made or a mode cannot be changed (the reason is logged).
bool makePrivate(const std::string& dir);

// Takes the group and other permissions off one regular file or folder (0644 -> 0600, 0755 ->
// 0700), never following a symbolic link; anything else is left alone. False when the mode
// cannot be changed (logged).
bool makeEntryPrivate(const std::string& path);

}  // namespace plat::data_folder
