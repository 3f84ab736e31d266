#pragma once
// The keychain stand-in: generic-password items kept in one JSON file (Settings::keychainPath(),
// mode 0600), outside the app data folder so that deleting the app's data keeps them, as on a
// phone. An item is found by its generic attribute; its other attributes (account, service,
// label, the password data) are texts. Every call reads the file again; nothing is cached.
//
// Modes: a folder the keychain makes is 0700 and the file 0600. The first use of a file in a
// process (at start-up) takes group and other permissions off a keychain file left readable by
// an older build, and off the app's own folder (Settings::ownKeychainFolder()); a folder that
// TARVIO_KEYCHAIN names elsewhere may hold the user's other things and is never changed. It also
// removes the temporary files that writes of it killed halfway left (plat::file's pattern, of
// processes that have ended).
//
// A file the app did not write is never overwritten: a write (add, update, remove) replaces the
// file only when it is missing or empty, holds keychain items, lies in the app's own folder or
// was written by this process; otherwise it answers WriteFailed and says so once on standard
// error (a user's notes.txt that TARVIO_KEYCHAIN names by mistake stays as it was).
//
// A write either waits for the disk (KeychainWrite::Wait, the default: WriteFailed when the
// file could not be written) or is handed to the background writer (KeychainWrite::Background,
// platform/core/BackgroundWrites.h): Success then means handed over, and a write that fails
// later is only logged, its item then missing from the file. Every read (and every write, which
// reads the items first) waits for the background writes of the file, so this process always
// reads the newest items.
#include <mutex>
#include <optional>
#include <string>

namespace plat {

struct KeychainItem {
    std::string generic;  // the attribute the app finds its item by
    std::string account;
    std::string service;
    std::string label;
    std::string data;  // the password data
};

enum class KeychainStatus { Success, ItemNotFound, DuplicateItem, WriteFailed };
enum class KeychainWrite { Wait, Background };

class Keychain {
  public:
    // The device's keychain, in the file Settings::keychainPath() names at the time of each call.
    static Keychain& shared();
    // A keychain in the given file (tests, and a second process reading the same file).
    explicit Keychain(std::string path);

    std::optional<KeychainItem> findGenericPassword(const std::string& generic) const;
    // Adds an item; DuplicateItem when one with the same generic attribute exists.
    KeychainStatus add(const KeychainItem& item, KeychainWrite how = KeychainWrite::Wait);
    // Replaces the item with the same generic attribute; ItemNotFound when there is none.
    KeychainStatus update(const KeychainItem& item, KeychainWrite how = KeychainWrite::Wait);
    KeychainStatus remove(const std::string& generic);

    // Tests: removes every item (the file), and makes every later write fail or succeed again.
    void reset();
    void setWritesFail(bool fail);
    std::string path() const;

  private:
    Keychain() = default;
    // path(), its modes put right on its first use by this object, once the background
    // writes of it have landed.
    std::string privatePathLocked() const;
    std::string path_;
    mutable std::string madePrivate_;  // empty: Settings::keychainPath()
    mutable std::mutex mutex_;
    bool writesFail_ = false;
};

}  // namespace plat
