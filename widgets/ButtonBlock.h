#pragma once
// Buttons that run one stored callback for chosen control events. Each button keeps one
// callback: storing another replaces it for every event registered before, so all the events
// of every call run the latest callback.
#include <cstdint>
#include <functional>

#include "platform/ui/Button.h"

namespace button_block {

// Stores a copy of block on the button (replacing the one before) and makes the button run
// callActionBlock for the events.
void handleControlEvent(plat::Button& button, std::uint32_t controlEvents,
                        std::function<void()> block);
// Runs the sender's stored callback, when it has one.
void callActionBlock(plat::Control& sender);

}  // namespace button_block
