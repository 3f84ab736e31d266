#include "widgets/ButtonBlock.h"

#include <map>
#include <memory>

namespace button_block {

namespace {
// What a button carries: its callback and the events already wired to it. Kept beside the
// button, keyed by its address and checked against a weak reference, so a later button at the
// same address never inherits it.
struct Attached {
    std::weak_ptr<plat::View> owner;
    bool owned = false;
    std::uint32_t events = 0;
    std::function<void()> block;
};

std::map<const plat::Control*, Attached>& attachments() {
    static std::map<const plat::Control*, Attached> map;
    return map;
}

void dropGoneButtons() {
    auto& map = attachments();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.owned && it->second.owner.expired())
            it = map.erase(it);
        else
            ++it;
    }
}

Attached* find(const plat::Control& c) {
    auto& map = attachments();
    auto it = map.find(&c);
    if (it == map.end()) return nullptr;
    if (it->second.owned) {
        auto live = it->second.owner.lock();
        if (!live || live.get() != &c) {
            map.erase(it);
            return nullptr;
        }
    }
    return &it->second;
}
}  // namespace

void handleControlEvent(plat::Button& button, std::uint32_t controlEvents,
                        std::function<void()> block) {
    dropGoneButtons();
    Attached* a = find(button);
    if (!a) {
        Attached fresh;
        fresh.owner = button.weak_from_this();
        fresh.owned = !fresh.owner.expired();
        a = &(attachments()[&button] = std::move(fresh));
    }
    a->block = std::move(block);
    // Like a target-action pair, an event already wired is not wired twice.
    const std::uint32_t added = controlEvents & ~a->events;
    a->events |= controlEvents;
    if (added) button.addTarget(added, [](plat::Control& sender) { callActionBlock(sender); });
}

void callActionBlock(plat::Control& sender) {
    Attached* a = find(sender);
    if (!a || !a->block) return;
    auto block = a->block;  // the callback may replace itself
    block();
}

}  // namespace button_block
