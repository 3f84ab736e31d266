#pragma once
// What the detail-screen benchmarks share: a person's tap, waiting for the answer laid out, and
// winding down.
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"

namespace bench {

// A tap at the middle of a view as a person gives it: after a screen sliding in or out has
// arrived (the window ignores touches until then). True when the window took it.
inline bool tapView(plat::Window& window, const plat::View& view) {
    const double left = window.touchesIgnoredUntil() - plat::Clock::now();
    if (left > 0)
        plat::RunLoop::main().runUntil([&] { return !window.isIgnoringTouches(); }, left + 1);
    window.layoutIfNeeded();
    return window.tap(plat::visibleRectInWindow(view).center());
}

// Runs the main loop until the detail screen has the server's answer, then lays the window out.
// False when the query gave no result.
inline bool awaitLaidOutAnswer(plat::Window& window, const ALDrugDetailViewController& detail) {
    plat::RunLoop::main().runUntil([&] { return detail.hasAnswer(); }, 10);
    window.layoutIfNeeded();
    return detail.drugDto != nullptr;
}

// Lets the last history save and picture finish, drops the window and closes the store.
inline void windDown(std::shared_ptr<plat::Window>& window) {
    plat::RunLoop::main().runFor(0.3);
    window.reset();
    plat::RecordStore::cleanUp();
}

}  // namespace bench
