#pragma once
// A platform alert that carries its own button callback (the message object, as the alert's
// delegate, calls it with the pressed button's index).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

class BlockAlertView : public plat::AlertView {
  public:
    using Block = std::function<void(BlockAlertView& alertView, std::int64_t buttonIndex)>;

    using plat::AlertView::AlertView;

    const Block& block() const { return block_; }
    void setBlock(Block block) { block_ = std::move(block); }

  private:
    Block block_;
};
