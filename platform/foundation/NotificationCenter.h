#pragma once
// Named notifications. Observers register a callback for a name (optionally only for one sender)
// and get a token to remove it with; an owner key lets an object remove all of its observers at
// once. Posting calls the observers registered at that moment, in registration order, on the
// posting thread (the app posts on the main thread). An observer removed while a notification is
// being delivered is not called any more.
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace plat {

// Names of the platform's own notifications.
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification =
    "TextFieldTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidChangeNotification =
    "TextViewTextDidChangeNotification";
inline constexpr const char* kApplicationDidFinishLaunchingNotification =
    "ApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification =
    "ApplicationWillTerminateNotification";

// userInfo keys of the keyboard notifications: frames as [x, y, width, height] in window points,
// the animation duration in seconds.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDuration";

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by address only
    nlohmann::json userInfo;       // an object (observers get {} when none was posted)
};

// The keyboard notifications' userInfo and its reading back.
nlohmann::json keyboardUserInfo(const Rect& beginFrame, const Rect& endFrame, double duration);
Rect keyboardFrameEnd(const Notification& n);
Rect keyboardFrameBegin(const Notification& n);
nlohmann::json rectToJson(const Rect& r);
Rect rectFromJson(const nlohmann::json& j);

class NotificationCenter {
  public:
    using Token = std::uint64_t;
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // object: only notifications from that sender (null: any). owner: a key for
    // removeObservers(owner). Returns 0 when block is empty.
    Token addObserver(const std::string& name, Block block, const void* object = nullptr,
                      const void* owner = nullptr);
    void removeObserver(Token token);
    // Every observer added with this owner.
    void removeObservers(const void* owner);
    // Only the observers of this owner for this name.
    void removeObservers(const void* owner, const std::string& name);
    std::size_t observerCount(const std::string& name) const;

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr,
              nlohmann::json userInfo = nullptr);

  private:
    struct Observer {
        Token token;
        std::string name;
        const void* object;
        const void* owner;
        std::shared_ptr<Block> block;
    };
    mutable std::mutex mutex_;
    std::vector<Observer> observers_;
    Token next_ = 1;
};

// Removes its observer when it goes (for members of objects that observe for their lifetime).
class ObserverToken {
  public:
    ObserverToken() = default;
    explicit ObserverToken(NotificationCenter::Token t) : token_(t) {}
    ~ObserverToken() { reset(); }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ObserverToken(ObserverToken&& o) noexcept : token_(o.token_) { o.token_ = 0; }
    ObserverToken& operator=(ObserverToken&& o) noexcept {
        if (this != &o) {
            reset();
            token_ = o.token_;
            o.token_ = 0;
        }
        return *this;
    }
    void reset() {
        if (token_) NotificationCenter::defaultCenter().removeObserver(token_);
        token_ = 0;
    }
    NotificationCenter::Token get() const { return token_; }

  private:
    NotificationCenter::Token token_ = 0;
};

}  // namespace plat
