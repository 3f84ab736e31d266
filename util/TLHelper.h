#pragma once
// The two values by which the query server recognises this installation: the device identifier
// (kept in the keychain, made once from a random UUID) and the user agent.
#include <string>

class TLHelper {
  public:
    // The one TLHelper, made on first use; making it makes sure the identifier exists.
    static TLHelper& sharedTLHelper();

    // Runs getDeviceId() once. Holds no state: a second TLHelper reads the same keychain.
    TLHelper();

    // 32 upper-case hexadecimal digits: the keychain item's, as it is at every call. Makes,
    // stores and returns a new identifier when the item is missing or empty (a failed write is
    // not reported: the next call makes another). The keychain file is read again only when it
    // has changed since it was last read or written; otherwise its status tells it holds the
    // same identifier.
    std::string getDeviceId();

    // "<CFBundleShortVersionString> DEVICE_TOKEN:<analytics key>", built anew each call.
    std::string customUserAgent();

    // The keychain item's generic attribute.
    static constexpr const char* kKeychainIdentifier = "TarvioApp";
};
