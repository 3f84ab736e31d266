#pragma once
// Screens created from their class names. Each screen class registers a factory under its name
// (explicitly, from a registration function: static libraries drop self-registering objects).
// An unknown name is logged and gives null, so nothing is pushed or shown for it.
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
