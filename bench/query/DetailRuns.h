#pragma once
// What the detail-screen benchmarks share: waiting for the answer laid out, and winding down.
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/ui/Window.h"
#include "query/ALDrugDetailViewController.h"

namespace bench {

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
