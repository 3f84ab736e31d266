#pragma once
// Screens created from their class names. Each screen class registers by its type, under the
// name its objects give as className() (explicitly, from a registration function: static
// libraries drop self-registering objects), so a screen's name is written nowhere but in its
// class. An unknown name is logged and gives null; the app's openers
// (JK_BaseViewController::pushViewControllerWithName, the tab frame) also stop Debug and
// sanitizer builds on it (TV_ASSERT), since a name there is a typo in the code.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace plat {

class ScreenRegistry {
  public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static ScreenRegistry& shared();

    // Replaces an earlier factory of the same name.
    void registerScreen(const std::string& name, Factory factory);
    // The screen class T under its own class name ("TLHomeViewController").
    template <class T>
    void registerScreenClass() {
        registerScreen(ViewController::classNameOf(typeid(T)),
                       [] { return std::make_shared<T>(); });
    }
    // A stand-in of class T under another screen's name (tests, frames without their screens).
    template <class T>
    void registerScreenClass(const std::string& name) {
        registerScreen(name, [] { return std::make_shared<T>(); });
    }
    // A PlaceholderViewController showing the name stands in for a screen not built yet; a real
    // registration (before or after) wins.
    void registerPlaceholder(const std::string& name);
    bool isRegistered(const std::string& name) const;
    bool isPlaceholder(const std::string& name) const;
    void unregisterScreen(const std::string& name);
    // Forgets every registration, real and placeholder: the registry as a new process has it
    // (tests, before each case).
    void reset();

    // A new screen of that class, or null (logged) when the name is unknown.
    std::shared_ptr<ViewController> create(const std::string& name) const;
    std::vector<std::string> names() const;

  private:
    ScreenRegistry() = default;
    struct Entry {
        Factory factory;
        bool placeholder = false;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace plat
