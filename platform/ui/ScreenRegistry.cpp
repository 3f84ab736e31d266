/*
 * Maps class names to factories in a sorted map; each entry marks whether it is a placeholder,
 * which decides whether a later registration may replace it. create runs the stored factory, and a
 * placeholder entry's factory builds a PlaceholderViewController named after the screen.
 */
#include "platform/ui/ScreenRegistry.h"

#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/Screen.h"

namespace plat {

ScreenRegistry& ScreenRegistry::shared() {
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerScreen(const std::string& name, Factory factory) {
    if (name.empty() || !factory) return;
    // Overwrites any entry of that name, a placeholder included, and marks it real.
    entries_[name] = Entry{std::move(factory), false};
}

void ScreenRegistry::registerPlaceholder(const std::string& name) {
    if (name.empty()) return;
    auto it = entries_.find(name);
    // A real registration is never replaced by a placeholder; an earlier placeholder is simply
    // replaced by an equal one.
    if (it != entries_.end() && !it->second.placeholder) return;
    entries_[name] =
        Entry{[name] { return std::make_shared<PlaceholderViewController>(name); }, true};
}

bool ScreenRegistry::isRegistered(const std::string& name) const {
    return entries_.count(name) != 0;
}

bool ScreenRegistry::isPlaceholder(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.placeholder;
}

void ScreenRegistry::unregisterScreen(const std::string& name) {
    entries_.erase(name);
}

void ScreenRegistry::reset() {
    entries_.clear();
}

std::shared_ptr<ViewController> ScreenRegistry::create(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        log::error("unknown screen class \"" + name + "\": nothing created");
        return nullptr;
    }
    // The factory runs on every call, so a placeholder entry yields a new
    // PlaceholderViewController each time.
    return it->second.factory();
}

std::vector<std::string> ScreenRegistry::names() const {
    std::vector<std::string> out;
    // Names come out in sorted order, as std::map stores its keys.
    for (const auto& [name, e] : entries_) out.push_back(name);
    return out;
}

PlaceholderViewController::PlaceholderViewController(std::string screenName)
    : screenName_(std::move(screenName)) {
    setTitle(screenName_);
}

void PlaceholderViewController::loadView() {
    const Rect b = Screen::mainScreen().bounds();
    auto v = std::make_shared<View>(b);
    v->setBackgroundColor(Color::white());
    auto label = std::make_shared<Label>(Rect(0, 0, b.width(), 30));
    label->setCenter(b.center());
    label->setText(screenName_);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::rgb(170, 170, 170));  // a plain grey: it stands in for a screen
    label->setFont(Font::systemFont(15));
    // Keeps the 30-point label full width and vertically centred when the view's size changes.
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin |
                               Autoresizing::FlexibleBottomMargin);
    v->addSubview(label);
    setView(v);
}

}  // namespace plat
