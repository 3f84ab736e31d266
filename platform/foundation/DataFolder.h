#pragma once
// The app data folder holds the user's medicines, reminders, query history and habits, so only
// the user may read it: the app's files there are 0600 (its Downloads folder 0700), and so is a
// folder the app makes for them (0700). The app's own data folder ($XDG_DATA_HOME/tarvio) is all
// the app's: it and everything in it are made private, so installs made before this rule are
// brought in line the first time a launch uses the folder. A folder that TARVIO_HOME names may
// be the user's, for other things too: its mode and the user's files in it are never changed,
// only the app's own files.
#include <string>
#include <string_view>

namespace plat::data_folder {

enum class Owner {
    App,   // the app's own folder: everything in it is the app's
    User,  // a folder the user named: only the app's own files in it are the app's
};

// Whether a name in a data folder is one of the app's files: the record store and its journals
// (MyDatabase.sqlite...), the defaults (UserDefaults.json...), the notifications
// (LocalNotifications.json...), the analytics lines (AnalyticsEvents.jsonl...), each with the
// copies the app keeps aside and its temporary files, and the Downloads folder.
bool isAppEntry(std::string_view name);

// Makes the folder when it is missing (its parents as the user's umask says; the folder 0700),
// then takes every group and other permission off what is the app's: in a folder of the app's
// own, the folder and each file and folder inside it; in a folder of the user's, the app's files
// (and everything in its Downloads folder) only. Symbolic links are not followed, so nothing
// outside the folder is changed. False when the folder cannot be made or a mode cannot be
// changed (the reason is logged).
bool makePrivate(const std::string& dir, Owner owner = Owner::User);

// Takes the group and other permissions off one regular file or folder (0644 -> 0600, 0755 ->
// 0700), never following a symbolic link; anything else is left alone. False when the mode
// cannot be changed (logged).
bool makeEntryPrivate(const std::string& path);

// Removes the temporary files that writes of the app's files left when their process was killed
// (plat::file::removeStaleTemporaryFiles), in the folder and its Downloads folder.
void removeStaleTemporaryFiles(const std::string& dir);

}  // namespace plat::data_folder
